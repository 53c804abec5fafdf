// The user editor driven as a sysop drives it, offscreen, against a small
// fixture base: a user loaded onto the five tabs, fields changed on every tab
// and saved, the password confirmation, the date check, deleting and the
// user list.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "common/text/textutil.h"
#include "tests/support/fixturebase.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"
#include "usertools/forms/frmadduser.h"
#include "usertools/forms/frmsendmail.h"

using namespace wren;
using namespace wren::test;

namespace {

// Members are built in order, so the base exists before the server connects to its path. The
// editor is made only later, by open().
struct Harness {
    TestEnvironment env;
    PromptsScope prompts;
    FixtureBase base{env.basePath()};
    std::shared_ptr<wcsrv::Server> server{wcsrv::WildcatServerConnect(env.basePath().toUtf8().constData())};
    // A guarded pointer, so tests and the destructor see null once the editor deletes itself on
    // close.
    QPointer<frmAddUser> editor;

    ScriptedPrompts& boxes() { return prompts.script(); }

    bool open(const QString& name)
    {
        // Returns false instead of opening anything when the base or the connection failed, so
        // each test's QVERIFY(h.open(...)) also reports setup failures.
        if (!base.isValid() || !server)
            return false;
        editor = new frmAddUser(server);
        // The user is loaded before the window is shown, so the editor is already filled when it
        // is exposed.
        editor->load(name);
        editor->show();
        return QTest::qWaitForWindowExposed(editor);
    }
    ~Harness()
    {
        // Deleting a null QPointer does nothing, which covers tests where the editor has already
        // closed itself.
        delete editor;
        // Send forms opened through Mail are gathered into guarded pointers first, so the loop
        // below skips any form that is already gone.
        QList<QPointer<QWidget>> forms;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmSendMail*>(w))
                forms << w;
        for (const QPointer<QWidget>& f : forms)
            delete f.data();
    }

    QLineEdit* box(const char* name) { return editor->findChild<QLineEdit*>(QLatin1String(name)); }
    QComboBox* list(const char* name) { return editor->findChild<QComboBox*>(QLatin1String(name)); }
    QCheckBox* check(const char* name) { return editor->findChild<QCheckBox*>(QLatin1String(name)); }
    QPushButton* button(const char* name) { return editor->findChild<QPushButton*>(QLatin1String(name)); }
    void showTab(int tab) { editor->tabs()->setCurrentIndex(tab); }
    void type(const char* name, const QString& text)
    {
        QLineEdit* b = box(name);
        // Selecting everything first makes the typed text replace the box contents instead of
        // being inserted into them.
        b->selectAll();
        QTest::keyClicks(b, text);
    }
    void choose(const char* name, const QString& entry)
    {
        QComboBox* l = list(name);
        // findText gives -1 for a missing entry, which leaves the box with nothing selected rather
        // than failing.
        l->setCurrentIndex(l->findText(entry));
    }

    wcsrv::TUser user(const QString& name)
    {
        wcsrv::TUser u;
        // An unknown name leaves u default-built; tests read Id 0 as the user being absent.
        server->vbGetUserByName(name.toStdString(), u);
        return u;
    }
    QString variable(const QString& name, const char* variable)
    {
        // Reads from the Profile section, with an empty default when the variable is missing.
        return QString::fromStdString(server->vbGetUserVariable(user(name).Id, "Profile", variable, {}));
    }
};

QStringList Entries(QComboBox* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

QString DateInBox(const QDate& date)
{
    // Uses the same short date pattern as the editor's boxes, in the current locale, so typed
    // dates parse back to the same day.
    return QLocale().toString(date, ShortDatePattern());
}

quint64 Midnight(const QDate& date)
{
    // Midnight UTC as a file time, the form in which the tests compare stored dates.
    return DateTimeToFileTime(QDateTime(date, QTime(0, 0), Qt::UTC));
}

}  // namespace

class TestUserEdit : public QObject {
    Q_OBJECT
private slots:
    void loadShowsTheUser();
    void changesOnEveryTabAreSaved();
    void passwordConfirmation();
    void invalidDateStopsTheSave();
    void deleteAsksTwiceForNeverDelete();
    void deletingTheOnlyEntryClosesTheWindow();
    void unknownUserLeavesAnEmptyEditor();
    void staleListEntriesSayWhy();
    void widenMailAndNotes();
};

