// The address book window, the contact dialog and the recipient picker driven
// offscreen against a fixture base and a fresh program folder: group files
// are checked byte by byte against records built by hand.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include "client/addressbook/addressbooklauncher.h"
#include "client/addressbook/addressbookstore.h"
#include "client/addressbook/contactdialog.h"
#include "client/addressbook/recipientpicker.h"
#include "client/addressbook/winsusers.h"
#include "client/browser/messagelistmodel.h"
#include "client/browser/wrenmessage.h"
#include "client/compose/runmaintool.h"
#include "client/core/commandnames.h"
#include "client/core/settingnames.h"
#include "client/core/settingsstore.h"
#include "contactfixtures.h"
#include "tests/support/fixturebase.h"
#include "tests/support/localrecords.h"
#include "tests/support/mainwindowharness.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"

using namespace wren;
using namespace wren::test;

namespace {

// The main window plus the address book launcher. `fill` answers each contact dialog the launcher
// opens, so a test sets it before triggering New Contact.
struct Harness : MainWindowHarness {
    ProgramHooks hooks;
    AddressBookLauncher* launcher = nullptr;
    // What each contact dialog shown gets done to it.
    std::function<void(frmProps&)> fill;

    bool open()
    {
        if (!makeWindow())
            return false;
        // The launcher is attached to the main window before the commands are installed, so the
        // toolbar's address book tools reach it.
        launcher = new AddressBookLauncher(*window);
        // The toolbar's tools run through the program's dispatcher.
        InstallMainCommands(*window, hooks);
        QObject::connect(launcher, &AddressBookLauncher::contactDialogOpened, [this](QDialog* d) {
            // Deferred to the event loop, so fill runs once the dialog is showing and its own loop
            // is turning. With the dialog as context, the call is dropped if the dialog is gone.
            QTimer::singleShot(0, d, [this, d] {
                if (fill)
                    fill(static_cast<frmProps&>(*d));
            });
        });
        return window->load();
    }
    // Opens the address book, or brings back the one already open, and returns it.
    msgContacts& book() { return *launcher->open(); }
    // The first column of each top-level row, in list order.
    QStringList names()
    {
        QStringList out;
        for (int i = 0; i < book().list()->topLevelItemCount(); ++i)
            out << book().list()->topLevelItem(i)->text(0);
        return out;
    }
    // Reads from the same settings hive and key the windows write to.
    QString setting(QLatin1StringView name) { return ReadSetting(kSettingsHive, QString::fromLatin1(kSettingsKey), name); }
};

// A contact as the dialog writes it: all sixteen fields blank-padded.
QByteArray SavedContact(std::initializer_list<std::pair<int, QByteArray>> fields)
{
    // The sixteen text fields end at 2740 and are blank-filled. The 1000 reserved bytes after them
    // stay zero, making a 3740-byte record.
    QByteArray r(2740, ' ');
    r += QByteArray(1000, '\0');
    // Offset and width of each field, in the order of contactfixtures.h. Index 15 is Notes at 740,
    // width 2000.
    static const int widths[][2] = {{0, 50},   {50, 50},  {100, 50}, {150, 50}, {200, 50}, {250, 75},
                                    {325, 150}, {475, 50}, {525, 25}, {550, 15}, {565, 25}, {590, 25},
                                    {615, 25}, {640, 25}, {665, 75}, {740, 2000}};
    // For example, {Email, "m@y"} uses widths[5], so "m@y" goes at byte 250 in a 75-byte field.
    for (const auto& [field, text] : fields)
        PutText(r, widths[field][0], widths[field][1], text);
    return r;
}
// Indices into the widths table for the first six fields. Notes is given as 15.
enum { Description, First, Middle, Last, Nickname, Email };

// Object names of the enabled tools, in tool-number order, so comparisons depend on that order.
QStringList Enabled(msgContacts& book)
{
    QStringList out;
    for (int t = 0; t < msgContacts::ToolCount; ++t)
        if (book.tool(t)->isEnabled())
            out << book.tool(t)->objectName();
    return out;
}

}  // namespace

