// FidoNet type 2 packets (FTS-0001), with the zones and points of type 2+.
#pragma once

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

// Imports the packet into the conference, all or nothing.
bool ImportPacket(Server& server, int32_t conference, const std::string& path, ImportSummary& summary,
                  std::string& error);

}  // namespace wcsrv::admin
