// wcadmin reindex: building the text index of an upgraded base in committed
// slices, surviving an interrupt and resuming.
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include "basehelpers.h"
#include "runwcadmin.h"
#include "tests/support/testbases.h"
#include "wcsrv/store.h"

using namespace wcadmintest;

namespace {

// The ids the text search finds for query in conference 1, newest first; the
// error number, negated, when it fails.
std::vector<int32_t> Hits(wcsrv::Server& s, const std::string& query) {
    std::vector<wcsrv::TMsgHeader> hits;
    if (!s.TextSearch({1}, query, {}, 100000, hits)) return {-static_cast<int32_t>(s.GetLastError())};
    std::vector<int32_t> ids;
    for (const auto& h : hits) ids.push_back(h.Id);
    return ids;
}

}  // namespace

class TestReindex : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WREN_REQUIRE_STORE(); }
    void init();
    void cleanup();
    void buildsAnIncompleteIndexAndRebuildsAComplete();
    void interruptedRunLeavesAUsableBaseAndResumes_data();
    void interruptedRunLeavesAUsableBaseAndResumes();

private:
    // A base of `count` messages, each with the word "common" and a word of
    // its own, whose index is emptied as an upgrade leaves it.
    void makeUnindexedBase(int count);
    wcsrv::Store::TextIndexProgress progress();

    QTemporaryDir dir_;
    int runs_ = 0;
    std::string base_;
    std::unique_ptr<wcsrv::Server> server_;
    std::vector<int32_t> ids_;
};

void TestReindex::init() {
    base_ = BaseName(dir_.filePath(QStringLiteral("reindex%1.wcdb").arg(++runs_)));
    ids_.clear();
}

void TestReindex::cleanup() {
    server_.reset();
    wren::test::DropBaseName(base_);
}

void TestReindex::makeUnindexedBase(int count) {
    QVERIFY(wcsrv::Server::CreateBase(base_, "SYSOP", "Test BBS", 437));
    server_ = wcsrv::WildcatServerConnect(base_.c_str());
    wcsrv::TConfDesc d;
    d.Number = 1;
    QVERIFY(server_ && server_->AddConference(d));
    wcsrv::Server::Batch batch(*server_);
    wcsrv::TMsgHeader h;
    h.Conference = 1;
    for (int i = 0; i < count; ++i) {
        h.MsgTime = 0;
        QVERIFY(server_->vbAddMessage(h, "common text, own word w" + std::to_string(i)));
        ids_.push_back(h.Id);
    }
    QVERIFY(batch.commit());
    std::string error;
    auto store = wcsrv::OpenStore(base_, &error);
    QVERIFY2(store && store->resetTextIndex(), error.c_str());
    QCOMPARE(Hits(*server_, "common"), std::vector<int32_t>{-static_cast<int32_t>(wcsrv::WC_INDEX_INCOMPLETE)});
}

wcsrv::Store::TextIndexProgress TestReindex::progress() {
    std::string error;
    auto store = wcsrv::OpenStore(base_, &error);
    wcsrv::Store::TextIndexProgress p;
    if (!store || !store->readTextIndexProgress(p)) qWarning("cannot read the progress: %s", error.c_str());
    return p;
}

void TestReindex::buildsAnIncompleteIndexAndRebuildsAComplete() {
    makeUnindexedBase(30);
    if (QTest::currentTestFailed()) return;
    const std::vector<int32_t> newestFirst(ids_.rbegin(), ids_.rend());
    const QStringList args{"--base", QString::fromStdString(base_), "reindex", "--slice", "7"};
    Result r = Run(args);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains("resuming") && r.out.contains("complete (30 messages indexed)"), qPrintable(r.out));
    QCOMPARE(Hits(*server_, "common"), newestFirst);
    QCOMPARE(Hits(*server_, "w17"), std::vector<int32_t>{ids_[17]});

    // Complete already: built again from nothing, with the same result.
    r = Run(args);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains("building") && r.out.contains("complete (30 messages indexed)"), qPrintable(r.out));
    QCOMPARE(Hits(*server_, "common"), newestFirst);

    QCOMPARE(Run({"--base", QString::fromStdString(base_), "reindex", "--slice", "0"}).exitCode, 2);
}

void TestReindex::interruptedRunLeavesAUsableBaseAndResumes_data() {
    QTest::addColumn<int>("signal");
    QTest::newRow("interrupt") << SIGINT;
    QTest::newRow("kill") << SIGKILL;
}

void TestReindex::interruptedRunLeavesAUsableBaseAndResumes() {
    QFETCH(int, signal);
    constexpr int kCount = 4000;
    makeUnindexedBase(kCount);
    if (QTest::currentTestFailed()) return;
    QProcess p;
    p.start(QStringLiteral(WCADMIN_PATH), {"--base", QString::fromStdString(base_), "reindex", "--slice", "1"});
    QVERIFY(p.waitForStarted());
    // Stopped after its first committed slice, in the middle of a later one.
    QString out;
    while (!out.contains("indexed ") && p.state() == QProcess::Running) {
        p.waitForReadyRead(10000);
        out += QString::fromUtf8(p.readAllStandardOutput());
    }
    ::kill(static_cast<pid_t>(p.processId()), signal);
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitStatus() == QProcess::CrashExit, "reindex finished before it could be interrupted");

    const wcsrv::Store::TextIndexProgress stopped = progress();
    QVERIFY(stopped.done >= ids_.front() && stopped.done < stopped.upTo);
    // The base works meanwhile: posts go in, the search says why it cannot answer.
    wcsrv::TMsgHeader h;
    h.Conference = 1;
    QVERIFY(server_->vbAddMessage(h, "common text posted meanwhile"));
    QCOMPARE(Hits(*server_, "common"), std::vector<int32_t>{-static_cast<int32_t>(wcsrv::WC_INDEX_INCOMPLETE)});

    const Result r = Run({"--base", QString::fromStdString(base_), "reindex"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains("resuming the text index after message id " + QString::number(stopped.done) + " of"), qPrintable(r.out));
    const std::vector<int32_t> all = Hits(*server_, "common");
    QCOMPARE(all.size(), std::size_t(kCount + 1));
    QCOMPARE(all.front(), h.Id);
    QCOMPARE(all.back(), ids_.front());
    // Every message once, the one being indexed when it stopped too.
    for (int i : {0, static_cast<int>(stopped.done + 1 - ids_.front()), kCount - 1})
        QCOMPARE(Hits(*server_, "w" + std::to_string(i)), std::vector<int32_t>{ids_[static_cast<std::size_t>(i)]});
}

QTEST_GUILESS_MAIN(TestReindex)
#include "tst_reindex.moc"
