// The set-ups of the compose windows: the body read from the work copy, the
// Wildcat quote and its limit, and the reply, forward and edit set-ups with
// every quote style, their subjects, captions and netmail addresses.
#include <QDir>
#include <QFile>
#include <QTest>

#include "client/compose/composesetup.h"
#include "tests/support/fixturebase.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"

using namespace wren;
using namespace wren::test;

namespace {

// A fixed clock keeps the dates in the expected quotes stable: "Dec 12, 2026 10:30" in the
// Exchange header and "12/12/26" in the WrenMSG line.
const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 30, 0), Qt::UTC);
// The list's date text, shown as "MSG Date" in the Exchange header.
const QString kListDate = QStringLiteral("03/07/98 14:05");

// setStyle turns on exactly one of these.
enum Style { Wildcat, Wren, Exchange, NoQuoting };

// A main window state showing a message of JOHN DOE to SYSOP in General,
// its work copy holding text.
struct Shown {
    TestEnvironment env;
    std::unique_ptr<FixtureBase> base;
    MainState state;

    // The default body uses bare LF line ends and is written unchanged to the work copy named in
    // the preview fields.
    explicit Shown(const QByteArray& text = "Hello there\nSecond line")
    {
        base = std::make_unique<FixtureBase>(env.basePath());
        state.MyName = QStringLiteral("Sysop");
        PreviewFields& p = state.Preview;
        p.PreviewTo = QStringLiteral("SYSOP");
        p.PreviewFrom = QStringLiteral("JOHN DOE");
        p.PreviewSubject = QStringLiteral("Lunch");
        p.PreviewConfNumber = QStringLiteral("1");
        p.PreviewMsgNumber = QStringLiteral("1");
        p.PreviewTempFile = env.path(QStringLiteral("17.tmp"));
        QFile f(p.PreviewTempFile);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
    }
    // Sets exactly one style flag. NoQuote and QuotingOn are always set opposite to each other.
    void setStyle(Style style)
    {
        SettingsValues& s = state.Settings;
        s.QuoteWildcatStyle = style == Wildcat;
        s.QuoteWrenStyle = style == Wren;
        s.QuoteExchangeStyle = style == Exchange;
        s.NoQuote = style == NoQuoting;
        s.QuotingOn = style != NoQuoting;
    }
    // Passes empty code pages and the fixed list date and clock.
    ComposeSetup setup(ComposeKind kind)
    {
        return PrepareReplyWindow(base->server(), {}, kind, state, kListDate, kNow);
    }
};

// The forward banner uses MyName as it stands ("Sysop"), while the From field is upper-cased.
const QString kBanner = QStringLiteral(
    "\r\n\r\n**This message was originally sent from JOHN DOE\r\nand was forwarded to you by Sysop**\r\n\r\n");
const QString kExchange = QStringLiteral(
    "-----Dec 12, 2026 10:30-----\r\n     To: SYSOP\r\n     From: JOHN DOE\r\n     Subject: Lunch\r\n"
    "     MSG Date: 03/07/98 14:05\r\n\r\n");
// The body's bare LF ends stay inside the quote; only the frame lines end in CR LF.
const QString kQuoted = QStringLiteral("+------------Begin Quote----------+\r\nHello there\nSecond line\r\n"
                                       "+-------------End Quote-----------+\r\n");

}  // namespace

class TestComposeSetup : public QObject {
    Q_OBJECT
private slots:
    void wildcatQuote_data();
    void wildcatQuote();
    void wildcatQuoteLimit();
    void bodyFromTheWorkCopy();
    void quoteStyles_data();
    void quoteStyles();
    void subjects_data();
    void subjects();
    void windowsOfEachKind();
    void netmailAddresses();
    void newMessage();
};

