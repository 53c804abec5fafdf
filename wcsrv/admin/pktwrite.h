// Writing FidoNet type 2+ packets: the header (zones and points as type 2+
// keeps them, and in the older zone fields too) and packed messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "wcsrv/wcsrv.h"

namespace wcsrv::admin {

struct PacketHeaderFields {
    TFidoAddress orig, dest;
    std::string password;  // up to 8 bytes; longer is cut
    uint64_t created = 0;  // file time
};

// Packed message header fields and text. Names longer than 35 bytes and
// subjects longer than 71 are cut (their fields end with a NUL); NULs in any
// of them are dropped, as a NUL ends the field.
struct PackedMessageFields {
    TFidoAddress orig, dest;  // net and node go into the packed header
    uint16_t attributes = 0;
    uint64_t date = 0;  // file time
    std::string to, from, subject;
    std::string text;  // lines ending CR, from the AREA line on
};

constexpr std::size_t kPacketHeaderBytes = 58;
constexpr std::size_t kPackedNameBytes = 35, kPackedSubjectBytes = 71;

std::string PacketHeaderBytes(const PacketHeaderFields& h);
// Appends one packed message; true when a name or the subject had to be cut.
bool AppendPackedMessage(std::string& packet, const PackedMessageFields& m);
// The two NUL bytes that end a packet.
inline std::string_view PacketEnd() { return {"\0\0", 2}; }

// "DD Mon YY  HH:MM:SS" of a file time.
std::string FtsDate(uint64_t fileTime);

}  // namespace wcsrv::admin
