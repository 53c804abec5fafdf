// Benchmark of WrenMSG's main window, on bases it builds in a temporary folder:
//   1. start-up: the main window's load (configuration, settings, groups, tree)
//      until it is shown, on the default demo base, and on a copy of it on
//      the PostgreSQL server WREN_TEST_PG names, when one is given;
//   2. listing a conference of 100,000 messages in the main window (a node
//      click: one server search per message), with the resident memory after;
//   3. the "Inbox (All Mail)" scan over 200 conferences of 500 messages.
//
// Run:  bash scripts/build.sh && QT_QPA_PLATFORM=offscreen build/bench/bench_client
//       (QT_QPA_PLATFORM=offscreen bash scripts/with-postgres.sh build/bench/bench_client for PostgreSQL too)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

#include "client/browser/messagelistmodel.h"
#include "client/browser/wrenmessage.h"
#include "wcsrv/admin/demobase.h"
#include "wcsrv/basecopy.h"
#include "wcsrv/pg_conn.h"
#include "wcsrv/wcsrv.h"

namespace {

long residentKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}

// One conference (0) of big messages for the listing, then scanCount
// conferences of perConf messages, half of them to the sysop, for the scan.
bool buildBase(const std::string& path, int big, int scanCount, int perConf)
{
    if (!wcsrv::Server::CreateBase(path, "SYSOP", "Bench BBS", 437))
        return false;
    auto server = wcsrv::WildcatServerConnect(path.c_str());
    if (!server)
        return false;
    wcsrv::TUser sysop;
    sysop.Name.set("SYSOP");
    if (!server->AddUser(sysop, ""))
        return false;
    wcsrv::Server::Batch batch(*server);
    for (int c = 0; c <= scanCount; ++c) {
        wcsrv::TConfDesc d;
        d.Number = c;
        d.Name.set(c == 0 ? std::string("Big Conference") : "Conference " + std::to_string(c));
        if (!server->AddConference(d))
            return false;
        if (c > 0)
            server->SetUserConfFlags(sysop.Id, c, 3);
    }
    const std::string text = "A message of the benchmark base.\nIt has two lines.\n";
    uint64_t when = wcsrv::FileTimeNow() - 100ull * 24 * 3600 * 10'000'000;
    auto post = [&](int conf, int i) {
        wcsrv::TMsgHeader h;
        h.Conference = conf;
        h.From.Name.set("USER " + std::to_string(i % 50));
        h.To.Name.set(i % 2 ? std::string("SYSOP") : "USER " + std::to_string(i % 37));
        h.Subject.set("Subject number " + std::to_string(i));
        h.MsgTime = when += 10'000'000;
        return server->vbAddMessage(h, text);
    };
    for (int i = 0; i < big; ++i)
        if (!post(0, i))
            return false;
    // Round robin, so message ids and numbers differ as in a real base.
    for (int i = 0; i < perConf; ++i)
        for (int c = 1; c <= scanCount; ++c)
            if (!post(c, i))
                return false;
    return batch.commit();
}

}  // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir dir;
    qputenv("WRENMSG_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
    qputenv("WRENMSG_SETTINGS", dir.filePath(QStringLiteral("WrenMSG.conf")).toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("WrenMSG"));

    const std::string demoPath = dir.filePath(QStringLiteral("demo.wcdb")).toStdString();
    const std::string benchPath = dir.filePath(QStringLiteral("bench.wcdb")).toStdString();
    wcsrv::admin::DemoSummary summary;
    std::string error;
    QElapsedTimer t;
    t.start();
    if (!wcsrv::admin::CreateDemoBase(demoPath, {}, summary, error)) {
        std::fprintf(stderr, "demo base: %s\n", error.c_str());
        return 1;
    }
    std::printf("demo base (%d messages) built in %.2f s\n", summary.messages, t.elapsed() / 1000.0);
    t.restart();
    const int big = 100'000, scanCount = 200, perConf = 500;
    if (!buildBase(benchPath, big, scanCount, perConf)) {
        std::fprintf(stderr, "could not build the benchmark base\n");
        return 1;
    }
    std::printf("benchmark base (%d + %d x %d messages) built in %.2f s\n", big, scanCount, perConf,
                t.elapsed() / 1000.0);

    // 1. Start-up to the main window shown, on the demo base (connecting included).
    auto startUp = [&](const std::string& base, const char* where) {
        wren::StartupState startup;
        t.restart();
        auto server = wcsrv::WildcatServerConnect(base.c_str());
        if (!server) {
            std::fprintf(stderr, "cannot open the demo base %s\n", where);
            return;
        }
        server->WildcatServerCreateContext();
        server->LoginSystem();
        wren::WrenMessage window(*server, startup);
        window.load();
        QApplication::processEvents();
        std::printf("start-up to main window shown, %s: %.0f ms (visible: %s, %d conferences)\n", where,
                    double(t.nsecsElapsed()) / 1e6, window.isVisible() ? "yes" : "no", window.state().ConfCount);
        window.close();
    };
    startUp(demoPath, "demo base file");
    if (const QByteArray pg = qgetenv("WREN_TEST_PG"); !pg.isEmpty()) {
        // A schema of the benchmark's own on the server, dropped again after.
        const std::string schema = "bench_client_" + std::to_string(QCoreApplication::applicationPid());
        wcsrv::pg::Connection admin(pg.toStdString());
        admin.script("DROP SCHEMA IF EXISTS " + schema + " CASCADE; CREATE SCHEMA " + schema);
        const std::string pgBase = pg.toStdString() + " options='-csearch_path=" + schema + "'";
        wcsrv::BaseCounts counts;
        t.restart();
        if (wcsrv::CopyBase(demoPath, pgBase, counts, error)) {
            std::printf("demo base copied to PostgreSQL and compared in %.2f s\n", t.elapsed() / 1000.0);
            startUp(pgBase, "demo base on PostgreSQL");
            startUp(pgBase, "demo base on PostgreSQL, again");
        } else {
            std::fprintf(stderr, "copy to PostgreSQL: %s\n", error.c_str());
        }
        admin.script("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
    }

    auto server = wcsrv::WildcatServerConnect(benchPath.c_str());
    wren::StartupState startup;
    wren::WrenMessage window(*server, startup);
    window.load();
    QApplication::processEvents();
    const long rssBefore = residentKb("VmRSS:");

    // 2. Listing the 100,000-message conference.
    for (int run = 0; run < 3; ++run) {
        window.state().CurrentConf.clear();
        window.selectNode(QStringLiteral("A0"));
        t.restart();
        window.nodeClick(window.node(QStringLiteral("A0")));
        QApplication::processEvents();
        std::printf("listing %d messages in the main window (run %d): %.0f ms\n", window.model()->rowCount(),
                    run + 1, double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("resident memory: %ld MB before the listing, %ld MB after (peak %ld MB)\n", rssBefore / 1024,
                residentKb("VmRSS:") / 1024, residentKb("VmHWM:") / 1024);

    // 3. The all-mail inbox scan over 200 conferences of 500 messages.
    for (int run = 0; run < 2; ++run) {
        window.state().CurrentConf.clear();
        window.selectNode(QStringLiteral("InboxAll"));
        t.restart();
        window.nodeClick(window.node(QStringLiteral("InboxAll")));
        std::printf("inbox scan over %d conferences of %d messages (run %d): %.0f ms, %d listed\n", scanCount,
                    perConf, run + 1, double(t.nsecsElapsed()) / 1e6, window.model()->rowCount());
    }
    window.close();
    return 0;
}