void TestUserEdit::loadShowsTheUser()
{
    Harness h;
    wcsrv::TUser john;
    QVERIFY(h.base.isValid());
    h.server->vbGetUserByName("JOHN DOE", john);
    // FirstCall 0 must read NA. LastCall sits 5 units past midnight, so its box must still show
    // only the date.
    john.FirstCall = 0;
    john.LastCall = Midnight(QDate(2026, 3, 4)) + 5;
    john.Protocol = 2;  // no entry for it
    QVERIFY(h.server->vbUpdateUser(john));
    // The stored password is never shown: the Password box stays empty, with its input masked.
    QVERIFY(h.server->SetUserPassword(john.Id, "HIDDEN"));

    // The name is trimmed and upper-cased before the lookup, and only that user is put in the
    // list.
    QVERIFY(h.open(QStringLiteral(" john doe ")));
    QCOMPARE(h.editor->windowTitle(), QStringLiteral("Editing user [JOHN DOE]"));
    QCOMPARE(h.editor->userList()->currentItem()->text(), QStringLiteral("JOHN DOE"));
    QCOMPARE(h.box("UsersName")->text(), QStringLiteral("JOHN DOE"));
    QVERIFY(h.box("UsersName")->isReadOnly());
    QCOMPARE(h.box("Birthday")->text(), QStringLiteral("NA"));
    QCOMPARE(h.box("Age")->text(), QStringLiteral("0"));
    QCOMPARE(h.box("FirstCall")->text(), QStringLiteral("NA"));
    QCOMPARE(h.box("LastCall")->text(), DateInBox(QDate(2026, 3, 4)));
    QCOMPARE(h.list("Protocol")->currentIndex(), -1);
    QCOMPARE(h.box("Password")->text(), QString());
    QCOMPARE(h.box("Password")->echoMode(), QLineEdit::Password);
    // Every access level box starts with (None). The entries after it come from the fixture and
    // differ by level.
    QCOMPARE(Entries(h.list("AccessLevel1")), (QStringList{"(None)", "NEW USER", "NORMAL", "SYSOP"}));
    QCOMPARE(Entries(h.list("AccessLevel10")), (QStringList{"(None)", "DEFAULT"}));
    QCOMPARE(h.list("AccessLevel1")->currentText(), QStringLiteral("NORMAL"));
    QCOMPARE(h.list("AccessLevel2")->currentText(), QStringLiteral("(None)"));
    // The server (version 5.2) keeps mail headers.
    QVERIFY(h.editor->mailHeadersSupported());
    h.showTab(2);
    // The box is shown because the server keeps mail headers.
    QVERIFY(h.list("MailHeaders")->isVisible());
    QCOMPARE(h.box("UsersName")->maxLength(), 72);
    QCOMPARE(h.box("Zip")->maxLength(), 12);
    QCOMPARE(h.box("Comment5")->maxLength(), 60);
    // Loading a known user raises no box.
    QCOMPARE(h.boxes().boxes().size(), 0);
}

