/*
 * Reads a JAM message base from the bytes of its header, text and optional index files, and turns
 * each live header into an FtnMessage; ImportJam then stores these in a conference. ReadJam first
 * walks the headers one after another from the end of the 1024-byte base header. ReadHeader checks
 * each header's signature and subfield lengths and builds its message from the subfields and the
 * text bytes. Unreadable stretches are jumped over to the next signature that starts a readable
 * header. Then index entries the walk did not reach are read, unless their claimed bytes overlap a
 * range already taken. The take lambda ties the passes together through the shared found, starts
 * and taken state.
 */
#include "wcsrv/admin/jamimport.h"

#include <algorithm>
#include <map>
#include <set>

#include "wcsrv/admin/admintime.h"
#include "wcsrv/admin/bytereader.h"
#include "wcsrv/admin/fileutil.h"
#include "wcsrv/admin/ftntext.h"

namespace wcsrv::admin {
namespace {

constexpr std::size_t kBaseHeaderSize = 1024;
// The subfield length at offset 8 counts the bytes after this fixed part.
constexpr std::size_t kFixedHeaderSize = 76;
// Each subfield starts with a 2-byte id at 0 and a 4-byte data length at 4; its data begins at 8.
constexpr std::size_t kSubfieldHeaderSize = 8;
// Each index record holds two u32 values: a CRC, then the header's offset.
constexpr std::size_t kIndexRecordSize = 8;
// The explicit length keeps the NUL inside the 4-byte signature; "JAM\0" without it would give a
// 3-character view.
constexpr std::string_view kSignature{"JAM\0", 4};
// The top bit of the attribute word marks a deleted header.
constexpr uint32_t kDeleted = 0x80000000u;
// Adding this moves Unix seconds onto the 1601 epoch of file times.
constexpr uint64_t kUnixEpochSeconds = 11644473600ull;  // 1601-01-01 to 1970-01-01

// Subfield kinds.
enum : uint16_t {
    kOrigAddress = 0,
    kDestAddress = 1,
    kSenderName = 2,
    kReceiverName = 3,
    kMsgId = 4,
    kReplyId = 5,
    kSubject = 6,
    kPid = 7,
    kTrace = 8,
    kFtsKludge = 2000,
    kSeenBy = 2001,
    kPath = 2002,
    kFlags = 2003,
    kTzUtc = 2004,
};

std::string At(std::size_t offset) { return "header at offset " + std::to_string(offset); }

// File time of a JAM date: seconds since 1970 on the writer's wall clock.
uint64_t FileTimeFromJamDate(uint32_t seconds) {
    // Zero stays zero and means "no date", which lets ReadHeader fall back to the next date field.
    return seconds == 0 ? 0 : (kUnixEpochSeconds + seconds) * FileTimeTicksPerSecond;
}

// FidoNet attribute bits of the JAM ones.
uint32_t FtnAttributes(uint32_t jam) {
    // JAM bits missing from this table, such as 0x00000040 or the deleted bit, are dropped; for
    // example, 0x00000005 maps to 0x0100 | 0x0001 = 0x0101.
    static constexpr std::pair<uint32_t, uint32_t> map[] = {
        {0x00000001, 0x0100},  // local
        {0x00000002, 0x0020},  // in transit
        {0x00000004, 0x0001},  // private
        {0x00000008, 0x0004},  // read by the addressee
        {0x00000010, 0x0008},  // sent
        {0x00000020, 0x0080},  // kill when sent
        {0x00000080, 0x0200},  // hold for pick-up
        {0x00000100, 0x0002},  // crash
        {0x00001000, 0x0800},  // file request
        {0x00002000, 0x0010},  // file attached
        {0x00010000, 0x1000},  // return receipt requested
        {0x00040000, 0x0040},  // orphan
    };
    uint32_t out = 0;
    for (const auto& [from, to] : map)
        if (jam & from) out |= to;
    return out;
}

// A subfield's value as one line: no NULs and no line ends, blanks trimmed.
std::string OneLine(std::string_view v) {
    std::string out;
    for (char c : v)
        if (c != '\0' && c != '\r' && c != '\n') out.push_back(c);
    // The result is copied into a string because TrimBlanks returns a view into the local out.
    return std::string(TrimBlanks(out));
}

enum class HeaderResult { Message, Deleted, Damaged, TextCut, Unreadable };

struct Header {
    std::size_t length = 0;  // fixed part and subfields
    FtnMessage message;
    // The message number from the fixed part; ReadJam sorts on it.
    uint32_t number = 0;
};

// The header at offset. Unreadable: no header there (a wrong signature, or
// subfields that run past the end of the file), so its length is unknown
// too. Damaged: its length is known but its subfields do not add up.
// TextCut: its text runs past the end of the text file.
HeaderResult ReadHeader(const ByteReader& r, const ByteReader& text, std::size_t offset, Header& h, std::string& why) {
    std::string_view signature;
    uint32_t subfieldLength = 0;
    // The tests run in order: the signature, then the subfield length, then whether the fixed part
    // and all subfields fit in the file. A failure leaves the header's length unknown.
    if (!r.bytes(offset, 4, signature) || signature != kSignature || !r.u32(offset + 8, subfieldLength) ||
        !r.has(offset, kFixedHeaderSize + std::size_t(subfieldLength))) {
        why = At(offset) + ": no readable header there";
        return HeaderResult::Unreadable;
    }
    // The length is set before the Deleted return, so the caller can step over deleted headers as
    // well.
    h.length = kFixedHeaderSize + subfieldLength;
    uint32_t written = 0, received = 0, processed = 0, attribute = 0, textOffset = 0, textLength = 0;
    // These fields lie inside the fixed part already found to be in the file, so their return
    // values are not tested.
    r.u32(offset + 36, written);
    r.u32(offset + 40, received);
    r.u32(offset + 44, processed);
    r.u32(offset + 48, h.number);
    r.u32(offset + 52, attribute);
    r.u32(offset + 60, textOffset);
    r.u32(offset + 64, textLength);
    // A deleted header returns before its subfields are parsed, so it counts as deleted even when
    // they are broken.
    if (attribute & kDeleted) return HeaderResult::Deleted;

    FtnMessage& m = h.message;
    std::string kludges, trailer, msgid, reply, pid;
    const std::size_t end = offset + h.length;
    for (std::size_t at = offset + kFixedHeaderSize; at < end;) {
        uint16_t id = 0;
        uint32_t length = 0;
        std::string_view data;
        // The test of end - at against 8 comes first, so that end - at - 8 cannot wrap; for
        // example, 5 bytes left gives Damaged.
        if (end - at < kSubfieldHeaderSize || !r.u16(at, id) || !r.u32(at + 4, length) ||
            length > end - at - kSubfieldHeaderSize || !r.bytes(at + kSubfieldHeaderSize, length, data)) {
            why = At(offset) + ": its subfields run past their length";
            return HeaderResult::Damaged;
        }
        at += kSubfieldHeaderSize + length;
        const std::string value = OneLine(data);
        switch (id) {
        case kOrigAddress:
            // An address is parsed only while orig is still all zero, and ParseFtnAddress leaves
            // it alone on failure, so the first subfield that parses is kept.
            if (IsZeroAddress(m.orig)) ParseFtnAddress(value, m.orig);
            break;
        case kDestAddress:
            if (IsZeroAddress(m.dest)) ParseFtnAddress(value, m.dest);
            break;
        // Repeated name and subject subfields overwrite one another, so the last one wins.
        case kSenderName: m.from = value; break;
        case kReceiverName: m.to = value; break;
        case kSubject: m.subject = value; break;
        // MSGID, REPLY and PID are held back so they lead the text whatever order their subfields
        // come in.
        case kMsgId: msgid = value; break;
        case kReplyId: reply = value; break;
        case kPid: pid = value; break;
        case kTrace: kludges += "\1Via " + value + "\n"; break;
        case kFtsKludge:
            // Only an empty FTS kludge is skipped; the Via, FLAGS, TZUTC, SEEN-BY and PATH kinds
            // add a line even when empty.
            if (!value.empty()) kludges += "\1" + value + "\n";
            break;
        case kFlags: kludges += "\1FLAGS " + value + "\n"; break;
        case kTzUtc: kludges += "\1TZUTC: " + value + "\n"; break;
        // SEEN-BY lines have no \1 and PATH lines do; both go after the body.
        case kSeenBy: trailer += "SEEN-BY: " + value + "\n"; break;
        case kPath: trailer += "\1PATH: " + value + "\n"; break;
        default: break;  // attached files and requests name files of another system
        }
    }
    std::string_view body;
    // This check runs after the subfields, so a header with broken subfields is reported as
    // Damaged before its text is looked at.
    if (!text.bytes(textOffset, textLength, body)) {
        why = At(offset) + ": its text runs past the end of the text file";
        return HeaderResult::TextCut;
    }
    // The written date is used first, then the processed one, then the received one.
    m.date = FileTimeFromJamDate(written);
    if (m.date == 0) m.date = FileTimeFromJamDate(processed);
    if (m.date == 0) m.date = FileTimeFromJamDate(received);
    m.attributes = FtnAttributes(attribute);
    std::string lines;
    if (!msgid.empty()) lines += "\1MSGID: " + msgid + "\n";
    if (!reply.empty()) lines += "\1REPLY: " + reply + "\n";
    if (!pid.empty()) lines += "\1PID: " + pid + "\n";
    m.text = lines + kludges + std::string(body);
    if (!trailer.empty()) {
        // A line end is added only when the body does not already end in one, so the trailer
        // always starts on its own line.
        if (!m.text.empty() && m.text.back() != '\r' && m.text.back() != '\n') m.text.push_back('\n');
        m.text += trailer;
    }
    return HeaderResult::Message;
}

// The byte ranges of the headers taken so far.
class Extents {
public:
    // Ranges are half-open. Only the neighbours of begin are checked: the first range that starts
    // after begin, and the one before it. For example, with [1024,1200) taken, (1100,1300)
    // overlaps but (1200,1300) does not.
    bool overlaps(std::size_t begin, std::size_t end) const {
        auto it = ranges_.upper_bound(begin);
        if (it != ranges_.end() && it->first < end) return true;
        return it != ranges_.begin() && std::prev(it)->second > begin;
    }
    // emplace keeps the first range when a begin repeats.
    void add(std::size_t begin, std::size_t end) { ranges_.emplace(begin, end); }

private:
    std::map<std::size_t, std::size_t> ranges_;
};

// For example, Counted(1, 2048, "missing from the index") gives "1 header missing from the index
// (first at offset 2048)".
std::string Counted(std::size_t count, std::size_t first, const std::string& what) {
    return std::to_string(count) + (count == 1 ? " header " : " headers ") + what + " (first at offset " +
           std::to_string(first) + ")";
}

}  // namespace

bool ReadJam(std::string_view jhr, std::string_view jdt, const std::optional<std::string_view>& jdx,
             JamContents& out, std::string& error) {
    const ByteReader r(jhr), text(jdt);
    uint32_t activeMessages = 0;
    std::string_view signature;
    // The whole 1024-byte base header must be present.
    if (!r.bytes(0, 4, signature) || signature != kSignature || !r.has(0, kBaseHeaderSize)) {
        error = "not a JAM header file: no 1024-byte base header signed JAM";
        return false;
    }
    // This active count is compared with what was found, at the end.
    r.u32(12, activeMessages);

    struct Found {
        std::size_t offset;
        Header header;
    };
    std::vector<Found> found;
    // starts keeps the offset of each header taken, so the index pass does not read it again;
    // taken keeps their byte ranges for the overlap test.
    std::set<std::size_t> starts;  // every header taken, deleted or not
    Extents taken;
    // Notes stop at kMaxNotes, but skipped still counts every header left out.
    auto skip = [&](const std::string& why) {
        if (out.notes.size() < ImportSummary::kMaxNotes) out.notes.push_back(why);
        ++out.skipped;
    };
    // Reads the header at offset and keeps what it holds; the result says
    // whether there was one.
    auto take = [&](std::size_t offset, std::size_t& length, std::string& why) {
        Header h;
        const HeaderResult result = ReadHeader(r, text, offset, h, why);
        if (result == HeaderResult::Unreadable || result == HeaderResult::TextCut) return result;
        length = h.length;
        taken.add(offset, offset + h.length);
        starts.insert(offset);
        if (result == HeaderResult::Deleted) ++out.deleted;
        else if (result == HeaderResult::Damaged) skip(why);
        else found.push_back({offset, std::move(h)});
        return result;
    };
    // Only Unreadable counts as not readable here, so a Damaged, Deleted or TextCut header is
    // still a place to start again.
    auto readable = [&](std::size_t offset) {
        Header probe;
        std::string ignored;
        return ReadHeader(r, text, offset, probe, ignored) != HeaderResult::Unreadable;
    };

    // The walk: header after header; past one that cannot be read, on at
    // the next signature that starts a readable header.
    std::size_t stepped = 0, firstStepped = 0;
    for (std::size_t offset = kBaseHeaderSize; offset < jhr.size();) {
        std::size_t length = 0;
        std::string why;
        const HeaderResult result = take(offset, length, why);
        // A text cut short during the walk fails the whole read.
        if (result == HeaderResult::TextCut) {
            error = why + " (truncated?)";
            return false;
        }
        if (result != HeaderResult::Unreadable) {
            offset += length;
            continue;
        }
        // The search starts one byte on, so the same bad signature is not found again. Each
        // candidate is probed in full, and the one chosen is parsed a second time by take.
        std::size_t next = jhr.find(kSignature, offset + 1);
        while (next != std::string_view::npos && !readable(next)) next = jhr.find(kSignature, next + 1);
        if (next == std::string_view::npos) {
            std::string_view start;
            // A bad spot that starts with a signature, with no readable header after it, is taken
            // for a cut-off file. Any other bytes left at the end only give a warning.
            if (r.bytes(offset, 4, start) && start == kSignature) {
                // The file ends inside this header.
                error = why + " (truncated?)";
                return false;
            }
            out.warnings.push_back("the last " + std::to_string(jhr.size() - offset) +
                                   " bytes of the header file hold no header");
            break;
        }
        if (stepped++ == 0) firstStepped = offset;
        offset = next;
    }
    if (stepped > 0)
        out.warnings.push_back(std::to_string(stepped) + " unreadable stretches of the header file stepped over (first at offset " +
                               std::to_string(firstStepped) + ")");

    // The index: each header it lists once; those the walk missed are read.
    if (jdx) {
        const ByteReader index(*jdx);
        std::set<std::size_t> listed;
        std::size_t missed = 0, firstMissed = 0, inside = 0, firstInside = 0;
        // A partial record at the end of the index is ignored.
        for (std::size_t i = 0; index.has(i * kIndexRecordSize, kIndexRecordSize); ++i) {
            uint32_t crc = 0, offset = 0;
            index.u32(i * kIndexRecordSize, crc);
            index.u32(i * kIndexRecordSize + 4, offset);
            // Entries holding 0xFFFFFFFF are passed over, as is each repeated offset and each
            // offset the walk already took.
            if (offset == 0xFFFFFFFFu || !listed.insert(offset).second || starts.count(offset)) continue;
            // Refused from its fixed part alone when it would overlap a
            // header taken already: offsets crafted into one large header
            // cost nothing to turn down.
            uint32_t subfields = 0;
            // When the subfield length cannot be read, only the fixed part is claimed; ReadHeader
            // will then find the header unreadable.
            const std::size_t claimed = r.u32(offset + 8, subfields) ? kFixedHeaderSize + subfields : kFixedHeaderSize;
            // Offsets inside the base header are refused as well, and counted with those inside
            // other headers.
            if (offset < kBaseHeaderSize || taken.overlaps(offset, offset + claimed)) {
                if (inside++ == 0) firstInside = offset;
                continue;
            }
            std::string why;
            std::size_t length = 0;
            const HeaderResult result = take(offset, length, why);
            // Unlike in the walk, a cut-off text found through the index only skips that header.
            if (result == HeaderResult::Unreadable || result == HeaderResult::TextCut) {
                skip(why + " (listed in the index)");
                continue;
            }
            // missed counts every header read from the index, whether kept, deleted or damaged.
            if (missed++ == 0) firstMissed = offset;
        }
        if (missed > 0) out.warnings.push_back(Counted(missed, firstMissed, "found only through the index"));
        if (inside > 0)
            out.warnings.push_back(Counted(inside, firstInside, "listed in the index inside other headers left out"));
        std::size_t unlisted = 0, firstUnlisted = 0;
        // Only kept messages are checked against the index; deleted and damaged ones are not.
        for (const Found& f : found)
            if (!listed.count(f.offset) && unlisted++ == 0) firstUnlisted = f.offset;
        if (unlisted > 0) out.warnings.push_back(Counted(unlisted, firstUnlisted, "missing from the index"));
    }

    // By message number; headers written again (at the end of the file)
    // stand where their numbers put them.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.header.number < b.header.number; });
    for (Found& f : found) out.messages.push_back(std::move(f.header.message));
    // Skipped headers count as active and deleted ones do not. For example, a base header saying
    // 10, with 8 kept and 1 skipped, gives the warning "counts 10 messages, 9 were found".
    const std::size_t active = out.messages.size() + static_cast<std::size_t>(out.skipped);
    if (active != activeMessages)
        out.warnings.push_back("the base header counts " + std::to_string(activeMessages) + " messages, " +
                               std::to_string(active) + " were found");
    return true;
}

bool ImportJam(Server& server, int32_t conference, const std::string& basePath, ImportSummary& summary,
               std::string& error) {
    // The conference is checked before any file is read.
    if (!CheckConference(server, conference, error)) return false;
    std::string jhr, jdt, jdx;
    if (!ReadWholeFile(basePath + ".jhr", jhr, error) || !ReadWholeFile(basePath + ".jdt", jdt, error)) return false;
    std::optional<std::string_view> index;
    if (FileExists(basePath + ".jdx")) {
        if (!ReadWholeFile(basePath + ".jdx", jdx, error)) return false;
        // index views the local jdx, which stays alive until ReadJam has returned.
        index = jdx;
    }
    JamContents contents;
    if (!ReadJam(jhr, jdt, index, contents, error)) return false;

    ImportSummary result;
    result.skipped = contents.skipped;
    result.notes = std::move(contents.notes);
    result.warnings = std::move(contents.warnings);
    // Deleted messages reach the summary only as a warning.
    if (contents.deleted > 0)
        result.warnings.push_back(std::to_string(contents.deleted) + " messages marked deleted were left out");
    return StoreFtnMessages(server, conference, contents.messages, std::move(result), summary, error);
}

}  // namespace wcsrv::admin
