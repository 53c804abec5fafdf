// Posts N messages into one conference of a base, one transaction each, as a
// separate client would, and prints the id of every message it was told was
// stored. With a REPLY-TO id it counts each post as a reply to that message.
// Usage: wcsrv_post_worker BASE CONFERENCE N TAG [REPLY-TO]
#include "wcsrv/wcsrv.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: %s BASE CONFERENCE N TAG [REPLY-TO]\n", argv[0]);
        return 2;
    }
    auto server = wcsrv::WildcatServerConnect(argv[1]);
    if (!server) {
        std::fprintf(stderr, "cannot open the base\n");
        return 1;
    }
    const int conf = std::atoi(argv[2]);
    const int count = std::atoi(argv[3]);
    wcsrv::TMsgHeader original;
    if (argc == 6 && !server->vbGetMessageById(conf, std::atoi(argv[5]), original)) {
        std::fprintf(stderr, "no message %s\n", argv[5]);
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        wcsrv::TMsgHeader h;
        h.Conference = conf;
        h.From.Name.set(argv[4]);
        h.To.Name.set("All");
        const std::string subject = std::string(argv[4]) + " " + std::to_string(i);
        h.Subject.set(subject);
        h.Reference = original.Id;
        if (!server->vbAddMessage(h, "Text of " + subject)) {
            std::fprintf(stderr, "post %d failed: error %u\n", i, server->GetLastError());
            return 1;
        }
        std::printf("%d\n", h.Id);
        if (original.Id && !server->vbIncrementReplyCount(original)) {
            std::fprintf(stderr, "reply count %d failed: error %u\n", i, server->GetLastError());
            return 1;
        }
    }
    return 0;
}
