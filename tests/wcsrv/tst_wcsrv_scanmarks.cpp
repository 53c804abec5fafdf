// Scan-out marks: which messages wait to be sent to a FidoNet network, a
// mark given once only, MSGIDs found again, the upgrade of a base made
// before the marks, and a copy that keeps them under a scan identity of its
// own.
#include "wcsrv_testbase.h"

#include <sqlite3.h>

#include <QRegularExpression>

#include "wcsrv/basecopy.h"

using namespace wcsrv;

namespace {

TScanMark Sent(const std::string& packet, int64_t serial, const std::string& msgid) {
    TScanMark m;
    m.Kind = ScanMarkExported;
    m.Packet = packet;
    m.Serial = serial;
    m.MsgId = msgid;
    return m;
}

std::vector<int32_t> Waiting(Server& s, int32_t conf, int32_t start = 0, int32_t limit = 100) {
    std::vector<TMsgHeader> headers;
    std::vector<int32_t> ids;
    if (!s.GetWaitingMessages(conf, start, limit, headers)) return {-1};
    for (const TMsgHeader& h : headers) ids.push_back(h.Id);
    return ids;
}

}  // namespace

class TestWcsrvScanMarks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WREN_REQUIRE_STORE(); }
    void marksAreGivenOnce();
    void upgradedBaseSendsNothingOld();
    void copyKeepsTheMarks();
};

void TestWcsrvScanMarks::marksAreGivenOnce() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    QVERIFY(AddConf(s, 1) && AddConf(s, 2));
    const int32_t a = Post(s, 1, "A", "B", "one").Id, c = Post(s, 1, "A", "B", "two").Id,
                  d = Post(s, 1, "A", "B", "three").Id, other = Post(s, 2, "A", "B", "elsewhere").Id;
    QCOMPARE(Waiting(s, 1), (std::vector<int32_t>{a, c, d}));
    QCOMPARE(Waiting(s, 1, c, 1), (std::vector<int32_t>{c}));

    QVERIFY(s.SetScanMark(a, Sent("pkt1", 100, "2:5020/1.7 00000064")));
    QVERIFY(!s.SetScanMark(a, Sent("pkt2", 101, "2:5020/1.7 00000065")));
    QCOMPARE(s.GetLastError(), uint32_t(WC_FILE_EXISTS));
    TScanMark imported;
    imported.Kind = ScanMarkImported;
    imported.MsgId = "1:2/3 abcdef01";
    QVERIFY(s.SetScanMark(c, imported));
    QCOMPARE(Waiting(s, 1), std::vector<int32_t>{d});

    TScanMark read;
    QVERIFY(s.GetScanMark(a, read));
    QCOMPARE(read.Packet, std::string("pkt1"));
    QCOMPARE(read.Serial, int64_t(100));
    QVERIFY(!s.GetScanMark(d, read));
    QCOMPARE(s.GetLastError(), uint32_t(WC_NOT_FOUND));
    QCOMPARE(s.CountPacketMessages("pkt1"), 1);
    QCOMPARE(s.CountPacketMessages("pkt2"), 0);
    QCOMPARE(s.GetHighestMsgIdSerial(), int64_t(100));

    // A MSGID is found in its own conference only.
    QCOMPARE(s.FindMessageByMsgId(1, "1:2/3 abcdef01"), c);
    QCOMPARE(s.FindMessageByMsgId(2, "1:2/3 abcdef01"), 0);
    QCOMPARE(s.FindMessageByMsgId(1, "2:5020/1.7 00000064"), a);
    QCOMPARE(s.FindMessageByMsgId(1, ""), 0);

    QVERIFY(s.MarkWaitingMessages(ScanMarkOlder));
    QVERIFY(Waiting(s, 1).empty() && Waiting(s, 2).empty());
    QVERIFY(s.GetScanMark(other, read));
    QCOMPARE(read.Kind, ScanMarkOlder);
    TScanMark bad;
    bad.Kind = 7;
    QVERIFY(!s.SetScanMark(Post(s, 1, "A", "B", "four").Id, bad));
    QCOMPARE(s.GetLastError(), uint32_t(WC_INVALID_PARAMETER));
}

// A base made before the marks (version 3): what it holds was never meant
// to go out; what is written after the upgrade waits.
void TestWcsrvScanMarks::upgradedBaseSendsNothingOld() {
    TempBase b;
    QVERIFY(b.server);
    QVERIFY(AddConf(*b.server, 1));
    const int32_t old = Post(*b.server, 1, "A", "B", "old").Id;
    b.server.reset();
    std::string error;
    if (wren::test::OnPostgres()) {
        QVERIFY2(wren::test::RunSql(b.path, "DROP TABLE scan_marks, scan_identity; UPDATE meta SET value = '3' WHERE key = 'schema_version'",
                                    &error),
                 error.c_str());
    } else {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(b.path.c_str(), &db), SQLITE_OK);
        const int rc = sqlite3_exec(db, "DROP TABLE scan_marks; DROP TABLE scan_identity; UPDATE meta SET value = 3 WHERE key = 'schema_version'",
                                    nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QCOMPARE(rc, SQLITE_OK);
    }
    b.server = b.connect();
    QVERIFY(b.server);
    Server& s = *b.server;
    TScanMark mark;
    QVERIFY(s.GetScanMark(old, mark));
    QCOMPARE(mark.Kind, ScanMarkOlder);
    const int32_t fresh = Post(s, 1, "A", "B", "new").Id;
    QCOMPARE(Waiting(s, 1), std::vector<int32_t>{fresh});
    const std::string identity = s.GetScanIdentity();
    QVERIFY(QRegularExpression("^[0-9a-f]{16}$").match(QString::fromStdString(identity)).hasMatch());
    QCOMPARE(b.connect()->GetScanIdentity(), identity);
}

void TestWcsrvScanMarks::copyKeepsTheMarks() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    QVERIFY(AddConf(s, 1));
    const int32_t sent = Post(s, 1, "A", "B", "sent").Id, waits = Post(s, 1, "A", "B", "waits").Id;
    QVERIFY(s.SetScanMark(sent, Sent("p", 7, "2:5020/1 00000007")));
    const std::string copy = wren::test::NewBaseName(b.dir.path().toStdString(), "copy.wcdb");
    BaseCounts counts;
    std::string error;
    QVERIFY2(CopyBase(b.path, copy, counts, error), error.c_str());
    auto c = WildcatServerConnect(copy.c_str());
    QVERIFY(c);
    QCOMPARE(Waiting(*c, 1), std::vector<int32_t>{waits});
    TScanMark mark;
    QVERIFY(c->GetScanMark(sent, mark));
    QCOMPARE(mark.MsgId, std::string("2:5020/1 00000007"));
    QCOMPARE(c->GetHighestMsgIdSerial(), int64_t(7));
    // A copy is a base of its own: its exports name their files apart.
    QVERIFY(c->GetScanIdentity() != s.GetScanIdentity());
    // The comparison of two bases sees a mark that differs.
    QVERIFY(c->SetScanMark(waits, Sent("q", 8, "2:5020/1 00000008")));
    c.reset();
    QVERIFY(!CompareBases(b.path, copy, counts, error));
    QVERIFY2(error.find("scan-out marks") != std::string::npos, error.c_str());
    wren::test::DropBaseName(copy);
}

QTEST_GUILESS_MAIN(TestWcsrvScanMarks)
#include "tst_wcsrv_scanmarks.moc"