void TestUserEdit::changesOnEveryTabAreSaved()
{
    Harness h;
    QVERIFY(h.open(QStringLiteral("JOHN DOE")));
    const QDate birthday(1980, 5, 17);

    h.showTab(0);
    h.type("FromField", QStringLiteral("Johnny"));
    h.type("RealName", QStringLiteral("John Q. Doe"));
    h.type("City", QStringLiteral("Springfield"));
    h.type("DataNumber", QStringLiteral("555-0199"));
    h.choose("Sex", QStringLiteral("Male"));
    // Typed in the editor's own date format, so it is stored as that day's midnight.
    h.type("Birthday", DateInBox(birthday));

    h.showTab(1);
    h.choose("AccessLevel1", QStringLiteral("SYSOP"));
    h.choose("AccessLevel2", QStringLiteral("DEFAULT"));
    h.choose("MultipleLogins", QStringLiteral("Yes"));
    h.check("LockedOut")->setChecked(true);
    h.check("NeverDelete")->setChecked(true);

    h.showTab(2);
    h.choose("Editor", QStringLiteral("Full Screen Editor"));
    h.choose("Protocol", QStringLiteral("ZModem"));
    h.choose("FileDisplay", QStringLiteral("ANSI Lister"));
    h.choose("EraseMore", QStringLiteral("Yes"));
    h.choose("MailHeaders", QStringLiteral("Yes"));
    h.type("LinesPerPage", QStringLiteral("50"));

    h.showTab(3);
    h.type("Messages", QStringLiteral("77"));
    // Only the leading number of "30 minutes" is kept, so 30 is stored and the box shows 30 after
    // the save.
    h.type("TimeLeft", QStringLiteral("30 minutes"));
    h.type("DownloadKbTotal", QStringLiteral("2048"));
    h.type("ExpireDate", DateInBox(QDate(2027, 1, 31)));

    h.showTab(4);
    h.type("Comment3", QStringLiteral("third comment"));
    // Spaces around the notes are trimmed when they are stored.
    h.editor->findChild<QPlainTextEdit*>(QStringLiteral("Notes"))->setPlainText(QStringLiteral("  Met at the fair  "));

    QTest::mouseClick(h.button("cmdSave"), Qt::LeftButton);
    QCOMPARE(h.boxes().boxTexts(), QStringList{"User information has been saved"});
    QCOMPARE(h.boxes().last().title, QStringLiteral("Success"));
    // The Password box was left blank, so no confirmation is asked.
    QCOMPARE(h.boxes().dialogs(RecordedPrompt::Kind::InputBox).size(), 0);
    // After a save the title becomes just the user's name.
    QCOMPARE(h.editor->windowTitle(), QStringLiteral("JOHN DOE"));

    const wcsrv::TUser u = h.user(QStringLiteral("JOHN DOE"));
    QCOMPARE(QString::fromStdString(u.From.str()), QStringLiteral("Johnny"));
    QCOMPARE(QString::fromStdString(u.RealName.str()), QStringLiteral("John Q. Doe"));
    QCOMPARE(QString::fromStdString(u.City.str()), QStringLiteral("Springfield"));
    // Choices are stored as numbers: Male 1, Full Screen Editor 2, ZModem 9, ANSI Lister 3, Yes 1.
    QCOMPARE(u.Sex, 1);
    QCOMPARE(u.Birthday, Midnight(birthday));
    QCOMPARE(QString::fromStdString(u.Security[0].str()), QStringLiteral("SYSOP"));
    QCOMPARE(QString::fromStdString(u.Security[1].str()), QStringLiteral("DEFAULT"));
    QCOMPARE(u.MultipleLogins, 1);
    QCOMPARE(u.LockedOut, 1);
    QCOMPARE(u.Editor, 2);
    QCOMPARE(u.Protocol, 9);
    QCOMPARE(u.FileDisplay, 3);
    QCOMPARE(u.EraseMore, 1);
    QCOMPARE(u.MailHeaders, 1);
    QCOMPARE(u.LinesPerPage, 50);
    QCOMPARE(u.Messages, 77);
    QCOMPARE(u.TimeLeftToday, 30);
    QCOMPARE(u.TotalDownloadKb, 2048);
    QCOMPARE(u.ExpireDate, Midnight(QDate(2027, 1, 31)));
    // Fields with no place in the user record go to Profile variables. NeverDelete is stored as
    // "1", and the notes go under WrenUNotes.
    QCOMPARE(h.variable(QStringLiteral("JOHN DOE"), "DataNumber"), QStringLiteral("555-0199"));
    QCOMPARE(h.variable(QStringLiteral("JOHN DOE"), "NeverDelete"), QStringLiteral("1"));
    QCOMPARE(h.variable(QStringLiteral("JOHN DOE"), "Comment3"), QStringLiteral("third comment"));
    QCOMPARE(h.variable(QStringLiteral("JOHN DOE"), "WrenUNotes"), QStringLiteral("Met at the fair"));
    // The tabs show what was stored.
    QCOMPARE(h.box("TimeLeft")->text(), QStringLiteral("30"));
}

