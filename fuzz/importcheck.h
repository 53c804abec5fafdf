// What the import harnesses share: one real message base in a temporary
// folder, each input imported inside an outer batch that is rolled back
// afterwards (so the base never grows), and the checks that hold whatever
// the input: all or nothing, counts that match what is stored, and no
// control character in a stored name or subject.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "wcsrv/admin/ftnimport.h"
#include "wcsrv/wcsrv.h"

namespace fuzzimport {

constexpr int32_t kEcho = 1, kNetmail = 2, kOther = 3;

struct Base {
    std::string dir;
    std::unique_ptr<wcsrv::Server> server;

    ~Base() {
        server.reset();
        if (dir.empty()) return;
        for (const char* f : {"/base.wcdb", "/base.wcdb-wal", "/base.wcdb-shm", "/in.pkt", "/in.sqd", "/in.sqi",
                              "/in.jhr", "/in.jdt", "/in.jdx"})
            ::unlink((dir + f).c_str());
        ::rmdir(dir.c_str());
    }
};

inline void Fail(const char* what) {
    std::fprintf(stderr, "import check failed: %s\n", what);
    std::abort();
}

// The base, made on first use: conference 1 with the echo tag FIDO.TEST, a
// netmail conference 2 and a plain conference 3.
inline Base& TheBase() {
    static Base b;
    if (!b.server) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/wren-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) Fail("no temporary folder");
        b.dir = pattern;
        const std::string path = b.dir + "/base.wcdb";
        if (!wcsrv::Server::CreateBase(path, "SYSOP", "Fuzz BBS", 437, nullptr, true)) Fail("cannot create the base");
        b.server = wcsrv::WildcatServerConnect(path.c_str());
        if (!b.server) Fail("cannot open the base");
        for (int32_t n : {kEcho, kNetmail, kOther}) {
            wcsrv::TConfDesc d;
            d.Number = n;
            d.Name.set("Conference " + std::to_string(n));
            if (n == kEcho) d.EchoTag.set("FIDO.TEST");
            if (n == kNetmail) d.Mode = wcsrv::ConfModeFidoNetmail;
            if (!b.server->AddConference(d)) Fail("cannot add a conference");
        }
    }
    return b;
}

inline void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("cannot write the input file");
}

// Checks every stored message of the three conferences; returns their number.
inline int CheckStored(wcsrv::Server& s) {
    int n = 0;
    for (int32_t conf : {kEcho, kNetmail, kOther}) {
        wcsrv::TMsgHeader h;
        for (int32_t id = 0; s.vbMessageSearch(conf, id, wcsrv::MsgSearchBase, "", h); id = h.Id + 1) {
            ++n;
            for (const std::string& field : {h.From.Name.str(), h.To.Name.str(), h.Subject.str()})
                for (char c : field)
                    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) Fail("a control character was stored");
            std::string text;
            if (!s.vbGetText(wcsrv::MessageTextPath(conf, h.Id), text)) Fail("a stored message has no text");
            if (static_cast<int32_t>(text.size()) != h.MsgSize) Fail("a text's size differs from its header's");
        }
    }
    return n;
}

// Runs one import inside an outer batch that is rolled back, and checks the
// outcome against what the base then holds.
template <typename Import>
void ImportAndCheck(Import import) {
    Base& b = TheBase();
    wcsrv::Server& s = *b.server;
    wcsrv::Server::Batch outer(s);
    if (!outer.ok()) Fail("cannot begin the outer batch");
    wcsrv::admin::ImportSummary summary;
    std::string error;
    const bool ok = import(s, b.dir, summary, error);
    const int stored = CheckStored(s);
    if (!ok && stored != 0) Fail("a failed import left messages behind");
    if (!ok && error.empty()) Fail("a failed import gave no reason");
    if (ok && stored != summary.imported) Fail("the summary's count differs from what was stored");
    if (ok && summary.notes.empty() != (summary.skipped == 0)) Fail("skips without notes, or notes without skips");
}

}  // namespace fuzzimport
