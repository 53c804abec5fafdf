// New-message counts of every conference for one user (GetNewMessageCounts),
// on a file base and on PostgreSQL.
//
// Run:  cmake --build build --target bench_counts
//       bash scripts/with-postgres.sh build/bench/bench_counts [conferences] [messages per conference]
// (without with-postgres.sh, WREN_TEST_PG is unset and only the file base runs)
//
// Builds a base of 200 conferences of 5,000 messages each (or the numbers
// given), posted in turn across the conferences as a real base fills up, in
// one Batch, then times the counts, best and median of 7 calls, for:
//   nothing read  a user with no pointers: every message counts (the worst case);
//   part-way      a user whose pointer in each conference is somewhere in it,
//                 spread evenly: about half of the messages count;
//   all read      a user whose pointers are at the end of every conference.
// Each is timed with the to-me totals for "Sysop", who gets one message in
// eight of the whole base (125,000: a heavy case), and without a name (the
// conference counts alone). On PostgreSQL all of it runs again after VACUUM
// ANALYZE, the state autovacuum brings a base to soon after a bulk load.
// Goal: under 50 ms for 200 x 5,000 on both stores.
#include "bench/benchbase.h"
#include "wcsrv/pg_conn.h"
#include "wcsrv/wcsrv.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

bool Build(const std::string& name, int conferences, int perConference) {
    std::string error;
    if (!wcsrv::Server::CreateBase(name, "Sysop", "Bench BBS", 437, &error, true)) {
        std::fprintf(stderr, "CreateBase: %s\n", error.c_str());
        return false;
    }
    auto server = wcsrv::WildcatServerConnect(name.c_str());
    if (!server) return false;
    wcsrv::Server::Batch batch(*server);
    for (int c = 1; c <= conferences; ++c) {
        wcsrv::TConfDesc d;
        d.Number = c;
        d.Name.set("Conference " + std::to_string(c));
        if (!server->AddConference(d)) return false;
    }
    for (const char* reader : {"Part Way", "All Read"}) {
        wcsrv::TUser u;
        u.Name.set(reader);
        if (!server->AddUser(u, "")) return false;
    }
    // Short texts: the counts never read them, and the base builds faster.
    wcsrv::TMsgHeader h;
    for (int i = 0; i < conferences * perConference; ++i) {
        h.Conference = i % conferences + 1;
        h.From.Name.set(bench::kNames[i % 8]);
        h.To.Name.set(bench::kNames[(i / 8) % 8]);
        h.Subject.set("Subject of message " + std::to_string(i));
        h.MsgTime = 0;
        if (!server->vbAddMessage(h, "Hello\r\n")) {
            std::fprintf(stderr, "post %d failed: %u\n", i, server->GetLastError());
            return false;
        }
    }
    // Pointers: part-way at an evenly spread message of each conference.
    wcsrv::TUser partWay, allRead;
    if (!server->vbGetUserByName("Part Way", partWay) || !server->vbGetUserByName("All Read", allRead)) return false;
    for (int c = 1; c <= conferences; ++c) {
        const int32_t at = server->GetMsgIdFromNumber(c, 1 + (c * 7919) % perConference);
        const int32_t last = server->GetMsgIdFromNumber(c, perConference);
        if (!server->SetUserLastRead(partWay.Id, c, at) || !server->SetUserLastRead(allRead.Id, c, last)) return false;
    }
    return batch.commit();
}

// Times the counts for one user; prints best and median and the totals.
bool Time(wcsrv::Server& server, const char* what, const char* user, const char* name, double& best) {
    wcsrv::TUser u;
    uint32_t id = 0;  // no such user: no pointers
    if (*user && server.vbGetUserByName(user, u)) id = u.Id;
    std::vector<double> runs;
    std::vector<wcsrv::TConfNewCounts> counts;
    long fresh = 0, toMe = 0, newToMe = 0;
    for (int run = 0; run < 7; ++run) {
        const auto t0 = Clock::now();
        if (!server.GetNewMessageCounts(id, name, counts)) {
            std::fprintf(stderr, "GetNewMessageCounts failed: %u\n", server.GetLastError());
            return false;
        }
        runs.push_back(Seconds(t0, Clock::now()) * 1e3);
    }
    for (const auto& c : counts) {
        fresh += c.New;
        toMe += c.ToMe;
        newToMe += c.NewToMe;
    }
    std::sort(runs.begin(), runs.end());
    best = runs.front();
    std::printf("  %-13s %-8s best %6.1f ms, median %6.1f ms  (%zu conferences, %ld new, %ld new to me, %ld to me)\n",
                what, *name ? name : "no name", runs.front(), runs[runs.size() / 2], counts.size(), fresh, newToMe, toMe);
    return true;
}

bool TimeAll(wcsrv::Server& server) {
    double slowest = 0;
    for (const char* name : {"Sysop", ""}) {
        double worst = 0, typical = 0, read = 0;
        if (!Time(server, "nothing read", "", name, worst) || !Time(server, "part-way", "Part Way", name, typical) ||
            !Time(server, "all read", "All Read", name, read))
            return false;
        slowest = std::max({slowest, worst, typical, read});
    }
    std::printf("  slowest best %.1f ms: %s (goal under 50 ms for 200 x 5,000)\n", slowest,
                slowest < 50 ? "met" : "MISSED");
    return true;
}

bool Measure(const std::string& name, const char* label, int conferences, int perConference,
             const std::string& vacuum = "") {
    const auto b0 = Clock::now();
    if (!Build(name, conferences, perConference)) return false;
    std::printf("%s: built %d x %d messages in %.1f s\n", label, conferences, perConference,
                Seconds(b0, Clock::now()));
    auto server = wcsrv::WildcatServerConnect(name.c_str());
    if (!server || !TimeAll(*server)) return false;
    if (vacuum.empty()) return true;
    wcsrv::pg::Connection c(vacuum);
    if (!c.script("VACUUM ANALYZE").ok()) {
        std::fprintf(stderr, "VACUUM: %s\n", c.error().c_str());
        return false;
    }
    std::printf("%s after VACUUM ANALYZE:\n", label);
    return TimeAll(*server);
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // progress shows when the output goes to a file
    const int conferences = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int perConference = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5000;
    bool ok = true;

    char tmpl[] = "/tmp/bench_counts.XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string file = std::string(tmpl) + "/counts.wcdb";
    ok = Measure(file, "file base", conferences, perConference) && ok;
    wcsrv::Server::RemoveBase(file);
    ::rmdir(tmpl);

    const char* pg = std::getenv("WREN_TEST_PG");
    if (!pg || !*pg) {
        std::printf("PostgreSQL: skipped (WREN_TEST_PG is unset; run under scripts/with-postgres.sh)\n");
        return ok ? 0 : 1;
    }
    const std::string schema = "bench_counts_" + std::to_string(::getpid());
    {
        wcsrv::pg::Connection c(pg);
        if (!c.script("DROP SCHEMA IF EXISTS " + schema + " CASCADE; CREATE SCHEMA " + schema).ok()) {
            std::fprintf(stderr, "cannot make a schema: %s\n", c.error().c_str());
            return 1;
        }
    }
    const std::string base = std::string(pg) + " options='-csearch_path=" + schema + "'";
    ok = Measure(base, "PostgreSQL", conferences, perConference, base) && ok;
    wcsrv::pg::Connection c(pg);
    c.script("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
    return ok ? 0 : 1;
}
