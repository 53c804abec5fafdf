// Scan-out with export pkt: the packets read back with our own packet
// reader, the marks that send each message once, replies that keep their
// threads, and exports that die at every step on the way (in a child
// process that ends at that step as a crash would). On a file base and on
// PostgreSQL.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

#include "basehelpers.h"
#include "builders.h"
#include "runwcadmin.h"
#include "wcsrv/admin/fileutil.h"
#include "wcsrv/admin/ftnexport.h"
#include "wcsrv/admin/ftntext.h"
#include "wcsrv/admin/outbound.h"
#include "wcsrv/admin/pktimport.h"

using namespace wcsrv;
using namespace wcsrv::admin;
using wcadmintest::KludgeValue;

namespace {

constexpr int32_t kEcho = 1, kNetmail = 2, kLocal = 3;

struct Setup {
    QTemporaryDir dir;
    std::string name;
    std::unique_ptr<Server> server;
    QString out;

    Setup() {
        name = wcadmintest::BaseName(dir.filePath("base.wcdb"));
        if (Server::CreateBase(name, "SYSOP", "Test BBS", 437)) server = WildcatServerConnect(name.c_str());
        for (auto [number, mode] : {std::pair{kEcho, ConfModePublic}, {kNetmail, ConfModeFidoNetmail}, {kLocal, ConfModePublic}}) {
            TConfDesc d;
            d.Number = number;
            d.Name.set("Conference " + std::to_string(number));
            d.Mode = mode;
            if (number == kEcho) d.EchoTag.set("FIDO.TEST");
            if (server && !server->AddConference(d)) server.reset();
        }
        out = dir.filePath("out");
        QDir().mkpath(out);
    }
    TMsgHeader post(int32_t conf, const std::string& subject, const std::string& text = "Hello",
                    const TFidoAddress& to = {}, int32_t reference = 0) {
        TMsgHeader h;
        h.Conference = conf;
        h.From.Name.set("Ann Writer");
        h.To.Name.set("All");
        h.Subject.set(subject);
        h.ToAddr = to;
        h.Reference = reference;
        if (!server->vbAddMessage(h, text)) h.Id = 0;
        return h;
    }
    ExportOptions options(bool outbound = false) const {
        ExportOptions o;
        ParseFtnAddress("2:5020/1.7", o.address);
        ParseFtnAddress("2:5020/1", o.uplink);
        o.password = "SECRET";
        o.folder = out.toStdString();
        o.outbound = outbound;
        return o;
    }
    int waiting(int32_t conf) {
        std::vector<TMsgHeader> w;
        return server->GetWaitingMessages(conf, 0, 1000, w) ? int(w.size()) : -1;
    }
};

ExportSummary Export(Server& s, const ExportOptions& o) {
    ExportSummary summary;
    std::string error;
    if (!ExportPackets(s, o, summary, error)) qWarning("export failed: %s", error.c_str());
    return summary;
}

QStringList Files(const QString& folder, const QString& pattern) {
    return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name);
}

struct Read {
    std::vector<FtnMessage> messages;
    std::vector<std::string> areas;
    std::vector<PacketContents> packets;
};