// Each test builds its own Harness, so windows, base and settings start fresh.
class TestAddressBookWindows : public QObject {
    Q_OBJECT
private slots:
    void firstOpenShowsNoneAndRemembersTheGroup();
    void addFindAndSendMail();
    void winsUsersList();
    void deleteOnlyTheFocusedContactAndPrint();
    void convertTheOldAddressBook();
    void contactDialogRules();
    void recipientPicker();
};

void TestAddressBookWindows::firstOpenShowsNoneAndRemembersTheGroup()
{
    Harness h;
    QVERIFY(h.open());
    // The main window's tool opens the address book through the launcher.
    h.window->runMainTool(WrenMessage::ABAddress);
    msgContacts* book = h.launcher->addressBook();
    QVERIFY(book && book->isVisible());
    QCOMPARE(book->windowTitle(), QStringLiteral("Address Book"));
    // With no saved group, the window starts on "(None)".
    QCOMPARE(book->groupChooser()->currentText(), QStringLiteral("(None)"));
    QStringList entries;
    for (int i = 0; i < book->groupChooser()->count(); ++i)
        entries << book->groupChooser()->itemText(i);
    QCOMPARE(entries, (QStringList{"(None)", "Personal", "WINS Users"}));
    QCOMPARE(book->statusText(), QStringLiteral("Status: (Loaded 0 addresses)"));
    // Opening made Personal.PAB, holding only the header record.
    QCOMPARE(ReadBytes(h.file("PABData/Personal.PAB")), MarkBytes("DEFAULT"));
    // Under "(None)", only New Group is enabled.
    QCOMPARE(Enabled(*book), QStringList{"ABNewGroup"});
    QVERIFY(!book->menuItem(CommandName::mnuSearch)->isEnabled());  // no search to hand it to yet

    // One window: Ctrl+A's menu item brings the same one forward.
    h.window->menuItem(CommandName::mnu_Address)->trigger();
    QCOMPARE(h.launcher->addressBook(), book);

    book->showGroup("WINS Users");
    // WINS Users can be viewed, printed and mailed, but not added to.
    QCOMPARE(Enabled(*book), (QStringList{"ABNewGroup", "ABProperties", "ABPrint", "ABSendMail"}));
    book->showGroup("Personal");
    QCOMPARE(Enabled(*book), (QStringList{"ABNewContact", "ABNewGroup"}));  // an empty group
    book->showGroup("(None)");
    // Closing stores the group shown and the window's PABLeft setting.
    book->close();
    // Polled: QTRY_VERIFY keeps processing events until the launcher lets go of the window.
    QTRY_VERIFY(!h.launcher->addressBook());
    QCOMPARE(h.setting(SettingName::PABLastPAB), QStringLiteral("(None)"));
    QVERIFY(!h.setting(SettingName::PABLeft).isEmpty());

    // The group shown last is shown again; a group made in the window is listed.
    WriteSetting(kSettingsHive, QString::fromLatin1(kSettingsKey), SettingName::PABLastPAB, "Personal");
    QCOMPARE(h.book().groupChooser()->currentText(), QStringLiteral("Personal"));
    // The name is queued for the prompt and saved trimmed, as Friends.PAB.
    h.boxes().queueInput(QStringLiteral(" Friends "));
    h.book().tool(msgContacts::ABNewGroup)->trigger();
    QCOMPARE(ReadBytes(h.file("PABData/Friends.PAB")), MarkBytes("DEFAULT"));
    QVERIFY(h.book().groupChooser()->findText("Friends") >= 0);
    // Making a group lists it but leaves the group shown as it was.
    QCOMPARE(h.book().groupChooser()->currentText(), QStringLiteral("Personal"));
    for (const char* name : {"Friends", "../Escape", "a/b"}) {
        h.boxes().queueInput(QString::fromLatin1(name));
        h.book().tool(msgContacts::ABNewGroup)->trigger();
    }
    QCOMPARE(h.boxes().count(QStringLiteral("You already have a group named Friends")), 1);
    // "../Escape" and "a/b" are refused with the same message.
    QCOMPARE(h.boxes().countContaining(QStringLiteral("can not be named")), 2);
    QCOMPARE(FilesBelow(h.file("PABData")), (QStringList{"Friends.PAB", "Personal.PAB"}));
    // No file was made outside PABData.
    QVERIFY(!QFile::exists(h.env.homeDir() + "/Escape.PAB"));
}