// "->" starts the quote even for an empty body, and follows a line end only when text follows it.
// Empty lines and a final line end get no prefix.
void TestComposeSetup::wildcatQuote_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("quote");
    QTest::newRow("empty line keeps no prefix") << "one\n\ntwo" << "->one\n\n->two";
    QTest::newRow("empty body") << "" << "->";
    QTest::newRow("starts with a line end") << "\nabc" << "->\n->abc";
    QTest::newRow("CR LF lines") << "a\r\nb\r\n" << "->a\r\n->b\r\n";
}

void TestComposeSetup::wildcatQuote()
{
    QFETCH(QString, body);
    PromptsScope prompts;
    QTEST(QuoteWildcat(body), "quote");
    QCOMPARE(prompts->boxes().size(), 0);
}

// 20000 characters fit: one "->" prefix and no line ends gives 20002. One character more shows the
// box, and only the first 20000 characters are quoted.
void TestComposeSetup::wildcatQuoteLimit()
{
    PromptsScope prompts;
    const QString whole(20000, u'x');
    QCOMPARE(QuoteWildcat(whole).size(), 20002);
    QCOMPARE(prompts->boxes().size(), 0);

    QCOMPARE(QuoteWildcat(whole + u'y'), QStringLiteral("->") + whole);
    QCOMPARE(prompts->boxTexts(), QStringList{"Maximum quoting limit has been exceeded!\r\nQuoting only 20K"});
    QCOMPARE(prompts->last().title, QStringLiteral("Unusually large message"));
    QCOMPARE(prompts->last().icon, PromptIcon::Information);
}

void TestComposeSetup::bodyFromTheWorkCopy()
{
    TestEnvironment env;
    const QString path = env.path(QStringLiteral("1.tmp"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // "Café ½" in code page 437, CR LF, a lone CR and a lone LF.
    f.write("Caf\x82 \xab\r\nb\rc\nd");
    f.close();
    // A CR LF pair and a lone CR are both dropped, while a lone LF is kept. A missing work copy
    // gives an empty string.
    QCOMPARE(ReadMessageBody(path, {}), QStringLiteral("Café ½bc\nd"));
    QCOMPARE(ReadMessageBody(env.path(QStringLiteral("missing.tmp")), {}), QString());

    // Headers cut when hidden; only a reply is re-wrapped; blanks trimmed.
    const QString longLine = QString(70, u'a') + u' ' + QString(9, u'b');
    const QString text = QStringLiteral("\x01MSGID: 1:2/3 abc\n  ") + longLine + QStringLiteral("  ");
    // With headers hidden, the MSGID line goes and the outer blanks are trimmed. A reply is then
    // wrapped at the blank into 70 + LF + 9.
    QCOMPARE(PrepareBody(text, ComposeKind::Reply, true), QString(70, u'a') + u'\n' + QString(9, u'b'));
    QCOMPARE(PrepareBody(text, ComposeKind::Forward, true), longLine);
    // With headers shown, the kludge line and the blanks after it stay; only the trailing blanks
    // are trimmed.
    QCOMPARE(PrepareBody(text, ComposeKind::Edit, false), QStringLiteral("\x01MSGID: 1:2/3 abc\n  ") + longLine);
}

// The caret is 1 for the Exchange rows and -1 for all others. Forward rows put the banner first,
// except in the Exchange style, where it follows three line ends. Wildcat and WrenMSG forwards
// then add a "-----" line before the quote.
void TestComposeSetup::quoteStyles_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    const int reply = int(ComposeKind::Reply), forward = int(ComposeKind::Forward);
    QTest::newRow("reply wildcat") << reply << int(Wildcat) << "->Hello there\n->Second line\r\n" << -1;
    QTest::newRow("reply wrenmsg") << reply << int(Wren)
                                   << "SYSOP Replied to JOHN DOE on, 12/12/26\r\n" + kQuoted << -1;
    QTest::newRow("reply exchange") << reply << int(Exchange)
                                    << "\r\n\r\n\r\n" + kExchange + "Hello there\nSecond line" << 1;
    QTest::newRow("reply no quoting") << reply << int(NoQuoting) << "" << -1;
    QTest::newRow("forward wildcat") << forward << int(Wildcat)
                                     << kBanner + "-----\r\n->Hello there\n->Second line\r\n" << -1;
    QTest::newRow("forward wrenmsg") << forward << int(Wren) << kBanner + "-----\r\n" + kQuoted << -1;
    QTest::newRow("forward exchange") << forward << int(Exchange)
                                      << "\r\n\r\n\r\n" + kBanner + kExchange + "Hello there\nSecond line" << 1;
    QTest::newRow("forward no quoting") << forward << int(NoQuoting)
                                        << kBanner + "-----\r\nHello there\nSecond line" << -1;
}

// TextIsQuote holds for every row, including no quoting.
void TestComposeSetup::quoteStyles()
{
    QFETCH(int, kind);
    QFETCH(int, style);
    Shown shown;
    QVERIFY(shown.base->isValid());
    shown.setStyle(Style(style));
    const ComposeSetup s = shown.setup(ComposeKind(kind));
    QVERIFY(s.Ready);
    QTEST(s.Text, "text");
    QTEST(s.Caret, "caret");
    QVERIFY(s.TextIsQuote);
}

// Only a leading "re:" in any case, with or without a blank after it, counts as marked. "Record"
// begins with "Re" but still gets "RE: ".
void TestComposeSetup::subjects_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("answer");
    QTest::newRow("lower-case re kept") << "re: lunch" << "re: lunch";
    QTest::newRow("RE: without blank kept") << "RE:lunch" << "RE:lunch";
    QTest::newRow("plain subject marked") << "Lunch" << "RE: Lunch";
    QTest::newRow("RE inside a word") << "Record" << "RE: Record";
}