// Every packet of the folder, read back.
Read ReadPackets(const QString& folder) {
    Read r;
    for (const QString& f : Files(folder, "*.pkt")) {
        std::string bytes, error;
        PacketContents c;
        if (!ReadWholeFile(QDir(folder).filePath(f).toStdString(), bytes, error) || !ReadPacket(bytes, c, error)) {
            qWarning("%s: %s", qPrintable(f), error.c_str());
            continue;
        }
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            r.messages.push_back(c.messages[i]);
            r.areas.push_back(c.areas[i]);
        }
        r.packets.push_back(std::move(c));
    }
    return r;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    const std::string t = NormalizeLineEnds(text);
    for (std::size_t pos = 0; pos < t.size();) {
        std::size_t end = t.find('\n', pos);
        if (end == std::string::npos) end = t.size();
        lines.push_back(t.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

int Count(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
}

// Runs an export in a child process that ends at step, as a crash there
// would: no clean-up, no rollback but the base's own. True when the child
// got there.
bool ExportDyingAt(const std::string& base, ExportOptions o, ExportStep at) {
    const pid_t child = ::fork();
    if (child == 0) {
        auto server = WildcatServerConnect(base.c_str());
        if (!server) ::_exit(2);
        o.afterStep = [at](ExportStep s) {
            if (s == at) ::_exit(0);
        };
        ExportSummary summary;
        std::string error;
        ExportPackets(*server, o, summary, error);
        ::_exit(3);  // never got there
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

class TestExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WREN_REQUIRE_STORE(); }
    void packetsCarryWhatTossersNeed_data();
    void packetsCarryWhatTossersNeed();
    void eachMessageGoesOutOnce();
    void interruptedExportSendsNothingTwice_data();
    void interruptedExportSendsNothingTwice();
    void basesSharingAFolderKeepToTheirOwn();
    void busyMailerHoldsTheExportBack();
    void racingExportsOnPostgres();
    void repliesKeepTheirThreads();
    void commandLine();
};

void TestExport::packetsCarryWhatTossersNeed_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("seenBy");
    QTest::addColumn<QString>("path");  // empty: no PATH line
    // A point is known to the network by its boss, which adds the PATH.
    QTest::newRow("point") << "2:5020/1.7" << "SEEN-BY: 5020/1" << "";
    QTest::newRow("node") << "2:5020/40" << "SEEN-BY: 5020/1 40" << "\1PATH: 5020/40";
}

void TestExport::packetsCarryWhatTossersNeed() {
    QFETCH(QString, address);
    QFETCH(QString, seenBy);
    QFETCH(QString, path);
    Setup s;
    QVERIFY(s.server);
    const std::string body =
        "Hello\r\n\1MSGID: 9:9/9 forged\r\nSEEN-BY: 1/1\r\n * Origin: not mine (9:9/9)\r\n\r\n"
        "---WrenStats Module (WrenMSG v1.50 Build 5)\r\n";
    const TMsgHeader echo = s.post(kEcho, "Echo subject", body);
    TFidoAddress far;
    QVERIFY(ParseFtnAddress("1:234/56.78", far));
    const TMsgHeader net = s.post(kNetmail, "Netmail subject", "Private words", far);
    s.post(kLocal, "Stays here");
    QVERIFY(echo.Id && net.Id);

    ExportOptions o = s.options();
    QVERIFY(ParseFtnAddress(address.toStdString(), o.address));
    const ExportSummary summary = Export(*s.server, o);
    QCOMPARE(summary.exported, 2);
    QCOMPARE(summary.packets, 1);
    QCOMPARE(s.waiting(kLocal), 1);  // a conference without an echo tag sends nothing

    const QStringList files = Files(s.out, "*.pkt");
    QCOMPARE(files.size(), 1);
    QVERIFY(QRegularExpression("^[0-9a-f]{8}\\.pkt$").match(files[0]).hasMatch());
    QFile raw(QDir(s.out).filePath(files[0]));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QCOMPARE(raw.readAll().mid(26, 8), QByteArray("SECRET\0\0", 8));
    const Read r = ReadPackets(s.out);
    QCOMPARE(r.packets.size(), std::size_t(1));
    QCOMPARE(FormatFtnAddress(r.packets[0].orig), address.toStdString());
    QCOMPARE(FormatFtnAddress(r.packets[0].dest), std::string("2:5020/1"));
    QCOMPARE(r.messages.size(), std::size_t(2));

    // Echomail: area, kludges, the body with its transport look-alikes
    // defused, the text's own tear line, origin, SEEN-BY and PATH.
    QCOMPARE(r.areas[0], std::string("FIDO.TEST"));
    const FtnMessage& e = r.messages[0];
    QCOMPARE(e.subject, std::string("Echo subject"));
    QCOMPARE(e.from, std::string("Ann Writer"));
    const std::vector<std::string> lines = Lines(e.text);
    const std::string msgid = KludgeValue(NormalizeLineEnds(e.text), "MSGID:");
    QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(address) + " [0-9a-f]{8}$")
                 .match(QString::fromStdString(msgid))
                 .hasMatch(),
             msgid.c_str());
    QCOMPARE(KludgeValue(NormalizeLineEnds(e.text), "PID:"), ExportProgramName());
    QCOMPARE(KludgeValue(NormalizeLineEnds(e.text), "TID:"), ExportProgramName());
    QCOMPARE(KludgeValue(NormalizeLineEnds(e.text), "CHRS:"), std::string("CP437 2"));
    const std::vector<std::string> expectedTail{
        "Hello", "@MSGID: 9:9/9 forged", "SEEN+BY: 1/1", " + Origin: not mine (9:9/9)", "",
        "---WrenStats Module (WrenMSG v1.50 Build 5)", " * Origin: Test BBS (" + address.toStdString() + ")",
        seenBy.toStdString()};
    std::vector<std::string> tail(lines.begin() + 4, lines.end());  // after MSGID, PID, TID, CHRS
    if (!path.isEmpty()) {
        QCOMPARE(tail.back(), path.toStdString());
        tail.pop_back();
    }
    QCOMPARE(tail, expectedTail);
    QCOMPARE(Count(lines, "\1MSGID:"), 1);

    // Netmail: INTL with both ends, our point and theirs, private.
    QCOMPARE(r.areas[1], std::string());
    const FtnMessage& n = r.messages[1];
    QVERIFY(n.attributes & FtnAttrPrivate);
    QCOMPARE(FormatFtnAddress(n.dest), std::string("1:234/56.78"));
    QCOMPARE(FormatFtnAddress(n.orig), address.toStdString());
    const std::string nt = NormalizeLineEnds(n.text);
    QCOMPARE(KludgeValue(nt, "INTL "), "1:234/56 " + address.section('.', 0, 0).toStdString());
    QCOMPARE(KludgeValue(nt, "TOPT "), std::string("78"));
    QCOMPARE(KludgeValue(nt, "FMPT ").empty(), !address.contains('.'));

    // The base knows what it sent, with the MSGID it was sent with.
    TScanMark mark;
    QVERIFY(s.server->GetScanMark(echo.Id, mark));
    QCOMPARE(mark.Kind, ScanMarkExported);
    QCOMPARE(mark.MsgId, msgid);
    QCOMPARE(s.server->CountPacketMessages(mark.Packet), 2);
    QCOMPARE(s.server->FindMessageByMsgId(kEcho, msgid), echo.Id);
}