void TestAddressBookWindows::addFindAndSendMail()
{
    Harness h;
    QVERIFY(h.open());
    msgContacts& book = h.book();
    book.showGroup("Personal");

    // New Contact: an incomplete entry is refused, then saved when complete.
    int dialogs = 0;
    h.fill = [&](frmProps& d) {
        ++dialogs;
        QCOMPARE(d.windowTitle(), QStringLiteral("New Address"));
        QVERIFY(d.groupFrame()->isVisible());
        d.box(ContactField::First)->setText(" JOHN ");
        d.box(ContactField::Email)->setText("john@example.org");
        // First and Email only, with Last and Description empty, fails the rule in the message
        // counted below.
        d.saveButton()->click();
        QVERIFY(d.isVisible());
        d.box(ContactField::Last)->setText("smith");
        d.saveButton()->click();
    };
    book.tool(msgContacts::ABNewContact)->trigger();
    QCOMPARE(dialogs, 1);
    QCOMPARE(h.boxes().count(QStringLiteral(
                 "You must fill out First Name, Last Name and Email\nOR Description and Email\nto complete this entry!")),
             1);
    QCOMPARE(ReadBytes(h.file("PABData/Personal.PAB")),
             MarkBytes("DEFAULT") + SavedContact({{First, "JOHN"}, {Last, "smith"}, {Email, "john@example.org"}}));
    h.fill = [](frmProps& d) {
        d.box(ContactField::Description)->setText("Club");
        d.box(ContactField::Email)->setText("club@example.org");
        d.saveButton()->click();
    };
    book.tool(msgContacts::ABNewContact)->trigger();
    h.fill = [](frmProps& d) {
        d.box(ContactField::First)->setText("Ann");
        d.box(ContactField::Last)->setText("SMALL");
        d.box(ContactField::Email)->setText("ann@example.org");
        d.saveButton()->click();
    };
    book.tool(msgContacts::ABNewContact)->trigger();
    // Rows follow the file's order; the display changes the case of each name.
    QCOMPARE(h.names(), (QStringList{"Smith, John", "Club", "Small, Ann"}));
    QCOMPARE(book.statusText(), QStringLiteral("Status: (Loaded 3 addresses)"));

    // Find by name: the first row that starts with the text, in any case.
    QTest::keyClicks(book.searchBox(), "sm");
    QCOMPARE(book.list()->selectedItems().size(), 1);
    QCOMPARE(book.list()->selectedItems().front()->text(0), QStringLiteral("Smith, John"));
    // The box now holds "sma", so Small, Ann is the first match.
    QTest::keyClicks(book.searchBox(), "a");
    QCOMPARE(book.list()->selectedItems().front()->text(0), QStringLiteral("Small, Ann"));
    // "smax" matches nothing, and the selection stays on Ann.
    QTest::keyClicks(book.searchBox(), "x");  // nothing matches: nothing changes
    QCOMPARE(book.list()->selectedItems().front()->text(0), QStringLiteral("Small, Ann"));

    // Send Mail needs the main window's New command; loading enables it, so
    // switch it off to stand for a main window without a conference.
    std::optional<MailRecipients> sent;
    // The hook records the recipients instead of opening a compose window.
    h.launcher->hooks().SendMail = [&](const MailRecipients& r) { sent = r; };
    QVERIFY(h.window->tool(WrenMessage::ABNew)->isEnabled());
    h.window->tool(WrenMessage::ABNew)->setEnabled(false);
    book.tool(msgContacts::ABSendMail)->trigger();
    // The refusal leaves the book open and calls no hook.
    QCOMPARE(h.boxes().last().text, QStringLiteral("You do not have a coneference selected\nin the main WrenMSG form"));
    QCOMPARE(h.boxes().last().title, QStringLiteral("Nothing to do!"));
    QVERIFY(!sent);
    QVERIFY(book.isVisible());
    h.window->tool(WrenMessage::ABNew)->setEnabled(true);
    book.close();
    QTRY_VERIFY(!h.launcher->addressBook());
    msgContacts& again = h.book();
    // The reopened book shows Personal again, the group shown when it closed.
    QCOMPARE(again.groupChooser()->currentText(), QStringLiteral("Personal"));
    QTest::keyClicks(again.searchBox(), "smi");
    // Adds Club to the selection made by the search.
    again.list()->topLevelItem(1)->setSelected(true);
    again.tool(msgContacts::ABSendMail)->trigger();
    QVERIFY(sent);
    // The first selected row becomes To; the other selected rows become CC.
    QCOMPARE(sent->To, QStringLiteral("john@example.org"));
    QCOMPARE(sent->CC, QStringList{"club@example.org"});
    // A successful Send Mail closes the address book.
    QTRY_VERIFY(!h.launcher->addressBook());
}

