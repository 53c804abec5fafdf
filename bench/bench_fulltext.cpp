// Searching message bodies through the text index, on a file base and, when
// a PostgreSQL server is given, on PostgreSQL.
//
// Run:  bash scripts/with-postgres.sh build/bench/bench_fulltext [messages]
//       build/bench/bench_fulltext [messages]          (the file base only)
//
// Builds one conference of 100,000 messages (or the number given) in one
// Batch: demo paragraphs (wcadmin demo's words, accented ones among them), a
// signature, and one word per message out of 20,000 made-up ones drawn
// unevenly, so that the index has a long tail of rare words as real texts
// do. Then, best of five each, the time of TextSearch for one common word, a
// rare word, a prefix and a phrase: their newest 1,000 hits (one call of the
// search window), and every hit fetched 1,000 at a time as the search window
// goes on until the hits run out; and the size
// of the base with its text index and without (file: the base vacuumed,
// then vacuumed again with the index dropped; PostgreSQL: the relations of
// the base's schema, vacuumed, with and without those of the index).
#include "bench/pgschema.h"
#include "wcsrv/admin/demotext.h"
#include "wcsrv/pg_conn.h"
#include "wcsrv/wcsrv.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A made-up word for number n: letters only, distinct for distinct n.
std::string MadeUpWord(uint32_t n) {
    std::string w = "zq";
    do {
        w += static_cast<char>('a' + n % 26);
        n /= 26;
    } while (n);
    return w;
}

bool Build(const std::string& name, int count) {
    std::string error;
    if (!wcsrv::Server::CreateBase(name, "Sysop", "Bench BBS", 437, &error)) {
        std::fprintf(stderr, "CreateBase: %s\n", error.c_str());
        return false;
    }
    auto server = wcsrv::WildcatServerConnect(name.c_str());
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
    const auto t0 = Clock::now();
    for (int i = 0; i < count; ++i) {
        h.From.Name.set(bank.people()[i % bank.people().size()].name);
        h.To.Name.set("All");
        h.Subject.set(bank.subject(r));
        h.MsgTime = 0;
        text = "Hello,\n\n";
        for (int p = r.between(1, 4); p > 0; --p) {
            bank.paragraph(r, text);
            text += "\n\n";
        }
        // Uneven: low numbers come up far more often than high ones.
        text += "About " + MadeUpWord(r.below(r.below(20000) + 1)) + ".\n\n";
        bank.signature(r, text);
        if (!server->vbAddMessage(h, text)) {
            std::fprintf(stderr, "post %d failed: %u\n", i, server->GetLastError());
            return false;
        }
    }
    if (!batch.commit()) return false;
    std::printf("  built %d messages (posts index their texts) in %.1f s\n", count, Seconds(t0, Clock::now()));
    return true;
}

// Hits the search window asks for in one call.
constexpr int32_t kWindowCall = 1000;

void TimeQueries(const std::string& name) {
    auto server = wcsrv::WildcatServerConnect(name.c_str());
    if (!server) return;
    struct Case {
        const char* what;
        const char* query;
    } cases[] = {
        {"one common word", "modem"},
        {"one rare word", "zqikh"},
        {"a prefix", "down*"},
        {"a phrase", "\"the modem\""},
    };
    std::printf("  %-18s %-14s %17s %24s\n", "", "", "newest 1,000", "every hit, 1,000 a call");
    for (const Case& c : cases) {
        double firstBest = 1e9, allBest = 1e9;
        std::size_t firstHits = 0, allHits = 0;
        bool failed = false;
        for (int run = 0; run < 5 && !failed; ++run) {
            std::vector<wcsrv::TMsgHeader> found;
            std::size_t total = 0;
            const auto t0 = Clock::now();
            for (wcsrv::TextSearchCursor after;; after = wcsrv::TextSearchCursor::After(found.back())) {
                if (!server->TextSearch({1}, c.query, after, kWindowCall, found)) {
                    std::printf("  %-18s failed: %s\n", c.what, wcsrv::ErrorText(server->GetLastError()).c_str());
                    failed = true;
                    break;
                }
                if (total == 0) {
                    firstBest = std::min(firstBest, Seconds(t0, Clock::now()));
                    firstHits = found.size();
                }
                total += found.size();
                if (found.size() < static_cast<std::size_t>(kWindowCall)) break;
            }
            allBest = std::min(allBest, Seconds(t0, Clock::now()));
            allHits = total;
        }
        if (!failed)
            std::printf("  %-18s %-14s %6zu hits %6.2f ms %8zu hits %8.2f ms\n", c.what, c.query, firstHits,
                        firstBest * 1000, allHits, allBest * 1000);
    }
}

