// The local files' code page through the real windows, offscreen: beside a
// code page 866 base a dragged Cyrillic message keeps its names in 1251 and a
// new contact is stored in 1251 and listed as typed; a code page chosen in the
// preferences applies at once; a drop or a contact the chosen code page cannot
// hold is refused with a box and writes nothing.
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "client/addressbook/addressbooklauncher.h"
#include "client/addressbook/contactdialog.h"
#include "client/browser/messagelistmodel.h"
#include "client/compose/runmaintool.h"
#include "client/core/settingnames.h"
#include "client/core/settingsstore.h"
#include "client/addressbook/addressbookstore.h"
#include "client/browser/folderdragdrop.h"
#include "client/folders/personalfolders.h"
#include "client/preferences/wrenprefs.h"
#include "tests/support/localrecords.h"
#include "tests/support/mainwindowharness.h"

using namespace wren;
using namespace wren::test;

namespace {

// Drives the real main window offscreen over a fixture base with a given code page, and checks
// what local code page the program settles on, which bytes the drag-and-drop and the address book
// write, and which message boxes appear. Harness builds the window, attaches the personal folders,
// the drag handler and the main commands to it, and only then loads it. Tests prepare the base,
// queued box input and settings before open, because loading decides the code page. Files are
// checked at fixed field offsets, each name followed by its first padding blank, so a longer or
// shorter write fails.
FixtureOptions CodePage(int codePage)
{
    FixtureOptions o;
    o.codePage = codePage;
    return o;
}

struct Harness : MainWindowHarness {
    ProgramHooks hooks;
    // Null until open has made the window, since both take *window.
    PersonalFolders* folders = nullptr;
    FolderDragDrop* drag = nullptr;

    explicit Harness(int codePage) : MainWindowHarness(CodePage(codePage)) {}
    bool open()
    {
        if (!makeWindow())
            return false;
        // The callback reads window->programDir() each time it runs, not when it is made.
        folders = new PersonalFolders(*window, [this] { return PackAddressBooks(window->programDir()); });
        drag = new FolderDragDrop(*window);
        InstallMainCommands(*window, hooks);
        return window->load();
    }
    void click(const QString& key)
    {
        // Selecting before the click lets the click handler find the node already current, as a
        // user's click would.
        window->selectNode(key);
        window->nodeClick(window->node(key));
    }
    // Drops the list's first row on folder node key, as a copy (Ctrl) or a move.
    void dropFirstRowOn(const QString& key, Qt::KeyboardModifiers modifiers)
    {
        MessageListModel& m = *window->model();
        // Selects every column of row 0, so the drag carries the whole message.
        window->list()->selectionModel()->select(
            QItemSelection(m.index(0, 0), m.index(0, MessageListModel::ColumnCount - 1)),
            QItemSelectionModel::ClearAndSelect);
        std::unique_ptr<QMimeData> data(drag->startDrag());
        // QVERIFY returns only from this helper, so a refused dragOver skips the drop while the
        // calling test goes on and fails on its own checks.
        QVERIFY(drag->dragOver(window->node(key), data.get()));
        drag->drop(data.get(), modifiers);
    }
    // Empty when the preference is left as the base's, as the last check of
    // preferencesChooseTheCodePage shows.
    QString setting(QLatin1StringView name) { return ReadSetting(kSettingsHive, QString::fromLatin1(kSettingsKey), name); }
};

const QString kIvan = QStringLiteral("Иван Петров");
const QString kGreeting = QStringLiteral("Привет из Москвы");

}  // namespace

class TestLocalCodePageWindows : public QObject {
    Q_OBJECT

private slots:
    // The local code page is process-wide and set when a window loads, so each test is returned to
    // 1252 for the next.
    void cleanup() { SetLocalCodePage(1252); }
    void cyrillicBaseKeepsCyrillicNames();
    void chosenCodePageRefusesTheDrop();
    void preferencesChooseTheCodePage();
    void newContactsInTheAddressBook();
};

