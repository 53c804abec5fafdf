// Sending against a fixture base, read back from the server: the stored
// text of each quoting style with its signature, CC block, tag line and
// program line; CC copies and their notice; sent-mail copies; the name
// questions; an edit, which never loses its source message; and the REPLY
// line that keeps a reply in its FidoNet thread.
#include <QFile>
#include <QTest>

#include "client/browser/headerfilter.h"
#include "client/compose/sending.h"
#include "tests/support/fixturebase.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"

using namespace wren;
using namespace wren::test;

namespace {

// Code page 437 is used both to send and to read the text back, so the é and ½ in the typed text
// must survive the round trip unchanged.
const CodePages kPages = CodePages::forOem(437);

// Members are built in declaration order: base takes env.basePath(), so env must stay declared
// before base. Each test builds its own Base, so no state is shared between tests.
struct Base {
    TestEnvironment env;
    FixtureBase base{env.basePath()};
    PromptsScope prompts;
    SendSettings settings;

    Base()
    {
        settings.SignatureText = QStringLiteral("-- Sysop\r\n");
        // The expected kProgramLine shows this version as "v2.5 Build 31".
        settings.Version = {2, 5, 31};
        settings.Pages = kPages;
    }
    wcsrv::Server& server() { return base.server(); }
    // Walks a conference by repeated search, starting each search one past the last id found, so
    // headers come out in ascending id order. Example: ids 3 and 7 are found by starts 1 and 4,
    // and start 8 fails, which ends the loop.
    std::vector<wcsrv::TMsgHeader> messages(int conference)
    {
        std::vector<wcsrv::TMsgHeader> out;
        wcsrv::TMsgHeader h;
        for (int start = 1; server().vbMessageSearch(conference, start, 0, "", h); start = h.Id + 1)
            out.push_back(h);
        return out;
    }
    // Reads the stored text with the same code pages used to send it.
    QString text(const wcsrv::TMsgHeader& h) { return ReadMessageText(server(), h.Conference, h.Id, kPages); }
};

// The lower-case "john doe" lets the tests check that the sent message is addressed in upper case.
// A tag line of "(None)" stores no tag line, as the bare row shows.
ComposedMessage NewMessage(const QString& text)
{
    ComposedMessage m;
    m.Kind = ComposeKind::New;
    m.To = QStringLiteral("john doe");
    m.From = QStringLiteral("SYSOP");
    m.Subject = QStringLiteral("Plans");
    m.Text = text;
    m.TargetConf = FixtureBase::General;
    m.TagLine = QStringLiteral("(None)");
    return m;
}

// This line is expected near the end of every stored text except the exchange-style and edit
// cases.
const QString kProgramLine = QStringLiteral("---WrenStats Module (WrenMSG v2.5 Build 31)");

}  // namespace

class TestComposeSending : public QObject {
    Q_OBJECT
private slots:
    void storedText_data();
    void storedText();
    void ccCopiesAndSentMail();
    void nameQuestions();
    void replyWithAttachment();
    void editNeverLosesTheSource_data();
    void editNeverLosesTheSource();
    void replyKeepsItsThread_data();
    void replyKeepsItsThread();
};

// Each row gives the full stored text of the To message. The tag line "  Carpe diem " is stored
// trimmed after "...", and the program line then ends with two blanks. The exchange style drops
// the signature, CC block, tag line and program line, and even the final line end.
void TestComposeSending::storedText_data()
{
    QTest::addColumn<bool>("signature");
    QTest::addColumn<QStringList>("cc");
    QTest::addColumn<QString>("tagLine");
    QTest::addColumn<bool>("exchange");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bare, accented") << false << QStringList{} << "(None)" << false
                                    << "Café ½ price\r\n\r\n\r\n\r\n" + kProgramLine + "\r\n";
    QTest::newRow("signature, CCs, tag line")
        << true << QStringList{"JANE ROE", "BOB BROWN"} << "  Carpe diem " << false
        << "Café ½ price\r\n\r\n-- Sysop\r\n\r\n\r\nCC:JANE ROE\r\nCC:BOB BROWN\r\n\r\n\r\n...Carpe diem\r\n" +
               kProgramLine + "  \r\n";
    QTest::newRow("exchange style: the typed text alone")
        << true << QStringList{"JANE ROE"} << "Carpe diem" << true << "Café ½ price";
}

