/*
 * Parses a type 2 packet held in memory and routes each of its messages to a conference.
 * ReadPacket walks the packed messages from the end of the 58-byte header up to the two-byte end
 * mark. Each message is found only where the previous one ends, so any damage fails the whole
 * packet. A message's AREA line decides whether it is echomail or netmail, and ImportPacket picks
 * a conference for each one. The messages it keeps, and their conferences, are handed to
 * StoreFtnMessages as two parallel vectors of equal length.
 */
#include "wcsrv/admin/pktimport.h"

#include <set>

#include "wcsrv/admin/admintime.h"
#include "wcsrv/admin/bytereader.h"
#include "wcsrv/admin/fileutil.h"
#include "wcsrv/admin/ftntext.h"

namespace wcsrv::admin {
namespace {

constexpr std::size_t kPacketHeaderSize = 58;
constexpr std::size_t kMessageFixedSize = 14;  // type, nodes, nets, attributes, cost
constexpr std::size_t kDateSize = 20;
// Names and subjects longer than the server's fields are not FidoNet any more.
constexpr std::size_t kMaxName = 72, kMaxSubject = 72;

std::string At(std::size_t offset) { return "message at offset " + std::to_string(offset); }

// Reads the packet header's addresses: zones and points from the type 2+
// fields when its capability word says so, else the zones of the older
// extensions when they are set.
void ReadHeader(const ByteReader& r, PacketContents& out) {
    uint16_t capValid = 0, capWord = 0;
    r.u16(0, out.orig.Node);
    r.u16(2, out.dest.Node);
    r.u16(20, out.orig.Net);
    r.u16(22, out.dest.Net);
    r.u16(40, capValid);
    r.u16(44, capWord);
    // Type 2+ needs bit 0 of the capability word and a byte-swapped copy of the word at offset 40.
    // For example, word 0x0001 with copy 0x0100 passes, while an all-zero header fails because bit
    // 0 is clear.
    const bool typeTwoPlus = (capWord & 1) && capValid == static_cast<uint16_t>(capWord >> 8 | capWord << 8);
    if (typeTwoPlus) {
        r.u16(46, out.orig.Zone);
        r.u16(48, out.dest.Zone);
        r.u16(50, out.orig.Point);
        r.u16(52, out.dest.Point);
    } else {
        // These older zone fields are read whatever they hold, so a packet that leaves them at 0
        // gives zone 0.
        r.u16(34, out.orig.Zone);
        r.u16(36, out.dest.Zone);
    }
}

// Netmail addresses: nets and nodes of the packed message, zones from INTL
// (else the packet's), points from FMPT and TOPT.
void NetmailAddresses(const PacketContents& pkt, std::string_view text, FtnMessage& m) {
    // The packet's zones are the default, so netmail without INTL still gets a zone. INTL replaces
    // only the zones, never the nets or nodes of the packed header.
    m.orig.Zone = pkt.orig.Zone;
    m.dest.Zone = pkt.dest.Zone;
    if (auto intl = FindKludge(text, "INTL ")) {
        const std::size_t blank = intl->find(' ');
        TFidoAddress dest, orig;
        // INTL is read as destination first, then origin. If either address fails to parse, both
        // zones stay as they are.
        if (blank != std::string_view::npos && ParseFtnAddress(intl->substr(0, blank), dest) &&
            ParseFtnAddress(intl->substr(blank + 1), orig)) {
            m.dest.Zone = dest.Zone;
            m.orig.Zone = orig.Zone;
        }
    }
    // Only decimal digits are accepted; any other character leaves the point unchanged. The check
    // before each multiply keeps p within range. For example, "70000" ends at 70000 and is refused
    // by the final test, while "700000" stops at its sixth digit.
    auto point = [&](std::string_view name, uint16_t& into) {
        if (auto v = FindKludge(text, name)) {
            unsigned p = 0;
            for (char c : *v) {
                if (c < '0' || c > '9' || p > 0xFFFF) return;
                p = p * 10 + static_cast<unsigned>(c - '0');
            }
            if (p <= 0xFFFF) into = static_cast<uint16_t>(p);
        }
    };
    point("FMPT ", m.orig.Point);
    point("TOPT ", m.dest.Point);
}

}  // namespace

bool ReadPacket(std::string_view bytes, PacketContents& out, std::string& error) {
    const ByteReader r(bytes);
    uint16_t version = 0;
    // Checking the whole header first means none of ReadHeader's reads can fail.
    if (!r.has(0, kPacketHeaderSize) || !r.u16(18, version)) {
        error = "not a FidoNet packet: shorter than its 58-byte header";
        return false;
    }
    if (version != 2) {
        error = "not a type 2 FidoNet packet (version " + std::to_string(version) + ")";
        return false;
    }
    ReadHeader(r, out);

    std::size_t offset = kPacketHeaderSize;
    for (;;) {
        uint16_t type = 0;
        if (!r.u16(offset, type)) {
            error = "the packet ends without its end mark (truncated?)";
            return false;
        }
        // Type 0 is the end mark; any bytes after it are not looked at.
        if (type == 0) return true;
        if (type != 2) {
            error = At(offset) + ": message type " + std::to_string(type) + " instead of 2 (damaged packet)";
            return false;
        }
        FtnMessage m;
        uint16_t attributes = 0;
        std::string_view date, to, from, subject, text;
        std::size_t next = 0;
        // The fixed part runs: type, orig node +2, dest node +4, orig net +6, dest net +8,
        // attributes +10, and an unread cost +12. The 20-byte date starts at +14.
        if (!r.u16(offset + 2, m.orig.Node) || !r.u16(offset + 4, m.dest.Node) || !r.u16(offset + 6, m.orig.Net) ||
            !r.u16(offset + 8, m.dest.Net) || !r.u16(offset + 10, attributes) ||
            !r.fixedString(offset + kMessageFixedSize, kDateSize, date)) {
            error = At(offset) + ": header runs past the end of the packet (truncated?)";
            return false;
        }
        const std::size_t start = offset;
        offset += kMessageFixedSize + kDateSize;
        // Each string starts at the next position that the previous cString reported. The text's
        // limit is the packet's size, so it may be any length up to the end.
        if (!r.cString(offset, kMaxName, to, next) || !r.cString(offset = next, kMaxName, from, next) ||
            !r.cString(offset = next, kMaxSubject, subject, next)) {
            error = At(start) + ": a name or the subject is not terminated (damaged or truncated packet)";
            return false;
        }
        if (!r.cString(offset = next, bytes.size(), text, next)) {
            error = At(start) + ": the text runs past the end of the packet (truncated?)";
            return false;
        }
        offset = next;

        m.attributes = attributes;
        m.date = FileTimeFromFtsDate(date);
        m.to = to;
        m.from = from;
        m.subject = subject;
        std::string area;
        // Echomail starts with its area line, which tossers drop when storing.
        if (text.substr(0, 5) == "AREA:") {
            // The tag ends at the first CR or LF. For example, "AREA:FIDO\r\nHi" gives area
            // "FIDO", and the prefix removal plus the dropped LF leave the text "Hi". Without any
            // line end, min() empties the text instead of going past it.
            std::size_t end = text.find_first_of("\r\n");
            if (end == std::string_view::npos) end = text.size();
            area = TrimBlanks(text.substr(5, end - 5));
            text.remove_prefix(std::min(text.size(), end + 1));
            if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
        }
        m.text = text;
        // An "AREA:" line whose tag trims to nothing also leaves area empty, so that message is
        // handled as netmail.
        if (area.empty()) {
            // The kludges are searched in a copy with normalized line ends; m.text keeps the bytes
            // as packed.
            NetmailAddresses(out, NormalizeLineEnds(text), m);
        } else {
            // The packed header names the system that packed it, not the author.
            m.orig = TFidoAddress{};
            m.dest = TFidoAddress{};
        }
        // The areas vector stays index-aligned with the messages vector.
        out.messages.push_back(std::move(m));
        out.areas.push_back(std::move(area));
    }
}

namespace {

std::string UpperTag(std::string_view tag) {
    // Trims and upper-cases ASCII letters only. Packet tags, --area keys and echo tags all pass
    // through it, so tags match in any case.
    std::string t(TrimBlanks(tag));
    for (char& c : t)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return t;
}

// The conferences by their echo tags, upper-cased. False, with why, when
// they cannot be read (a locked base is not a base without echo tags).
bool EchoTags(Server& server, std::map<std::string, int32_t>& tags, std::string& error) {
    int32_t c = server.GetFirstConference(0, 0);
    // The loop ends at the first negative conference number or at a read error other than
    // WC_NOT_FOUND. A conference whose description is not found is passed over.
    for (; c >= 0; c = server.GetNextConference(0, 0, c)) {
        TConfDesc d;
        if (server.vbGetConfDesc(c, d)) {
            // If two conferences share a tag, emplace keeps the first one met.
            if (!d.EchoTag.empty()) tags.emplace(UpperTag(d.EchoTag.str()), c);
        } else if (server.GetLastError() != WC_NOT_FOUND) {
            break;
        }
    }
    // Only an end of list reported as WC_NOT_FOUND counts as success.
    if (c < 0 && server.GetLastError() == WC_NOT_FOUND) return true;
    error = "cannot read the conferences' echo tags: " + ErrorText(server.GetLastError());
    return false;
}

}  // namespace

bool ImportPacket(Server& server, const PacketTargets& targets, const std::string& path, ImportSummary& summary,
                  std::string& error, const ProgressFn& progress) {
    // All the targets are checked before the file is read, so a bad mapping fails before any
    // parsing.
    for (const std::optional<int32_t>& c : {targets.conference, targets.netmail})
        if (c && !CheckConference(server, *c, error)) return false;
    for (const auto& [tag, c] : targets.areas)
        if (!CheckConference(server, c, error)) return false;
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error)) return false;
    PacketContents contents;
    if (!ReadPacket(bytes, contents, error)) return false;

    std::set<std::string> kinds;  // the areas of the packet, "" for netmail
    for (const std::string& area : contents.areas) kinds.insert(UpperTag(area));
    // The set is sorted and "" sorts first. For example, a packet with netmail and FIDO is
    // reported as "netmail, FIDO".
    if (targets.conference && kinds.size() > 1) {
        std::string list;
        for (const std::string& k : kinds) list += (list.empty() ? "" : ", ") + (k.empty() ? "netmail" : k);
        error = "the packet holds more than one area (" + list +
                "): map them with --area TAG=CONF or the conferences' echo tags instead of --conf";
        return false;
    }
    std::map<std::string, int32_t> areas;
    // Keys that differ only in case collapse to one tag; the last of them in the map's order wins.
    for (const auto& [tag, c] : targets.areas) areas[UpperTag(tag)] = c;
    std::map<std::string, int32_t> echoTags;
    if (!EchoTags(server, echoTags, error)) return false;

    ImportSummary result;
    std::vector<FtnMessage> messages;
    std::vector<int32_t> conferences;
    for (std::size_t i = 0; i < contents.messages.size(); ++i) {
        const std::string tag = UpperTag(contents.areas[i]);
        std::optional<int32_t> to;
        // Netmail goes to --netmail, else to --conf. Echomail goes to --area, then --conf (only a
        // one-area packet gets this far with it set), then the matching echo tag.
        if (tag.empty()) {
            to = targets.netmail ? targets.netmail : targets.conference;
        } else if (auto a = areas.find(tag); a != areas.end()) {
            to = a->second;
        } else if (targets.conference) {
            to = targets.conference;
        } else if (auto e = echoTags.find(tag); e != echoTags.end()) {
            to = e->second;
        }
        if (!to) {
            const FtnMessage& m = contents.messages[i];
            result.skip("message " + std::to_string(i + 1) + " from " + m.from + " to " +
                                   m.to + ": " +
                                   (tag.empty() ? std::string("netmail, and no netmail conference was given (--netmail)")
                                                : "area " + tag +
                                                      " has no conference (no echo tag matches; --area TAG=CONF maps one)"));
            continue;
        }
        // The message is moved out, as contents is not read again.
        messages.push_back(std::move(contents.messages[i]));
        conferences.push_back(*to);
    }
    // result carries the skip notes into StoreFtnMessages.
    return StoreFtnMessages(server, conferences, messages, std::move(result), summary, error, progress);
}

}  // namespace wcsrv::admin