void TestLocalCodePageWindows::cyrillicBaseKeepsCyrillicNames()
{
    // Per ChooseLocalCodePage, an 866 base with no choice gives 1251 locally.
    Harness h(866);
    h.base->post(FixtureBase::General, kIvan, QStringLiteral("SYSOP"), kGreeting, QStringLiteral("Привет"));
    // Answers the name prompt that mnuToolsAddPF raises, so the new folder P1 is named Входящие.
    h.boxes().queueInput(QStringLiteral("Входящие"));
    QVERIFY(h.open());
    QCOMPARE(LocalCodePage(), 1251);
    QCOMPARE(h.window->pages().ansi, 1251);
    h.window->menuItem("mnuToolsAddPF")->trigger();
    QCOMPARE(h.window->node("P1")->text(0), QStringLiteral("Входящие"));

    h.click("A1");
    // Ctrl makes the drop a copy.
    h.dropFirstRowOn("P1", Qt::ControlModifier);
    const QByteArray file = ReadBytes(h.file(QStringLiteral("Folders/Входящие.dat")));
    QCOMPARE(file.size(), 32471);
    QCOMPARE(file.mid(54, 11), QByteArray("SYSOP") + QByteArray(6, ' '));
    // "Иван Петров" is 11 characters and 11 bytes in 1251; the 12th byte must be padding.
    QCOMPARE(file.mid(129, 12), QByteArray("\xc8\xe2\xe0\xed \xcf\xe5\xf2\xf0\xee\xe2 "));
    QCOMPARE(file.mid(204, 17), QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2 \xe8\xe7 \xcc\xee\xf1\xea\xe2\xfb "));
    // The text as the server holds it, in 866.
    QCOMPARE(file.mid(467, 7), QByteArray("\x8f\xe0\xa8\xa2\xa5\xe2 "));

    h.click("P1");
    QCOMPARE(h.window->model()->rowCount(), 1);
    QCOMPARE(h.window->model()->row(0).from(), kIvan);
    QCOMPARE(h.window->model()->row(0).subject(), kGreeting);
}

void TestLocalCodePageWindows::chosenCodePageRefusesTheDrop()
{
    Harness h(866);
    h.base->post(FixtureBase::General, kIvan, QStringLiteral("SYSOP"), kGreeting, QStringLiteral("Привет"));
    // Written before open so that loading picks 1252 over the 1251 the 866 base would give.
    QVERIFY(WriteSetting(kSettingsHive, QString::fromLatin1(kSettingsKey), SettingName::LocalCodePage,
                         QStringLiteral("1252")));
    h.boxes().queueInput(QStringLiteral("Keep"));
    QVERIFY(h.open());
    QCOMPARE(LocalCodePage(), 1252);
    h.window->menuItem("mnuToolsAddPF")->trigger();
    int kills = 0;
    // Counts calls to the drop's move hook; this drop has no Ctrl, so it is a move, and 0 shows
    // the refusal stopped it before that step.
    h.drag->setMoveKill([&] { ++kills; });

    h.click("A1");
    h.dropFirstRowOn("P1", {});
    QCOMPARE(h.boxes().last().title, QStringLiteral("Code Page"));
    QVERIFY2(h.boxes().last().text.startsWith(QStringLiteral("The message \"Привет из Москвы\" from Иван Петров to "
                                                             "SYSOP cannot be stored")),
             qPrintable(h.boxes().last().text));
    QVERIFY(!QFileInfo::exists(h.file(QStringLiteral("Folders/Keep.dat"))));
    QCOMPARE(kills, 0);
}

void TestLocalCodePageWindows::preferencesChooseTheCodePage()
{
    Harness h(866);
    QVERIFY(h.open());
    // Item 0 names the base-derived page, here Cyrillic (1251) for the 866 base; other indexes are
    // explicit pages.
    auto choose = [&](int index) {
        WrenPrefs d(*h.window);
        auto* list = qobject_cast<QComboBox*>(d.control(SettingName::LocalCodePage));
        QVERIFY(list);
        QCOMPARE(list->itemText(0), QStringLiteral("As the message base: Cyrillic (1251)"));
        list->setCurrentIndex(index);
        d.saveButton()->click();
    };
    choose(1);
    // Saving applies at once: the stored setting, LocalCodePage and the window's ansi page all
    // change without reopening.
    QCOMPARE(h.setting(SettingName::LocalCodePage), QStringLiteral("1252"));
    QCOMPARE(LocalCodePage(), 1252);
    QCOMPARE(h.window->pages().ansi, 1252);
    {
        WrenPrefs d(*h.window);
        QCOMPARE(qobject_cast<QComboBox*>(d.control(SettingName::LocalCodePage))->currentText(),
                 QStringLiteral("Western European (1252)"));
    }
    choose(0);
    // Choosing the base's entry clears the setting, and the page falls back to the base's 1251.
    QCOMPARE(h.setting(SettingName::LocalCodePage), QString());
    QCOMPARE(LocalCodePage(), 1251);
}

// New Contact in the address book window beside a code page 866 base: a
// Cyrillic name is stored in 1251 and listed as typed; a Western name 1251
// lacks is refused with a box, the dialog stays open and nothing is written.
void TestLocalCodePageWindows::newContactsInTheAddressBook()
{
    Harness h(866);
    QVERIFY(h.open());
    auto* launcher = new AddressBookLauncher(*h.window);
    std::function<void(frmProps&)> fill;
    QObject::connect(launcher, &AddressBookLauncher::contactDialogOpened, [&](QDialog* d) {
        // Deferred to the event loop so fill runs once the dialog is shown and waiting, not inside
        // the signal before it opens.
        QTimer::singleShot(0, d, [&, d] { fill(static_cast<frmProps&>(*d)); });
    });
    // fill is captured by reference, so each new assignment below serves the next dialog opened.
    msgContacts& book = *launcher->open();
    book.showGroup(QStringLiteral("Personal"));
    const QString group = h.file(QStringLiteral("PABData/Personal.PAB"));
    // The group before any contact is added: one record of 3740 bytes, kept for the check that it
    // is left untouched.
    const QByteArray header = ReadBytes(group);

    fill = [](frmProps& d) {
        d.box(ContactField::First)->setText(QStringLiteral("Иван"));
        d.box(ContactField::Last)->setText(QStringLiteral("Петров"));
        d.box(ContactField::Email)->setText(QStringLiteral("ivan@example.ru"));
        d.saveButton()->click();
        if (d.isVisible())  // refused: closed, so the test goes on to fail
            d.cancelButton()->click();
    };
    book.tool(msgContacts::ABNewContact)->trigger();
    QCOMPARE(book.list()->topLevelItemCount(), 1);
    QCOMPARE(book.list()->topLevelItem(0)->text(msgContacts::ColName), QStringLiteral("Петров, Иван"));
    const QByteArray written = ReadBytes(group);
    // The existing record plus one new one of 3740 bytes (2740 of fields and 1000 reserved).
    QCOMPARE(written.size(), 2 * 3740);
    QCOMPARE(written.left(3740), header);
    // First name at offset 50 of the second record, then its first padding blank.
    QCOMPARE(written.mid(3740 + 50, 5), QByteArray("\xc8\xe2\xe0\xed "));
    QCOMPARE(written.mid(3740 + 150, 7), QByteArray("\xcf\xe5\xf2\xf0\xee\xe2 "));

    bool stayedOpen = false;
    fill = [&](frmProps& d) {
        d.box(ContactField::First)->setText(QStringLiteral("José"));
        d.box(ContactField::Last)->setText(QStringLiteral("Müller"));
        d.box(ContactField::Email)->setText(QStringLiteral("jm@example.de"));
        d.saveButton()->click();
        // Read right after Save: a refused save leaves the dialog visible.
        stayedOpen = d.isVisible();
        d.cancelButton()->click();
    };
    book.tool(msgContacts::ABNewContact)->trigger();
    QVERIFY(stayedOpen);
    QCOMPARE(h.boxes().last().title, QStringLiteral("Code Page"));
    QCOMPARE(h.boxes().last().text,
             QStringLiteral("The contact \"Müller, José\" cannot be stored: the code page of your local files, "
                            "Cyrillic (1251), has no é ü.\n\nNothing was saved. The code page of your local "
                            "files is chosen in Preferences (General Settings)."));
    // The refused contact leaves the group file byte for byte as the first save left it.
    QCOMPARE(ReadBytes(group), written);
    QCOMPARE(book.list()->topLevelItemCount(), 1);
}

QTEST_MAIN(TestLocalCodePageWindows)
#include "tst_localcodepagewindows.moc"