void TestAddressBookWindows::winsUsersList()
{
    Harness h;
    QVERIFY(h.open());
    QString edited;
    // The hook records the name passed for editing instead of opening a user editor.
    h.launcher->hooks().UserEdit = [&](const QString& name, QWidget*) { edited = name; };
    msgContacts& book = h.book();
    book.showGroup("WINS Users");
    QCOMPARE(book.list()->headerItem()->text(1), QStringLiteral("Security"));
    const QStringList names = h.names();
    QVERIFY(names.contains("DOE, JOHN"));
    // A one-word name has no comma form and is shown unchanged.
    QVERIFY(names.contains("SYSOP"));  // no blank: unchanged
    const int doe = int(names.indexOf("DOE, JOHN"));
    QCOMPARE(book.list()->topLevelItem(doe)->text(1), QStringLiteral("NORMAL"));
    book.list()->setCurrentItem(book.list()->topLevelItem(doe));
    book.tool(msgContacts::ABProperties)->trigger();
    // Properties hands over the name in first-name order, not as listed.
    QCOMPARE(edited, QStringLiteral("JOHN DOE"));
    // The last word moves to the front, followed by a comma and the words before it.
    // FirstNameOrder undoes that.
    QCOMPARE(WinsDisplayName("JOHN Q SMITH"), QStringLiteral("Q SMITH, JOHN"));
    QCOMPARE(FirstNameOrder("Q SMITH, JOHN"), QStringLiteral("JOHN Q SMITH"));
}

void TestAddressBookWindows::deleteOnlyTheFocusedContactAndPrint()
{
    Harness h;
    QVERIFY(h.base->isValid());
    // The group file is written before the window opens, so the first load reads it.
    QDir().mkpath(h.file("PABData"));
    const QByteArray header = MarkBytes("DEFAULT");
    const QByteArray ann = ContactBytes("Ann", "Able", "ann@example.org");
    const QByteArray bob = ContactBytes("Bob", "Baker", "bob@example.org");
    const QByteArray cat = ContactBytes("", "", "cat@example.org", "Cat Club");
    QVERIFY(WriteBytes(h.file("PABData/Work.PAB"), header + ann + bob + cat));
    QVERIFY(h.open());
    msgContacts& book = h.book();
    book.showGroup("Work");
    book.list()->selectAll();
    // Every row is selected, but only the current row, Bob, is the focus. NoUpdate leaves the
    // selection as it was.
    book.list()->setCurrentItem(book.list()->topLevelItem(1), 0, QItemSelectionModel::NoUpdate);
    // Answering No leaves the file byte for byte as it was.
    h.boxes().queueAnswer(PromptAnswer::No);
    book.tool(msgContacts::ABDelete)->trigger();
    QCOMPARE(ReadBytes(h.file("PABData/Work.PAB")), header + ann + bob + cat);
    h.boxes().queueAnswer(PromptAnswer::Yes);
    book.tool(msgContacts::ABDelete)->trigger();
    QCOMPARE(h.boxes().last().text, QStringLiteral("Are you sure you want to delete this address?"));
    // Only the focused record is replaced by the DELETED mark, although all three rows were
    // selected.
    QCOMPARE(ReadBytes(h.file("PABData/Work.PAB")), header + ann + MarkBytes("DELETED") + cat);
    QCOMPARE(h.names(), (QStringList{"Able, Ann", "Cat Club"}));

    // Print: asked first, then the print dialog; the list goes to the printer.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString pdf = h.env.path("list.pdf");
    int dialogs = 0;
    // The hook stands in for the print dialog: it sends the output to a PDF file and accepts.
    h.launcher->hooks().PrintDialog = [&](QPrinter& printer, QWidget*) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    h.book().close();
    QTRY_VERIFY(!h.launcher->addressBook());
    msgContacts& again = h.book();
    // Answering No at the question never reaches the print dialog.
    h.boxes().queueAnswer(PromptAnswer::No);
    again.tool(msgContacts::ABPrint)->trigger();
    QCOMPARE(dialogs, 0);
    h.boxes().queueAnswer(PromptAnswer::Yes);
    again.tool(msgContacts::ABPrint)->trigger();
    QCOMPARE(dialogs, 1);
    QProcess text;
    // -layout keeps each row's columns on one line; "-" writes the text to standard output.
    text.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(text.waitForFinished());
    const QStringList lines = QString::fromUtf8(text.readAllStandardOutput()).split(u'\n');
    QStringList words;
    // Blank lines are dropped, and runs of blanks become one space, so column gaps compare as
    // single spaces.
    for (const QString& l : lines)
        if (!l.trimmed().isEmpty())
            words << l.simplified();
    // A title with the group, a 39-dash rule, and one line per listed contact; Bob's deleted
    // record is absent.
    QCOMPARE(words, (QStringList{"Address Book [Work]", QString(39, u'-'), "Able, Ann ann@example.org",
                                 "Cat Club cat@example.org"}));
}