void TestUserEdit::passwordConfirmation()
{
    Harness h;
    QVERIFY(h.open(QStringLiteral("JANE ROE")));
    const uint32_t id = h.user(QStringLiteral("JANE ROE")).Id;
    // The password is set after the editor opened, so the editor's box is still blank.
    QVERIFY(h.server->SetUserPassword(id, "OLD"));
    const QString prompt = QStringLiteral("Please re-enter the users password to verify the password change.  To "
                                          "cancel the password change make sure the box is blank and hit OK!");

    // Blank box: no question, the stored password stays.
    h.editor->save();
    QCOMPARE(h.boxes().dialogs(RecordedPrompt::Kind::InputBox).size(), 0);
    QVERIFY(h.server->CheckUserPassword(id, "OLD"));

    // Cancelled, then mismatched: the password stays, the record is saved.
    h.box("Password")->setText(QStringLiteral("newpass"));
    // nullopt stands for Cancel in the confirmation box.
    h.boxes().queueInput(std::nullopt);
    h.editor->save();
    h.box("Password")->setText(QStringLiteral("newpass"));
    // One letter differs, so the confirmation fails.
    h.boxes().queueInput(QStringLiteral("newpast"));
    h.editor->save();
    // Each of the three saves writes the record. A cancel or a mismatch only adds its own box
    // before that save's success box.
    QCOMPARE(h.boxes().boxTexts(), (QStringList{"User information has been saved", "Password change canceled!",
                                                "User information has been saved",
                                                "Password change INVALID (Doesn't Match)!\nPassword change has "
                                                "been canceled",
                                                "User information has been saved"}));
    QCOMPARE(h.boxes().boxes()[1].title, QStringLiteral("PW Canceled"));
    QVERIFY(h.server->CheckUserPassword(id, "OLD"));

    // Confirmed: the new password replaces the stored one; the box empties again.
    h.boxes().clear();
    h.box("Password")->setText(QStringLiteral("newpass"));
    // The confirmation matches after trimming and upper-casing, and the stored password is the
    // upper-case NEWPASS.
    h.boxes().queueInput(QStringLiteral(" NEWPASS "));
    h.editor->save();
    const auto inputs = h.boxes().dialogs(RecordedPrompt::Kind::InputBox);
    QCOMPARE(inputs.size(), 1);
    QCOMPARE(inputs[0].text, prompt);
    QCOMPARE(inputs[0].title, QStringLiteral("Confirm Password"));
    // The confirmation box masks what is typed.
    QVERIFY(inputs[0].secret);
    QVERIFY(h.server->CheckUserPassword(id, "NEWPASS"));
    QVERIFY(!h.server->CheckUserPassword(id, "OLD"));
    QCOMPARE(h.box("Password")->text(), QString());
}

void TestUserEdit::invalidDateStopsTheSave()
{
    Harness h;
    QVERIFY(h.open(QStringLiteral("BOB BROWN")));
    h.type("Comment1", QStringLiteral("should not be written"));
    h.type("City", QStringLiteral("Nowhere"));
    h.type("NewFiles", QStringLiteral("31 Feb 2020"));
    // New Files is reported and ExpireDate never is: one bad date ends the save. Nothing is
    // written, not even Comment1 or City.
    h.type("ExpireDate", QStringLiteral("later"));
    h.editor->save();
    QCOMPARE(h.boxes().boxTexts(), QStringList{"Not a valid date!"});
    QCOMPARE(h.boxes().last().title, QStringLiteral("New Files"));
    QCOMPARE(h.variable(QStringLiteral("BOB BROWN"), "Comment1"), QString());
    QCOMPARE(QString::fromStdString(h.user(QStringLiteral("BOB BROWN")).City.str()), QString());
}

