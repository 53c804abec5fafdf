/*
 * Turns FidoNet messages into stored base messages. Each message is first converted from the code
 * page its CHRS or CHARSET kludge names, then has control characters in its names and subject
 * replaced, and gets a header built from its attributes and addresses. It is then linked to the
 * message its REPLY names and marked as imported together with its MSGID. StoreFtnMessages runs
 * one FtnImporter over all messages inside a single Server::Batch and commits only after every add
 * succeeded. The importer keeps a user-id cache and a (conference, MSGID) map for the length of
 * one run, so later messages can reply to earlier ones.
 */
#include "wcsrv/admin/ftnimport.h"

#include <algorithm>
#include <cctype>

#include "wcsrv/admin/ftntext.h"
#include "wcsrv/codepage.h"

namespace wcsrv::admin {

// Imported, skipped and unmapped counts always appear; the other counts are added only when they
// are above zero.
std::string ImportSummary::line() const {
    std::string s = "imported " + std::to_string(imported) + " messages, skipped " + std::to_string(skipped) +
                    " damaged, " + std::to_string(unmapped) + " characters could not be mapped";
    if (unknownCharsets > 0)
        s += ", " + std::to_string(unknownCharsets) + " in an unknown character set kept as they were";
    if (cleaned > 0)
        s += ", " + std::to_string(cleaned) + " with control characters in names or subject replaced by '?'";
    if (cut > 0) s += ", " + std::to_string(cut) + " names or subjects cut to fit their fields";
    return s;
}

int32_t SourceCodePage(std::string_view chrsValue, int32_t baseCodePage, bool& unknown) {
    unknown = false;
    std::string upper;
    // The trimmed, upper-cased copy serves only the IBMPC prefix test; CodePageFromChrs gets the
    // raw value.
    for (char c : TrimBlanks(chrsValue)) upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (upper.empty()) return 0;
    // "IBMPC" only says "a DOS code page": in practice the writer's local one
    // (866 in Russian echoes), so converting it as 437 would destroy the text.
    if (upper.rfind("IBMPC", 0) == 0) return 0;
    const int cp = CodePageFromChrs(chrsValue);
    if (cp == 0) {
        unknown = true;
        return 0;
    }
    if (cp == baseCodePage) return 0;
    // 65001 is let through even when IsSupportedCodePage rejects it, because Convert sends UTF-8
    // through Utf8ToCodePage.
    if (cp != 65001 && !IsSupportedCodePage(cp)) {
        unknown = true;
        return 0;
    }
    return cp;
}

bool StoreFtnMessages(Server& server, const std::vector<int32_t>& conferences,
                      const std::vector<FtnMessage>& messages, ImportSummary result, ImportSummary& summary,
                      std::string& error, const ProgressFn& progress) {
    Server::Batch batch(server);
    if (!batch.ok()) {
        error = ErrorText(server.GetLastError());
        return false;
    }
    {
        FtnImporter importer(server, result);
        // conferences must hold at least as many entries as messages; the indexing is unchecked.
        const int64_t total = static_cast<int64_t>(messages.size());
        for (int64_t i = 0; i < total; ++i) {
            if (!importer.add(messages[static_cast<std::size_t>(i)], conferences[static_cast<std::size_t>(i)], error))
                return false;
            // With 1203 messages, progress hears 500, 1000 and 1203; with none it is never called.
            if (progress && ((i + 1) % 500 == 0 || i + 1 == total)) progress(i + 1, total);
        }
    }
    if (!batch.commit()) {
        error = "the base could not store the import: " + ErrorText(server.GetLastError());
        return false;
    }
    // On any failure summary is left untouched.
    summary = std::move(result);
    return true;
}

bool StoreFtnMessages(Server& server, int32_t conference, const std::vector<FtnMessage>& messages,
                      ImportSummary result, ImportSummary& summary, std::string& error,
                      const ProgressFn& progress) {
    return StoreFtnMessages(server, std::vector<int32_t>(messages.size(), conference), messages, std::move(result),
                            summary, error, progress);
}

std::size_t ReplaceControlCharacters(std::string& field) {
    std::size_t n = 0;
    for (char& c : field) {
        // The cast keeps bytes 0x80 and above, which code pages use for letters, from reading as
        // negative and being replaced.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
            ++n;
        }
    }
    return n;
}

bool CheckConference(Server& server, int32_t conference, std::string& error) {
    TConfDesc desc;
    if (server.vbGetConfDesc(conference, desc)) return true;
    error = server.GetLastError() == WC_NOT_FOUND ? "conference " + std::to_string(conference) + " does not exist"
                                                  : "cannot read conference " + std::to_string(conference) + ": " +
                                                        ErrorText(server.GetLastError());
    return false;
}

FtnImporter::FtnImporter(Server& server, ImportSummary& summary)
    : server_(server), baseCodePage_(server.GetServerCodePage()), summary_(summary) {}

// Names are trimmed before lookup, and misses are cached as 0, so an unknown name reaches the
// server once per importer.
uint32_t FtnImporter::userId(const std::string& name) {
    const std::string key = std::string(TrimBlanks(name));
    if (key.empty()) return 0;
    auto it = userIds_.find(key);
    if (it != userIds_.end()) return it->second;
    TUser user;
    const uint32_t id = server_.vbGetUserByName(key, user) ? user.Id : 0;
    userIds_.emplace(key, id);
    return id;
}

