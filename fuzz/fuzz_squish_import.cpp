// A Squish base from outside, read and imported into a real base. Input:
// byte 0 says whether an index follows (odd: yes); then a 16-bit
// little-endian index length and the index; the rest is the data file.
#include <optional>

#include "importcheck.h"
#include "wcsrv/admin/squishimport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    if (in.empty()) return 0;
    std::optional<std::string_view> index;
    const bool withIndex = in[0] & 1;
    in.remove_prefix(1);
    if (withIndex) {
        if (in.size() < 2) return 0;
        const std::size_t length = static_cast<unsigned char>(in[0]) | static_cast<std::size_t>(static_cast<unsigned char>(in[1])) << 8;
        in.remove_prefix(2);
        if (length > in.size()) return 0;
        index = in.substr(0, length);
        in.remove_prefix(length);
    }
    const std::string_view sqd = in;

    wcsrv::admin::SquishContents contents;
    std::string error;
    const bool readable = wcsrv::admin::ReadSquish(sqd, index, contents, error);
    // Each frame is read once: the messages cannot outnumber the frames the
    // data file has room for.
    if (readable && contents.messages.size() * 266 > sqd.size()) fuzzimport::Fail("more messages than frames");

    fuzzimport::ImportAndCheck([&](wcsrv::Server& s, const std::string& dir, wcsrv::admin::ImportSummary& summary,
                                   std::string& why) {
        fuzzimport::WriteFile(dir + "/in.sqd", sqd);
        if (index) fuzzimport::WriteFile(dir + "/in.sqi", *index);
        else ::unlink((dir + "/in.sqi").c_str());
        const bool ok = wcsrv::admin::ImportSquish(s, fuzzimport::kEcho, dir + "/in", summary, why);
        if (ok != readable) fuzzimport::Fail("the import and the reader disagree");
        if (ok && summary.imported != static_cast<int>(contents.messages.size()))
            fuzzimport::Fail("messages lost between reading and storing");
        return ok;
    });
    return 0;
}