void TestComposeSetup::subjects()
{
    QFETCH(QString, subject);
    QFETCH(QString, answer);
    Shown shown;
    QVERIFY(shown.base->isValid());
    shown.state.Preview.PreviewSubject = subject;
    // A forward marks its subject as a reply does.
    QCOMPARE(shown.setup(ComposeKind::Reply).Subject, answer);
    QCOMPARE(shown.setup(ComposeKind::Forward).Subject, answer);
    // An edit keeps the subject exactly as it is.
    QCOMPARE(shown.setup(ComposeKind::Edit).Subject, subject);
}

void TestComposeSetup::windowsOfEachKind()
{
    // An 80-character body with one blank, so the reply's re-wrap shows and the forward's lack of
    // it shows too.
    Shown shown(QByteArray(70, 'a') + ' ' + QByteArray(9, 'b'));
    QVERIFY(shown.base->isValid());
    shown.setStyle(Wildcat);
    // The reply's SourceHeader must carry this id, taken from the state's CurrentHeader.
    shown.state.CurrentHeader.Id = 4242;

    const ComposeSetup reply = shown.setup(ComposeKind::Reply);
    // A reply goes to the shown message's sender, from MyName upper-cased.
    QCOMPARE(reply.To, QStringLiteral("JOHN DOE"));
    QCOMPARE(reply.From, QStringLiteral("SYSOP"));
    QCOMPARE(reply.Caption, QStringLiteral("Replying to: JOHN DOE In Conference: General"));
    QVERIFY(reply.FieldsEditable && reply.SignatureShown && !reply.EditMode && !reply.ConferenceListShown);
    QCOMPARE(reply.TargetConf, 1);
    QCOMPARE(reply.SourceHeader.Id, 4242);
    QVERIFY(reply.Text.contains(QStringLiteral("\n->") + QString(9, u'b')));  // re-wrapped

    const ComposeSetup forward = shown.setup(ComposeKind::Forward);
    QVERIFY(forward.To.isEmpty());
    QCOMPARE(forward.From, QStringLiteral("SYSOP"));
    QCOMPARE(forward.Caption, QStringLiteral("Forwarding a message In Conference: General"));
    QVERIFY(forward.FieldsEditable && !forward.SignatureShown && forward.ConferenceListShown);
    QCOMPARE(forward.ForwardConf, 1);
    QVERIFY(forward.Text.contains(QString(70, u'a') + u' '));  // not re-wrapped

    const ComposeSetup edit = shown.setup(ComposeKind::Edit);
    // An edit keeps the shown To and From unchanged, puts the caret at 0 and keeps the body
    // unquoted.
    QCOMPARE(edit.To, QStringLiteral("SYSOP"));
    QCOMPARE(edit.From, QStringLiteral("JOHN DOE"));
    QCOMPARE(edit.Subject, QStringLiteral("Lunch"));
    QCOMPARE(edit.Text, QString(70, u'a') + u' ' + QString(9, u'b'));
    QCOMPARE(edit.Caption, QStringLiteral("Editing Messge to: SYSOP In Conference: General"));
    QVERIFY(!edit.FieldsEditable && !edit.SignatureShown && edit.EditMode && !edit.TextIsQuote);
    QCOMPARE(edit.Caret, 0);
}

