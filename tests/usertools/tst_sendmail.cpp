// The send-a-message form: the text and header it stores in the mail
// conference, the lookups with their questions, Import, the user list and the
// size and place kept in the library's own settings.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include "common/server/servertext.h"
#include "tests/support/fixturebase.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"
#include "usertools/forms/frmmailusers.h"
#include "usertools/forms/frmsendmail.h"
#include "usertools/forms/sendmail.h"

using namespace wren;
using namespace wren::test;

namespace {

// Expected last line of every stored message; LibraryMessageText appends it after a blank line.
const QString kTag = QStringLiteral("---WrenStats Tools Library (v.1.00 Build 6)");

// Members are built in declaration order, so the fixture base exists before the server connects to
// its path. Each test gets its own folder, prompts, base and connection.
struct Harness {
    TestEnvironment env;
    PromptsScope prompts;
    FixtureBase base{env.basePath()};
    std::shared_ptr<wcsrv::Server> server{wcsrv::WildcatServerConnect(env.basePath().toUtf8().constData())};

    ScriptedPrompts& boxes() { return prompts.script(); }

    // The messages of conference 0 with their texts.
    QList<std::pair<wcsrv::TMsgHeader, QByteArray>> mail()
    {
        QList<std::pair<wcsrv::TMsgHeader, QByteArray>> out;
        wcsrv::TMsgHeader h;
        // Walks conference 0 by search: each hit's Id plus one starts the next search, and the
        // loop stops when a search finds nothing. Hits with Ids 3 and 7 give starts 0, 4 and then
        // 8.
        for (int32_t start = 0; server->vbMessageSearch(0, start, 0, {}, h); start = h.Id + 1) {
            std::string text;
            // Each text is fetched by conference 0 and the header's Id.
            server->vbGetText(wcsrv::MessageTextPath(0, h.Id), text);
            out.append({h, QByteArray::fromStdString(text)});
        }
        return out;
    }
};

LibraryMessage Message(const QString& to, const QString& from)
{
    LibraryMessage m;
    m.To = to;
    m.From = from;
    // Spaces around the subject and a bare LF in the body let tests see the trimming and the CRLF
    // conversion in what is stored.
    m.Subject = QStringLiteral("  Hello there  ");
    m.Body = QStringLiteral("   First line\nSecond line");
    return m;
}

}  // namespace

class TestSendMail : public QObject {
    Q_OBJECT
private slots:
    void tagLineAndStoredText();
    void importedText_data();
    void importedText();
    void knownNamesAreSentWithTheirIds();
    void unknownNamesAskFirst();
    void addressSkipsBothLookups();
    void blankNamesAndRefusals();
    void formSendsThroughItsMenu();
    void formKeepsItsPlace();
    void importReplacesTheText();
    void userListFillsTheBox();
};

void TestSendMail::tagLineAndStoredText()
{
    QCOMPARE(LibraryTagLine(), kTag);
    // Leading spaces of the text are dropped, while trailing spaces on the last line stay. Each LF
    // becomes CRLF, then a blank line and the tag line follow.
    QCOMPARE(LibraryMessageText(QStringLiteral("   First line\nSecond line  ")),
             QStringLiteral("First line\r\nSecond line  \r\n\r\n") + kTag + QStringLiteral("\r\n"));
    // Long lines are wrapped at 75 characters.
    const QString words = QStringLiteral("word ").repeated(20);
    const QString wrapped = LibraryMessageText(words);
    // Twenty copies of "word " make 100 characters. The first LF must therefore come before the
    // end, at index 76 at most: 75 characters, then CR at 75 and LF at 76.
    QVERIFY(wrapped.indexOf(u'\n') > 0 && wrapped.indexOf(u'\n') <= 76);
}

void TestSendMail::importedText_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("baseCodePage");
    // An empty file still comes back as one line end.
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("\r\n") << 437;
    QTest::newRow("crlf lines") << QByteArray("a\r\nb\r\n") << QStringLiteral("a\r\nb\r\n") << 437;
    QTest::newRow("lf and no last line end") << QByteArray("a\nb") << QStringLiteral("a\r\nb\r\n") << 437;
    QTest::newRow("blank line kept") << QByteArray("a\r\n\r\nb") << QStringLiteral("a\r\n\r\nb\r\n") << 437;
    // Each row name gives the page the file is written in, beside the base's OEM page. The
    // expected text shows which page the importer read the bytes with.
    QTest::newRow("1252 beside a 437 base") << QByteArray("caf\xe9") << QStringLiteral("caf\u00e9\r\n") << 437;
    QTest::newRow("1251 beside an 866 base") << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2")
                                             << QStringLiteral("Привет\r\n") << 866;
}