void TestAddressBookWindows::convertTheOldAddressBook()
{
    Harness h;
    QVERIFY(h.open());
    msgContacts& book = h.book();
    book.showGroup("Personal");
    // With no PAB.dat in home, the error is shown and nothing is asked.
    book.menuItem(CommandName::mnuConvert)->trigger();
    QCOMPARE(h.boxes().last().text, QStringLiteral("Error locating your OLD Personal Address Book"));
    QVERIFY(WriteBytes(h.file("PAB.dat"), OldEntry("a@x.org", "Alpha", "note") + OldEntry("b@x.org", "Deleted", "") +
                                              OldEntry("c@x.org", "Gamma", "")));
    // Answering No to the first question leaves the group with its header alone.
    h.boxes().queueAnswer(PromptAnswer::No);
    book.menuItem(CommandName::mnuConvert)->trigger();
    QCOMPARE(ReadBytes(h.file("PABData/Personal.PAB")), MarkBytes("DEFAULT"));
    h.boxes().queueAnswer(PromptAnswer::Yes);
    // Two answers: Yes to converting, then Yes to deleting the old book.
    h.boxes().queueAnswer(PromptAnswer::Yes);
    book.menuItem(CommandName::mnuConvert)->trigger();
    QCOMPARE(h.boxes().last().text,
             QStringLiteral("Your old personal address book has been converted.\nWould you like to delete it?"));
    // The entry named Deleted is skipped.
    QCOMPARE(h.names(), (QStringList{"Alpha", "Gamma"}));
    QVERIFY(!QFile::exists(h.file("PAB.dat")));
    // No question came that had no queued answer.
    QCOMPARE(h.boxes().unexpectedQuestions(), 0);
}

