#include "wcsrv/admin/squishimport.h"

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

std::string At(std::size_t offset) { return "frame at offset " + std::to_string(offset); }

enum class FrameResult { Message, Skipped, Fatal };

struct Frame {
    uint32_t next = 0;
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

bool ReadSquish(std::string_view sqd, const std::optional<std::string_view>& sqi, SquishContents& out,
                std::string& error) {
    const ByteReader r(sqd);
    uint16_t headerLength = 0, frameHeaderSize = 0;
    uint32_t firstFrame = 0, endFrame = 0;
    if (!r.u16(0, headerLength) || !r.u32(104, firstFrame) || !r.u32(120, endFrame) || !r.u16(130, frameHeaderSize) ||
        sqd.size() < kAreaHeaderSize) {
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

    auto take = [&](std::size_t offset, bool signatureFatal, uint32_t* next) {
        Frame f;
        std::string why;
        switch (ReadFrame(r, offset, signatureFatal, f, why)) {
        case FrameResult::Fatal:
            error = why;
            return false;
        case FrameResult::Skipped:
            ++out.skipped;
            out.notes.push_back(why);
            break;
        case FrameResult::Message:
            out.messages.push_back(std::move(f.message));
            break;
        }
        if (next) *next = f.next;
        return true;
    };

    if (sqi) {
        const ByteReader index(*sqi);
        for (std::size_t i = 0; index.has(i * kIndexRecordSize, kIndexRecordSize); ++i) {
            uint32_t offset = 0, umsgid = 0;
            index.u32(i * kIndexRecordSize, offset);
            index.u32(i * kIndexRecordSize + 4, umsgid);
            if (offset == 0 || umsgid == 0xFFFFFFFFu) continue;  // unused index slot
            if (!take(offset, false, nullptr)) return false;
        }
        return true;
    }

    // Without an index: follow the chain, guarding against loops.
    std::set<uint32_t> seen;
    uint32_t offset = firstFrame;
    while (offset != 0) {
        if (offset < kAreaHeaderSize || !seen.insert(offset).second) {
            error = At(offset) + ": the frame chain is broken";
            return false;
        }
        uint32_t next = 0;
        if (!take(offset, true, &next)) return false;
        offset = next;
    }
    return true;
}

bool ImportSquish(Server& server, int32_t conference, const std::string& basePath, ImportSummary& summary,
                  std::string& error) {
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
    return StoreFtnMessages(server, conference, contents.messages, std::move(result), summary, error);
}

}  // namespace wcsrv::admin