void TestExport::eachMessageGoesOutOnce() {
    Setup s;
    QVERIFY(s.server);
    // Messages marked as generated and imported messages never go out.
    s.post(kEcho, "Generated");
    QVERIFY(s.server->MarkWaitingMessages(ScanMarkOlder));
    const std::string pkt = wcadmintest::Packet({{"FIDO.TEST", "Ivan", "From afar"}});
    wcadmintest::WriteFile(s.dir.filePath("in.pkt"), pkt);
    ImportSummary imported;
    std::string error;
    QVERIFY2(ImportPacket(*s.server, wcadmintest::Into(kEcho), s.dir.filePath("in.pkt").toStdString(), imported, error),
             error.c_str());

    for (int i = 0; i < 3; ++i) QVERIFY(s.post(kEcho, "First " + std::to_string(i)).Id);
    ExportSummary first = Export(*s.server, s.options());
    QCOMPARE(first.exported, 3);
    QCOMPARE(Export(*s.server, s.options()).exported, 0);
    QCOMPARE(Files(s.out, "*.pkt").size(), 1);
    QVERIFY(s.post(kEcho, "Later").Id);
    QCOMPARE(Export(*s.server, s.options()).exported, 1);

    const Read r = ReadPackets(s.out);
    std::vector<std::string> subjects, msgids;
    for (const FtnMessage& m : r.messages) {
        subjects.push_back(m.subject);
        msgids.push_back(KludgeValue(NormalizeLineEnds(m.text), "MSGID:"));
    }
    std::sort(subjects.begin(), subjects.end());
    QCOMPARE(subjects, (std::vector<std::string>{"First 0", "First 1", "First 2", "Later"}));
    std::sort(msgids.begin(), msgids.end());
    QVERIFY(std::adjacent_find(msgids.begin(), msgids.end()) == msgids.end());
}

