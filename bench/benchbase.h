// The benchmark base of the listing benchmarks: one conference of
// `count` messages of realistic size, posted in one Batch.
#pragma once

#include "wcsrv/wcsrv.h"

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

}  // namespace bench