// Checks the outcome, the upper-cased ToText, the count of stored messages, the To message's text
// and header name, and that no box was shown.
void TestComposeSending::storedText()
{
    QFETCH(bool, signature);
    QFETCH(QStringList, cc);
    QFETCH(QString, tagLine);
    QFETCH(bool, exchange);
    QFETCH(QString, expected);
    Base b;
    QVERIFY(b.base.isValid());
    b.settings.QuoteExchangeStyle = exchange;
    ComposedMessage m = NewMessage(QStringLiteral("Café ½ price"));
    m.Signature = signature;
    m.CC = cc;
    m.TagLine = tagLine;
    const SendResult r = SendComposedMessage(m, b.server(), b.settings);
    QCOMPARE(int(r.Outcome), int(SendOutcome::Sent));
    QCOMPARE(r.ToText, QStringLiteral("JOHN DOE"));
    const auto stored = b.messages(FixtureBase::General);
    // One message for the To name plus one per CC name. stored[0] has the lowest id, which is the
    // To message.
    QCOMPARE(stored.size(), std::size_t(1 + cc.size()));
    QCOMPARE(b.text(stored[0]), expected);
    QCOMPARE(QString::fromLatin1(stored[0].To.Name.str().c_str()), QStringLiteral("JOHN DOE"));
    QCOMPARE(b.prompts->boxes().size(), 0);
}

// With SentConfNumber set, every stored message gets a copy in the sent-mail conference.
void TestComposeSending::ccCopiesAndSentMail()
{
    Base b;
    QVERIFY(b.base.isValid());
    b.settings.SentConfNumber = FixtureBase::SentMail;
    ComposedMessage m = NewMessage(QStringLiteral("Hello"));
    m.CC = QStringList{"JANE ROE", "BOB BROWN", "MARY MAJOR", "SYSOP"};  // four: no CC lines
    const SendResult r = SendComposedMessage(m, b.server(), b.settings);
    QCOMPARE(int(r.Outcome), int(SendOutcome::Sent));
    // Five messages (To plus four CCs) each with a copy gives 10.
    QCOMPARE(r.Stored.size(), std::size_t(10));  // each message and its sent-mail copy

    const auto sent = b.messages(FixtureBase::General);
    QCOMPARE(sent.size(), std::size_t(5));
    // The notice each CC copy starts with, naming the original To recipient.
    const QString notice = QStringLiteral(
        "This message was originally addressed to: JOHN DOE\r\nand a carbon copy was sent to you.\r\n"
        "          ----------          \r\n");
    // Only the To message carries neither CC lines nor the notice.
    QVERIFY(!b.text(sent[0]).contains(QStringLiteral("CC:")));
    QVERIFY(!b.text(sent[0]).startsWith(notice));
    // Ids ascend in CC order, so sent[k] for k >= 1 is the copy for m.CC[k - 1]. Its text is the
    // notice followed by the To message's text.
    for (std::size_t k = 1; k < sent.size(); ++k) {
        QCOMPARE(b.text(sent[k]), notice + b.text(sent[0]));
        QCOMPARE(QString::fromLatin1(sent[k].To.Name.str().c_str()), m.CC[qsizetype(k - 1)]);
    }
    const auto copies = b.messages(FixtureBase::SentMail);
    QCOMPARE(copies.size(), std::size_t(5));
    // The sent-mail copies line up one to one with the General messages in id order. Each is
    // marked Received and has the same text.
    for (std::size_t k = 0; k < copies.size(); ++k) {
        QVERIFY(copies[k].Received);
        QCOMPARE(b.text(copies[k]), b.text(sent[k]));
    }
}