void TestExport::interruptedExportSendsNothingTwice_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("outbound");
    QTest::addColumn<int>("finished");
    QTest::addColumn<int>("discarded");
    QTest::newRow("packet written") << int(ExportStep::Staged) << false << 0 << 1;
    QTest::newRow("marked") << int(ExportStep::Marked) << false << 1 << 0;
    QTest::newRow("named") << int(ExportStep::Published) << false << 0 << 0;
    QTest::newRow("outbound: packet written") << int(ExportStep::Staged) << true << 0 << 1;
    QTest::newRow("outbound: listed") << int(ExportStep::Listed) << true << 0 << 1;
    QTest::newRow("outbound: marked") << int(ExportStep::Marked) << true << 1 << 0;
    QTest::newRow("outbound: named") << int(ExportStep::Published) << true << 0 << 0;
}

void TestExport::interruptedExportSendsNothingTwice() {
    QFETCH(int, step);
    QFETCH(bool, outbound);
    QFETCH(int, finished);
    QFETCH(int, discarded);
    Setup s;
    QVERIFY(s.server);
    for (int i = 0; i < 3; ++i) QVERIFY(s.post(kEcho, "Message " + std::to_string(i)).Id);
    ExportOptions o = s.options(outbound);
    o.packetBytes = 100;  // one message a packet: the export dies at its first
    s.server.reset();
    QVERIFY(ExportDyingAt(s.name, o, ExportStep(step)));
    s.server = WildcatServerConnect(s.name.c_str());
    QVERIFY(s.server);

    const ExportSummary again = Export(*s.server, o);
    QCOMPARE(again.finished, finished);
    QCOMPARE(again.discarded, discarded);
    QCOMPARE(Export(*s.server, o).exported, 0);
    QCOMPARE(Files(s.out, ".wcadmin-*.tmp"), QStringList());
    QCOMPARE(Files(s.out, "*.bsy"), QStringList());

    // Every message in exactly one packet, and (in an outbound) every packet
    // listed once for the mailer.
    const Read r = ReadPackets(s.out);
    std::vector<std::string> subjects;
    for (const FtnMessage& m : r.messages) subjects.push_back(m.subject);
    std::sort(subjects.begin(), subjects.end());
    QCOMPARE(subjects, (std::vector<std::string>{"Message 0", "Message 1", "Message 2"}));
    if (outbound) {
        QFile flo(QDir(s.out).filePath(QString::fromStdString(BsoBaseName(o.uplink)) + ".flo"));
        QVERIFY(flo.open(QIODevice::ReadOnly));
        QStringList listed = QString::fromUtf8(flo.readAll()).split('\n', Qt::SkipEmptyParts);
        QStringList expected;
        for (const QString& f : Files(s.out, "*.pkt")) expected << "^" + QDir(QDir(s.out).canonicalPath()).filePath(f);
        listed.sort();
        QCOMPARE(listed, expected);
    }
}