void TestUserEdit::deleteAsksTwiceForNeverDelete()
{
    Harness h;
    QVERIFY(h.base.isValid());
    // The flag is set straight on the server, so the editor must read it from the Profile
    // variable.
    QVERIFY(h.server->SetUserVariable(h.base.userId(QStringLiteral("BOB BROWN")), "Profile", "NeverDelete", "1"));
    wcsrv::TUser bob = h.user(QStringLiteral("BOB BROWN"));
    // The lower-case From comes back upper-cased in the delete question.
    bob.From.set("bobby b");
    QVERIFY(h.server->vbUpdateUser(bob));
    QVERIFY(h.open(QStringLiteral("BOB BROWN")));
    // Load All lists the five fixture users in sorted order and keeps BOB BROWN selected.
    QTest::mouseClick(h.button("cmdLoadAll"), Qt::LeftButton);
    QCOMPARE(h.editor->userList()->count(), 5);
    QCOMPARE(h.editor->userList()->currentRow(), 0);  // BOB BROWN
    QVERIFY(h.check("NeverDelete")->isChecked());

    // No to the second question keeps the user.
    h.boxes().queueAnswer(PromptAnswer::Yes);
    h.boxes().queueAnswer(PromptAnswer::No);
    QTest::mouseClick(h.button("cmdDelete"), Qt::LeftButton);
    const auto asked = h.boxes().boxes();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].text, QStringLiteral("Are you sure you want to delete \nWho: BOB BROWN\nFrom: BOBBY B?"));
    QCOMPARE(asked[0].title, QStringLiteral("Delete User"));
    QCOMPARE(asked[1].text,
             QStringLiteral("This user's Never Delete flag is set!\nAre you sure you want to delete them!"));
    QCOMPARE(asked[1].title, QStringLiteral("Confirm Delete"));
    QVERIFY(asked[0].isQuestion() && asked[1].isQuestion());
    // A nonzero Id means the user is still there.
    QVERIFY(h.user(QStringLiteral("BOB BROWN")).Id != 0);

    // Yes twice deletes; the new first entry is selected and loaded.
    h.boxes().clear();
    h.boxes().queueAnswer(PromptAnswer::Yes);
    h.boxes().queueAnswer(PromptAnswer::Yes);
    QTest::mouseClick(h.button("cmdDelete"), Qt::LeftButton);
    QCOMPARE(h.boxes().boxes().size(), 2);
    QCOMPARE(h.user(QStringLiteral("BOB BROWN")).Id, 0u);
    QCOMPARE(h.editor->userList()->count(), 4);
    // Deleting row 0 selects the new first entry and loads it into the tabs.
    QCOMPARE(h.editor->userList()->currentItem()->text(), QStringLiteral("JANE ROE"));
    QCOMPARE(h.box("UsersName")->text(), QStringLiteral("JANE ROE"));
    QCOMPARE(h.editor->windowTitle(), QStringLiteral("Editing user [JANE ROE]"));

    // Without the flag one question is enough; deleting a later entry selects the one before it.
    h.boxes().clear();
    // The list is now JANE ROE, JOHN DOE, MARY MAJOR, SYSOP. Deleting row 2 leaves row 1, JOHN
    // DOE, selected.
    h.editor->userList()->setCurrentRow(2);  // MARY MAJOR
    h.boxes().queueAnswer(PromptAnswer::Yes);
    h.editor->deleteUser();
    QCOMPARE(h.boxes().boxes().size(), 1);
    QCOMPARE(h.editor->userList()->currentItem()->text(), QStringLiteral("JOHN DOE"));
}

void TestUserEdit::deletingTheOnlyEntryClosesTheWindow()
{
    Harness h;
    QVERIFY(h.open(QStringLiteral("MARY MAJOR")));
    // Opening a single user lists only that user.
    QCOMPARE(h.editor->userList()->count(), 1);
    h.boxes().queueAnswer(PromptAnswer::Yes);
    h.editor->deleteUser();
    // With the last entry gone, the window closes and deletes itself.
    QTRY_VERIFY(!h.editor);
    QCOMPARE(h.user(QStringLiteral("MARY MAJOR")).Id, 0u);
}

void TestUserEdit::unknownUserLeavesAnEmptyEditor()
{
    Harness h;
    QVERIFY(h.open(QStringLiteral("nobody")));
    // The name is upper-cased in the error box, and the editor falls back to adding a new user.
    QCOMPARE(h.boxes().boxTexts(), QStringList{"Error accessing the users information! [NOBODY]"});
    QCOMPARE(h.boxes().last().title, QStringLiteral("User DB Error"));
    QCOMPARE(h.editor->windowTitle(), QStringLiteral("Add a new user"));
    QCOMPARE(h.editor->userList()->count(), 0);

    // Nothing to save or delete: each says so and the window stays. The
    // empty date boxes are refused before the missing user is noticed.
    h.boxes().clear();
    // This save stops at the empty Birthday box. With all five date boxes set to NA, the next save
    // reaches the user lookup, which finds no name, and Delete fails the same way.
    h.editor->save();
    for (const char* date : {"Birthday", "FirstCall", "LastCall", "NewFiles", "ExpireDate"})
        h.box(date)->setText(QStringLiteral("NA"));
    h.editor->save();
    h.editor->deleteUser();
    QCOMPARE(h.boxes().boxTexts(),
             (QStringList{"Not a valid date!", "Unable to get 's information!", "Unable to locate "}));
    QCOMPARE(h.boxes().boxes()[0].title, QStringLiteral("Birthdate Error"));
    QCOMPARE(h.boxes().boxes()[1].title, QStringLiteral("Saving Error"));
    QVERIFY(h.editor && h.editor->isVisible());
}