void TestSendMail::importedText()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    QFETCH(int, baseCodePage);
    // The base's code page reaches the importer only through CodePages::forOem.
    QCOMPARE(ImportedMessageText(file, CodePages::forOem(baseCodePage)), text);
}

void TestSendMail::knownNamesAreSentWithTheirIds()
{
    Harness h;
    QVERIFY(h.base.isValid() && h.server);
    LibraryMessage m = Message(QStringLiteral("john doe"), QStringLiteral(" JANE ROE "));
    m.ReturnReceipt = true;
    // Names are trimmed and matched whatever their case. The header carries the upper-case name
    // and the fixture's user id for both To and From.
    QCOMPARE(SendLibraryMessage(h.server.get(), m), SendOutcome::Sent);
    QCOMPARE(h.boxes().boxTexts(), QStringList{"Your message has been sent"});
    QCOMPARE(h.boxes().last().title, QStringLiteral("Success"));

    const auto mail = h.mail();
    QCOMPARE(mail.size(), 1);
    const wcsrv::TMsgHeader& header = mail[0].first;
    QCOMPARE(header.To.Id, h.base.userId(QStringLiteral("JOHN DOE")));
    QCOMPARE(QString::fromStdString(header.To.Name.str()), QStringLiteral("JOHN DOE"));
    QCOMPARE(header.From.Id, h.base.userId(QStringLiteral("JANE ROE")));
    QCOMPARE(QString::fromStdString(header.Subject.str()), QStringLiteral("Hello there"));
    // Private is 1 even though Message() never sets it, and the return receipt shows as
    // ReceiptRequested.
    QCOMPARE(header.Private, 1);
    QCOMPARE(header.ReceiptRequested, 1);
    // The stored bytes are the Latin-1 form of what LibraryMessageText builds from Message()'s
    // body.
    QCOMPARE(mail[0].second, ("First line\r\nSecond line\r\n\r\n" + kTag + "\r\n").toLatin1());
}

void TestSendMail::unknownNamesAskFirst()
{
    Harness h;
    QVERIFY(h.base.isValid() && h.server);
    // No to the first question: nothing is sent, and From is not asked about.
    h.boxes().queueAnswer(PromptAnswer::No);
    QCOMPARE(SendLibraryMessage(h.server.get(), Message(QStringLiteral("Nobody"), QStringLiteral("Nemo"))),
             SendOutcome::Declined);
    QCOMPARE(h.boxes().boxTexts(),
             QStringList{"Name in the To field was not found.  Would you like to send it anyway?"});
    QCOMPARE(h.boxes().last().title, QStringLiteral("Error [To:]"));
    // Declining the To question stores nothing at all.
    QVERIFY(h.mail().isEmpty());

    h.boxes().clear();
    // The two answers go to the To question and then the From question, in that order, as the
    // titles checked below show.
    h.boxes().queueAnswer(PromptAnswer::Yes);
    h.boxes().queueAnswer(PromptAnswer::Yes);
    QCOMPARE(SendLibraryMessage(h.server.get(), Message(QStringLiteral(" Nobody "), QStringLiteral("Nemo"))),
             SendOutcome::Sent);
    QCOMPARE(h.boxes().boxes()[1].title, QStringLiteral("Error [From:]"));
    QCOMPARE(h.boxes().boxes()[1].text,
             QStringLiteral("Name in the From field was not found.  Would you like to send it anyway?"));
    const auto mail = h.mail();
    QCOMPARE(mail.size(), 1);
    // An unknown name is stored with id 0 and its trimmed text, in the case it was typed.
    QCOMPARE(mail[0].first.To.Id, 0u);
    QCOMPARE(QString::fromStdString(mail[0].first.To.Name.str()), QStringLiteral("Nobody"));
    QCOMPARE(QString::fromStdString(mail[0].first.From.Name.str()), QStringLiteral("Nemo"));
}