// One base's export dies after marking; another base exporting into the
// same folder leaves its packet alone, and the first base's next export
// finishes it.
void TestExport::basesSharingAFolderKeepToTheirOwn() {
    Setup a, b;
    QVERIFY(a.server && b.server);
    b.out = a.out;
    QVERIFY(a.post(kEcho, "From A").Id && b.post(kEcho, "From B").Id);
    a.server.reset();
    QVERIFY(ExportDyingAt(a.name, a.options(), ExportStep::Marked));
    QCOMPARE(Files(a.out, ".wcadmin-*.tmp").size(), 1);
    const ExportSummary other = Export(*b.server, b.options());
    QCOMPARE(other.exported, 1);
    QCOMPARE(other.discarded + other.finished, 0);
    QCOMPARE(Files(a.out, ".wcadmin-*.tmp").size(), 1);
    a.server = WildcatServerConnect(a.name.c_str());
    QVERIFY(a.server);
    QCOMPARE(Export(*a.server, a.options()).finished, 1);
    std::vector<std::string> subjects;
    for (const FtnMessage& m : ReadPackets(a.out).messages) subjects.push_back(m.subject);
    std::sort(subjects.begin(), subjects.end());
    QCOMPARE(subjects, (std::vector<std::string>{"From A", "From B"}));
}

void TestExport::busyMailerHoldsTheExportBack() {
    Setup s;
    QVERIFY(s.server);
    QVERIFY(s.post(kEcho, "Waits for the mailer").Id);
    ExportOptions o = s.options(true);
    o.busyWaitMs = 300;
    const QString bsy = QDir(s.out).filePath(QString::fromStdString(BsoBaseName(o.uplink)) + ".bsy");
    wcadmintest::WriteFile(bsy, "4242\n");  // the mailer's
    ExportSummary summary;
    std::string error;
    QVERIFY(!ExportPackets(*s.server, o, summary, error));
    QVERIFY2(error.find("mailer is busy") != std::string::npos, error.c_str());
    QCOMPARE(s.waiting(kEcho), 1);
    QCOMPARE(Files(s.out, "*.pkt") + Files(s.out, ".wcadmin-*.tmp") + Files(s.out, "*.flo"), QStringList());

    // One of ours, left by an export that died, is taken over.
    QFile::remove(bsy);
    wcadmintest::WriteFile(bsy, "wcadmin 999999\n");
    QVERIFY2(ExportPackets(*s.server, o, summary, error), error.c_str());
    QCOMPARE(summary.exported, 1);
    QVERIFY(!QFile::exists(bsy));
}

// Two exports at once from one base: the second to mark a message finds it
// marked and sends nothing of its packet. (A file base lets only one
// writer in at a time, so this race exists on PostgreSQL only.)
void TestExport::racingExportsOnPostgres() {
    if (!wren::test::OnPostgres()) QSKIP("a file base has one writer at a time");
    Setup s;
    QVERIFY(s.server);
    const TMsgHeader h = s.post(kEcho, "Raced");
    ExportOptions o = s.options();
    auto other = WildcatServerConnect(s.name.c_str());
    QVERIFY(other);
    o.afterStep = [&](ExportStep step) {
        TScanMark mark;
        mark.Kind = ScanMarkExported;
        mark.Packet = "other";
        if (step == ExportStep::Staged) QVERIFY(other->SetScanMark(h.Id, mark));
    };
    ExportSummary summary;
    std::string error;
    QVERIFY(!ExportPackets(*s.server, o, summary, error));
    QVERIFY2(error.find("another export") != std::string::npos, error.c_str());
    QCOMPARE(Files(s.out, "*.pkt") + Files(s.out, ".wcadmin-*.tmp"), QStringList());
    TScanMark mark;
    QVERIFY(s.server->GetScanMark(h.Id, mark));
    QCOMPARE(mark.Packet, std::string("other"));
}