// A user removed by someone else after the list was filled: choosing the
// entry says so and keeps what the tabs showed; deleting it says so too.
void TestUserEdit::staleListEntriesSayWhy()
{
    Harness h;
    QVERIFY(h.open(QStringLiteral("JOHN DOE")));
    h.editor->loadAllUsers();
    // The user is removed through the server behind the editor's back, so the list still shows
    // five entries.
    QVERIFY(h.server->DeleteOtherUser(h.user(QStringLiteral("MARY MAJOR"))));
    const QList<QListWidgetItem*> mary = h.editor->userList()->findItems(QStringLiteral("MARY MAJOR"), Qt::MatchExactly);
    QCOMPARE(mary.size(), 1);
    h.editor->userList()->setCurrentItem(mary.first());
    QCOMPARE(h.boxes().boxTexts(), QStringList{"Unable to get MARY MAJOR's information!"});
    QCOMPARE(h.boxes().last().title, QStringLiteral("Find Error"));
    // The title follows the chosen entry, while the tabs keep JOHN DOE's data.
    QCOMPARE(h.editor->windowTitle(), QStringLiteral("Editing user [MARY MAJOR]"));
    QCOMPARE(h.box("UsersName")->text(), QStringLiteral("JOHN DOE"));

    h.boxes().clear();
    h.editor->deleteUser();
    QCOMPARE(h.boxes().boxTexts(), QStringList{"Unable to locate MARY MAJOR"});
    QCOMPARE(h.boxes().last().title, QStringLiteral("Error"));
    // The failed delete leaves the stale entry in the list.
    QCOMPARE(h.editor->userList()->count(), 5);
}

void TestUserEdit::widenMailAndNotes()
{
    Harness h;
    QVERIFY(h.open(QStringLiteral("SYSOP")));
    const int narrow = h.editor->width();
    // The narrow window hides the user list.
    QVERIFY(!h.editor->userList()->isVisible());
    QTest::mouseClick(h.button("cmdWiden"), Qt::LeftButton);
    QCOMPARE(h.button("cmdWiden")->text(), QStringLiteral("<<"));
    QVERIFY(h.editor->width() > narrow);
    QVERIFY(h.editor->userList()->isVisible());
    QTest::mouseClick(h.button("cmdWiden"), Qt::LeftButton);
    QCOMPARE(h.button("cmdWiden")->text(), QStringLiteral(">>"));
    // Pressing the button again restores the exact narrow width.
    QCOMPARE(h.editor->width(), narrow);

    // Enter in the notes does nothing: no new line, and Close is not pressed.
    h.showTab(4);
    auto* notes = h.editor->findChild<QPlainTextEdit*>(QStringLiteral("Notes"));
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("ab"));
    QTest::keyClick(notes, Qt::Key_Return);
    // Return in the notes is swallowed: no new line, and the editor stays open.
    QCOMPARE(notes->toPlainText(), QStringLiteral("ab"));
    QVERIFY(h.editor);

    // Each press of Mail opens a send form of its own, addressed to the user.
    QTest::mouseClick(h.button("cmdMail"), Qt::LeftButton);
    QTest::mouseClick(h.button("cmdMail"), Qt::LeftButton);
    QList<frmSendMail*> forms;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmSendMail*>(w))
            forms << f;
    QCOMPARE(forms.size(), 2);
    // Each form is addressed to the loaded user, and From defaults to SYSOP.
    QCOMPARE(forms[0]->toBox()->text(), QStringLiteral("SYSOP"));
    QCOMPARE(forms[0]->fromBox()->text(), QStringLiteral("SYSOP"));

    // Enter elsewhere presses Close.
    h.showTab(0);
    h.box("City")->setFocus();
    QTest::keyClick(h.box("City"), Qt::Key_Return);
    // Return in a line box presses Close, so the editor deletes itself and the QPointer turns
    // null.
    QTRY_VERIFY(!h.editor);
}

QTEST_MAIN(TestUserEdit)
#include "tst_useredit.moc"
