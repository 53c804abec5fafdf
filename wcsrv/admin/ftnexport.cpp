#include "wcsrv/admin/ftnexport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <set>

#include "wcsrv/admin/fileutil.h"
#include "wcsrv/admin/ftnoutgoing.h"
#include "wcsrv/admin/ftntext.h"
#include "wcsrv/admin/outbound.h"
#include "wcsrv/admin/pktwrite.h"

#ifndef WREN_PROJECT_VERSION
#define WREN_PROJECT_VERSION "0"
#endif

namespace wcsrv::admin {
namespace {

// A packet being written is ".wcadmin-BASE-TOKEN.tmp" (no tosser or mailer
// takes a dot file), BASE the base's scan identity; it becomes "TOKEN's
// first eight digits.pkt". The base keeps TOKEN with each message the
// packet carries.
constexpr std::string_view kStagingPrefix = ".wcadmin-", kStagingSuffix = ".tmp";
constexpr std::size_t kTokenDigits = 16;
constexpr int32_t kFetch = 256;  // waiting messages read per query

struct Source {
    int32_t conference = 0;
    std::string area;  // empty: netmail
};

std::string UpperTag(std::string_view tag) {
    std::string t(TrimBlanks(tag));
    for (char& c : t)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return t;
}

bool IsHex(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string RandomToken() {
    static std::random_device device;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string token;
    while (token.size() < kTokenDigits) {
        uint32_t v = device();
        for (int i = 0; i < 8; ++i, v >>= 4) token.push_back(kDigits[v & 15]);
    }
    token.resize(kTokenDigits);
    return token;
}

bool ValidAddress(const TFidoAddress& a) { return a.Zone != 0 && a.Net != 0; }

class Exporter {
public:
    Exporter(Server& server, const ExportOptions& options, ExportSummary& summary)
        : s_(server), o_(options), sum_(summary) {}

    bool run(std::string& error);

private:
    bool plan(std::string& error);
    bool recover(std::string& error);
    // Writes the next packet; none when nothing waits (more false).
    bool onePacket(bool& more, std::string& error);
    bool compose(const TMsgHeader& h, const std::string& area, PackedMessageFields& out, std::string& msgId);
    std::string replyOf(const TMsgHeader& h);
    void step(ExportStep s) const {
        if (o_.afterStep) o_.afterStep(s);
    }
    std::string finalName(const std::string& token) const { return folder_ + "/" + token.substr(0, 8) + ".pkt"; }
    std::string stagingPrefix() const { return std::string(kStagingPrefix) + identity_ + "-"; }
    std::string stagingName(const std::string& token) const {
        return folder_ + "/" + stagingPrefix() + token + std::string(kStagingSuffix);
    }

    Server& s_;
    const ExportOptions& o_;
    ExportSummary& sum_;
    std::string folder_, flo_, bsy_, identity_;
    BusyFlag busy_;
    SenderIdentity sender_;
    std::vector<Source> sources_;
    std::vector<int32_t> cursor_;  // per source: the next id to look at
    std::size_t source_ = 0;
    std::map<int32_t, std::string> sentMsgIds_;  // sent in this run
};

bool Exporter::run(std::string& error) {
    if (!ValidAddress(o_.address) || !ValidAddress(o_.uplink)) {
        error = "our address and the uplink's need a zone and a net";
        return false;
    }
    if (o_.password.size() > 8) {
        error = "a packet password has at most 8 characters";
        return false;
    }
    folder_ = AbsoluteFolder(o_.folder);
    if (folder_.empty()) {
        error = o_.folder + ": no such folder";
        return false;
    }
    identity_ = s_.GetScanIdentity();
    if (identity_.size() != kTokenDigits || !IsHex(identity_)) {
        error = "cannot read the base's scan identity: " + ErrorText(s_.GetLastError());
        return false;
    }
    FolderLock lock;
    if (!lock.acquire(folder_ + "/.wcadmin-export.lock", error)) return false;
    if (o_.outbound) {
        const std::string base = folder_ + "/" + BsoBaseName(o_.uplink);
        if (o_.uplink.Point != 0) ::mkdir(base.substr(0, base.rfind('/')).c_str(), 0755);
        flo_ = base + ".flo";
        bsy_ = base + ".bsy";
    }
    sender_.address = o_.address;
    sender_.uplink = o_.uplink;
    sender_.codePage = s_.GetServerCodePage();
    sender_.program = ExportProgramName();
    sender_.origin = o_.origin;
    if (sender_.origin.empty()) {
        TMakewild mw;
        if (s_.vbGetMakewild(mw)) sender_.origin = mw.BBSName.str();
        if (sender_.origin.empty()) sender_.origin = "WrenMSG";
    }
    if (!plan(error) || !recover(error)) return false;
    for (bool more = true; more;)
        if (!onePacket(more, error)) return false;
    return true;
}

bool Exporter::plan(std::string& error) {
    std::map<int32_t, std::string> tagOf;
    std::set<int32_t> netmail(o_.netmail.begin(), o_.netmail.end());
    for (int32_t c = s_.GetFirstConference(0, 0); c >= 0; c = s_.GetNextConference(0, 0, c)) {
        TConfDesc d;
        if (!s_.vbGetConfDesc(c, d)) continue;
        if (d.Mode == ConfModeFidoNetmail) netmail.insert(c);
        else if (!d.EchoTag.empty()) tagOf[c] = UpperTag(d.EchoTag.str());
    }
    auto exists = [&](int32_t c) {
        TConfDesc d;
        if (s_.vbGetConfDesc(c, d)) return true;
        error = "conference " + std::to_string(c) + " does not exist";
        return false;
    };
    for (const auto& [tag, c] : o_.areas) {
        if (!exists(c)) return false;
        if (UpperTag(tag).empty()) {
            error = "an empty echo tag for conference " + std::to_string(c);
            return false;
        }
        tagOf[c] = UpperTag(tag);
    }
    for (int32_t c : netmail) {
        if (!exists(c)) return false;
        if (tagOf.erase(c) && std::find(o_.netmail.begin(), o_.netmail.end(), c) != o_.netmail.end()) {
            error = "conference " + std::to_string(c) + " cannot be an echo area and netmail at once";
            return false;
        }
        sources_.push_back({c, ""});
    }
    for (const auto& [c, tag] : tagOf) sources_.push_back({c, tag});
    std::sort(sources_.begin(), sources_.end(), [](const Source& a, const Source& b) { return a.conference < b.conference; });
    cursor_.assign(sources_.size(), 0);
    return true;
}

// Temporary packets left by an export of this base that died: the base
// says whether their messages were marked (then the packet is given its
// name) or not (then it is deleted, with its flow-file line). Those of
// other bases are theirs to finish.
bool Exporter::recover(std::string& error) {
    std::vector<std::string> names;
    if (!FolderEntries(folder_, names, error)) return false;
    std::vector<std::string> tokens;
    const std::string prefix = stagingPrefix();
    for (const std::string& n : names) {
        if (n.size() != prefix.size() + kTokenDigits + kStagingSuffix.size() || !n.starts_with(prefix) ||
            !n.ends_with(kStagingSuffix))
            continue;
        const std::string token = n.substr(prefix.size(), kTokenDigits);
        if (IsHex(token)) tokens.push_back(token);
    }
    if (tokens.empty()) return true;
    if (o_.outbound && !busy_.take(bsy_, o_.busyWaitMs, error)) return false;
    for (const std::string& token : tokens) {
        const int32_t marked = s_.CountPacketMessages(token);
        if (marked < 0) {
            error = "cannot read the base: " + ErrorText(s_.GetLastError());
            return false;
        }
        const std::string staging = stagingName(token), final = finalName(token);
        if (marked > 0) {
            if (!RenameNoReplace(staging, final, error)) return false;
            ++sum_.finished;
            sum_.files.push_back(final);
        } else {
            if (o_.outbound && !RemoveLine(flo_, "^" + final, error)) return false;
            ::unlink(staging.c_str());
            ++sum_.discarded;
        }
    }
    busy_.release();
    return true;
}

std::string Exporter::replyOf(const TMsgHeader& h) {
    if (h.Reference == 0) return {};
    if (auto it = sentMsgIds_.find(h.Reference); it != sentMsgIds_.end()) return it->second;
    TScanMark mark;
    if (s_.GetScanMark(h.Reference, mark) && !mark.MsgId.empty()) return mark.MsgId;
    // A message imported before the base kept MSGIDs with its marks.
    std::string text;
    if (s_.vbGetText(MessageTextPath(h.Conference, h.Reference), text)) {
        const std::string lines = NormalizeLineEnds(text);
        if (auto v = FindKludge(lines, "MSGID:")) return std::string(*v);
    }
    return {};
}

bool Exporter::compose(const TMsgHeader& h, const std::string& area, PackedMessageFields& out, std::string& msgId) {
    OutgoingMessage m;
    m.header = h;
    m.area = area;
    if (area.empty() && (h.ToAddr.Zone == 0 || h.ToAddr.Net == 0)) {
        sum_.warnings.push_back("netmail " + std::to_string(h.Id) + " of conference " + std::to_string(h.Conference) +
                                " has no destination address; left waiting");
        return false;
    }
    if (!s_.vbGetText(MessageTextPath(h.Conference, h.Id), m.text)) {
        sum_.warnings.push_back("the text of message " + std::to_string(h.Id) + " of conference " +
                                std::to_string(h.Conference) + " cannot be read; left waiting");
        return false;
    }
    m.msgId = msgId;
    m.reply = replyOf(h);
    out = ComposeOutgoing(m, sender_);
    return true;
}

bool Exporter::onePacket(bool& more, std::string& error) {
    more = false;
    Server::Batch batch(s_);
    if (!batch.ok()) {
        error = "cannot write to the base: " + ErrorText(s_.GetLastError());
        return false;
    }
    const int64_t highest = s_.GetHighestMsgIdSerial();
    if (highest < 0) {
        error = "cannot read the base: " + ErrorText(s_.GetLastError());
        return false;
    }
    // Serials run on from the highest used, and never behind the clock, so
    // that a base made anew does not repeat an old one's MSGIDs.
    int64_t serial = std::max<int64_t>(highest + 1, static_cast<int64_t>(std::time(nullptr)));

    PacketHeaderFields header;
    header.orig = o_.address;
    header.dest = o_.uplink;
    header.password = o_.password;
    header.created = FileTimeNow();
    std::string bytes = PacketHeaderBytes(header);
    std::vector<std::pair<int32_t, TScanMark>> marks;
    std::vector<int32_t> startCursor = cursor_;
    const std::size_t startSource = source_;
    for (; source_ < sources_.size() && bytes.size() < o_.packetBytes; ++source_) {
        const Source& src = sources_[source_];
        std::vector<TMsgHeader> waiting;
        while (bytes.size() < o_.packetBytes) {
            if (!s_.GetWaitingMessages(src.conference, cursor_[source_], kFetch, waiting)) {
                error = "cannot read the waiting messages: " + ErrorText(s_.GetLastError());
                return false;
            }
            if (waiting.empty()) break;
            for (const TMsgHeader& h : waiting) {
                if (bytes.size() >= o_.packetBytes) break;
                cursor_[source_] = h.Id + 1;
                TScanMark mark;
                mark.Kind = ScanMarkExported;
                mark.Serial = serial;
                mark.MsgId = MakeMsgId(o_.address, static_cast<uint32_t>(serial));
                PackedMessageFields packed;
                if (!compose(h, src.area, packed, mark.MsgId)) continue;
                ++serial;
                if (AppendPackedMessage(bytes, packed)) ++sum_.cut;
                sentMsgIds_[h.Id] = mark.MsgId;
                marks.emplace_back(h.Id, std::move(mark));
            }
        }
        if (bytes.size() >= o_.packetBytes) break;
    }
    if (marks.empty()) return true;
    more = true;
    bytes += PacketEnd();

    std::string token, staging, final;
    for (int attempt = 0;; ++attempt) {
        token = RandomToken();
        staging = stagingName(token);
        final = finalName(token);
        if (!FileExists(staging) && !FileExists(final)) break;
        if (attempt == 100) {
            error = "cannot find a free packet name in " + folder_;
            return false;
        }
    }
    for (auto& [id, mark] : marks) mark.Packet = token;

    // Until the base commits, everything is undone on failure; after it,
    // nothing is, and the next export finishes what is left.
    if (!WriteFileDurably(staging, bytes, error)) return false;
    step(ExportStep::Staged);
    const std::string floLine = "^" + final;
    auto undo = [&] {
        std::string ignored;
        if (o_.outbound) RemoveLine(flo_, floLine, ignored);
        ::unlink(staging.c_str());
        busy_.release();
        for (const auto& [id, mark] : marks) sentMsgIds_.erase(id);
        cursor_ = startCursor;
        source_ = startSource;
    };
    if (o_.outbound) {
        if (!busy_.take(bsy_, o_.busyWaitMs, error) || !AppendLineDurably(flo_, floLine, error)) {
            undo();
            return false;
        }
        step(ExportStep::Listed);
    }
    for (const auto& [id, mark] : marks) {
        if (!s_.SetScanMark(id, mark)) {
            error = s_.GetLastError() == WC_FILE_EXISTS
                        ? "message " + std::to_string(id) + " was sent by another export at the same time; "
                              "nothing of this packet was sent"
                        : "cannot mark the messages as sent: " + ErrorText(s_.GetLastError());
            undo();
            return false;
        }
    }
    if (!batch.commit()) {
        // Whether the commit happened is for the base to say: the next
        // export asks it, and finishes or deletes the packet.
        error = "the base did not confirm that the messages were marked as sent (" +
                ErrorText(s_.GetLastError()) + "); the next export finishes or discards " + staging;
        busy_.release();
        return false;
    }
    step(ExportStep::Marked);
    if (!RenameNoReplace(staging, final, error)) {
        error += "; the next export gives " + staging + " its name";
        busy_.release();
        return false;
    }
    step(ExportStep::Published);
    busy_.release();
    sum_.exported += static_cast<int>(marks.size());
    ++sum_.packets;
    sum_.files.push_back(final);
    return true;
}

}  // namespace

std::string ExportSummary::line() const {
    std::string s = "exported " + std::to_string(exported) + (exported == 1 ? " message" : " messages") + " in " +
                    std::to_string(packets) + (packets == 1 ? " packet" : " packets");
    if (finished > 0) s += ", finished " + std::to_string(finished) + " packets of an interrupted export";
    if (discarded > 0)
        s += ", discarded " + std::to_string(discarded) + " unfinished packets of an interrupted export (their messages still wait)";
    if (cut > 0) s += ", " + std::to_string(cut) + " with names or subjects cut to fit the packet";
    return s;
}

std::string ExportProgramName() { return std::string("WrenMSG ") + WREN_PROJECT_VERSION; }

bool ExportPackets(Server& server, const ExportOptions& options, ExportSummary& summary, std::string& error) {
    summary = ExportSummary{};
    Exporter exporter(server, options, summary);
    return exporter.run(error);
}

}  // namespace wcsrv::admin