void TestExport::repliesKeepTheirThreads() {
    Setup s;
    QVERIFY(s.server);
    // An imported message, answered here with a plain reference; a message
    // whose text names what it answers (as WrenMSG writes replies); and a
    // reply to a message of this system sent in the same export.
    wcadmintest::WriteFile(s.dir.filePath("in.pkt"), wcadmintest::Packet({{"FIDO.TEST", "Ivan", "Question"}}));
    ImportSummary imported;
    std::string error;
    QVERIFY(ImportPacket(*s.server, wcadmintest::Into(kEcho), s.dir.filePath("in.pkt").toStdString(), imported, error));
    const int32_t question = s.server->FindMessageByMsgId(kEcho, "2:5020/1 1");
    QVERIFY(question > 0);
    s.post(kEcho, "Answer", "Yes.", {}, question);
    s.post(kEcho, "Kludged", "\1REPLY: 9:9/9 deadbeef\r\nAs said.\r\n");
    const TMsgHeader local = s.post(kEcho, "Local start");
    s.post(kEcho, "Local answer", "Indeed.", {}, local.Id);
    QCOMPARE(Export(*s.server, s.options()).exported, 4);

    const Read r = ReadPackets(s.out);
    std::map<std::string, std::string> text;
    for (const FtnMessage& m : r.messages) text[m.subject] = NormalizeLineEnds(m.text);
    QCOMPARE(KludgeValue(text["Answer"], "REPLY:"), std::string("2:5020/1 1"));
    QCOMPARE(KludgeValue(text["Kludged"], "REPLY:"), std::string("9:9/9 deadbeef"));
    QCOMPARE(Count(Lines(text["Kludged"]), "\1REPLY:"), 1);
    QCOMPARE(KludgeValue(text["Local answer"], "REPLY:"), KludgeValue(text["Local start"], "MSGID:"));
    QVERIFY(KludgeValue(text["Local start"], "REPLY:").empty());

    // At the uplink our packet links its replies; back here a reply to our
    // message links to it across imports.
    Setup uplink;
    QVERIFY(uplink.server);
    const QString ours = QDir(s.out).filePath(Files(s.out, "*.pkt").front());
    QVERIFY2(ImportPacket(*uplink.server, wcadmintest::Into(kEcho), ours.toStdString(), imported, error), error.c_str());
    QCOMPARE(imported.linkedReplies, 1);
    std::string back = wcadmintest::Packet({{"FIDO.TEST", "Ivan", "Re: Local start"}});
    const std::string reply = "\1REPLY: " + KludgeValue(text["Local start"], "MSGID:") + "\r";
    back.insert(back.find("\1MSGID:"), reply);
    wcadmintest::WriteFile(s.dir.filePath("back.pkt"), back);
    QVERIFY2(ImportPacket(*s.server, wcadmintest::Into(kEcho), s.dir.filePath("back.pkt").toStdString(), imported, error),
             error.c_str());
    QCOMPARE(imported.linkedReplies, 1);
    const auto all = wcadmintest::ReadConference(*s.server, kEcho);
    QCOMPARE(all.back().header.Reference, local.Id);
}

void TestExport::commandLine() {
    Setup s;
    QVERIFY(s.server);
    QVERIFY(s.post(kEcho, "By the command").Id);
    s.server.reset();
    const QString config = s.dir.filePath("export.conf");
    wcadmintest::WriteFile(config, "# a point of 2:5020/1\naddress 2:5020/1.7\nuplink 2:5020/1\npassword SECRET\n"
                                   "out " + s.out.toStdString() + "\narea LOCAL.ECHO 3\n");
    const QString base = QString::fromStdString(s.name);
    wcadmintest::Result r = wcadmintest::Run({"--base", base, "export", "pkt", "--config", config});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out.split('\n', Qt::SkipEmptyParts).size(), 2);
    QVERIFY2(r.out.endsWith("exported 1 message in 1 packet\n"), qPrintable(r.out));
    QCOMPARE(Files(s.out, "*.pkt").size(), 1);

    for (const QStringList& args : {QStringList{"--config", config, "--outbound", s.out},
                                    QStringList{"--address", "2:5020/1.7", "--out", s.out},
                                    QStringList{"--config", config, "--password", "TOOLONGPW"},
                                    QStringList{"--config", config, "--uplink", "5020"}}) {
        r = wcadmintest::Run(QStringList{"--base", base, "export", "pkt"} + args);
        QVERIFY2(r.exitCode == 2, qPrintable(args.join(' ') + ": " + r.err));
    }
}

QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
