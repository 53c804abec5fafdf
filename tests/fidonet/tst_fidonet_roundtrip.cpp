// WrenMSG on a FidoNet made of Debian's own software: our packets tossed by
// crashmail into JAM areas and read back with import jam (code page 437 and
// 866 letters included), crashmail's scan-out of messages written into its
// JAM area imported with import pkt, and a point and its hub talking over
// binkp on loopback, where a reply written through WrenMSG's own sending
// routine comes back into its thread. Skipped only when crashmail or binkd
// is not installed.
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "client/compose/sending.h"
#include "common/server/servertext.h"
#include "ftnpeers.h"
#include "tests/support/ftnbuilders.h"
#include "tests/support/scriptedprompts.h"
#include "wcsrv/admin/ftntext.h"
#include "wcsrv/codepage.h"
#include "wcsrv/wcsrv.h"

using namespace ftntest;
using wcsrv::TMsgHeader;

namespace {

constexpr int32_t kConf = 1;
const QString kPoint = "2:5020/1.7", kHub = "2:5020/1", kHubWriter = "2:5020/1.2";

Ran Wcadmin(const QStringList& args, const QByteArray& input = {}) {
    return RunProgram(QStringLiteral(WCADMIN_PATH), args, 120000, input);
}

// A base with one echo conference; names in the echo are not looked up.
QString NewBase(const QString& path, int codePage, const QString& tag) {
    const Ran init = Wcadmin({"--base", path, "init", "--sysop", "Sysop", "--bbs", "Wren Point", "--codepage",
                              QString::number(codePage)});
    const Ran conf = Wcadmin({"--base", path, "conf", "add", "1", "Echo", "--echotag", tag, "--namecheck", "1"});
    if (init.exitCode != 0) return init.describe("wcadmin init");
    if (conf.exitCode != 0) return conf.describe("wcadmin conf add");
    return {};
}

struct Stored {
    TMsgHeader header;
    std::string text;
};

std::vector<Stored> Conference(const QString& base) {
    std::vector<Stored> out;
    auto s = wcsrv::WildcatServerConnect(base.toLocal8Bit().constData());
    if (!s) return out;
    TMsgHeader h;
    for (int32_t id = 0; s->vbMessageSearch(kConf, id, wcsrv::MsgSearchBase, "", h); id = h.Id + 1) {
        Stored m{h, {}};
        s->vbGetText(wcsrv::MessageTextPath(kConf, h.Id), m.text);
        out.push_back(std::move(m));
    }
    return out;
}

// What the writer wrote: the text without its transport lines (kludges,
// SEEN-BY), tear line and origin line.
std::string Body(const std::string& stored) {
    std::vector<std::string> lines;
    const std::string t = wcsrv::admin::NormalizeLineEnds(stored);
    for (std::size_t pos = 0; pos < t.size();) {
        std::size_t end = t.find('\n', pos);
        if (end == std::string::npos) end = t.size();
        const std::string line = t.substr(pos, end - pos);
        if (line.empty() || line.front() != '\1') lines.push_back(line);
        pos = end + 1;
    }
    while (!lines.empty() && (lines.back().empty() || lines.back().rfind("SEEN-BY:", 0) == 0)) lines.pop_back();
    if (!lines.empty() && lines.back().rfind(" * Origin:", 0) == 0) lines.pop_back();
    if (!lines.empty() && lines.back().rfind("---", 0) == 0) lines.pop_back();
    std::string body;
    for (const std::string& l : lines) body += l + "\n";
    return body;
}

std::string Kludge(const std::string& text, const char* name) {
    const std::string t = wcsrv::admin::NormalizeLineEnds(text);
    return std::string(wcsrv::admin::FindKludge(t, name).value_or(""));
}

// Crashmail's log says nothing was refused: no bad packet, no unknown area,
// no bad or duplicate message, and no other complaint (its lines start
// with "!": a wrong password, a packet renamed to .bad, ...).
QString Refusals(const QString& log) {
    QStringList found;
    for (const QString& line : log.split('\n')) {
        if (line.contains("bad packet", Qt::CaseInsensitive) || line.contains("unknown area", Qt::CaseInsensitive) ||
            line.startsWith("! "))
            found << line;
        const QRegularExpressionMatch m = QRegularExpression("(Bad|Duplicate) messages:\\s+(\\d+)").match(line);
        if (m.hasMatch() && m.captured(2) != "0") found << line;
    }
    if (!log.contains("Bad messages:")) found << "(no summary in the log)";
    return found.join('\n');
}

QByteArray Utf8(const std::string& bytes, int codePage) {
    return QByteArray::fromStdString(wcsrv::CodePageToUtf8(bytes, codePage));
}

// Waits until something accepts connections on the port.
bool Listening(int port, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        if (up) return true;
        QTest::qWait(100);
    }
    return false;
}

