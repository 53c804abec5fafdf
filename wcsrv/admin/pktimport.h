// FidoNet type 2 packets (FTS-0001), with the zones and points of type 2+.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wcsrv/admin/ftnimport.h"

namespace wcsrv::admin {

struct PacketContents {
    TFidoAddress orig, dest;  // of the packet
    std::vector<FtnMessage> messages;
    std::vector<std::string> areas;  // echo area of each message, empty for netmail
};

// Reads every packed message. Any damage (a cut-off packet, a message type
// other than 2, a name or subject without its terminating NUL) is an error:
// the next message cannot be found behind a damaged one.
bool ReadPacket(std::string_view bytes, PacketContents& out, std::string& error);

// Where the messages of a packet go.
struct PacketTargets {
    // The conference of a packet that holds one echo area only, or netmail
    // only: the simple case. A packet of several areas is refused with it.
    std::optional<int32_t> conference;
    // Explicit area map, tag (any case) to conference; before echo tags.
    std::map<std::string, int32_t> areas;
    // Where netmail goes; without it (and without conference for a netmail
    // packet) netmail is skipped, never put into a public conference.
    std::optional<int32_t> netmail;
};

// Imports the packet, all or nothing for what is stored. Each echomail
// message goes to the conference its AREA tag maps to (targets.areas, else
// the conference whose echo tag it is), netmail to targets.netmail; a
// message with nowhere to go is skipped and the summary says why.
bool ImportPacket(Server& server, const PacketTargets& targets, const std::string& path, ImportSummary& summary,
                  std::string& error, const ProgressFn& progress = {});

}  // namespace wcsrv::admin
