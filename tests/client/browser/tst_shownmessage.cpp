// Loading the message the preview shows: fields, flags, the work folder's
// copy, the header cut and the receipt address, against a real base.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "browserbase.h"
#include "client/browser/shownmessage.h"

using namespace wren;
using wren::test::BrowserBase;
using wren::test::Post;

namespace {

// Every LoadShownMessage call here converts message bytes to text through these pages, so the 0x8F
// byte in headersHiddenOrShown comes back as the character the expected body holds.
const CodePages kPages = CodePages::forOem(437);

// Returns "<missing>" when the file cannot be opened, so a copy that was never written fails the
// comparison with a visible value instead of an empty array.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

// Each test runs against a fresh base, since Qt calls init before every test function and before
// every data row.
class TestShownMessage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void headersHiddenOrShown_data();
    void headersHiddenOrShown();
    void flagsAndAttachment_data();
    void flagsAndAttachment();
    void missingMessageOrConference();
    void copyFailureKeepsTheFields();
    void displayText();

private:
    std::unique_ptr<BrowserBase> b_;
    // Owns the temporary folder, so the work folder and its copies go away when the next init
    // replaces it.
    std::unique_ptr<QTemporaryDir> dir_;
    // Only a path inside the temporary folder; init never creates it, so each test decides whether
    // it exists, is made, or is blocked by a file.
    QString work_;
};

void TestShownMessage::init()
{
    b_ = std::make_unique<BrowserBase>();
    b_->conference(5, "Chat");
    // Ids ahead of numbers, so mixing them up shows.
    for (int i = 0; i < 3; ++i)
        b_->post({5, "X", "Y", "filler"});
    // Deleting the three filler posts empties conference 5 while their ids stay used, so a message
    // posted later has an id larger than its number.
    for (const auto& h : b_->messages(5))
        QVERIFY(b_->server().vbDeleteMessage(h));
    dir_ = std::make_unique<QTemporaryDir>();
    work_ = dir_->filePath(QStringLiteral("Work"));
}

void TestShownMessage::headersHiddenOrShown_data()
{
    QTest::addColumn<bool>("hide");
    QTest::newRow("headers hidden") << true;
    QTest::newRow("headers shown") << false;
}

