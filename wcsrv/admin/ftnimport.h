// Storing FidoNet messages read from a packet or a message base into one
// conference: line ends, code page, addresses, users and reply links.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "wcsrv/progress.h"
#include "wcsrv/wcsrv.h"

namespace wcsrv::admin {

// One message as the source format holds it; texts are the source's bytes.
struct FtnMessage {
    std::string from, to, subject;
    uint64_t date = 0;        // file time, 0 when the source gave none
    uint32_t attributes = 0;  // FidoNet attribute bits
    TFidoAddress orig, dest;
    std::string text;  // kludge lines and body, any line ends
};

struct ImportSummary {
    int imported = 0;
    int skipped = 0;           // damaged frames or messages left out
    std::size_t unmapped = 0;  // characters with no place in the base's code page
    int linkedReplies = 0;     // REPLY kludges matched to a MSGID of the same run or of a stored message
    int unknownCharsets = 0;   // messages whose CHRS names a code page we cannot convert
    std::vector<std::string> notes;     // why messages were skipped, for the first kMaxNotes of them
    std::vector<std::string> warnings;  // what disagreed, one line each
    int cleaned = 0;  // messages whose names or subject had control characters, replaced by '?'
    int cut = 0;      // names and subjects longer than their fields, cut

    static constexpr std::size_t kMaxNotes = 20;
    // Counts a skipped message and keeps its note while there are few.
    void skip(std::string note) {
        ++skipped;
        if (notes.size() < kMaxNotes) notes.push_back(std::move(note));
    }

    // "imported N messages, skipped K, U characters could not be mapped", and
    // what was changed on the way in
    std::string line() const;
};

// FidoNet attribute bits the header flags are taken from.
enum : uint32_t { FtnAttrPrivate = 0x0001, FtnAttrRead = 0x0004 };

// Adds messages to conferences of an open base. Use inside a Server::Batch
// so that a failure part-way leaves nothing behind. Control characters in
// the names and the subject become '?', and a summary warning says so. Each
// message is marked as imported (with its MSGID), so that no export sends it
// back out, and a reply is linked to the message its REPLY names.
class FtnImporter {
public:
    FtnImporter(Server& server, ImportSummary& summary);

    // False (with error set) when the server refuses the message.
    bool add(const FtnMessage& message, int32_t conference, std::string& error);

private:
    uint32_t userId(const std::string& name);

    Server& server_;
    int32_t baseCodePage_;
    ImportSummary& summary_;
    std::map<std::pair<int32_t, std::string>, int32_t> idByMsgId_;  // (conference, MSGID) to id
    std::map<std::string, uint32_t> userIds_;
};

// Stores every message in one batch, messages[i] into conferences[i] (or all
// into conference): all of them, or (false, with error set) none. On success
// summary takes result, which already holds what the reader counted
// (skipped frames, notes, warnings).
// progress hears of the messages stored, of all.
bool StoreFtnMessages(Server& server, const std::vector<int32_t>& conferences,
                      const std::vector<FtnMessage>& messages, ImportSummary result, ImportSummary& summary,
                      std::string& error, const ProgressFn& progress = {});
bool StoreFtnMessages(Server& server, int32_t conference, const std::vector<FtnMessage>& messages,
                      ImportSummary result, ImportSummary& summary, std::string& error,
                      const ProgressFn& progress = {});

// A header field from outside: C0 control characters and DEL become '?'.
// Returns how many were replaced.
std::size_t ReplaceControlCharacters(std::string& field);

// False with "conference N does not exist" when it does not.
bool CheckConference(Server& server, int32_t conference, std::string& error);

// The code page named by a CHRS kludge value for a base of codePage: 0 when
// the text is to be stored as it is. "IBMPC" names the local DOS code page,
// which is the base's own; an unknown name leaves the text as it is.
int32_t SourceCodePage(std::string_view chrsValue, int32_t baseCodePage, bool& unknown);

}  // namespace wcsrv::admin