QStringList Packets(const QString& folder) {
    QStringList out;
    for (const QString& f : QDir(folder).entryList({"*.pkt"}, QDir::Files, QDir::Name)) out << QDir(folder).filePath(f);
    return out;
}

}  // namespace

class TestFidonetRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ourPacketsThroughCrashmail();
    void crashmailScanOutIntoOurBase();
    void pointAndHubOverBinkp();

private:
    QElapsedTimer timer_;
};

void TestFidonetRoundTrip::initTestCase() {
    for (const char* p : {"crashmail", "binkd"})
        if (Program(p).isEmpty())
            QSKIP(qPrintable(QString("%1 is not installed (Debian package %1; scripts/install-deps.sh installs it)").arg(p)));
}

// Messages written here in code pages 437 and 866, exported, tossed by
// crashmail into its JAM areas, and read back from there.
void TestFidonetRoundTrip::ourPacketsThroughCrashmail() {
    timer_.start();
    QTemporaryDir dir;
    Crashmail hub(dir.filePath("hub"), kHub, {kPoint + " SECRET"}, {"FIDO.TEST", "RU.TEST"});
    QVERIFY(hub.ok());
    struct Written {
        QString base;
        int codePage;
        QString tag, from, to, subject;
        QByteArray text;
    };
    const std::vector<Written> written{
        {dir.filePath("west.wcdb"), 437, "FIDO.TEST", "José Ñúñez", "All", "Café ½ price ░▒▓",
         "Crème brûlée, naïve façade.\n£5 ± 1°, ünter ÿ.\n\nLast line.\n"},
        {dir.filePath("west.wcdb"), 437, "FIDO.TEST", "Ann Writer", "José Ñúñez", "Re: plain", "Plain ASCII.\n"},
        {dir.filePath("east.wcdb"), 866, "RU.TEST", "Иван Петров", "Всем", "Привет, мир",
         "Съешь же ещё этих мягких французских булок, да выпей чаю.\nЁлка — ёжик.\n"},
    };
    for (const QString& base : {dir.filePath("west.wcdb"), dir.filePath("east.wcdb")}) {
        const bool west = base.endsWith("west.wcdb");
        const QString error = NewBase(base, west ? 437 : 866, west ? "FIDO.TEST" : "RU.TEST");
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    for (const Written& w : written) {
        const Ran post = Wcadmin({"--base", w.base, "post", "--conf", "1", "--from", w.from, "--to", w.to, "--subject",
                                  w.subject, "--file", "-"},
                                 w.text);
        QVERIFY2(post.exitCode == 0, qPrintable(post.describe("wcadmin post")));
    }
    for (const QString& base : {dir.filePath("west.wcdb"), dir.filePath("east.wcdb")}) {
        const Ran out = Wcadmin({"--base", base, "export", "pkt", "--address", kPoint, "--uplink", kHub, "--password",
                                 "SECRET", "--out", hub.folder("in")});
        QVERIFY2(out.exitCode == 0, qPrintable(out.describe("wcadmin export pkt")));
    }
    QCOMPARE(Packets(hub.folder("in")).size(), 2);

    const Ran toss = hub.toss();
    QVERIFY2(toss.exitCode == 0, qPrintable(toss.describe("crashmail TOSS")));
    QVERIFY2(Refusals(hub.log()).isEmpty(), qPrintable(Refusals(hub.log()) + "\n" + hub.log().right(3000)));
    QVERIFY2(Packets(hub.folder("in")).isEmpty(), "crashmail left our packets in its inbound");

    for (const auto& [tag, codePage] : std::vector<std::pair<QString, int>>{{"FIDO.TEST", 437}, {"RU.TEST", 866}}) {
        const QString back = dir.filePath("back-" + tag + ".wcdb");
        const QString error = NewBase(back, codePage, tag);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const Ran in = Wcadmin({"--base", back, "import", "jam", "--conf", "1", hub.jam(tag)});
        QVERIFY2(in.exitCode == 0, qPrintable(in.describe("wcadmin import jam")));
        const std::vector<Stored> got = Conference(back);
        std::vector<Stored> sent;
        for (const Stored& s : Conference(dir.filePath(codePage == 437 ? "west.wcdb" : "east.wcdb"))) sent.push_back(s);
        QCOMPARE(got.size(), sent.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            const TMsgHeader& g = got[i].header;
            const TMsgHeader& s = sent[i].header;
            QCOMPARE(Utf8(g.From.Name.str(), codePage), Utf8(s.From.Name.str(), codePage));
            QCOMPARE(Utf8(g.To.Name.str(), codePage), Utf8(s.To.Name.str(), codePage));
            QCOMPARE(Utf8(g.Subject.str(), codePage), Utf8(s.Subject.str(), codePage));
            QCOMPARE(Utf8(Body(got[i].text), codePage), Utf8(sent[i].text, codePage));
            QCOMPARE(Kludge(got[i].text, "CHRS:"), "CP" + std::to_string(codePage) + " 2");
            QVERIFY(!Kludge(got[i].text, "MSGID:").empty());
        }
    }
    qInfo("crashmail round trip: %lld ms", static_cast<long long>(timer_.elapsed()));
}

// Messages written straight into crashmail's JAM areas, as an editor there
// writes them, scanned out by crashmail into a packet for our point, and
// imported here as they were written. (Crashmail 1.7 passes over the second
// message of an area when it scans, in bases it wrote itself too, so each
// area holds one.)
void TestFidonetRoundTrip::crashmailScanOutIntoOurBase() {
    timer_.start();
    QTemporaryDir dir;
    Crashmail hub(dir.filePath("hub"), kHub, {kPoint + " SECRET"}, {"FIDO.TEST", "RU.TEST"});
    QVERIFY(hub.ok());
    struct Local {
        QString tag;
        int codePage;
        const char *from, *subject, *text;
        wren::test::JamMessage jam;
    };
    std::vector<Local> written{
        {"FIDO.TEST", 437, "Zoë Åberg", "Smörgåsbord ½ off", "Crème brûlée ░▒▓\rNaïve £5.\r", {}},
        {"RU.TEST", 866, "Пётр Иванов", "Погода в Москве", "Сегодня -5°, снег.\rЗавтра тепло, ёлки.\r", {}},
    };
    for (Local& w : written) {
        auto oem = [&](const char* utf8) { return wcsrv::Utf8ToCodePage(utf8, w.codePage); };
        wren::test::JamMessage& m = w.jam;
        m.subfields = {{2, oem(w.from)}, {3, "All"}, {6, oem(w.subject)}, {4, "2:5020/1 " + std::to_string(w.codePage)}};
        m.text = "\1CHRS: CP" + std::to_string(w.codePage) + " 2\r" + oem(w.text);
        m.attribute = 0x00000001u | 0x01000000u;  // written here, echomail
        m.written = 1760000000;
        const wren::test::JamBase jam({m});
        // Crashmail takes a base for missing unless all four files are there.
        QVERIFY(WriteText(hub.jam(w.tag) + ".jhr", QByteArray::fromStdString(jam.jhr)));
        QVERIFY(WriteText(hub.jam(w.tag) + ".jdt", QByteArray::fromStdString(jam.jdt)));
        QVERIFY(WriteText(hub.jam(w.tag) + ".jdx", QByteArray::fromStdString(jam.jdx)));
        QVERIFY(WriteText(hub.jam(w.tag) + ".jlr", QByteArray()));
    }
    const Ran scan = hub.scan();
    QVERIFY2(scan.exitCode == 0, qPrintable(scan.describe("crashmail SCAN")));
    QVERIFY2(scan.output.contains("2 messages exported"), qPrintable(scan.output));
    const QStringList packets = Packets(hub.folder("out"));
    QVERIFY(!packets.isEmpty());
    for (const QString& p : packets) QVERIFY(ReadText(hub.folder("out/139c0001.pnt/00000007.flo")).contains(p));

    for (const Local& w : written) {
        const QString base = dir.filePath(w.tag + ".wcdb");
        const QString error = NewBase(base, w.codePage, w.tag);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const QString& p : packets) {
            const Ran in = Wcadmin({"--base", base, "import", "pkt", p});
            QVERIFY2(in.exitCode == 0, qPrintable(in.describe("wcadmin import pkt")));
        }
        const std::vector<Stored> got = Conference(base);
        QCOMPARE(got.size(), std::size_t(1));
        const auto& fields = w.jam.subfields;
        QCOMPARE(got[0].header.From.Name.str(), fields[0].second);
        QCOMPARE(got[0].header.To.Name.str(), fields[1].second);
        QCOMPARE(got[0].header.Subject.str(), fields[2].second);
        QCOMPARE(Kludge(got[0].text, "MSGID:"), fields[3].second);
        std::string wrote = wcsrv::admin::NormalizeLineEnds(w.jam.text);
        wrote.erase(0, wrote.find('\n') + 1);  // the CHRS line
        QCOMPARE(Utf8(Body(got[0].text), w.codePage), Utf8(wrote, w.codePage));
    }
    qInfo("crashmail scan-out: %lld ms", static_cast<long long>(timer_.elapsed()));
}

