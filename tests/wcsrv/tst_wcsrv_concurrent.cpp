// Two processes posting into one conference at once.
#include "wcsrv_testbase.h"

#include <QProcess>

#include <set>

using namespace wcsrv;

class TestWcsrvConcurrent : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WREN_REQUIRE_STORE(); }
    void twoProcessesPostAtOnce();
};

void TestWcsrvConcurrent::twoProcessesPostAtOnce() {
    TempBase b;
    QVERIFY(b.server);
    QVERIFY(AddConf(*b.server, 1));
    constexpr int kEach = 300;
    QProcess first, second;
    for (auto [p, tag] : {std::pair{&first, "first"}, std::pair{&second, "second"}})
        p->start(WCSRV_POST_WORKER, {QString::fromStdString(b.path), "1", QString::number(kEach), tag});
    for (QProcess* p : {&first, &second}) {
        QVERIFY(p->waitForFinished(120000));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                 p->readAllStandardError().constData());
    }

    Server& s = *b.server;
    std::set<int32_t> ids;
    std::set<int32_t> numbers;
    std::map<std::string, int> perTag;
    TMsgHeader h;
    for (int32_t id = 0; s.vbMessageSearch(1, id, 5, "", h); id = h.Id + 1) {
        ids.insert(h.Id);
        numbers.insert(s.GetMsgNumberFromId(1, h.Id));
        ++perTag[h.From.Name.str()];
        std::string text;
        QVERIFY(s.vbGetText(MessageTextPath(1, h.Id), text));
        QCOMPARE(text, "Text of " + h.Subject.str());
    }
    QCOMPARE(int(ids.size()), 2 * kEach);
    QCOMPARE(int(numbers.size()), 2 * kEach);
    QCOMPARE(*numbers.begin(), 1);
    QCOMPARE(*numbers.rbegin(), 2 * kEach);  // 1..2N with no gaps
    QCOMPARE(perTag["first"], kEach);
    QCOMPARE(perTag["second"], kEach);
}

QTEST_GUILESS_MAIN(TestWcsrvConcurrent)
#include "tst_wcsrv_concurrent.moc"
