// The main window opens the WSTools user editor from the preview's To and
// From buttons and from "User Information (From)", with the program's one
// WINSTools object; an address never reaches the library and the focus goes
// where the window's rule says.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include "client/browser/wrenmessage.h"
#include "client/core/commandnames.h"
#include "tests/support/fixturebase.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"

using namespace wren;
using namespace wren::test;

namespace {

// Returns the sorted captions of the visible user editors, so checks do not depend on window
// order.
QStringList EditorCaptions()
{
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmAddUser") && w->isVisible())
            out << w->windowTitle();
    out.sort();
    return out;
}

// Finds a preview header button by its exact tooltip; returns null if no button matches.
QToolButton* PreviewButton(WrenMessage& w, const char* tooltip)
{
    for (QToolButton* b : w.previewHeaderPanel()->findChildren<QToolButton*>())
        if (b->toolTip() == QLatin1String(tooltip))
            return b;
    return nullptr;
}

}  // namespace

class TestWrenMessageUserInfo : public QObject {
    Q_OBJECT
private slots:
    void previewAndMenuOpenTheEditor();
};

void TestWrenMessageUserInfo::previewAndMenuOpenTheEditor()
{
    TestEnvironment env;
    PromptsScope prompts;
    FixtureBase base(env.basePath());
    QVERIFY(base.isValid());
    // One message between two users the base knows, and one whose sender is an Internet address.
    base.post(FixtureBase::General, "JOHN DOE", "JANE ROE", "Known", "Hello");
    base.post(FixtureBase::InternetMail, "joe@example.com", "SYSOP", "From afar", "Hi");
    // The window is built on a server connection opened over the fixture's path; the test stops if
    // the connection fails.
    auto server = wcsrv::WildcatServerConnect(env.basePath().toUtf8().constData());
    QVERIFY(server);
    StartupState startup;
    WrenMessage window(*server, startup);
    QVERIFY(window.load());
    QVERIFY(QTest::qWaitForWindowActive(&window));

    window.selectNode(QStringLiteral("A1"));
    window.nodeClick(window.node(QStringLiteral("A1")));
    QCOMPARE(window.headerFieldText(QStringLiteral("From")), QStringLiteral("JOHN DOE"));
    QToolButton* to = PreviewButton(window, "View the TO users WINS information");
    QToolButton* from = PreviewButton(window, "View the FROM users WINS information");
    QVERIFY(to && from && to->isEnabled() && from->isEnabled());
    // To opens JANE ROE, while From and the menu item both open JOHN DOE, giving three editors
    // with one caption twice.
    QTest::mouseClick(to, Qt::LeftButton);
    QTest::mouseClick(from, Qt::LeftButton);
    QAction* menu = window.menuItem(CommandName::mnuMSGUserInfo);
    QVERIFY(menu->isEnabled());
    menu->trigger();
    QCOMPARE(EditorCaptions(), (QStringList{"Editing user [JANE ROE]", "Editing user [JOHN DOE]",
                                            "Editing user [JOHN DOE]"}));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmAddUser"))
            QVERIFY(!w->findChild<QPushButton*>(QStringLiteral("cmdMail"))->isVisible());
    // No box so far, because every name was a known user.
    QCOMPARE(prompts->boxes().size(), 0);

    // An Internet sender: the box, no editor; the preview's button sends the
    // focus to the tree, the menu to the list.
    window.activateWindow();
    // The editors took the activation, and the focus checks below need the main window active
    // again.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.selectNode(QStringLiteral("A3"));
    window.nodeClick(window.node(QStringLiteral("A3")));
    QCOMPARE(window.headerFieldText(QStringLiteral("From")), QStringLiteral("joe@example.com"));
    window.list()->setFocus();
    QTest::mouseClick(from, Qt::LeftButton);
    QTRY_VERIFY(window.tree()->hasFocus());
    menu->trigger();
    QTRY_VERIFY(window.list()->hasFocus());
    QCOMPARE(prompts->boxTexts(), (QStringList{"This is not a valid WINS User", "This is not a valid WINS User"}));
    // Still three editors: the refused address opened none.
    QCOMPARE(EditorCaptions().size(), 3);

    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmAddUser"))
            w->close();
    // Closes the editors and runs their deferred deletions before the window and base go out of
    // scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QTEST_MAIN(TestWrenMessageUserInfo)
#include "tst_wrenmessage_userinfo.moc"