void TestComposeSending::nameQuestions()
{
    Base b;
    QVERIFY(b.base.isValid());
    // New message: the To name asked about (Yes), the From name found.
    ComposedMessage m = NewMessage(QStringLiteral("Hello"));
    m.To = QStringLiteral("nobody here");
    // One Yes answers the single question asked about the unknown To name.
    b.prompts->queueAnswer(PromptAnswer::Yes);
    QCOMPARE(int(SendComposedMessage(m, b.server(), b.settings).Outcome), int(SendOutcome::Sent));
    QCOMPARE(b.prompts->boxTexts(),
             QStringList{"Name in the To field was not found.  Would you like to send it anyway?"});
    QCOMPARE(b.prompts->last().title, QStringLiteral("Error [To:]"));
    // The message was stored despite the unknown name.
    QCOMPARE(b.messages(FixtureBase::General).size(), std::size_t(1));

    // A No to the second CC's question stores nothing, not even the To message.
    b.prompts->clear();
    m.To = QStringLiteral("JANE ROE");
    // JANE ROE and BOB BROWN are known, so only GHOST raises a box.
    m.CC = QStringList{"BOB BROWN", "GHOST"};
    b.prompts->queueAnswer(PromptAnswer::No);
    QCOMPARE(int(SendComposedMessage(m, b.server(), b.settings).Outcome), int(SendOutcome::Refused));
    QCOMPARE(b.prompts->boxTexts(),
             QStringList{"Name in the CC field was not found.  Would you like to send it anyway?"});
    // The title names the CC that was not found.
    QCOMPARE(b.prompts->last().title, QStringLiteral("Error [To:] GHOST"));
    // Still only the message from the first send: the No stored neither the To message nor BOB
    // BROWN's copy.
    QCOMPARE(b.messages(FixtureBase::General).size(), std::size_t(1));
}