namespace {

std::string Convert(std::string_view bytes, int32_t from, int32_t to, std::size_t& unmapped) {
    std::size_t n = 0;
    std::string out = from == 65001 ? Utf8ToCodePage(bytes, to, &n) : ConvertCodePage(bytes, from, to, &n);
    unmapped += n;
    return out;
}

// For example, 866 gives "CP866 2".
std::string ChrsNameOf(int32_t codePage) { return "CP" + std::to_string(codePage) + " 2"; }

// A MSGID is an address and eight digits; a far longer value is no MSGID
// worth looking up or keeping.
constexpr std::size_t kMaxMsgIdBytes = 128;

}  // namespace

bool FtnImporter::add(const FtnMessage& m, int32_t conference, std::string& error) {
    std::string text = NormalizeLineEnds(m.text);
    std::string from = m.from, to = m.to, subject = m.subject;

    // A CHRS kludge wins over CHARSET when both are present.
    std::optional<std::string_view> chrs = FindKludge(text, "CHRS:");
    if (!chrs) chrs = FindKludge(text, "CHARSET:");
    bool unknown = false;
    const int32_t source = chrs ? SourceCodePage(*chrs, baseCodePage_, unknown) : 0;
    if (unknown) ++summary_.unknownCharsets;
    // With source 0 the bytes stay as they came; otherwise all four texts are converted from the
    // same page.
    if (source != 0) {
        text = Convert(text, source, baseCodePage_, summary_.unmapped);
        from = Convert(from, source, baseCodePage_, summary_.unmapped);
        to = Convert(to, source, baseCodePage_, summary_.unmapped);
        subject = Convert(subject, source, baseCodePage_, summary_.unmapped);
        // The kludge describes the stored text, which is now in the base's page.
        if (!ReplaceKludge(text, "CHRS:", ChrsNameOf(baseCodePage_))) ReplaceKludge(text, "CHARSET:", ChrsNameOf(baseCodePage_));
    }

    // Names and subjects are shown on one line in lists: a control character
    // there could forge list rows or drive the terminal.
    const std::size_t controls =
        ReplaceControlCharacters(from) + ReplaceControlCharacters(to) + ReplaceControlCharacters(subject);
    // Counts messages, not replaced characters.
    if (controls > 0) ++summary_.cleaned;
    // Only counts a cut; set receives the whole trimmed view.
    auto fit = [&](const std::string& value, std::size_t width) {
        const std::string_view v = TrimBlanks(value);
        if (v.size() > width) ++summary_.cut;
        return v;
    };

    TMsgHeader h;
    h.Conference = conference;
    h.From.Name.set(fit(from, h.From.Name.width));
    h.From.Id = userId(from);
    h.To.Name.set(fit(to, h.To.Name.width));
    h.To.Id = userId(to);
    h.Subject.set(fit(subject, h.Subject.width));
    h.MsgTime = m.date;
    h.Private = (m.attributes & FtnAttrPrivate) ? 1 : 0;
    h.Received = (m.attributes & FtnAttrRead) ? 1 : 0;
    // Keeps the low 16 bits of the source attributes.
    h.FidoFlags = static_cast<uint16_t>(m.attributes & 0xFFFF);
    h.FromAddr = m.orig;
    h.ToAddr = m.dest;
    // A zero origin address is filled from the origin line first, then from the MSGID.
    if (IsZeroAddress(h.FromAddr)) {
        if (auto a = OriginLineAddress(text)) h.FromAddr = *a;
        else if (auto b = MsgIdAddress(text)) h.FromAddr = *b;
    }

    // A reply points to a message of this import, else to one stored before
    // (imported, or sent from here) with that MSGID.
    int32_t original = 0;
    // The run's own map is tried first, because it holds messages added earlier in this import. An
    // oversized REPLY is not sent to the server, and a negative server result becomes 0.
    if (auto reply = FindKludge(text, "REPLY:")) {
        auto it = idByMsgId_.find({conference, std::string(*reply)});
        if (it != idByMsgId_.end()) original = it->second;
        else if (reply->size() <= kMaxMsgIdBytes) original = std::max(0, server_.FindMessageByMsgId(conference, *reply));
    }
    h.Reference = original;

    if (!server_.vbAddMessage(h, text)) {
        // The number counts the reader's skips too: after 10 imported and 2 skipped, this is
        // message 13.
        error = "the server refused message " + std::to_string(summary_.imported + summary_.skipped + 1) + ": " +
                ErrorText(server_.GetLastError());
        return false;
    }
    // Marked as come from elsewhere, in the same batch: never sent back out.
    TScanMark mark;
    mark.Kind = ScanMarkImported;
    const std::optional<std::string_view> msgid = FindKludge(text, "MSGID:");
    // A MSGID over kMaxMsgIdBytes is not stored in the mark, though it still enters the run's map
    // below.
    if (msgid && msgid->size() <= kMaxMsgIdBytes) mark.MsgId = *msgid;
    if (!server_.SetScanMark(h.Id, mark)) {
        error = "the server refused to mark message " + std::to_string(summary_.imported + summary_.skipped + 1) +
                " as imported: " + ErrorText(server_.GetLastError());
        return false;
    }
    // A failed fetch or increment is not an error; the reply simply goes uncounted in
    // linkedReplies.
    if (original != 0) {
        TMsgHeader orig;
        if (server_.vbGetMessageById(conference, original, orig) && server_.vbIncrementReplyCount(orig))
            ++summary_.linkedReplies;
    }
    // emplace keeps the first message for a repeated (conference, MSGID), so replies link to that
    // one.
    if (msgid) idByMsgId_.emplace(std::make_pair(conference, std::string(*msgid)), h.Id);
    ++summary_.imported;
    return true;
}

}  // namespace wcsrv::admin
