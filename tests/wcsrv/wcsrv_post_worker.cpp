// Posts N messages into one conference of a base, one transaction each, as a
// separate process would. Usage: wcsrv_post_worker BASE CONFERENCE N TAG
#include "wcsrv/wcsrv.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s BASE CONFERENCE N TAG\n", argv[0]);
        return 2;
    }
    auto server = wcsrv::WildcatServerConnect(argv[1]);
    if (!server) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    const int conf = std::atoi(argv[2]);
    const int count = std::atoi(argv[3]);
    for (int i = 0; i < count; ++i) {
        wcsrv::TMsgHeader h;
        h.Conference = conf;
        h.From.Name.set(argv[4]);
        h.To.Name.set("All");
        const std::string subject = std::string(argv[4]) + " " + std::to_string(i);
        h.Subject.set(subject);
        if (!server->vbAddMessage(h, "Text of " + subject)) {
            std::fprintf(stderr, "post %d failed: error %u\n", i, server->GetLastError());
            return 1;
        }
    }
    return 0;
}
