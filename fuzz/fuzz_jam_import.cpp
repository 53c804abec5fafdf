// A JAM base from outside, read and imported into a real base. Input: byte
// 0 says whether an index follows (odd: yes); then a 16-bit little-endian
// length and the index when it does; a 16-bit length and the text file;
// the rest is the header file.
#include <optional>

#include "importcheck.h"
#include "wcsrv/admin/jamimport.h"

namespace {

// The next length-prefixed piece of in; false when in is too short.
bool Piece(std::string_view& in, std::string_view& piece) {
    if (in.size() < 2) return false;
    const std::size_t length = static_cast<unsigned char>(in[0]) | static_cast<std::size_t>(static_cast<unsigned char>(in[1])) << 8;
    in.remove_prefix(2);
    if (length > in.size()) return false;
    piece = in.substr(0, length);
    in.remove_prefix(length);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    if (in.empty()) return 0;
    const bool withIndex = in[0] & 1;
    in.remove_prefix(1);
    std::optional<std::string_view> index;
    std::string_view jdx, jdt;
    if (withIndex) {
        if (!Piece(in, jdx)) return 0;
        index = jdx;
    }
    if (!Piece(in, jdt)) return 0;
    const std::string_view jhr = in;

    wcsrv::admin::JamContents contents;
    std::string error;
    const bool readable = wcsrv::admin::ReadJam(jhr, jdt, index, contents, error);
    // Each header is read once: the messages cannot outnumber the headers
    // the header file has room for.
    if (readable && contents.messages.size() * 76 > jhr.size()) fuzzimport::Fail("more messages than headers");
    if (!readable && error.empty()) fuzzimport::Fail("a failed read gave no reason");

    fuzzimport::ImportAndCheck([&](wcsrv::Server& s, const std::string& dir, wcsrv::admin::ImportSummary& summary,
                                   std::string& why) {
        fuzzimport::WriteFile(dir + "/in.jhr", jhr);
        fuzzimport::WriteFile(dir + "/in.jdt", jdt);
        if (index) fuzzimport::WriteFile(dir + "/in.jdx", *index);
        else ::unlink((dir + "/in.jdx").c_str());
        const bool ok = wcsrv::admin::ImportJam(s, fuzzimport::kEcho, dir + "/in", summary, why);
        if (ok != readable) fuzzimport::Fail("the import and the reader disagree");
        if (ok && summary.imported != static_cast<int>(contents.messages.size()))
            fuzzimport::Fail("messages lost between reading and storing");
        return ok;
    });
    return 0;
}