void TestAddressBookWindows::contactDialogRules()
{
    Harness h;
    QVERIFY(h.open());
    const QString home = h.env.homeDir();
    QCOMPARE(WebSiteAddress(" www.example.org "), QStringLiteral("http://www.example.org"));
    // An address that already has a scheme, in any case, is returned untouched, trailing blank
    // included.
    QCOMPARE(WebSiteAddress("Http://Example.org "), QStringLiteral("Http://Example.org "));
    QCOMPARE(WebSiteAddress("   "), QString());

    // Built directly, not through the launcher, so fill is not involved.
    frmProps d(home, h.window.get());
    d.prepareNew("Personal");
    d.box(ContactField::WWW)->setText("www.example.org");
    d.wwwButton()->click();
    QCOMPARE(h.boxes().shellOpened(), QStringList{"http://www.example.org"});
    // The next shell open reports failure, and the dialog shows its error box.
    h.boxes().setShellOpenResult(false);
    d.wwwButton()->click();
    QCOMPARE(h.boxes().last().title, QStringLiteral("Home page error"));
    // The box lengths match the field widths in the record: Email 75 and Zip 15.
    QCOMPARE(d.box(ContactField::Email)->maxLength(), 75);
    QCOMPARE(d.box(ContactField::Zip)->maxLength(), 15);
    QStringList tabs;
    for (int i = 0; i < d.tabs()->count(); ++i)
        tabs << d.tabs()->tabText(i);
    QCOMPARE(tabs, (QStringList{"Personal", "Information", "Notes"}));

    // Cancel writes nothing; a new contact goes to the group chosen in the dialog.
    QVERIFY(CreateGroup(home, "Club") == CreateGroupOutcome::Created);
    const QByteArray before = ReadBytes(h.file("PABData/Club.PAB"));
    {
        frmProps cancel(home, nullptr);
        cancel.prepareNew("Club");
        // Runs inside exec's loop, since exec blocks until the dialog closes.
        QTimer::singleShot(0, &cancel, [&] {
            cancel.box(ContactField::Description)->setText("X");
            cancel.box(ContactField::Email)->setText("x@y");
            cancel.cancelButton()->click();
        });
        cancel.exec();
        QVERIFY(!cancel.ContactSaved);
    }
    // Cancel wrote nothing to the group.
    QCOMPARE(ReadBytes(h.file("PABData/Club.PAB")), before);
    frmProps other(home, nullptr);
    other.prepareNew("Club");
    QTimer::singleShot(0, &other, [&] {
        QCOMPARE(other.groupChooser()->currentText(), QStringLiteral("Club"));
        // The group picked in the dialog decides where the contact goes, not the group it was
        // opened with.
        other.groupChooser()->setCurrentIndex(other.groupChooser()->findText("Personal"));
        other.box(ContactField::Description)->setText("Moved");
        other.box(ContactField::Email)->setText("m@y");
        other.notesBox()->setPlainText("line one\nline two");
        other.saveButton()->click();
    });
    other.exec();
    QVERIFY(other.ContactSaved);
    QCOMPARE(ReadBytes(h.file("PABData/Club.PAB")), before);
    // The contact is appended after Personal's header. The newline in Notes is saved as CR LF in
    // field 15.
    QCOMPARE(ReadBytes(h.file("PABData/Personal.PAB")).mid(3740),
             SavedContact({{Description, "Moved"}, {Email, "m@y"}, {15, "line one\r\nline two"}}));

    // "Add (Personal Address)": the sender of the selected message, group Personal.
    h.base->post(FixtureBase::General, "JANE ROE", "SYSOP", "Hi", "x");
    h.window->selectNode("A1");
    h.window->nodeClick(h.window->node("A1"));
    QString email;
    h.fill = [&](frmProps& dialog) {
        email = dialog.box(ContactField::Email)->text();
        QCOMPARE(dialog.ContactGroup, QStringLiteral("Personal"));
        // This dialog has no parent widget.
        QCOMPARE(dialog.parentWidget(), nullptr);
        dialog.cancelButton()->click();
    };
    h.window->menuItem(CommandName::mnuMSGAddPersonal)->trigger();
    // The sender's name fills the Email box.
    QCOMPARE(email, QStringLiteral("JANE ROE"));
}

