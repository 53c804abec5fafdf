// Several processes posting into one conference at once, each on its own
// connection, as clients on several machines do.
#include "wcsrv_testbase.h"

#include <QProcess>

#include <map>
#include <set>

using namespace wcsrv;

class TestWcsrvConcurrent : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WREN_REQUIRE_STORE(); }
    void processesPostAndReplyAtOnce();
};

// Every message stored once, numbers unique, without gaps and rising with
// the ids, the reply count exact, and every post a worker was told was
// stored is there.
void TestWcsrvConcurrent::processesPostAndReplyAtOnce() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    QVERIFY(AddConf(s, 1));
    const TMsgHeader root = Post(s, 1, "Sysop", "All", "Root", "Reply to this");
    QVERIFY(root.Id);
    constexpr int kWorkers = 4, kEach = 150;
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.push_back(std::make_unique<QProcess>());
        workers.back()->start(WCSRV_POST_WORKER, {QString::fromStdString(b.path), "1", QString::number(kEach),
                                                  "worker" + QString::number(w), QString::number(root.Id)});
    }
    std::set<int32_t> reported;
    for (auto& p : workers) {
        QVERIFY(p->waitForFinished(120000));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, p->readAllStandardError().constData());
        for (const QByteArray& line : p->readAllStandardOutput().split('\n'))
            if (!line.isEmpty()) QVERIFY(reported.insert(line.toInt()).second);
    }
    QCOMPARE(int(reported.size()), kWorkers * kEach);

    std::map<int32_t, int32_t> numberOf;  // by id
    std::map<std::string, int> perWorker;
    TMsgHeader h;
    for (int32_t id = 0; s.vbMessageSearch(1, id, 5, "", h); id = h.Id + 1) {
        QVERIFY(numberOf.emplace(h.Id, s.GetMsgNumberFromId(1, h.Id)).second);
        if (h.Id == root.Id) continue;
        ++perWorker[h.From.Name.str()];
        QVERIFY(reported.count(h.Id));
        std::string text;
        QVERIFY(s.vbGetText(MessageTextPath(1, h.Id), text));
        QCOMPARE(text, "Text of " + h.Subject.str());
    }
    QCOMPARE(int(numberOf.size()), kWorkers * kEach + 1);
    for (int w = 0; w < kWorkers; ++w) QCOMPARE(perWorker["worker" + std::to_string(w)], kEach);
    int32_t expected = 1;
    for (const auto& [id, number] : numberOf) QCOMPARE(number, expected++);  // 1..N in id order
    TMsgHeader counted;
    QVERIFY(s.vbGetMessageById(1, root.Id, counted));
    QCOMPARE(counted.ReplyCount, kWorkers * kEach);
}

QTEST_GUILESS_MAIN(TestWcsrvConcurrent)
#include "tst_wcsrv_concurrent.moc"
