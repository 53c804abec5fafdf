/*
 * Builds a type 2+ packet in memory, storing every 16-bit field low byte first. A caller takes
 * PacketHeaderBytes, appends AppendPackedMessage once for each message, then adds PacketEnd. The
 * capability word and its byte-swapped copy are what ReadPacket's header check looks for.
 */
#include "wcsrv/admin/pktwrite.h"

#include <array>
#include <cstdio>

#include "wcsrv/admin/admintime.h"

namespace wcsrv::admin {
namespace {

// Overwrites two bytes that already exist in b; only the low 16 bits of v are kept.
void Put16(std::string& b, std::size_t at, uint32_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void Append16(std::string& b, uint32_t v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// A field of at most width bytes, without NULs, then its NUL.
bool AppendField(std::string& b, std::string_view value, std::size_t width) {
    std::size_t taken = 0;
    for (char c : value) {
        if (c == '\0') continue;
        if (taken == width) break;
        b.push_back(c);
        ++taken;
    }
    b.push_back('\0');
    std::size_t nonNul = 0;
    for (char c : value) nonNul += c != '\0';
    return nonNul > width;
}

// "No product code assigned": a program without a registered FTSC code.
constexpr uint8_t kProductCode = 0xFE;

}  // namespace

std::string FtsDate(uint64_t fileTime) {
    static constexpr std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const CivilTime t = CivilFromFileTime(fileTime);
    char out[32];
    // The result is 19 characters, with two blanks before the time, so the 20-byte packed date
    // field ends in a NUL. The month lookup assumes a month from 1 to 12.
    std::snprintf(out, sizeof out, "%02d %s %02d  %02d:%02d:%02d", t.day, months[static_cast<std::size_t>(t.month - 1)],
                  t.year % 100, t.hour, t.minute, t.second);
    return out;
}

std::string PacketHeaderBytes(const PacketHeaderFields& h) {
    // Starting zero-filled leaves every field not written below at 0, and a short password padded
    // with NULs.
    std::string b(kPacketHeaderBytes, '\0');
    const CivilTime t = CivilFromFileTime(h.created);
    Put16(b, 0, h.orig.Node);
    Put16(b, 2, h.dest.Node);
    Put16(b, 4, static_cast<uint32_t>(t.year));
    // The header stores the month 0-based.
    Put16(b, 6, static_cast<uint32_t>(t.month - 1));
    Put16(b, 8, static_cast<uint32_t>(t.day));
    Put16(b, 10, static_cast<uint32_t>(t.hour));
    Put16(b, 12, static_cast<uint32_t>(t.minute));
    Put16(b, 14, static_cast<uint32_t>(t.second));
    Put16(b, 18, 2);  // packet type
    Put16(b, 20, h.orig.Net);
    Put16(b, 22, h.dest.Net);
    b[24] = static_cast<char>(kProductCode);
    for (std::size_t i = 0; i < 8 && i < h.password.size(); ++i) b[26 + i] = h.password[i];
    // The zones once more where software that predates type 2+ reads them.
    Put16(b, 34, h.orig.Zone);
    Put16(b, 36, h.dest.Zone);
    // Capability word 0x0001 (type 2+) and its byte-swapped copy, which
    // tells a type 2+ header from stray bytes.
    Put16(b, 40, 0x0100);
    Put16(b, 44, 0x0001);
    Put16(b, 46, h.orig.Zone);
    Put16(b, 48, h.dest.Zone);
    Put16(b, 50, h.orig.Point);
    Put16(b, 52, h.dest.Point);
    return b;
}

bool AppendPackedMessage(std::string& packet, const PackedMessageFields& m) {
    Append16(packet, 2);
    Append16(packet, m.orig.Node);
    Append16(packet, m.dest.Node);
    Append16(packet, m.orig.Net);
    Append16(packet, m.dest.Net);
    Append16(packet, m.attributes);
    Append16(packet, 0);  // cost
    std::string date = FtsDate(m.date);
    date.resize(20, '\0');
    packet += date;
    bool cut = AppendField(packet, m.to, kPackedNameBytes);
    // The call comes before "|| cut" so that short-circuiting never skips appending a field.
    cut = AppendField(packet, m.from, kPackedNameBytes) || cut;
    cut = AppendField(packet, m.subject, kPackedSubjectBytes) || cut;
    // NULs are dropped because a NUL ends the text.
    for (char c : m.text)
        if (c != '\0') packet.push_back(c);
    packet.push_back('\0');
    return cut;
}

}  // namespace wcsrv::admin