void TestAddressBookWindows::recipientPicker()
{
    Harness h;
    QVERIFY(h.open());
    const QString home = h.env.homeDir();
    // Header, John, a DELETED record, Club, and DEFAULTER, as records 1 to 5.
    QVERIFY(WriteBytes(h.file("PABData/Personal.PAB"),
                       MarkBytes("DEFAULT") + ContactBytes("JOHN", "smith", "js@x.org") + MarkBytes("DELETED") +
                           ContactBytes("", "", "club@x.org", "Club") + ContactBytes("Dee", "DEFAULTER", "d@x.org")));
    {
        // Scoped so that this picker is gone before the next one is made.
        frmSendTo picker(*h.server, home, h.window.get());
        QCOMPARE(picker.windowTitle(), QStringLiteral("Select Recipients"));
        QCOMPARE(picker.groupList()->currentText(), QStringLiteral("(None)"));
        picker.setRecipients(" to@x.org ", {"c1@x.org", "c2@x.org"}, true);
        QCOMPARE(picker.toList()->topLevelItemCount(), 1);
        QCOMPARE(picker.ccList()->topLevelItemCount(), 2);
        picker.button(frmSendTo::OkButton)->click();
        // The To address comes back trimmed, and the CC list in the order given.
        QCOMPARE(picker.PickedTo, QStringLiteral("to@x.org"));
        QCOMPARE(picker.PickedCC, (QStringList{"c1@x.org", "c2@x.org"}));
        QVERIFY(picker.PickedBlindCopies);
    }
    frmSendTo picker(*h.server, home, h.window.get());
    picker.showGroup("Personal");
    QCOMPARE(picker.sourceList()->topLevelItemCount(), 2);  // deleted, header and DEFAULTER left out
    picker.addSourceEntry(1);
    // Club went to the empty To. John, added next, goes to CC because To is taken.
    picker.addSourceEntry(0);
    QCOMPARE(picker.toList()->topLevelItem(0)->text(0), QStringLiteral("Club"));
    // Column 1 holds the email address.
    QCOMPARE(picker.ccList()->topLevelItem(0)->text(1), QStringLiteral("js@x.org"));
    // The CC list grows from one entry to two, the second empty.
    picker.addManualCC();  // "+" with an empty box adds an empty entry
    QCOMPARE(picker.ccList()->topLevelItemCount(), 2);
    picker.showGroup("WINS Users");
    const auto doe = picker.sourceList()->findItems("DOE, JOHN", Qt::MatchExactly);
    QCOMPARE(doe.size(), 1);
    picker.sourceList()->setCurrentItem(doe.front());
    // addTo replaces the To entry, in first-name order.
    picker.addTo();
    QCOMPARE(picker.toList()->topLevelItem(0)->text(1), QStringLiteral("JOHN DOE"));
    picker.removeCCs();
    picker.button(frmSendTo::OkButton)->click();
    QCOMPARE(picker.PickedTo, QStringLiteral("JOHN DOE"));
    // removeCCs cleared both CC entries.
    QCOMPARE(picker.PickedCC, QStringList());
    // OK stores the group shown, and the next picker opens on it.
    QCOMPARE(h.setting(SettingName::STLastPAB), QStringLiteral("WINS Users"));

    frmSendTo cancel(*h.server, home, h.window.get());
    QCOMPARE(cancel.groupList()->currentText(), QStringLiteral("WINS Users"));
    cancel.button(frmSendTo::OkButton)->click();
    // OK with no To refuses with a message.
    QCOMPARE(h.boxes().last().text, QStringLiteral("You haven't selected anybody to send the message to!"));
    cancel.setRecipients("a@b", {}, false);
    cancel.button(frmSendTo::CancelButton)->click();
    // Cancel picks nothing, even after recipients were set.
    QCOMPARE(cancel.PickedTo, QString());

    // The compose windows' call: OK gives the choice as edited, Cancel nothing.
    auto press = [](frmSendTo::Button button, bool addCC) {
        QTimer::singleShot(0, [button, addCC] {
            auto* picker = qobject_cast<frmSendTo*>(QApplication::activeModalWidget());
            QVERIFY(picker);
            if (addCC) {
                picker->manualBox()->setText("extra@x.org");
                picker->addManualCC();
            }
            picker->button(button)->click();
        });
    };
    press(frmSendTo::OkButton, true);
    // The picker's result is its starting values plus the CC typed in.
    const auto picked = PickRecipients(*h.server, home, h.window.get(), "to@x.org", {"c1@x.org"}, true);
    QVERIFY(picked);
    QCOMPARE(picked->To, QStringLiteral("to@x.org"));
    QCOMPARE(picked->CC, (QStringList{"c1@x.org", "extra@x.org"}));
    QVERIFY(picked->BlindCopies);
    press(frmSendTo::CancelButton, true);
    // Cancel gives an empty result.
    QVERIFY(!PickRecipients(*h.server, home, h.window.get(), "to@x.org", {}, false));
}

// A full QApplication, as the windows and dialogs need one.
QTEST_MAIN(TestAddressBookWindows)
#include "tst_addressbookwindows.moc"