void TestShownMessage::headersHiddenOrShown()
{
    QFETCH(bool, hide);
    // Leading and trailing blanks, a header block that starts with \x01 and ends at the blank
    // line, then a body byte that needs converting.
    const std::string text = "  \x01MSGID: 1:2/3 ab\nReturn-receipt-to: bob@example.org\n\nHello \x8F" "berg!\n  ";
    const auto posted = b_->post({5, "JANE ROE", "JOHN DOE", "Greetings", text});
    // Files the program did not make stay beside this message's copy.
    QVERIFY(QDir().mkpath(work_));
    for (const char* stray : {"old.tmp", "notes.txt"}) {
        QFile f(QDir(work_).filePath(QLatin1String(stray)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    SettingsValues settings;
    settings.HideHeaders = hide;
    // LoadShownMessage takes the message number, not the id, so the number is looked up from the
    // id the post returned.
    const int number = b_->server().GetMsgNumberFromId(5, posted.Id);
    const ShownMessage m = LoadShownMessage(b_->server(), kPages, 5, number, settings, work_);

    QCOMPARE(m.Outcome, ShowOutcome::Shown);
    QCOMPARE(m.CaptionBar, QStringLiteral("Current Conference (Chat)"));
    QCOMPARE(m.Id, posted.Id);
    QCOMPARE(m.Fields.PreviewTo, QStringLiteral("JOHN DOE"));
    QCOMPARE(m.Fields.PreviewFrom, QStringLiteral("JANE ROE"));
    QCOMPARE(m.Fields.PreviewSubject, QStringLiteral("Greetings"));
    QCOMPARE(m.Fields.PreviewConfNumber, QStringLiteral("5"));
    QCOMPARE(m.Fields.PreviewMsgNumber, QString::number(number));
    QCOMPARE(m.Fields.PreviewAttachment, QStringLiteral("None"));
    // The copy is named after the message id with ".tmp" and placed in the work folder.
    QCOMPARE(m.Fields.PreviewTempFile, QDir(work_).filePath(QString::number(posted.Id) + ".tmp"));
    // entryList sorts by name, so the copy's digit name comes first; the two stray files are still
    // there, since only the program's own copy is written.
    QCOMPARE(QDir(work_).entryList(QDir::Files),
             (QStringList{QString::number(posted.Id) + ".tmp", "notes.txt", "old.tmp"}));
    // The copy holds the raw posted bytes, untrimmed and unconverted.
    QCOMPARE(fileBytes(m.Fields.PreviewTempFile), QByteArray::fromStdString(text));

    // The text is trimmed of blanks and converted; the block is cut either way.
    const QString body = QStringLiteral("Hello \u00C5berg!\n");
    const QString block = QStringLiteral("\x01MSGID: 1:2/3 ab\nReturn-receipt-to: bob@example.org\n\n");
    // The header block keeps its leading \x01 and its closing blank line whatever the hide setting
    // is.
    QCOMPARE(m.HeaderBlock, block);
    QCOMPARE(m.PreviewText, QStringLiteral("Subject: Greetings\r\n\r\n") + (hide ? body : block + body));
    // Taken from the Return-receipt-to line inside the cut block.
    QCOMPARE(m.ReceiptAddress, QStringLiteral("bob@example.org"));
    // Showing changes nothing on the server.
    QCOMPARE(b_->header(5, posted.Id).Received, 0);
}

void TestShownMessage::flagsAndAttachment_data()
{
    QTest::addColumn<int>("isPrivate");
    QTest::addColumn<int>("received");
    QTest::addColumn<int>("receipt");
    QTest::addColumn<QString>("attachment");
    QTest::addColumn<QString>("flags");
    // Each flag has its own fixed piece, "Pvt ", "Rec " and " RReq", joined in that order; with
    // all three the end of "Rec " and the start of " RReq" give two blanks.
    QTest::newRow("none") << 0 << 0 << 0 << "" << "";
    QTest::newRow("private") << 1 << 0 << 0 << "" << "Pvt ";
    QTest::newRow("received") << 0 << 1 << 0 << "" << "Rec ";
    QTest::newRow("receipt") << 0 << 0 << 1 << "" << " RReq";
    QTest::newRow("all, in order") << 1 << 1 << 1 << "REPORT.ZIP" << "Pvt Rec  RReq";
}

void TestShownMessage::flagsAndAttachment()
{
    QFETCH(int, isPrivate);
    QFETCH(int, received);
    QFETCH(int, receipt);
    QFETCH(QString, attachment);
    QFETCH(QString, flags);
    // A header built by hand, rather than through post, so the flags and attached file can be set;
    // the test reads h.Id after vbAddMessage.
    wcsrv::TMsgHeader h;
    h.Conference = 5;
    h.From.Name.set("A");
    h.To.Name.set("B");
    h.Private = isPrivate;
    h.Received = received;
    h.ReceiptRequested = receipt;
    h.AttachedFile.set(attachment.toStdString());
    QVERIFY(b_->server().vbAddMessage(h, "text"));
    // The flag text is checked straight from the header and again through the loaded message, so
    // both paths must agree.
    QCOMPARE(PreviewFlagsText(h), flags);

    const ShownMessage m = LoadShownMessage(b_->server(), kPages, 5, b_->server().GetMsgNumberFromId(5, h.Id), {}, work_);
    QCOMPARE(m.Fields.PreviewFlags, flags);
    QCOMPARE(m.HasAttachment, !attachment.isEmpty());
    // An empty attachment name is shown as "None".
    QCOMPARE(m.Fields.PreviewAttachment, attachment.isEmpty() ? QStringLiteral("None") : attachment);
}

void TestShownMessage::missingMessageOrConference()
{
    const auto posted = b_->post({5, "A", "B", "s"});
    // One past the posted message's number, where no message exists.
    const int next = b_->server().GetMsgNumberFromId(5, posted.Id) + 1;
    const ShownMessage gone = LoadShownMessage(b_->server(), kPages, 5, next, {}, work_);
    QCOMPARE(gone.Outcome, ShowOutcome::HeaderUnreadable);
    // The caption still names the conference, even though the header could not be read, and the
    // fields stay empty.
    QCOMPARE(gone.CaptionBar, QStringLiteral("Current Conference (Chat)"));
    QVERIFY(gone.Fields.PreviewTo.isEmpty());

    // Conference 77 does not exist in the base, so the caption falls back to "Unknown".
    const ShownMessage noConference = LoadShownMessage(b_->server(), kPages, 77, 1, {}, work_);
    QCOMPARE(noConference.Outcome, ShowOutcome::HeaderUnreadable);
    QCOMPARE(noConference.CaptionBar, QStringLiteral("Current Conference (Unknown)"));
}

void TestShownMessage::copyFailureKeepsTheFields()
{
    const auto posted = b_->post({5, "A", "B", "Subject line", "Body\n"});
    // A file where the work folder should be: the copy cannot be made.
    QFile blocker(work_);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ShownMessage m =
        LoadShownMessage(b_->server(), kPages, 5, b_->server().GetMsgNumberFromId(5, posted.Id), {}, work_);
    QCOMPARE(m.Outcome, ShowOutcome::CopyFailed);
    QCOMPARE(m.Copy.failedStep, CopyStep::OpenDestination);
    // The failure names the copy path the fields already show.
    QCOMPARE(m.Copy.file, m.Fields.PreviewTempFile);
    QCOMPARE(m.Fields.PreviewFrom, QStringLiteral("A"));
    // Only the subject line and a single CRLF: the fields are filled but no body follows when the
    // copy fails.
    QCOMPARE(m.PreviewText, QStringLiteral("Subject: Subject line\r\n"));
}

void TestShownMessage::displayText()
{
    // CRLF and a lone CR both become a line feed, and the \x01 at the start of a header line
    // becomes '@'.
    QCOMPARE(PreviewDisplayText(QStringLiteral("Subject: s\r\n\r\n\x01MSGID: 1\nBody\rend")),
             QStringLiteral("Subject: s\n\n@MSGID: 1\nBody\nend"));
}

QTEST_GUILESS_MAIN(TestShownMessage)
#include "tst_shownmessage.moc"