// A point (our base, its binkd) and its hub (binkd, crashmail, and the hub
// sysop's WrenMSG base). The point's message goes out through binkp, the
// hub tosses it, its sysop answers in WrenMSG, the answer comes back and
// stands in the point's base as a reply to the message it answers.
void TestFidonetRoundTrip::pointAndHubOverBinkp() {
    timer_.start();
    QTemporaryDir dir;
    const int hubPort = FreePort();
    QVERIFY(hubPort > 0);
    Crashmail tosser(dir.filePath("hub"), kHub, {kPoint + " SECRET", kHubWriter + " DESK"}, {"FIDO.TEST"});
    QVERIFY(tosser.ok());
    // The hub's binkd shares crashmail's inbound and outbound.
    Binkd hub(dir.filePath("hub"), kHub, hubPort, {kPoint + "@fidonet - SECRET"});
    Binkd point(dir.filePath("point"), kPoint, 0, {kHub + "@fidonet 127.0.0.1:" + QString::number(hubPort) + " SECRET"});
    QVERIFY(hub.ok() && point.ok());
    QVERIFY(hub.serve());
    QVERIFY2(Listening(hubPort, 10000), qPrintable("the hub's binkd does not answer on port " + QString::number(hubPort) +
                                                   ":\n" + hub.log()));

    // The point writes and exports into its binkd's outbound.
    const QString ours = dir.filePath("point.wcdb");
    QString error = NewBase(ours, 437, "FIDO.TEST");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    Ran r = Wcadmin({"--base", ours, "post", "--conf", "1", "--from", "Pat Point", "--to", "Hub Sysop", "--subject",
                     "Anyone there?", "--file", "-"},
                    "Testing the link, ½ way there.\n");
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe("wcadmin post")));
    r = Wcadmin({"--base", ours, "export", "pkt", "--address", kPoint, "--uplink", kHub, "--password", "SECRET",
                 "--outbound", point.folder("out")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe("wcadmin export pkt")));
    r = point.poll(kHub);
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe("the point's binkd") + "\n" + point.log()));
    QCOMPARE(Packets(point.folder("out")), QStringList());  // sent and deleted
    QCOMPARE(Packets(tosser.folder("in")).size(), 1);
    r = tosser.toss();
    QVERIFY2(r.exitCode == 0 && Refusals(tosser.log()).isEmpty(),
             qPrintable(r.describe("crashmail TOSS") + "\n" + Refusals(tosser.log())));

    // The hub's sysop reads the echo in WrenMSG and answers through the
    // program's own sending routine.
    const QString desk = dir.filePath("desk.wcdb");
    error = NewBase(desk, 437, "FIDO.TEST");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    r = Wcadmin({"--base", desk, "import", "jam", "--conf", "1", tosser.jam("FIDO.TEST")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe("wcadmin import jam")));
    const std::vector<Stored> arrived = Conference(desk);
    QCOMPARE(arrived.size(), std::size_t(1));
    {
        auto server = wcsrv::WildcatServerConnect(desk.toLocal8Bit().constData());
        QVERIFY(server);
        wren::test::PromptsScope prompts;
        wren::ComposedMessage m;
        m.Kind = wren::ComposeKind::Reply;
        m.To = QStringLiteral("Pat Point");
        m.From = QStringLiteral("Hub Sysop");
        m.Subject = QStringLiteral("RE: Anyone there?");
        m.Text = QStringLiteral("Loud and clear.");
        m.TagLine = QStringLiteral("(None)");
        m.TargetConf = kConf;
        m.SourceHeader = arrived[0].header;
        wren::SendSettings settings;
        settings.Pages = wren::CodePages::forOem(437);
        settings.Version = {1, 50, 5};
        const wren::SendResult sent = wren::SendComposedMessage(m, *server, settings);
        QCOMPARE(int(sent.Outcome), int(wren::SendOutcome::Sent));
        QCOMPARE(prompts->boxes().size(), 0);
    }
    r = Wcadmin({"--base", desk, "export", "pkt", "--address", kHubWriter, "--uplink", kHub, "--password", "DESK",
                 "--out", tosser.folder("in")});
    QVERIFY2(r.exitCode == 0 && r.output.contains("exported 1 message"), qPrintable(r.describe("wcadmin export pkt")));
    r = tosser.toss();
    QVERIFY2(r.exitCode == 0 && Refusals(tosser.log()).isEmpty(),
             qPrintable(r.describe("crashmail TOSS") + "\n" + Refusals(tosser.log())));

    // The point calls again and gets the answer.
    r = point.poll(kHub);
    QVERIFY2(r.exitCode == 0, qPrintable(r.describe("the point's binkd") + "\n" + point.log()));
    const QStringList received = Packets(point.folder("in"));
    QVERIFY2(!received.isEmpty(), qPrintable("nothing came back:\n" + point.log() + "\n" + hub.log()));
    for (const QString& p : received) {
        r = Wcadmin({"--base", ours, "import", "pkt", p});
        QVERIFY2(r.exitCode == 0, qPrintable(r.describe("wcadmin import pkt")));
    }
    const std::vector<Stored> thread = Conference(ours);
    QCOMPARE(thread.size(), std::size_t(2));
    const Stored& answer = thread[1];
    QCOMPARE(answer.header.From.Name.str(), std::string("Hub Sysop"));
    QCOMPARE(answer.header.Subject.str(), std::string("RE: Anyone there?"));
    QCOMPARE(answer.header.Reference, thread[0].header.Id);
    QCOMPARE(Kludge(answer.text, "REPLY:"), Kludge(arrived[0].text, "MSGID:"));
    QVERIFY2(Body(answer.text).rfind("Loud and clear.\n", 0) == 0, Body(answer.text).c_str());
    hub.stop();
    qInfo("binkp round trip: %lld ms", static_cast<long long>(timer_.elapsed()));
}

QTEST_GUILESS_MAIN(TestFidonetRoundTrip)
#include "tst_fidonet_roundtrip.moc"
