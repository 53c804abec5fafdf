// A FidoNet packet from outside, read and imported into a real base.
#include "importcheck.h"
#include "wcsrv/admin/pktimport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    wcsrv::admin::PacketContents contents;
    std::string error;
    const bool readable = wcsrv::admin::ReadPacket(bytes, contents, error);
    if (readable && contents.areas.size() != contents.messages.size()) fuzzimport::Fail("areas and messages differ");

    fuzzimport::ImportAndCheck([&](wcsrv::Server& s, const std::string& dir, wcsrv::admin::ImportSummary& summary,
                                   std::string& why) {
        const std::string path = dir + "/in.pkt";
        fuzzimport::WriteFile(path, bytes);
        // Half the inputs name one conference for the whole packet, half map
        // by area tags with a netmail conference.
        wcsrv::admin::PacketTargets targets;
        if (size % 2) {
            targets.conference = fuzzimport::kOther;
        } else {
            targets.areas["RU.TEST"] = fuzzimport::kOther;
            targets.netmail = fuzzimport::kNetmail;
        }
        const bool ok = wcsrv::admin::ImportPacket(s, targets, path, summary, why);
        if (ok && !readable) fuzzimport::Fail("an unreadable packet was imported");
        if (ok && summary.imported + summary.skipped != static_cast<int>(contents.messages.size()))
            fuzzimport::Fail("messages lost between reading and storing");
        return ok;
    });
    return 0;
}