// Posts a netmail with both FidoNet addresses, then points the preview at it.
void TestComposeSetup::netmailAddresses()
{
    Shown shown;
    QVERIFY(shown.base->isValid());
    PostOptions o;
    o.fromAddress = {1, 234, 56, 0};
    o.toAddress = {2, 345, 67, 8};
    FixtureBase& b = *shown.base;
    b.post(FixtureBase::Netmail, "JOHN DOE", "SYSOP", "Net", "x", o);
    shown.state.Preview.PreviewConfNumber = QString::number(FixtureBase::Netmail);
    shown.state.Preview.PreviewMsgNumber = QStringLiteral("1");

    const ComposeSetup reply = shown.setup(ComposeKind::Reply);
    // The reply's To takes the sender's address and its From takes the recipient's, written as
    // zone:net/node.point.
    QCOMPARE(reply.To, QStringLiteral("JOHN DOE (1:234/56.0)"));
    QCOMPARE(reply.From, QStringLiteral("SYSOP (2:345/67.8)"));
    // Netmail replies are private, and the box cannot be cleared.
    QVERIFY(reply.Rules.PrivateChecked && !reply.Rules.PrivateEnabled);
    const ComposeSetup edit = shown.setup(ComposeKind::Edit);
    QCOMPARE(edit.To, QStringLiteral("SYSOP (2:345/67.8)"));
    QCOMPARE(edit.From, QStringLiteral("JOHN DOE (1:234/56.0)"));
    QCOMPARE(shown.setup(ComposeKind::Forward).From, QStringLiteral("SYSOP (2:345/67.8)"));

    // The shown message gone: no window.
    PromptsScope prompts;
    // No message 9 exists, so the address lookup fails: no window, and a FidoError box.
    shown.state.Preview.PreviewMsgNumber = QStringLiteral("9");
    QVERIFY(!shown.setup(ComposeKind::Reply).Ready);
    QCOMPARE(prompts->boxTexts(), QStringList{"Unable to pull FidoNet Net Message (Address)"});
    QCOMPARE(prompts->last().title, QStringLiteral("FidoError"));
}

void TestComposeSetup::newMessage()
{
    TestEnvironment env;
    FixtureBase base(env.basePath());
    QVERIFY(base.isValid());
    // The caption takes the conference's name. Internet mail starts private with the box locked,
    // and a receipt can be asked for.
    const ComposeSetup s = PrepareNewMessage(base.server(), {}, FixtureBase::InternetMail, "SYSOP");
    QCOMPARE(s.Caption, QStringLiteral("New Message in Conference: Internet Mail"));
    QCOMPARE(s.TargetConf, int(FixtureBase::InternetMail));
    QCOMPARE(s.From, QStringLiteral("SYSOP"));
    QVERIFY(s.Rules.PrivateChecked && !s.Rules.PrivateEnabled && s.Rules.ReceiptEnabled);
}

QTEST_GUILESS_MAIN(TestComposeSetup)
#include "tst_composesetup.moc"