void TestComposeSending::replyWithAttachment()
{
    Base b;
    QVERIFY(b.base.isValid());
    b.settings.SentConfNumber = FixtureBase::SentMail;
    const wcsrv::TMsgHeader source = b.base.post(FixtureBase::General, "JANE ROE", "SYSOP", "Plans", "Lunch?");
    // The length is given explicitly so the embedded NUL byte and the bytes after it are kept.
    const QByteArray bytes("plan\0bytes", 10);
    QFile file(b.env.path(QStringLiteral("plan.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    ComposedMessage m;
    m.Kind = ComposeKind::Reply;
    // The blanks around the name raise no box, as the check below shows.
    m.To = QStringLiteral(" JANE ROE ");
    m.From = QStringLiteral("SYSOP");
    m.Subject = QStringLiteral("RE: Plans");
    m.Text = QStringLiteral("Thanks");
    m.TagLine = QStringLiteral("(None)");
    m.AttachPath = file.fileName();
    m.TargetConf = FixtureBase::General;
    m.SourceHeader = source;

    const SendResult r = SendComposedMessage(m, b.server(), b.settings);
    QCOMPARE(int(r.Outcome), int(SendOutcome::Sent));
    QCOMPARE(b.prompts->boxes().size(), 0);
    const auto general = b.messages(FixtureBase::General);
    QCOMPARE(general.size(), std::size_t(2));
    const wcsrv::TMsgHeader& reply = general[1];
    // The header keeps the file name as given, while the stored text line shows it in upper case
    // with its byte count.
    QCOMPARE(QString::fromLatin1(reply.AttachedFile.str().c_str()), QStringLiteral("plan.txt"));
    QCOMPARE(b.text(reply), "Thanks\r\n\r\n\r\n\r\nFile attached: PLAN.TXT (10 bytes)\r\n\r\n\r\n" + kProgramLine + "\r\n");
    // The attachment is stored byte for byte at the path derived from the reply's conference and
    // id.
    QCOMPARE(b.base.fileBytes(AttachmentPath(reply.Conference, reply.Id)), std::optional(bytes));
    // The sent-mail copy has its own copy of the attachment.
    const auto copies = b.messages(FixtureBase::SentMail);
    QCOMPARE(copies.size(), std::size_t(1));
    QCOMPARE(b.base.fileBytes(AttachmentPath(copies[0].Conference, copies[0].Id)), std::optional(bytes));
    // The reply is counted on its source.
    wcsrv::TMsgHeader counted;
    QVERIFY(b.server().vbGetMessageById(source.Conference, source.Id, counted));
    // Storing the reply raises the source's ReplyCount by exactly one.
    QCOMPARE(counted.ReplyCount, source.ReplyCount + 1);
}

// Three rows: the edit is stored; the edit is refused at the name question; or the store fails on
// a conference the base refuses. Only the first removes the source.
void TestComposeSending::editNeverLosesTheSource_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("conference");  // where the edited message is stored
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QString>("box");
    QTest::newRow("stored: the source goes") << "JANE ROE" << int(FixtureBase::General) << true << "";
    QTest::newRow("name refused") << "GHOST" << int(FixtureBase::General) << false
                                  << "Name in the To field was not found.  Would you like to send it anyway?\r\nTo: GHOST";
    QTest::newRow("store failed") << "JANE ROE" << 99 << false << "Error Occurred sending your message to: JANE ROE";
}

void TestComposeSending::editNeverLosesTheSource()
{
    QFETCH(QString, to);
    QFETCH(int, conference);
    QFETCH(bool, replaced);
    QFETCH(QString, box);
    Base b;
    QVERIFY(b.base.isValid());
    const wcsrv::TMsgHeader source = b.base.post(FixtureBase::General, "SYSOP", "JANE ROE", "Draft", "old text");
    ComposedMessage m;
    m.Kind = ComposeKind::Edit;
    m.To = to;
    m.From = QStringLiteral("SYSOP");
    m.Subject = QStringLiteral("Draft");
    m.Text = QStringLiteral("new text");
    m.Signature = true;  // an edit stores the typed text alone all the same
    m.TargetConf = conference;
    m.SourceHeader = source;
    // The single No is asked for only in the "name refused" row; the other rows raise no question
    // or only an error box.
    b.prompts->queueAnswer(PromptAnswer::No);

    const SendResult r = SendComposedMessage(m, b.server(), b.settings);
    QCOMPARE(r.SourceDeleted, replaced);
    QCOMPARE(b.prompts->boxTexts(), box.isEmpty() ? QStringList{} : QStringList{box});
    const auto left = b.messages(FixtureBase::General);
    // General holds exactly one message in every row: either the replacement or the untouched
    // source.
    QCOMPARE(left.size(), std::size_t(1));
    if (replaced) {
        QCOMPARE(int(r.Outcome), int(SendOutcome::Sent));
        // The replacement is a new message with its own id, not the source rewritten in place.
        QVERIFY(left[0].Id != source.Id);
        QCOMPARE(b.text(left[0]), QStringLiteral("new text"));
    } else {
        QVERIFY(r.Outcome != SendOutcome::Sent);
        QCOMPARE(left[0].Id, source.Id);
        QCOMPARE(b.text(left[0]), QStringLiteral("old text"));
    }
}

// A REPLY line comes either from a MSGID line in the answered text or from the MSGID recorded when
// that message was exported. With neither, and for a forward, none is written. An edit keeps the
// REPLY line its source already has.
void TestComposeSending::replyKeepsItsThread_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("source");   // the answered message's stored text
    QTest::addColumn<QString>("sentAs");      // the MSGID an export sent it with; empty: none
    QTest::addColumn<QByteArray>("kludge");   // what the stored message starts with; empty: no REPLY line
    // A source in the form an import stores: \x01 kludge lines before the body, one of them its
    // MSGID.
    const QByteArray imported("\x01PID: GED+ 1.1\r\n\x01MSGID: 2:5020/1 abcd1234\r\nHow?\r\n");
    QTest::newRow("reply to an imported message")
        << int(ComposeKind::Reply) << imported << "" << QByteArray("\x01REPLY: 2:5020/1 abcd1234\r\n");
    QTest::newRow("reply to a message sent from here")
        << int(ComposeKind::Reply) << QByteArray("How?") << "2:5020/1.7 0000abcd"
        << QByteArray("\x01REPLY: 2:5020/1.7 0000abcd\r\n");
    QTest::newRow("reply to a local message") << int(ComposeKind::Reply) << QByteArray("How?") << "" << QByteArray();
    QTest::newRow("forward: a new message") << int(ComposeKind::Forward) << imported << "" << QByteArray();
    QTest::newRow("edit keeps the line") << int(ComposeKind::Edit) << QByteArray("\x01REPLY: 1:2/3 00000001\r\nold")
                                         << "" << QByteArray("\x01REPLY: 1:2/3 00000001\r\n");
}

void TestComposeSending::replyKeepsItsThread()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, source);
    QFETCH(QString, sentAs);
    QFETCH(QByteArray, kludge);
    Base b;
    QVERIFY(b.base.isValid());
    // postRaw stores the bytes as given, kludge lines included.
    const wcsrv::TMsgHeader answered = b.base.postRaw(FixtureBase::General, "JANE ROE", "SYSOP", "Plans", source);
    QVERIFY(answered.Id);
    // Records the MSGID as an export scan mark instead of putting it in the text.
    if (!sentAs.isEmpty()) {
        wcsrv::TScanMark mark;
        mark.Kind = wcsrv::ScanMarkExported;
        mark.MsgId = sentAs.toStdString();
        QVERIFY(b.server().SetScanMark(answered.Id, mark));
    }
    ComposedMessage m = NewMessage(QStringLiteral("Fine."));
    m.Kind = ComposeKind(kind);
    m.To = QStringLiteral("JANE ROE");
    // A CC makes a second stored message, and that copy must carry the same REPLY line.
    m.CC = QStringList{"BOB BROWN"};
    m.SourceHeader = answered;
    QCOMPARE(int(SendComposedMessage(m, b.server(), b.settings).Outcome), int(SendOutcome::Sent));
    auto stored = b.messages(FixtureBase::General);
    // Drops the answered message, leaving only what this send stored.
    stored.erase(std::remove_if(stored.begin(), stored.end(), [&](const wcsrv::TMsgHeader& h) { return h.Id == answered.Id; }),
                 stored.end());
    // The To message and the CC copy.
    QCOMPARE(stored.size(), std::size_t(2));
    const QString typed = QStringLiteral("Fine.");
    for (const wcsrv::TMsgHeader& h : stored) {
        // Reads the raw stored bytes. A missing file gives an empty array, which fails the
        // startsWith check whenever a REPLY line is expected.
        const QByteArray bytes = b.base.fileBytes(QString::fromStdString(wcsrv::MessageTextPath(h.Conference, h.Id))).value_or(QByteArray());
        QVERIFY2(bytes.startsWith(kludge), bytes.constData());
        // At most one \x01 byte, that of the REPLY line: the source's PID and MSGID lines are not
        // carried over.
        QCOMPARE(bytes.count("\x01"), kludge.isEmpty() ? 0 : 1);
        // The preview cuts the line off; what it shows starts as typed.
        const HeaderCut cut = StripHeaderBlock(b.text(h));
        // StripHeaderBlock reports NoHeaderAvailable exactly when the message has no kludge line.
        QCOMPARE(cut.headerBlock == QLatin1String(NoHeaderAvailable), kludge.isEmpty());
        QVERIFY(!cut.body.contains(QChar(1)));
    }
    // Skipping the kludge's length lines up on the typed text. The kludge is ASCII, so its byte
    // count equals its character count.
    QVERIFY(b.text(stored[0]).mid(kludge.size()).startsWith(typed));
}

QTEST_GUILESS_MAIN(TestComposeSending)
#include "tst_composesending.moc"
