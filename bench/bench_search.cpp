// Listing speed of the message search against a raw select.
//
// Run:  cmake --build build --target bench_search && ./build/bench/bench_search [messages]
//
// Builds a base with one conference of 100,000 messages (or the number given)
// in a temporary folder, inside one Batch, then times in the same run:
//   (a) one SQL select of the same rows and fields straight from the file;
//   (b) the client's listing: one vbMessageSearch per message (flags 5, empty
//       text, each call starting after the previous hit) plus
//       GetMsgNumberFromId per message.
// Each is run three times; the best of each is compared.
#include "bench/benchbase.h"
#include "wcsrv/wcsrv.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

using bench::BuildBase;

// (a): the same rows and fields, read into a header as the search hands them
// out, on a connection of its own kept open across runs with the same page
// cache size as the library's, so both sides run warm.
class RawSelect {
public:
    explicit RawSelect(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_exec(db_, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_,
                           "SELECT id, conf, number, from_id, from_name, from_title, to_id, to_name, to_title, "
                           "subject, msg_time, private, received, receipt_requested, size, attached_file, "
                           "reference, from_addr, to_addr, fido_flags, reply_count FROM messages "
                           "WHERE conf = 1 AND id >= 0 ORDER BY id",
                           -1, &s_, nullptr);
    }
    ~RawSelect() {
        sqlite3_finalize(s_);
        sqlite3_close(db_);
    }
    RawSelect(const RawSelect&) = delete;
    RawSelect& operator=(const RawSelect&) = delete;

    double run(long& rows, long& checksum) {
        auto text = [&](int c) {
            return std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(s_, c)),
                                    std::size_t(sqlite3_column_bytes(s_, c)));
        };
        rows = checksum = 0;
        const auto t0 = Clock::now();
        wcsrv::TMsgHeader h;
        while (sqlite3_step(s_) == SQLITE_ROW) {
            h.Id = sqlite3_column_int(s_, 0);
            h.Conference = sqlite3_column_int(s_, 1);
            const int number = sqlite3_column_int(s_, 2);
            h.From.Id = uint32_t(sqlite3_column_int64(s_, 3));
            h.From.Name.set(text(4));
            h.From.Title.set(text(5));
            h.To.Id = uint32_t(sqlite3_column_int64(s_, 6));
            h.To.Name.set(text(7));
            h.To.Title.set(text(8));
            h.Subject.set(text(9));
            h.MsgTime = uint64_t(sqlite3_column_int64(s_, 10));
            h.Private = sqlite3_column_int(s_, 11);
            h.Received = sqlite3_column_int(s_, 12);
            h.ReceiptRequested = sqlite3_column_int(s_, 13);
            h.MsgSize = sqlite3_column_int(s_, 14);
            h.AttachedFile.set(text(15));
            h.Reference = sqlite3_column_int(s_, 16);
            const uint64_t fa = uint64_t(sqlite3_column_int64(s_, 17)), ta = uint64_t(sqlite3_column_int64(s_, 18));
            h.FromAddr = {uint16_t(fa >> 48), uint16_t(fa >> 32), uint16_t(fa >> 16), uint16_t(fa)};
            h.ToAddr = {uint16_t(ta >> 48), uint16_t(ta >> 32), uint16_t(ta >> 16), uint16_t(ta)};
            h.FidoFlags = uint16_t(sqlite3_column_int(s_, 19));
            h.ReplyCount = sqlite3_column_int(s_, 20);
            ++rows;
            checksum += h.Id + number + h.MsgSize + h.From.Name.data[0];
        }
        const auto t1 = Clock::now();
        sqlite3_reset(s_);
        return Seconds(t0, t1);
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* s_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    char tmpl[] = "/tmp/bench_search.XXXXXX";
    if (!mkdtemp(tmpl)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = tmpl, path = dir + "/bench.wcdb";

    const auto b0 = Clock::now();
    if (!BuildBase(path, count)) return 1;
    const double build = Seconds(b0, Clock::now());
    std::printf("built %d messages (with texts, one Batch) in %.2f s\n", count, build);

    auto server = wcsrv::WildcatServerConnect(path.c_str());
    if (!server) return 1;
    RawSelect rawSelect(path);
    const bool same = bench::CompareWithListing(*server, count, "<= 1.5",
                                                [&](long& rows, long& sum) { return rawSelect.run(rows, sum); });

    server.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((path + suffix).c_str());
    ::rmdir(dir.c_str());
    return same ? 0 : 1;
}
