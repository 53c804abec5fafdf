// The program's way to the user editor: each kind of window's check of the
// name, the "not valid" box and its focus rule, one WINSTools object for all
// calls, and a missing plugin that opens nothing.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "client/usertoolshost/usertoolshost.h"
#include "tests/support/fixturebase.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"

using namespace wren;
using namespace wren::test;

// Lets UserInfoCaller serve as a column type in the data-driven check table.
Q_DECLARE_METATYPE(wren::UserInfoCaller)

namespace {

// Collects the visible top-level windows named frmAddUser; every test counts the user editors it
// opened this way.
QList<QWidget*> Editors()
{
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmAddUser") && w->isVisible())
            out << w;
    return out;
}

// A calling window with two controls that can take the focus.
struct CallingWindow {
    QWidget window;
    // Both edits are children of window and are deleted with it; the layout that places them is
    // built only in shown().
    QLineEdit* first = new QLineEdit(&window);
    QLineEdit* second = new QLineEdit(&window);

    // Call once: it creates the layout, shows the window and waits until it is active, since the
    // focus checks below only hold in an active window.
    bool shown()
    {
        auto* v = new QVBoxLayout(&window);
        v->addWidget(first);
        v->addWidget(second);
        window.show();
        return QTest::qWaitForWindowActive(&window);
    }
};

}  // namespace

