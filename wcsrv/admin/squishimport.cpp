#include "wcsrv/admin/squishimport.h"

#include <iterator>
#include <map>
#include <set>

#include "wcsrv/admin/admintime.h"
#include "wcsrv/admin/bytereader.h"
#include "wcsrv/admin/fileutil.h"
#include "wcsrv/admin/ftntext.h"

namespace wcsrv::admin {
namespace {

constexpr std::size_t kAreaHeaderSize = 256;
constexpr std::size_t kFrameHeaderSize = 28;
constexpr std::size_t kMessageHeaderSize = 238;
constexpr uint32_t kFrameSignature = 0xAFAE4453u;
constexpr uint16_t kFrameNormal = 0, kFrameFree = 1, kFrameUpdate = 3;
constexpr std::size_t kIndexRecordSize = 12;
constexpr std::size_t kMaxNotes = ImportSummary::kMaxNotes;  // skipped frames reported one by one

std::string At(std::size_t offset) { return "frame at offset " + std::to_string(offset); }

enum class FrameResult { Message, Skipped, Fatal };

struct Frame {
    uint32_t next = 0;
    uint32_t length = 0;  // message length: the bytes of the file the frame's message takes
    FtnMessage message;
};

TFidoAddress ReadAddress(const ByteReader& r, std::size_t offset) {
    TFidoAddress a;
    r.u16(offset, a.Zone);
    r.u16(offset + 2, a.Net);
    r.u16(offset + 4, a.Node);
    r.u16(offset + 6, a.Point);
    return a;
}

// Reads the frame at offset. A frame that does not fit in the file is fatal
// (the file is cut short); one with a wrong signature is fatal when
// signatureFatal, else skipped; inconsistent lengths and frames that hold no
// message are skipped.
FrameResult ReadFrame(const ByteReader& r, std::size_t offset, bool signatureFatal, Frame& f, std::string& why) {
    uint32_t signature = 0, prev = 0, frameLength = 0, messageLength = 0, controlLength = 0;
    uint16_t type = 0;
    if (!r.u32(offset, signature) || !r.u32(offset + 4, f.next) || !r.u32(offset + 8, prev) ||
        !r.u32(offset + 12, frameLength) || !r.u32(offset + 16, messageLength) ||
        !r.u32(offset + 20, controlLength) || !r.u16(offset + 24, type)) {
        why = At(offset) + " lies past the end of the file (truncated?)";
        return FrameResult::Fatal;
    }
    if (signature != kFrameSignature) {
        why = At(offset) + ": bad frame signature";
        return signatureFatal ? FrameResult::Fatal : FrameResult::Skipped;
    }
    if (!r.has(offset + kFrameHeaderSize, messageLength)) {
        why = At(offset) + ": message runs past the end of the file (truncated?)";
        return FrameResult::Fatal;
    }
    if (type == kFrameFree) {
        why = At(offset) + ": free frame in the message chain";
        return FrameResult::Skipped;
    }
    if (type != kFrameNormal && type != kFrameUpdate) {
        why = At(offset) + ": unsupported frame type " + std::to_string(type);
        return FrameResult::Skipped;
    }
    if (messageLength > frameLength || messageLength < kMessageHeaderSize ||
        controlLength > messageLength - kMessageHeaderSize) {
        why = At(offset) + ": inconsistent lengths";
        return FrameResult::Skipped;
    }

    f.length = messageLength;
    const std::size_t h = offset + kFrameHeaderSize;
    FtnMessage& m = f.message;
    std::string_view from, to, subject, strDate, control, body;
    uint32_t written = 0, arrived = 0;
    // All inside the checked message length, so these reads cannot fail.
    r.u32(h, m.attributes);
    r.fixedString(h + 4, 36, from);
    r.fixedString(h + 40, 36, to);
    r.fixedString(h + 76, 72, subject);
    m.orig = ReadAddress(r, h + 148);
    m.dest = ReadAddress(r, h + 156);
    r.u32(h + 164, written);
    r.u32(h + 168, arrived);
    r.fixedString(h + 218, 20, strDate);
    r.bytes(h + kMessageHeaderSize, controlLength, control);
    r.bytes(h + kMessageHeaderSize + controlLength, messageLength - kMessageHeaderSize - controlLength, body);
    m.from = from;
    m.to = to;
    m.subject = subject;
    m.date = FileTimeFromDosDateTime(written);
    if (m.date == 0) m.date = FileTimeFromFtsDate(strDate);
    if (m.date == 0) m.date = FileTimeFromDosDateTime(arrived);
    m.text = KludgeLinesFromControl(control);
    m.text += body;
    return FrameResult::Message;
}

}  // namespace

namespace {

// One line for a kind of disagreement however often it occurs: a crafted
// index must not flood the report.
std::string CountedOffsets(std::size_t count, uint32_t first, const std::string& what) {
    return std::to_string(count) + (count == 1 ? " frame " : " frames ") + what + " (first at offset " +
           std::to_string(first) + ")";
}

// The byte ranges of the frames taken so far; a frame overlapping one of
// them is a frame inside another one's text, not a message of its own.
class Extents {
public:
    bool overlaps(uint64_t begin, uint64_t end) const {
        auto it = ranges_.upper_bound(begin);
        if (it != ranges_.end() && it->first < end) return true;
        if (it != ranges_.begin() && std::prev(it)->second > begin) return true;
        return false;
    }
    void add(uint64_t begin, uint64_t end) { ranges_.emplace(begin, end); }

private:
    std::map<uint64_t, uint64_t> ranges_;
};

}  // namespace

bool ReadSquish(std::string_view sqd, const std::optional<std::string_view>& sqi, SquishContents& out,
                std::string& error) {
    const ByteReader r(sqd);
    uint16_t headerLength = 0, frameHeaderSize = 0;
    uint32_t headerCount = 0, firstFrame = 0, endFrame = 0;
    if (!r.u16(0, headerLength) || !r.u32(4, headerCount) || !r.u32(104, firstFrame) || !r.u32(120, endFrame) ||
        !r.u16(130, frameHeaderSize) || sqd.size() < kAreaHeaderSize) {
        error = "not a Squish data file: shorter than its 256-byte header";
        return false;
    }
    if (headerLength != kAreaHeaderSize || frameHeaderSize != kFrameHeaderSize) {
        error = "not a Squish version 1 data file (header length " + std::to_string(headerLength) +
                ", frame header size " + std::to_string(frameHeaderSize) + ")";
        return false;
    }
    if (endFrame > sqd.size()) {
        error = "the data file is shorter than its header says (" + std::to_string(sqd.size()) + " of " +
                std::to_string(endFrame) + " bytes): truncated";
        return false;
    }

    // Each frame's bytes are read at most once: a frame that would overlap
    // one taken already is refused from its header alone, so that offsets
    // crafted into one large frame cost nothing to turn down.
    Extents taken;
    auto overlapsTaken = [&](uint32_t offset) {
        uint32_t messageLength = 0;
        if (!r.u32(offset + 16, messageLength)) return false;  // ReadFrame says what is wrong
        return taken.overlaps(offset, uint64_t(offset) + kFrameHeaderSize + messageLength);
    };
    auto take = [&](uint32_t offset, const Frame& f) {
        taken.add(offset, uint64_t(offset) + kFrameHeaderSize + f.length);
    };
    auto skip = [&](const std::string& why) {
        // However many frames are skipped, the report stays a few lines long.
        if (out.notes.size() < kMaxNotes) out.notes.push_back(why);
        ++out.skipped;
    };

    // The frame chain, up to its end or the first frame that cannot be
    // trusted: a damaged frame's link to the next one is damaged too.
    std::vector<uint32_t> chain;
    std::map<uint32_t, FtnMessage> chainMessages;
    std::optional<uint32_t> brokenAt;
    std::string brokenWhy;
    for (uint32_t offset = firstFrame; offset != 0;) {
        if (offset < kAreaHeaderSize || offset >= sqd.size() || chainMessages.count(offset)) {
            brokenAt = offset;
            brokenWhy = At(offset) + ": the frame chain is broken";
            break;
        }
        if (overlapsTaken(offset)) {
            brokenAt = offset;
            brokenWhy = At(offset) + " lies inside another frame";
            break;
        }
        Frame f;
        std::string why;
        const FrameResult result = ReadFrame(r, offset, false, f, why);
        if (result == FrameResult::Fatal) {
            error = why;
            return false;
        }
        if (result == FrameResult::Skipped) {
            brokenAt = offset;
            brokenWhy = why;
            break;
        }
        take(offset, f);
        chain.push_back(offset);
        chainMessages.emplace(offset, std::move(f.message));
        offset = f.next;
    }

    if (!sqi) {
        if (brokenAt) {
            error = brokenWhy + "; without an index the frames after it cannot be found";
            return false;
        }
        for (uint32_t offset : chain) out.messages.push_back(std::move(chainMessages[offset]));
        if (out.messages.size() != headerCount)
            out.warnings.push_back("the base header counts " + std::to_string(headerCount) +
                                   " messages, the frame chain holds " + std::to_string(out.messages.size()));
        return true;
    }

    // The index: each frame it lists once, in its order.
    const ByteReader index(*sqi);
    std::vector<uint32_t> listed;
    std::set<uint32_t> listedSet;
    std::size_t repeats = 0;
    uint32_t firstRepeat = 0;
    for (std::size_t i = 0; index.has(i * kIndexRecordSize, kIndexRecordSize); ++i) {
        uint32_t offset = 0, umsgid = 0;
        index.u32(i * kIndexRecordSize, offset);
        index.u32(i * kIndexRecordSize + 4, umsgid);
        if (offset == 0 || umsgid == 0xFFFFFFFFu) continue;  // unused index slot
        if (listedSet.insert(offset).second) {
            listed.push_back(offset);
        } else if (repeats++ == 0) {
            firstRepeat = offset;
        }
    }
    if (repeats > 0)
        out.warnings.push_back("the index lists frames more than once (" + std::to_string(repeats) +
                               " repeats, first at offset " + std::to_string(firstRepeat) + "); each is imported once");

    // Frames the chain has and the index lacks are messages all the same.
    std::size_t unlisted = 0;
    uint32_t firstUnlisted = 0;
    for (uint32_t offset : chain) {
        if (!listedSet.count(offset) && unlisted++ == 0) firstUnlisted = offset;
        out.messages.push_back(std::move(chainMessages[offset]));
    }
    if (unlisted > 0) out.warnings.push_back(CountedOffsets(unlisted, firstUnlisted, "of the frame chain missing from the index"));

    // Frames only the index lists: past a break of the chain, or when the
    // chain holds fewer messages than the header counts, they are the rest
    // of the base; beside a whole chain they are stray entries.
    const bool chainComplete = !brokenAt && chain.size() >= headerCount;
    if (brokenAt && !listedSet.count(*brokenAt)) out.warnings.push_back(brokenWhy);
    std::size_t stray = 0;
    uint32_t firstStray = 0;
    for (uint32_t offset : listed) {
        if (chainMessages.count(offset)) continue;
        if (chainComplete) {
            if (stray++ == 0) firstStray = offset;
            continue;
        }
        if (overlapsTaken(offset)) {
            skip(At(offset) + " lies inside another frame");
            continue;
        }
        Frame f;
        std::string why;
        const FrameResult result = ReadFrame(r, offset, false, f, why);
        if (result == FrameResult::Fatal) {
            error = why;
            return false;
        }
        if (result == FrameResult::Skipped) {
            skip(why);
            continue;
        }
        take(offset, f);
        out.messages.push_back(std::move(f.message));
    }
    if (stray > 0) out.warnings.push_back(CountedOffsets(stray, firstStray, "listed in the index but not in the frame chain left out"));
    const std::size_t found = out.messages.size() + static_cast<std::size_t>(out.skipped);
    if (found != headerCount)
        out.warnings.push_back("the base header counts " + std::to_string(headerCount) + " messages, " +
                               std::to_string(found) + " frames were found");
    return true;
}

bool ImportSquish(Server& server, int32_t conference, const std::string& basePath, ImportSummary& summary,
                  std::string& error, const ProgressFn& progress) {
    if (!CheckConference(server, conference, error)) return false;
    std::string sqd, sqi;
    if (!ReadWholeFile(basePath + ".sqd", sqd, error)) return false;
    std::optional<std::string_view> index;
    if (FileExists(basePath + ".sqi")) {
        if (!ReadWholeFile(basePath + ".sqi", sqi, error)) return false;
        index = sqi;
    }
    SquishContents contents;
    if (!ReadSquish(sqd, index, contents, error)) return false;

    ImportSummary result;
    result.skipped = contents.skipped;
    result.notes = std::move(contents.notes);
    result.warnings = std::move(contents.warnings);
    return StoreFtnMessages(server, conference, contents.messages, std::move(result), summary, error, progress);
}

}  // namespace wcsrv::admin
