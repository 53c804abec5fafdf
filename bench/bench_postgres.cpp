// The server library on PostgreSQL, against a server named by WREN_TEST_PG
// (scripts/with-postgres.sh starts a throwaway one and sets it). Each part
// makes a schema of its own in that database and drops it again.
//
// Run:  bash scripts/with-postgres.sh build/bench/bench_postgres listing [messages]
//       bash scripts/with-postgres.sh build/bench/bench_postgres post [messages] [processes]
//
// listing: builds one conference of 100,000 messages (or the number given)
//   on the server in one Batch, then times in the same run, best of three:
//   (a) one SELECT of the same rows over a connection of its own to the same
//       server (the store's own query with no limit, each row decoded into a
//       header), as bench_search reads the file with a raw connection;
//   (b) the client's listing: one vbMessageSearch plus GetMsgNumberFromId
//       per message.
// post: 10,000 messages (or the number given) posted into one conference by
//   4 processes at once (or the number given), each message its own
//   transaction, on a file base and on the server; checks that every message
//   is there once with numbers 1..N, and gives messages per second side by side.
#include "bench/benchbase.h"
#include "bench/pgschema.h"
#include "wcsrv/pg_conn.h"
#include "wcsrv/store.h"
#include "wcsrv/wcsrv.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

using bench::Schema;
using bench::Server;

int Listing(int count) {
    Schema schema("listing");
    if (!schema.ok()) return 1;
    const std::string base = schema.base();
    const auto b0 = Clock::now();
    if (!bench::BuildBase(base, count)) return 1;
    std::printf("built %d messages on the server (with texts, one Batch) in %.2f s\n", count,
                Seconds(b0, Clock::now()));

    auto server = wcsrv::WildcatServerConnect(base.c_str());
    std::string error;
    auto raw = wcsrv::OpenStore(base, &error);
    if (!server || !raw) {
        std::fprintf(stderr, "cannot open the base: %s\n", error.c_str());
        return 1;
    }
    std::vector<wcsrv::MessageRow> found;
    const bool same = bench::CompareWithListing(*server, count, "<= 2", [&](long& rows, long& sum) {
        const auto r0 = Clock::now();
        rows = sum = 0;
        if (!raw->findMessages(1, 0, 0, "", std::size_t(1) << 40, found)) return 0.0;
        for (const wcsrv::MessageRow& r : found) {
            ++rows;
            sum += r.header.Id + r.number + r.header.MsgSize + r.header.From.Name.data[0];
        }
        const double seconds = Seconds(r0, Clock::now());
        found.clear();
        return seconds;
    });
    return same ? 0 : 1;
}

// Posts `count` messages into conference 1 of base from `processes`
// processes at once; messages per second, or a negative number on failure.
double PostAtOnce(const std::string& base, int count, int processes) {
    std::string error;
    if (!wcsrv::Server::CreateBase(base, "Sysop", "Bench BBS", 437, &error)) {
        std::fprintf(stderr, "CreateBase: %s\n", error.c_str());
        return -1;
    }
    {
        auto server = wcsrv::WildcatServerConnect(base.c_str());
        wcsrv::TConfDesc d;
        d.Number = 1;
        if (!server || !server->AddConference(d)) return -1;
    }  // no connection is open across the fork
    const auto t0 = Clock::now();
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t pid = fork();
        if (pid < 0) return -1;
        if (pid == 0) {
            auto server = wcsrv::WildcatServerConnect(base.c_str());
            int ok = server ? 0 : 1;
            const int mine = count / processes + (p < count % processes ? 1 : 0);
            for (int i = 0; i < mine && ok == 0; ++i) {
                wcsrv::TMsgHeader h;
                h.Conference = 1;
                h.From.Name.set(bench::kNames[p % 8]);
                h.To.Name.set("All");
                h.Subject.set("Posted by process " + std::to_string(p) + ", message " + std::to_string(i));
                if (!server->vbAddMessage(h, bench::MakeText(i))) ok = 1;
            }
            server.reset();
            _exit(ok);
        }
        children.push_back(pid);
    }
    bool allOk = true;
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        allOk = allOk && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    const double seconds = Seconds(t0, Clock::now());
    // Every message once, numbers 1..count.
    auto server = wcsrv::WildcatServerConnect(base.c_str());
    std::set<int32_t> ids, numbers;
    wcsrv::TMsgHeader h;
    for (int32_t id = 0; server && server->vbMessageSearch(1, id, 5, "", h); id = h.Id + 1) {
        ids.insert(h.Id);
        numbers.insert(server->GetMsgNumberFromId(1, h.Id));
    }
    const bool complete = int(ids.size()) == count && int(numbers.size()) == count && *numbers.begin() == 1 &&
                          *numbers.rbegin() == count;
    if (!allOk || !complete) {
        std::fprintf(stderr, "%s: %zu messages stored of %d%s\n", wcsrv::DisplayBaseName(base).c_str(), ids.size(),
                     count, allOk ? "" : ", a process failed");
        return -1;
    }
    return count / seconds;
}

int Post(int count, int processes) {
    char tmpl[] = "/tmp/bench_postgres.XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string file = std::string(tmpl) + "/post.wcdb";
    const double onFile = PostAtOnce(file, count, processes);
    wcsrv::Server::RemoveBase(file);
    ::rmdir(tmpl);
    Schema schema("post");
    if (!schema.ok()) return 1;
    const double onServer = PostAtOnce(schema.base(), count, processes);
    if (onFile < 0 || onServer < 0) return 1;
    std::printf("%d messages from %d processes at once, all stored, numbers 1..%d:\n"
                "  file base:  %.0f messages/s\n  PostgreSQL: %.0f messages/s\n",
                count, processes, count, onFile, onServer);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (Server().empty()) {
        std::fprintf(stderr, "WREN_TEST_PG names no server (run under scripts/with-postgres.sh)\n");
        return 2;
    }
    if (mode == "listing") return Listing(argc > 2 ? std::max(1, std::atoi(argv[2])) : 100000);
    if (mode == "post")
        return Post(argc > 2 ? std::max(1, std::atoi(argv[2])) : 10000, argc > 3 ? std::max(1, std::atoi(argv[3])) : 4);
    std::fprintf(stderr, "usage: %s listing [messages] | post [messages] [processes]\n", argv[0]);
    return 2;
}