int64_t FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// The size of a copy of the base after the SQL given, then VACUUM.
int64_t SqliteSizeAfter(const std::string& base, const std::string& sql) {
    const std::string copy = base + ".measure";
    std::filesystem::copy_file(base, copy, std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    int64_t size = -1;
    if (sqlite3_open(copy.c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db, (sql + "VACUUM;").c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_close(db);
        size = FileSize(copy);
    } else {
        std::fprintf(stderr, "measure: %s\n", db ? sqlite3_errmsg(db) : "cannot open");
        sqlite3_close(db);
    }
    std::filesystem::remove(copy);
    return size;
}

void PrintSizes(int64_t with, int64_t without) {
    std::printf("  size: %.1f MB with the text index, %.1f MB without: the index adds %.1f%%\n", with / 1e6,
                without / 1e6, 100.0 * static_cast<double>(with - without) / static_cast<double>(without));
}

int FileBase(int count) {
    char dir[] = "/tmp/bench_fulltext.XXXXXX";
    if (!::mkdtemp(dir)) return 1;
    const std::string base = std::string(dir) + "/base.wcdb";
    std::printf("file base:\n");
    int rc = 1;
    if (Build(base, count)) {
        TimeQueries(base);
        PrintSizes(SqliteSizeAfter(base, ""), SqliteSizeAfter(base, "DROP TABLE text_index;"));
        rc = 0;
    }
    wcsrv::Server::RemoveBase(base);
    ::rmdir(dir);
    return rc;
}

int PgBase(int count) {
    bench::Schema schema("fulltext");
    if (!schema.ok()) return 1;
    std::printf("PostgreSQL base:\n");
    if (!Build(schema.base(), count)) return 1;
    wcsrv::pg::Connection c(schema.base());
    // As autovacuum leaves it: the GIN index's pending entries merged.
    if (!c.script("VACUUM ANALYZE").ok()) std::fprintf(stderr, "VACUUM: %s\n", c.error().c_str());
    TimeQueries(schema.base());
    wcsrv::pg::Result r = c.exec(
        "SELECT sum(pg_total_relation_size(k.oid))::bigint, "
        "(sum(pg_total_relation_size(k.oid)) FILTER (WHERE k.relname <> 'text_index'))::bigint "
        "FROM pg_class k JOIN pg_namespace n ON n.oid = k.relnamespace "
        "WHERE n.nspname = current_schema() AND k.relkind IN ('r', 'm')");
    if (!r.ok() || r.rows() != 1) {
        std::fprintf(stderr, "sizes: %s\n", c.error().c_str());
        return 1;
    }
    PrintSizes(r.i64(0, 0), r.i64(0, 1));
    wcsrv::pg::Result parts = c.exec("SELECT pg_relation_size('text_index'), pg_relation_size('text_index_words'), "
                                     "pg_relation_size('text_index_pkey')");
    if (parts.ok() && parts.rows() == 1)
        std::printf("  of the index: %.1f MB of tsvector rows, %.1f MB GIN, %.1f MB id key\n", parts.i64(0, 0) / 1e6,
                    parts.i64(0, 1) / 1e6, parts.i64(0, 2) / 1e6);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    int rc = FileBase(count);
    if (bench::Server().empty()) std::printf("PostgreSQL: no server given (WREN_TEST_PG), skipped\n");
    else rc |= PgBase(count);
    return rc;
}