void TestSendMail::addressSkipsBothLookups()
{
    Harness h;
    QVERIFY(h.base.isValid() && h.server);
    // An address goes out as typed. Neither name is looked up, so the unknown From, Nemo, raises
    // no question either.
    QCOMPARE(SendLibraryMessage(h.server.get(), Message(QStringLiteral("joe@example.com"), QStringLiteral("Nemo"))),
             SendOutcome::Sent);
    QCOMPARE(h.boxes().unexpectedQuestions(), 0);
    QCOMPARE(h.boxes().boxTexts(), QStringList{"Your message has been sent"});
    QCOMPARE(QString::fromStdString(h.mail().value(0).first.To.Name.str()), QStringLiteral("joe@example.com"));
}

void TestSendMail::blankNamesAndRefusals()
{
    Harness h;
    QVERIFY(h.base.isValid() && h.server);
    // A To of only spaces counts as blank and stops the send before any lookup.
    QCOMPARE(SendLibraryMessage(h.server.get(), Message(QStringLiteral("  "), QStringLiteral("SYSOP"))),
             SendOutcome::Incomplete);
    QCOMPARE(h.boxes().last().text, QStringLiteral("You must fill out the To: and From: fields"));
    QCOMPARE(h.boxes().last().title, QStringLiteral("Incomplete Message"));

    // A server that refuses: the names were looked up and agreed to, the store fails.
    h.boxes().clear();
    // With the context deleted, lookups fail as well. Both names are then asked about, so two Yes
    // answers are queued before the store is even tried.
    h.server->WildcatServerDeleteContext();
    h.boxes().queueAnswer(PromptAnswer::Yes);
    h.boxes().queueAnswer(PromptAnswer::Yes);
    QCOMPARE(SendLibraryMessage(h.server.get(), Message(QStringLiteral(" JOHN DOE "), QStringLiteral("SYSOP"))),
             SendOutcome::Failed);
    QCOMPARE(h.boxes().last().text, QStringLiteral("Error occured sending your message\nTo: JOHN DOE"));
    QCOMPARE(h.boxes().last().title, QStringLiteral("Error"));
}

