// The bases of the scale benchmark, built once per size into a cache folder
// and reused while they are there:
//   list base    one conference (1) of N messages with demo texts (paragraphs
//                of wcadmin demo's words, so "modem" is a common word), a
//                signature and a rare made-up word each; the listing, sorts
//                and text search run on it;
//   counts base  200 conferences of N / 200 short messages, one in eight to
//                the sysop, and a reader whose pointers stand part-way; the
//                counts and the start-up run on it.
// A PostgreSQL base is restored from a dump in the cache folder (made the
// first time from a copy of the file base), into a schema of its own on the
// server WREN_TEST_PG names.
#pragma once

#include "bench/pgschema.h"
#include "wcsrv/admin/demotext.h"
#include "wcsrv/basecopy.h"
#include "wcsrv/pg_conn.h"
#include "wcsrv/wcsrv.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace bench {

inline constexpr int kCountsConferences = 200;
inline constexpr const char* kReader = "Part Way";

inline bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

inline double SecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A made-up word for number n: letters only, distinct for distinct n.
inline std::string MadeUpWord(uint32_t n) {
    std::string w = "zq";
    do {
        w += static_cast<char>('a' + n % 26);
        n /= 26;
    } while (n);
    return w;
}

inline bool BuildListBase(const std::string& path, int count) {
    std::string error;
    if (!wcsrv::Server::CreateBase(path, "Sysop", "Bench BBS", 437, &error, true)) {
        std::fprintf(stderr, "CreateBase: %s\n", error.c_str());
        return false;
    }
    auto server = wcsrv::WildcatServerConnect(path.c_str());
    wcsrv::TConfDesc d;
    d.Number = 1;
    d.Name.set("General");
    if (!server || !server->AddConference(d)) return false;
    wcsrv::admin::DemoTextBank bank(437);
    wcsrv::admin::DemoRandom r(12345);
    wcsrv::Server::Batch batch(*server);
    wcsrv::TMsgHeader h;
    h.Conference = 1;
    std::string text;
    // A message a minute, ending now.
    uint64_t when = wcsrv::FileTimeNow() - uint64_t(count) * 60ull * 10'000'000ull;
    for (int i = 0; i < count; ++i) {
        const auto& from = bank.people()[std::size_t(i) % bank.people().size()];
        const auto& to = bank.people()[std::size_t(i / 3 + 7) % bank.people().size()];
        h.From.Name.set(from.name);
        h.To.Name.set(i % 10 == 0 ? std::string("All") : to.name);
        h.Subject.set(bank.subject(r));
        h.MsgTime = when += 60ull * 10'000'000ull;
        text = "Hello,\n\n";
        for (int p = r.between(1, 4); p > 0; --p) {
            bank.paragraph(r, text);
            text += "\n\n";
        }
        text += "About " + MadeUpWord(r.below(r.below(20000) + 1)) + ".\n\n";
        bank.signature(r, text);
        if (!server->vbAddMessage(h, text)) {
            std::fprintf(stderr, "post %d failed: %u\n", i, server->GetLastError());
            return false;
        }
    }
    return batch.commit();
}

inline bool BuildCountsBase(const std::string& path, int count) {
    std::string error;
    if (!wcsrv::Server::CreateBase(path, "Sysop", "Bench BBS", 437, &error, true)) {
        std::fprintf(stderr, "CreateBase: %s\n", error.c_str());
        return false;
    }
    auto server = wcsrv::WildcatServerConnect(path.c_str());
    if (!server) return false;
    static const char* const names[] = {"John Smith", "Jane Doe", "Bob Jones", "Alice Walker",
                                        "Sysop",      "All",      "Mike Brown", "Sue Green"};
    wcsrv::Server::Batch batch(*server);
    for (int c = 1; c <= kCountsConferences; ++c) {
        wcsrv::TConfDesc d;
        d.Number = c;
        d.Name.set("Conference " + std::to_string(c));
        if (!server->AddConference(d)) return false;
    }
    wcsrv::TUser reader;
    reader.Name.set(kReader);
    if (!server->AddUser(reader, "")) return false;
    wcsrv::TMsgHeader h;
    for (int i = 0; i < count; ++i) {
        h.Conference = i % kCountsConferences + 1;
        h.From.Name.set(names[i % 8]);
        h.To.Name.set(names[(i / 8) % 8]);
        h.Subject.set("Subject of message " + std::to_string(i));
        h.MsgTime = 0;
        if (!server->vbAddMessage(h, "Hello\r\n")) {
            std::fprintf(stderr, "post %d failed: %u\n", i, server->GetLastError());
            return false;
        }
    }
    // The reader's pointers part-way into each conference; the sysop scans them all.
    wcsrv::TUser sysop;
    if (!server->vbGetUserByName("Sysop", sysop)) return false;
    const int perConference = std::max(1, count / kCountsConferences);
    for (int c = 1; c <= kCountsConferences; ++c) {
        const int32_t at = server->GetMsgIdFromNumber(c, 1 + (c * 7919) % perConference);
        if (!server->SetUserLastRead(reader.Id, c, at) || !server->SetUserConfFlags(sysop.Id, c, 3)) return false;
    }
    return batch.commit();
}

