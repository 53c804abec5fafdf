// The benchmark base of the listing benchmarks: one conference of
// `count` messages of realistic size, posted in one Batch.
#pragma once

#include "wcsrv/wcsrv.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace bench {

inline const char* const kNames[] = {"John Smith", "Jane Doe", "Bob Jones", "Alice Walker", "Sysop", "All",
                                     "Mike Brown", "Sue Green"};

inline std::string MakeText(int i) {
    std::string text = "Hello,\r\n\r\n";
    const int lines = 5 + i % 20;
    for (int l = 0; l < lines; ++l)
        text += "This is line " + std::to_string(l) + " of message " + std::to_string(i) +
                ", written to give the text a realistic size.\r\n";
    return text;
}

// Creates the base at name (a file or a PostgreSQL connection string).
inline bool BuildBase(const std::string& name, int count) {
    std::string error;
    if (!wcsrv::Server::CreateBase(name, "Sysop", "Bench BBS", 437, &error)) {
        std::fprintf(stderr, "CreateBase: %s\n", error.c_str());
        return false;
    }
    auto server = wcsrv::WildcatServerConnect(name.c_str());
    if (!server) return false;
    wcsrv::TConfDesc d;
    d.Number = 1;
    d.Name.set("General");
    if (!server->AddConference(d)) return false;
    wcsrv::Server::Batch batch(*server);
    wcsrv::TMsgHeader h;
    h.Conference = 1;
    for (int i = 0; i < count; ++i) {
        h.From.Name.set(kNames[i % 8]);
        h.To.Name.set(kNames[(i / 8) % 8]);
        h.Subject.set("Subject of message " + std::to_string(i));
        h.MsgTime = 0;
        if (!server->vbAddMessage(h, MakeText(i))) {
            std::fprintf(stderr, "post %d failed: %u\n", i, server->GetLastError());
            return false;
        }
    }
    return batch.commit();
}

// The client's listing loop over conference 1: one vbMessageSearch per
// message (flags 5, empty text, each call starting after the previous hit)
// plus GetMsgNumberFromId. Returns the seconds it took.
inline double SearchListing(wcsrv::Server& server, long& rows, long& checksum) {
    rows = checksum = 0;
    const auto t0 = std::chrono::steady_clock::now();
    wcsrv::TMsgHeader h;
    for (int32_t id = 0; server.vbMessageSearch(1, id, 5, "", h); id = h.Id + 1) {
        const int32_t number = server.GetMsgNumberFromId(1, h.Id);
        ++rows;
        checksum += h.Id + number + h.MsgSize + h.From.Name.data[0];
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Times a raw select (raw(rows, checksum) gives its seconds) and the listing
// on conference 1 three times each, in turn, and prints every run and the
// best of each with their ratio. False when they did not give the same
// `count` rows.
template <class Raw>
bool CompareWithListing(wcsrv::Server& server, int count, const char* goal, Raw&& raw) {
    double bestRaw = 1e9, bestSearch = 1e9;
    long rawRows = 0, rawSum = 0, searchRows = 0, searchSum = 0;
    for (int run = 1; run <= 3; ++run) {
        const double r = raw(rawRows, rawSum);
        const double search = SearchListing(server, searchRows, searchSum);
        std::printf("run %d: raw select %.1f ms (%ld rows), search listing %.1f ms (%ld rows)\n", run, r * 1e3,
                    rawRows, search * 1e3, searchRows);
        bestRaw = std::min(bestRaw, r);
        bestSearch = std::min(bestSearch, search);
    }
    const bool same = rawRows == searchRows && rawSum == searchSum && rawRows == count;
    std::printf("best: raw select %.1f ms, search listing %.1f ms, ratio %.2f (goal %s)%s\n", bestRaw * 1e3,
                bestSearch * 1e3, bestSearch / bestRaw, goal, same ? "" : "  ROWS DIFFER");
    return same;
}

}  // namespace bench