void TestSendMail::formSendsThroughItsMenu()
{
    Harness h;
    QVERIFY(h.base.isValid() && h.server);
    // The form deletes itself once it is sent or closed, and the QPointer turns null, which the
    // QTRY_VERIFY calls below wait for.
    QPointer<frmSendMail> form = new frmSendMail(h.server);
    QCOMPARE(form->windowTitle(), QStringLiteral("Send a message"));
    // A new form fills From with SYSOP before anything is typed.
    QCOMPARE(form->fromBox()->text(), QStringLiteral("SYSOP"));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->setTo(QStringLiteral("MARY MAJOR"));
    QTest::keyClicks(form->subjectBox(), QStringLiteral("Meeting"));
    form->messageBox()->setPlainText(QStringLiteral("See you"));
    auto* receipt = form->findChild<QAction*>(QStringLiteral("mnuReturnReceipt"));
    auto* priv = form->findChild<QAction*>(QStringLiteral("mnuPrivate"));
    QVERIFY(receipt && priv);
    // Private starts checked and disabled, so it cannot be cleared from the menu.
    QVERIFY(priv->isChecked() && !priv->isEnabled());
    receipt->trigger();
    // Ctrl+S sends through the menu's shortcut, with the receipt item toggled on just before.
    QTest::keyClick(form, Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(h.boxes().boxTexts(), QStringList{"Your message has been sent"});
    QTRY_VERIFY(!form);  // sent: the window closes
    const auto mail = h.mail();
    QCOMPARE(mail.size(), 1);
    QCOMPARE(mail[0].first.ReceiptRequested, 1);
    QCOMPARE(QString::fromStdString(mail[0].first.Subject.str()), QStringLiteral("Meeting"));
    // The body comes first, then a blank line, then the tag line.
    QVERIFY(mail[0].second.startsWith("See you\r\n\r\n---WrenStats"));
}

void TestSendMail::formKeepsItsPlace()
{
    Harness h;
    QVERIFY(h.base.isValid());
    QPointer<frmSendMail> form = new frmSendMail(h.server);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->resize(600, 420);
    form->move(40, 60);
    QTest::keyClick(form, Qt::Key_Escape);
    QTRY_VERIFY(!form);

    QSettings stored(h.env.wstoolsSettingsFile(), QSettings::IniFormat);
    // Sizes are stored in twips: pixels times 1440 over the logical DPI. 600 pixels at 96 DPI
    // store 9000.
    const int dpi = QApplication::primaryScreen()->logicalDotsPerInchX();
    QCOMPARE(stored.value(QStringLiteral("Mail/Width")).toString(), QString::number(600 * 1440 / dpi));
    QCOMPARE(stored.value(QStringLiteral("Mail/Height")).toString(), QString::number(420 * 1440 / dpi));

    // The next form opens at that size; closed maximized, it leaves the values alone.
    form = new frmSendMail(h.server);
    // A new form converts the stored twips back to the same pixel size.
    QCOMPARE(form->size(), QSize(600, 420));
    form->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->close();
    QTRY_VERIFY(!form);
    // sync reloads the file, so the values written at the maximized close are what gets read.
    stored.sync();
    QCOMPARE(stored.value(QStringLiteral("Mail/Width")).toString(), QString::number(600 * 1440 / dpi));
}

void TestSendMail::importReplacesTheText()
{
    Harness h;
    QVERIFY(h.base.isValid());
    const QString path = h.env.path(QStringLiteral("letter.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Dear sysop,\r\nhello.\r\n");
    file.close();

    frmSendMail form(h.server);
    // The form lives on the stack, so deleting itself on close must be turned off.
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.messageBox()->setPlainText(QStringLiteral("old text"));
    h.boxes().queueFileName(QString());  // cancelled
    form.importFile();
    // A cancelled dialog leaves the old text untouched.
    QCOMPARE(form.messageBox()->toPlainText(), QStringLiteral("old text"));
    h.boxes().queueFileName(path);
    form.findChild<QAction*>(QStringLiteral("mnuImport"))->trigger();
    // The imported CRLF lines show as LF in the editor, and they replace the old text rather than
    // add to it.
    QCOMPARE(form.messageBox()->toPlainText(), QStringLiteral("Dear sysop,\nhello.\n"));
    const auto dialogs = h.boxes().dialogs(RecordedPrompt::Kind::OpenFile);
    // The menu action and the direct call both go through the same open-file dialog, so both are
    // recorded.
    QCOMPARE(dialogs.size(), 2);
    QCOMPARE(dialogs[0].text, QStringLiteral("Import File"));
    QCOMPARE(dialogs[0].filter, QStringLiteral("All Files (*.*)"));
}

void TestSendMail::userListFillsTheBox()
{
    Harness h;
    QVERIFY(h.base.isValid());
    frmSendMail form(h.server);
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Pick a name from the list for To; then Okay with nothing selected empties From.
    QStringList listed;
    // The user list dialog is modal and pickUser blocks on it. The zero-delay timer runs inside
    // the dialog's event loop to read the entries, select one and press Okay.
    auto chooseThenOkay = [&](const QString& name) {
        QTimer::singleShot(0, [&, name] {
            auto* list = qobject_cast<frmMailUsers*>(QApplication::activeModalWidget());
            QVERIFY(list);
            QCOMPARE(list->windowTitle(), QStringLiteral("List Users"));
            listed.clear();
            for (int i = 0; i < list->list()->count(); ++i)
                listed << list->list()->item(i)->text();
            if (!name.isEmpty())
                list->list()->setCurrentItem(list->list()->findItems(name, Qt::MatchExactly).value(0));
            QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("cmdOkay")), Qt::LeftButton);
        });
    };
    chooseThenOkay(QStringLiteral("JANE ROE"));
    form.pickUser(form.toBox());
    QCOMPARE(form.toBox()->text(), QStringLiteral("JANE ROE"));
    // Every fixture user is listed, in sorted order.
    QCOMPARE(listed, (QStringList{"BOB BROWN", "JANE ROE", "JOHN DOE", "MARY MAJOR", "SYSOP"}));

    chooseThenOkay(QString());
    form.pickUser(form.fromBox());
    // Pressing Okay with nothing selected clears the target box.
    QCOMPARE(form.fromBox()->text(), QString());
}

QTEST_MAIN(TestSendMail)
#include "tst_sendmail.moc"