class TestUserToolsHost : public QObject {
    Q_OBJECT
private slots:
    // Closes editors left open by the last test and runs pending deferred deletions, so Editors()
    // starts empty in the next test.
    void cleanup()
    {
        for (QWidget* w : Editors())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void checksOfEachCaller_data();
    void checksOfEachCaller();
    void refusedNamesNeverReachTheLibrary();
    void oneObjectForEveryCall();
    void missingPluginOpensNothing();
    void callsOfTheOtherWindows();
};

void TestUserToolsHost::checksOfEachCaller_data()
{
    QTest::addColumn<UserInfoCaller>("caller");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("called");
    QTest::addColumn<bool>("moveFocus");
    using C = UserInfoCaller;
    // The outcomes go into an int column, and the test compares int(check.outcome) against them.
    const int call = UserInfoCheck::Call, notValid = UserInfoCheck::NotValid, ignore = UserInfoCheck::Ignore;
    // An accepted name is trimmed and upper-cased: " john doe " becomes JOHN DOE.
    QTest::newRow("main: known") << C::MainWindow << QStringLiteral(" john doe ") << call << QStringLiteral("JOHN DOE") << false;
    // For the main window, empty, address and comment names ask to move the focus, but an unknown
    // name does not; Name stays empty whenever the name is refused.
    QTest::newRow("main: empty") << C::MainWindow << QStringLiteral("  ") << notValid << QStringLiteral("") << true;
    QTest::newRow("main: address") << C::MainWindow << QStringLiteral("joe@example.com") << notValid << QStringLiteral("") << true;
    QTest::newRow("main: comment") << C::MainWindow << QStringLiteral("JOHN DOE (home)") << notValid << QStringLiteral("") << true;
    QTest::newRow("main: unknown") << C::MainWindow << QStringLiteral("NOBODY") << notValid << QStringLiteral("") << false;
    // The read window asks to move the focus only for an address; an empty name is refused as an
    // unknown one would be.
    QTest::newRow("read: empty fails the lookup") << C::ReadWindow << QStringLiteral("") << notValid << QStringLiteral("") << false;
    QTest::newRow("read: address") << C::ReadWindow << QStringLiteral("joe@example.com") << notValid << QStringLiteral("") << true;
    QTest::newRow("read: known") << C::ReadWindow << QStringLiteral("Jane Roe") << call << QStringLiteral("JANE ROE") << false;
    // The compose window never asks to move the focus in these rows.
    QTest::newRow("compose: empty") << C::ComposeWindow << QStringLiteral("") << notValid << QStringLiteral("") << false;
    QTest::newRow("compose: comment") << C::ComposeWindow << QStringLiteral("x (y)") << notValid << QStringLiteral("") << false;
    QTest::newRow("compose: known") << C::ComposeWindow << QStringLiteral("sysop") << call << QStringLiteral("SYSOP") << false;
    // The address book turns "Last, First" into FIRST LAST with blanks trimmed, so " Doe , John "
    // becomes JOHN DOE. It calls even for names it does not look up, and it ignores empty names
    // and addresses.
    QTest::newRow("book: last, first") << C::AddressBook << QStringLiteral(" Doe , John ") << call << QStringLiteral("JOHN DOE") << false;
    QTest::newRow("book: not looked up") << C::AddressBook << QStringLiteral("Somebody Else") << call << QStringLiteral("SOMEBODY ELSE") << false;
    QTest::newRow("book: empty") << C::AddressBook << QStringLiteral(" ") << ignore << QStringLiteral("") << false;
    QTest::newRow("book: address") << C::AddressBook << QStringLiteral("joe@example.com") << ignore << QStringLiteral("") << false;
}

void TestUserToolsHost::checksOfEachCaller()
{
    QFETCH(UserInfoCaller, caller);
    QFETCH(QString, name);
    QFETCH(int, outcome);
    QFETCH(QString, called);
    QFETCH(bool, moveFocus);
    // Each row gets its own fixture base; the names these rows call known are users that base
    // holds.
    TestEnvironment env;
    FixtureBase base(env.basePath());
    QVERIFY(base.isValid());
    // Only the check runs here; no editor is opened and the library is not involved.
    const UserInfoCheck check = CheckUserInfoName(base.server(), caller, name);
    QCOMPARE(int(check.outcome), outcome);
    QCOMPARE(check.Name, called);
    QCOMPARE(check.MoveFocus, moveFocus);
}

void TestUserToolsHost::refusedNamesNeverReachTheLibrary()
{
    TestEnvironment env;
    PromptsScope prompts;
    FixtureBase base(env.basePath());
    QVERIFY(base.isValid());
    UserToolsHost tools;

    CallingWindow window;
    QVERIFY(window.shown());
    QWidget& owner = window.window;
    QLineEdit* list = window.first;
    QLineEdit* tree = window.second;
    list->setFocus();

    // Both names are refused main-window cases that ask to move the focus, so it goes from list to
    // tree; QTRY_VERIFY waits because the move may land after the call returns.
    for (const QString& name : {QStringLiteral("joe@example.com"), QStringLiteral("JOHN DOE (work)")}) {
        QVERIFY(!OpenUserEditor(base.server(), UserInfoCaller::MainWindow, name, &owner, tree, tools));
        QTRY_VERIFY(tree->hasFocus());
        // The focus goes back to the first edit so that the next name's move can be seen again.
        list->setFocus();
    }
    QVERIFY(!OpenUserEditor(base.server(), UserInfoCaller::AddressBook, QStringLiteral("joe@example.com"), &owner,
                            tree, tools));
    // Two boxes, not three: the address book's ignored address shows none.
    QCOMPARE(prompts->boxTexts(), (QStringList{"This is not a valid WINS User", "This is not a valid WINS User"}));
    QCOMPARE(prompts->last().title, QStringLiteral("Nothing to do"));
    // The library was not even created.
    QVERIFY(!tools.objectCreated());
    QVERIFY(Editors().isEmpty());

    // An unknown name: the same box, and the focus stays where it was.
    QVERIFY(!OpenUserEditor(base.server(), UserInfoCaller::MainWindow, QStringLiteral("NOBODY"), &owner, tree, tools));
    // The unknown name adds a third box but, as in the data rows, does not ask to move the focus.
    QCOMPARE(prompts->boxes().size(), 3);
    QVERIFY(list->hasFocus());
}

void TestUserToolsHost::oneObjectForEveryCall()
{
    TestEnvironment env;
    PromptsScope prompts;
    FixtureBase base(env.basePath());
    QVERIFY(base.isValid());
    UserToolsHost tools;

    // A null owner and a null focus target are accepted when the name passes the check.
    QVERIFY(OpenUserEditor(base.server(), UserInfoCaller::ComposeWindow, QStringLiteral("john doe"), nullptr, nullptr,
                           tools));
    // The object is created on the first accepted call and kept; a second call from another caller
    // must get the same pointer.
    IWINSTools* first = tools.object();
    QVERIFY(OpenUserEditor(base.server(), UserInfoCaller::AddressBook, QStringLiteral("Roe, Jane"), nullptr, nullptr,
                           tools));
    QCOMPARE(tools.object(), first);
    const QList<QWidget*> editors = Editors();
    // Each accepted call opens its own editor window, so two calls give two editors.
    QCOMPARE(editors.size(), 2);
    for (QWidget* e : editors)
        QVERIFY(!e->findChild<QPushButton*>(QStringLiteral("cmdMail"))->isVisible());
    QCOMPARE(prompts->boxes().size(), 0);
}

void TestUserToolsHost::missingPluginOpensNothing()
{
    TestEnvironment env;
    PromptsScope prompts;
    FixtureBase base(env.basePath());
    QVERIFY(base.isValid());
    QTemporaryDir empty;
    // The host searches only an empty directory for the plugin, so the load fails quietly: no
    // object is kept, no box is shown and no editor opens.
    UserToolsHost tools({empty.path()});
    QVERIFY(!OpenUserEditor(base.server(), UserInfoCaller::MainWindow, QStringLiteral("JOHN DOE"), nullptr, nullptr,
                            tools));
    QVERIFY(!tools.object());
    QCOMPARE(prompts->boxes().size(), 0);
    QVERIFY(Editors().isEmpty());
}

// The compose, read and address book windows' calls: the read window sends
// the focus to its message text after an address, the address book opens the
// editor only from its "WINS Users" group.
void TestUserToolsHost::callsOfTheOtherWindows()
{
    TestEnvironment env;
    PromptsScope prompts;
    FixtureBase base(env.basePath());
    QVERIFY(base.isValid());
    UserToolsHost tools;

    CallingWindow calling;
    QVERIFY(calling.shown());
    QWidget& window = calling.window;
    QLineEdit* header = calling.first;
    QLineEdit* text = calling.second;

    header->setFocus();
    // The read window refuses an address and moves the focus to the text control it was given.
    QVERIFY(!ReadWindowUserInformation(base.server(), QStringLiteral("joe@example.com"), &window, text, tools));
    QTRY_VERIFY(text->hasFocus());
    header->setFocus();
    // The compose window shows the same box but leaves the focus where it was.
    QVERIFY(!ComposeUserInformation(base.server(), QStringLiteral("joe@example.com"), &window, tools));
    QVERIFY(header->hasFocus());
    QCOMPARE(prompts->boxes().size(), 2);

    // A group other than WINS Users is refused before the library is created and without a box;
    // the count stays at 2 afterwards.
    QVERIFY(!AddressBookUserInformation(base.server(), QStringLiteral("Friends"), QStringLiteral("Doe, John"),
                                        &window, tools));
    QVERIFY(!tools.objectCreated());
    QVERIFY(AddressBookUserInformation(base.server(), QStringLiteral("WINS Users"), QStringLiteral("Doe, John"),
                                       &window, tools));
    // The read and compose windows upper-case the name as well: jane roe opens JANE ROE.
    QVERIFY(ReadWindowUserInformation(base.server(), QStringLiteral("jane roe"), &window, text, tools));
    QVERIFY(ComposeUserInformation(base.server(), QStringLiteral("SYSOP"), &window, tools));
    QStringList captions;
    for (QWidget* e : Editors())
        captions << e->windowTitle();
    // Sorting makes the comparison independent of the order of the top-level windows.
    captions.sort();
    QCOMPARE(captions, (QStringList{"Editing user [JANE ROE]", "Editing user [JOHN DOE]", "Editing user [SYSOP]"}));
    QCOMPARE(prompts->boxes().size(), 2);
}

QTEST_MAIN(TestUserToolsHost)
#include "tst_usertoolshost.moc"