// The cached file base of a kind and size, built when missing (under a
// temporary name, so an interrupted build leaves nothing to reuse).
inline std::string FileBase(const std::string& cache, const char* kind, int count) {
    const std::string path = cache + "/scale-" + kind + "-" + std::to_string(count) + ".wcdb";
    if (Exists(path)) return path;
    std::filesystem::create_directories(cache);
    const std::string building = path + ".building";
    wcsrv::Server::RemoveBase(building);
    std::printf("building the %s base of %d messages (once; kept in %s)...\n", kind, count, cache.c_str());
    std::fflush(stdout);
    const auto t0 = std::chrono::steady_clock::now();
    const bool built = std::string(kind) == "list" ? BuildListBase(building, count) : BuildCountsBase(building, count);
    if (!built || std::rename(building.c_str(), path.c_str()) != 0) {
        wcsrv::Server::RemoveBase(building);
        return {};
    }
    std::printf("  built in %.0f s\n", SecondsSince(t0));
    return path;
}

inline std::string PgTool(const char* name) {
    for (const auto& dir : std::filesystem::directory_iterator("/usr/lib/postgresql")) {
        const std::string tool = dir.path().string() + "/bin/" + name;
        if (Exists(tool)) return tool;
    }
    return name;
}

inline int Run(const std::string& command) { return std::system(command.c_str()); }

// The base on the PostgreSQL server: a schema restored from the cached dump,
// or copied from the file base the first time and then dumped.
inline std::string PgBase(const std::string& cache, const std::string& fileBase, const char* kind, int count) {
    const std::string schema = std::string("bench_scale_") + kind + "_" + std::to_string(count);
    const std::string base = Server() + " options='-csearch_path=" + schema + "'";
    const std::string dump = cache + "/pg-scale-" + kind + "-" + std::to_string(count) + ".dump";
    wcsrv::pg::Connection c(Server());
    // The dump makes its schema itself.
    const std::string create = Exists(dump) ? "" : "; CREATE SCHEMA " + schema;
    if (!c.script("DROP SCHEMA IF EXISTS " + schema + " CASCADE" + create).ok()) {
        std::fprintf(stderr, "cannot make a schema: %s\n", c.error().c_str());
        return {};
    }
    const auto t0 = std::chrono::steady_clock::now();
    if (Exists(dump)) {
        if (Run(PgTool("pg_restore") + " -j 2 -d '" + Server() + "' '" + dump + "'") != 0) return {};
        // A restore leaves no statistics; a base in use has them.
        if (!c.script("ANALYZE").ok()) {
            std::fprintf(stderr, "cannot analyse the restored base: %s\n", c.error().c_str());
            return {};
        }
    } else {
        std::printf("copying the %s base of %d messages to PostgreSQL (once; the dump is kept in %s)...\n", kind,
                    count, cache.c_str());
        std::fflush(stdout);
        wcsrv::BaseCounts counts;
        std::string error;
        if (!wcsrv::CopyBase(fileBase, base, counts, error)) {
            std::fprintf(stderr, "copy to PostgreSQL: %s\n", error.c_str());
            return {};
        }
        if (Run(PgTool("pg_dump") + " -Fc -n " + schema + " -f '" + dump + ".part' '" + Server() + "'") != 0 ||
            std::rename((dump + ".part").c_str(), dump.c_str()) != 0)
            return {};
    }
    // As autovacuum leaves a base soon after a bulk load: statistics made,
    // pages marked all-visible.
    wcsrv::pg::Connection b(base);
    if (!b.script("VACUUM ANALYZE").ok()) {
        std::fprintf(stderr, "VACUUM: %s\n", b.error().c_str());
        return {};
    }
    std::printf("  %s base of %d messages ready on PostgreSQL in %.0f s\n", kind, count, SecondsSince(t0));
    return base;
}

}  // namespace bench
