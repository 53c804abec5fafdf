// The server operations over the Store: argument checks, error numbers,
// passwords, and the read-ahead that makes a message listing stream.
#include "wcsrv/wcsrv.h"

#include "wcsrv/codepage.h"
#include "wcsrv/server_internal.h"
#include "wcsrv/store.h"
#include "wcsrv/text_util.h"

#include <sodium.h>

#include <algorithm>

namespace wcsrv {
namespace {

using detail::NameKey;
using detail::TrimBlanks;
using detail::UpperAscii;

// Matches fetched per query while a conference is listed one message per
// call: the first query fetches a few, and each query that continues a
// listing past the end of the last fetches twice as many, up to the most,
// so that a long listing costs few queries and a short look-up stays cheap.
constexpr std::size_t kReadAhead = 256;
// Largest read-ahead a continuing listing may reach: starting from kReadAhead, the limit doubles
// 256, 512, 1024, … and after six doublings stays at 16384.
constexpr std::size_t kReadAheadMost = 16384;

// Maps a store lookup result to an error number. Found::Error, and any value not listed, falls
// through to WC_DATABASE_ERROR.
uint32_t ErrorOf(Found f) {
    switch (f) {
    case Found::Yes: return WC_OK;
    case Found::No: return WC_NOT_FOUND;
    case Found::Error: break;
    }
    return WC_DATABASE_ERROR;
}

// A search that looks at subjects ignores letter case by Unicode's rules on
// the decoded subject, which the two stores' SQL cannot do alike: the
// conference's messages are read in id order from startId and tested here,
// until at least limit matched or the conference ended. Names are still
// compared by their stored key form.
bool FindWithSubjects(Store& s, int32_t conference, int32_t startId, uint32_t fields, const std::string& key,
                      std::size_t limit, std::vector<MessageRow>& rows, bool& complete) {
    // The same code page is used to fold the wanted text here and each subject below, so both
    // sides are compared in one form.
    const int codePage = s.textCodePage();
    // key is already in name-key form from the caller. Names are matched against key, while
    // subjects are matched against this folded form of it.
    const std::string wanted = CaseFoldedUtf8(key, codePage);
    std::string subject;
    std::vector<MessageRow> batch;
    rows.clear();
    // Each pass fetches up to limit messages starting at from, and stops once enough matched or
    // the conference ran out.
    for (int32_t from = startId;;) {
        // Fields 0 and an empty key ask the store for every message in id order, so all filtering
        // happens in this loop.
        if (!s.findMessages(conference, from, 0, {}, limit, batch)) return false;
        for (MessageRow& r : batch) {
            const TMsgHeader& h = r.header;
            // Folds into one reused buffer, so a long conference does not allocate a new string
            // per message.
            CaseFoldToUtf8(h.Subject.str(), codePage, subject);
            // The subject test has no field check because this function is only reached when
            // MsgSearchSubject is set. Matched rows are moved out of batch, which the next fetch
            // overwrites.
            if (((fields & MsgSearchFrom) && NameKey(h.From.Name.str()) == key) ||
                ((fields & MsgSearchTo) && NameKey(h.To.Name.str()) == key) ||
                subject.find(wanted) != std::string::npos)
                rows.push_back(std::move(r));
        }
        // A short batch means the conference has no more messages. An empty batch also takes this
        // branch before back() is reached, because limit is at least kReadAhead here. A last id of
        // INT32_MAX ends the loop because adding 1 would overflow.
        complete = batch.size() < limit || batch.back().header.Id == INT32_MAX;
        // rows can exceed limit because a whole batch is tested. For example, with limit 256, 200
        // matches and then 150 more give 350 rows.
        if (complete || rows.size() >= limit) return true;
        // The next fetch starts just past the last id read, whether or not that message matched.
        from = batch.back().header.Id + 1;
    }
}

// sodium_init runs once, through a function-local static. A result of 0 or 1 means the library is
// ready, and -1 means it could not start. Every later call returns the remembered answer.
bool SodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Passwords are compared without regard to case, so the upper-cased form is
// what gets hashed. Empty result: hashing failed.
std::string HashPassword(std::string_view password) {
    // Without a working libsodium no hash can be made, so an empty string signals failure just as
    // a hashing error does.
    if (!SodiumReady()) return {};
    // Trimming and upper-casing here must match CheckUserPassword exactly, so " secret" and
    // "SECRET" produce the same stored form.
    const std::string upper = UpperAscii(TrimBlanks(password));
    // crypto_pwhash_STRBYTES holds the whole NUL-terminated encoded hash. The encoded form carries
    // its own random salt and parameters, so equal passwords give different strings.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, upper.data(), upper.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return std::string(out);
}

}  // namespace

// The server takes ownership of the store. A server built with a null store reports
// WC_NOT_CONNECTED from every operation through open().
Server::Server(std::string path, std::unique_ptr<Store> store) : path_(std::move(path)), store_(std::move(store)) {}

// Deleting the context closes files and drops the cursor and the store before the members are
// destroyed.
Server::~Server() { WildcatServerDeleteContext(); }

std::unique_ptr<Server> WildcatServerConnect(const char* path) { return WildcatServerConnect(path, nullptr); }

std::unique_ptr<Server> WildcatServerConnect(const char* path, std::string* why) {
    // A null or empty path falls back to DefaultServerPath(). The path actually used is the one
    // kept in the server.
    std::string p = (path && *path) ? std::string(path) : DefaultServerPath();
    auto store = OpenStore(p, why);
    // No server is returned when the store cannot be opened. why is simply passed on to OpenStore.
    if (!store) return nullptr;
    return std::unique_ptr<Server>(new Server(std::move(p), std::move(store)));
}

// Error numbers not listed here come back as "error N", for example "error 42".
std::string ErrorText(uint32_t error) {
    switch (error) {
    case WC_OK: return "no error";
    case WC_FILE_NOT_FOUND: return "no such file in the file store";
    case WC_ACCESS_DENIED: return "access denied";
    case WC_INVALID_HANDLE: return "not an open file handle";
    case WC_READ_ONLY: return "the message base or its folder is read-only";
    case WC_BASE_LOCKED: return "the message base is locked by another program; try again when it has finished";
    case WC_FILE_EXISTS: return "it exists already";
    case WC_INVALID_PARAMETER: return "invalid argument";
    case WC_DISK_FULL: return "the disk is full";
    case WC_NOT_CONNECTED: return "not connected to a message base";
    case WC_DATABASE_ERROR: return "the message base could not be read or written";
    case WC_NOT_FOUND: return "not found";
    case WC_INDEX_INCOMPLETE: return "the text index of the message base is not complete; run wcadmin reindex";
    case WC_QUERY_TOO_LARGE: return "the text to look for asks too much at once";
    }
    return "error " + std::to_string(error);
}

// Only for the two query-related errors is the query parsed again to learn the reason. If the
// query parses after all, or the error is another one, the generic text is used.
std::string TextSearchErrorText(uint32_t error, std::string_view query) {
    TextQuery parsed;
    std::string reason;
    if ((error == WC_INVALID_PARAMETER || error == WC_QUERY_TOO_LARGE) && !ParseTextQuery(query, parsed, &reason))
        return "The text to look for cannot be used: " + reason + ".";
    return ErrorText(error);
}

// Every operation starts here. On refusal it sets lastError_ itself, so callers return at once
// without calling report.
Store* Server::open() {
    if (!store_) {
        lastError_ = WC_NOT_CONNECTED;
        return nullptr;
    }
    // A batch that could not begin must not be followed by writes that each
    // commit on their own.
    if (refusedBatches_ > 0) {
        // batchError_ holds the error of the first refused batch still alive, so later calls fail
        // with that same cause.
        lastError_ = batchError_;
        return nullptr;
    }
    return store_.get();
}

// Every operation ends here. lastError_ is always overwritten, and the return value is true only
// for WC_OK.
bool Server::report(uint32_t error) {
    // The store says why it failed; forgetting it on every call keeps an old
    // cause from being blamed for a later failure.
    const StoreFailure cause = store_ ? store_->takeFailure() : StoreFailure::None;
    // Only a generic database error is refined. For example, a write that failed because another
    // program holds the base becomes WC_BASE_LOCKED.
    if (error == WC_DATABASE_ERROR) {
        switch (cause) {
        case StoreFailure::Busy: error = WC_BASE_LOCKED; break;
        case StoreFailure::Full: error = WC_DISK_FULL; break;
        case StoreFailure::ReadOnly: error = WC_READ_ONLY; break;
        case StoreFailure::None:
        case StoreFailure::Other: break;
        }
    }
    lastError_ = error;
    return error == WC_OK;
}

// Drops the message-listing read-ahead. Writes call this before changing messages, so a listing
// cannot hand out rows the write made stale.
void Server::changed() { cursor_.reset(); }

// Succeeds exactly when a store is open and no refused batch is alive.
bool Server::WildcatServerCreateContext() { return open() && report(WC_OK); }

bool Server::LoginSystem() {
    if (!open()) return false;
    loggedIn_ = true;
    return report(WC_OK);
}

// After this call open() reports WC_NOT_CONNECTED. Files are closed first, while the store still
// exists.
void Server::WildcatServerDeleteContext() {
    closeAllFiles();
    cursor_.reset();
    store_.reset();
    loggedIn_ = false;
}

// --- System ----------------------------------------------------------------

bool Server::vbGetMakewild(TMakewild& mw) {
    Store* s = open();
    return s && report(s->readMakewild(mw) ? WC_OK : WC_DATABASE_ERROR);
}

// Both values are constants and never touch the store or lastError_.
int32_t Server::GetWildcatVersion() { return 5; }
int32_t Server::GetWildcatBuild() { return 2; }

// Returns 0 when the settings cannot be read, leaving vbGetMakewild's error in lastError_.
int32_t Server::GetServerCodePage() {
    TMakewild mw;
    return vbGetMakewild(mw) ? mw.CodePage : 0;
}

bool Server::SetMakewild(const TMakewild& mw) {
    Store* s = open();
    return s && report(s->writeMakewild(mw) ? WC_OK : WC_DATABASE_ERROR);
}

// --- Conferences -------------------------------------------------------------
// Counts read 0 when they cannot be had, so a caller's loop simply does not run.

int32_t Server::GetConferenceGroupCount() {
    Store* s = open();
    if (!s) return 0;
    // A negative count from the store means the read failed. It is reported as WC_DATABASE_ERROR
    // and returned as 0.
    const int32_t n = s->groupCount();
    report(n < 0 ? WC_DATABASE_ERROR : WC_OK);
    return std::max(n, 0);
}

bool Server::vbGetConferenceGroup(int32_t index, FixedText<32>& name) {
    Store* s = open();
    if (!s) return false;
    std::string n;
    const Found f = s->groupName(index, n);
    // name is changed only when the group was found.
    if (f == Found::Yes) name.set(n);
    return report(ErrorOf(f));
}

int32_t Server::GetConferenceCount() {
    Store* s = open();
    if (!s) return 0;
    const int32_t n = s->conferenceCount();
    report(n < 0 ? WC_DATABASE_ERROR : WC_OK);
    return std::max(n, 0);
}

// The second argument is ignored. Enumeration runs GetFirstConference, then GetNextConference with
// each previous result, until -1 is returned.
int32_t Server::GetFirstConference(int32_t group, int32_t) {
    Store* s = open();
    if (!s) return -1;
    if (group < 0) return report(WC_INVALID_PARAMETER), -1;
    const int32_t c = s->nextConference(group, std::nullopt);
    // From nextConference, -2 means a read failure and any other negative means no more
    // conferences. The caller gets -1 in both cases and tells them apart by lastError_.
    report(c == -2 ? WC_DATABASE_ERROR : c < 0 ? WC_NOT_FOUND : WC_OK);
    return c < 0 ? -1 : c;
}

int32_t Server::GetNextConference(int32_t group, int32_t, int32_t previous) {
    Store* s = open();
    if (!s) return -1;
    if (group < 0) return report(WC_INVALID_PARAMETER), -1;
    // Starts after previous in the store's conference order for the group.
    const int32_t c = s->nextConference(group, previous);
    report(c == -2 ? WC_DATABASE_ERROR : c < 0 ? WC_NOT_FOUND : WC_OK);
    return c < 0 ? -1 : c;
}

bool Server::vbGetConfDesc(int32_t number, TConfDesc& desc) {
    Store* s = open();
    return s && report(ErrorOf(s->readConference(number, desc)));
}

int32_t Server::AddConferenceGroup(std::string_view name) {
    Store* s = open();
    if (!s) return -1;
    // The name is trimmed and then taken through FixedText<32>. A blank name is rejected before it
    // reaches the store.
    const std::string n(TrimBlanks(name));
    if (n.empty()) return report(WC_INVALID_PARAMETER), -1;
    const int32_t idx = s->addGroup(FixedText<32>(n).str());
    // A negative index from addGroup is returned to the caller unchanged.
    report(idx < 0 ? WC_DATABASE_ERROR : WC_OK);
    return idx;
}

bool Server::AddConference(const TConfDesc& desc) {
    Store* s = open();
    if (!s) return false;
    // Negative numbers end an enumeration, so no conference may have one.
    if (desc.Number < 0) return report(WC_INVALID_PARAMETER);
    TConfDesc existing;
    // The conference number is looked up before inserting, so an existing number gives
    // WC_FILE_EXISTS rather than a store error.
    const Found f = s->readConference(desc.Number, existing);
    if (f == Found::Yes) return report(WC_FILE_EXISTS);
    if (f == Found::Error) return report(WC_DATABASE_ERROR);
    return report(s->insertConference(desc) ? WC_OK : WC_DATABASE_ERROR);
}

bool Server::UpdateConference(const TConfDesc& desc) {
    Store* s = open();
    // An unknown conference comes back as WC_NOT_FOUND through ErrorOf.
    return s && report(ErrorOf(s->updateConference(desc)));
}

bool Server::AddConferenceToGroup(int32_t group, int32_t conference) {
    Store* s = open();
    if (!s) return false;
    TConfDesc d;
    // The conference must exist, even for group 0.
    const Found f = s->readConference(conference, d);
    if (f != Found::Yes) return report(ErrorOf(f));
    if (group == 0) return report(WC_OK);  // group 0 holds every conference already
    std::string name;
    // The name is read only to prove the group exists. A negative group counts as not found
    // without any query.
    const Found g = group > 0 ? s->groupName(group, name) : Found::No;
    if (g != Found::Yes) return report(ErrorOf(g));
    return report(s->addGroupMember(group, conference) ? WC_OK : WC_DATABASE_ERROR);
}

// --- Messages ----------------------------------------------------------------

int32_t Server::GetMsgIdFromNumber(int32_t conference, int32_t number) {
    Store* s = open();
    if (!s) return 0;
    int32_t id = 0;
    // Returns 0 on any failure. Whether 0 was a real id must be judged from lastError_.
    return report(ErrorOf(s->idFromNumber(conference, number, id))) ? id : 0;
}

int32_t Server::GetMsgNumberFromId(int32_t conference, int32_t id) {
    Store* s = open();
    if (!s) return 0;
    // A listing asks for the number of the message the search just gave;
    // the read-ahead has it, from the same query as the header just handed
    // out (so no newer change needs looking for).
    if (cursor_ && cursor_->conference == conference) {
        const auto& rows = cursor_->rows;
        // next > 0 means a header was handed out, and rows[next - 1] is that header. Matching its
        // id answers the usual follow-up with no search at all.
        if (cursor_->next > 0 && cursor_->next <= rows.size() && rows[cursor_->next - 1].header.Id == id) {
            report(WC_OK);
            return rows[cursor_->next - 1].number;
        }
    }
    // Beyond the last header, the rows are used only if no commit happened since they were
    // fetched.
    if (cursor_ && cursor_->conference == conference && cursor_->stamp == s->changeCounter()) {
        const auto& rows = cursor_->rows;
        // rows are in ascending id order because they were fetched that way, which is what
        // lower_bound requires.
        auto it = std::lower_bound(rows.begin(), rows.end(), id,
                                   [](const MessageRow& r, int32_t v) { return r.header.Id < v; });
        if (it != rows.end() && it->header.Id == id) {
            report(WC_OK);
            return it->number;
        }
    }
    int32_t number = 0;
    return report(ErrorOf(s->numberFromId(conference, id, number))) ? number : 0;
}

bool Server::vbGetMessageById(int32_t conference, int32_t id, TMsgHeader& header) {
    Store* s = open();
    if (!s) return false;
    MessageRow row;
    const Found f = s->readMessage(conference, id, row);
    if (f == Found::Yes) header = row.header;
    return report(ErrorOf(f));
}

bool Server::vbGetText(std::string_view path, std::string& text) {
    Store* s = open();
    if (!s) return false;
    // A path that gives no file key is rejected before any query.
    const std::string key = FileKey(path);
    if (key.empty()) return report(WC_INVALID_PARAMETER);
    StoredFile file;
    const Found f = s->findFile(key, file);
    if (f != Found::Yes) return report(f == Found::No ? WC_FILE_NOT_FOUND : WC_DATABASE_ERROR);
    std::string out, chunk;
    out.reserve(static_cast<std::size_t>(file.size));
    // Chunks are read in index order until the file's stated size is collected. For example, a
    // size of 10000 with 4096-byte chunks reads indexes 0, 1 and 2.
    for (int64_t idx = 0; static_cast<int64_t>(out.size()) < file.size; ++idx) {
        const Found c = s->readChunk(file.id, idx, chunk);
        // A missing chunk means the file was replaced while being read.
        if (c != Found::Yes || chunk.empty()) return report(c == Found::Error ? WC_DATABASE_ERROR : WC_FILE_NOT_FOUND);
        out += chunk;
    }
    // Cuts off anything a chunk held past the stated size.
    out.resize(static_cast<std::size_t>(file.size));
    // text is changed only on success.
    text = std::move(out);
    return report(WC_OK);
}

bool Server::vbMessageSearch(int32_t conference, int32_t startId, uint32_t flags, std::string_view text,
                             TMsgHeader& header) {
    Store* s = open();
    if (!s) return false;
    // Only the From, To and Subject bits take part. Any other flag bits are dropped.
    uint32_t fields = flags & (MsgSearchFrom | MsgSearchTo | MsgSearchSubject);
    std::string key = NameKey(text);
    // Normalising both to empty means every "list everything" call compares equal to the stored
    // cursor below, whatever text or flags came with it.
    if (key.empty() || fields == 0) {  // nothing to compare: every message matches
        fields = 0;
        key.clear();
    }
    // Taken before any fetch: a commit after this point changes the counter
    // and drops what the fetch brought in.
    const uint64_t stamp = s->changeCounter();
    SearchCursor* c = cursor_.get();
    // The read-ahead can be reused only for the same conference, fields and key, with no commit
    // since it was fetched.
    const bool same = c && c->conference == conference && c->fieldFlags == fields && c->key == key && c->stamp == stamp;
    // The rows cover ids from coverStart onward. An earlier startId needs a new fetch.
    if (same && startId >= c->coverStart) {
        const auto& rows = c->rows;
        std::size_t i = c->next;
        // Sequential calls continue where the last one stopped.
        if (!(i < rows.size() && rows[i].header.Id >= startId && (i == 0 || rows[i - 1].header.Id < startId)))
            i = static_cast<std::size_t>(std::lower_bound(rows.begin(), rows.end(), startId,
                                                          [](const MessageRow& r, int32_t v) {
                                                              return r.header.Id < v;
                                                          }) -
                                         rows.begin());
        if (i < rows.size()) {
            header = rows[i].header;
            c->next = i + 1;
            return report(WC_OK);
        }
        // Running past the end of complete rows means nothing more exists, so no query is needed.
        // If the rows are incomplete, the code falls through and fetches again.
        if (c->complete) return report(WC_NOT_FOUND);
    }
    // A listing going on past the end of the last fetch.
    const bool goingOn = same && !c->complete && !c->rows.empty() && startId > c->rows.back().header.Id;
    const std::size_t limit = goingOn ? std::min(c->limit * 2, kReadAheadMost) : kReadAhead;
    // The cursor object is made once and then reused. Every field is reset below.
    if (!c) {
        cursor_ = std::make_unique<SearchCursor>();
        c = cursor_.get();
    }
    c->conference = conference;
    c->fieldFlags = fields;
    c->key = key;
    // The new fetch replaces the rows completely, starting at startId.
    c->coverStart = startId;
    c->stamp = stamp;
    c->next = 0;
    c->limit = limit;
    // A subject search sets complete itself. A name-only search relies on the store's SQL and
    // judges completeness below.
    const bool read = (fields & MsgSearchSubject)
                          ? FindWithSubjects(*s, conference, startId, fields, key, limit, c->rows, c->complete)
                          : s->findMessages(conference, startId, fields, key, limit, c->rows);
    if (!read) {
        // On failure the cursor is dropped, so no half-filled rows remain for a later call.
        cursor_.reset();
        return report(WC_DATABASE_ERROR);
    }
    // Fewer rows than asked means the store has no more.
    if (!(fields & MsgSearchSubject)) c->complete = c->rows.size() < limit;
    // The cursor is kept even when empty and complete, so repeating the same search answers
    // WC_NOT_FOUND without a query.
    if (c->rows.empty()) return report(WC_NOT_FOUND);
    header = c->rows.front().header;
    c->next = 1;
    return report(WC_OK);
}

bool Server::vbAddMessage(TMsgHeader& header, std::string_view text) {
    Store* s = open();
    if (!s) return false;
    // Text longer than INT32_MAX cannot be counted in MsgSize, so it is rejected.
    if (header.Conference < 0 || text.size() > static_cast<std::size_t>(INT32_MAX))
        return report(WC_INVALID_PARAMETER);
    // The read-ahead is dropped before the write, even if the insert then fails.
    changed();
    TMsgHeader h = header;
    // The store works on a copy with Id cleared. The caller's header receives that copy only after
    // a successful insert.
    h.Id = 0;
    h.MsgSize = static_cast<int32_t>(text.size());
    // A zero time is replaced with the current time. Any other time is kept as given.
    if (h.MsgTime == 0) h.MsgTime = FileTimeNow();
    int32_t number = 0;
    const Found f = s->insertMessage(h, text, number);
    if (f != Found::Yes) return report(ErrorOf(f));
    header = h;
    return report(WC_OK);
}

bool Server::vbDeleteMessage(const TMsgHeader& header) {
    Store* s = open();
    if (!s) return false;
    changed();
    // Only the header's conference and id identify the message to delete.
    return report(ErrorOf(s->deleteMessage(header.Conference, header.Id)));
}

bool Server::TextSearch(const std::vector<int32_t>& conferences, std::string_view query, const TextSearchCursor& after,
                        int32_t limit, std::vector<TMsgHeader>& hits, std::vector<int32_t>* numbers) {
    // The outputs are emptied first, so any failure leaves them empty.
    hits.clear();
    if (numbers) numbers->clear();
    Store* s = open();
    if (!s) return false;
    TextQuery parsed;
    bool tooLarge = false;
    if (limit <= 0) return report(WC_INVALID_PARAMETER);
    // tooLarge separates a query that asks too much from one that cannot be parsed at all.
    if (!ParseTextQuery(query, parsed, nullptr, &tooLarge))
        return report(tooLarge ? WC_QUERY_TOO_LARGE : WC_INVALID_PARAMETER);
    Store::TextIndexProgress progress;
    if (!s->readTextIndexProgress(progress)) return report(WC_DATABASE_ERROR);
    // Text search refuses to run on an index that is still being built.
    if (!progress.complete()) return report(WC_INDEX_INCOMPLETE);
    std::vector<MessageRow> rows;
    // A cursor with Id above 0 becomes an order key from its time and id, passed as the bound. An
    // Id of 0 or less means no bound (INT64_MAX).
    const int64_t below = after.Id > 0 ? TextOrderKey(after.MsgTime, after.Id) : INT64_MAX;
    if (!s->findText(parsed, conferences, below, static_cast<std::size_t>(limit), rows))
        return report(WC_DATABASE_ERROR);
    hits.reserve(rows.size());
    for (const MessageRow& r : rows) hits.push_back(r.header);
    // numbers is optional. When given, it runs parallel to hits, one message number per header.
    if (numbers) {
        numbers->reserve(rows.size());
        for (const MessageRow& r : rows) numbers->push_back(r.number);
    }
    return report(WC_OK);
}

bool Server::vbMarkMessageRead(const TMsgHeader& header) {
    Store* s = open();
    if (!s) return false;
    // Marking a message received changes stored message data, so the read-ahead is dropped first.
    changed();
    return report(ErrorOf(s->markReceived(header.Conference, header.Id)));
}

bool Server::vbIncrementReplyCount(const TMsgHeader& header) {
    Store* s = open();
    if (!s) return false;
    changed();
    return report(ErrorOf(s->incrementReplyCount(header.Conference, header.Id)));
}

// --- Pointers and flags ---------------------------------------------------------

int32_t Server::GetUserLastRead(uint32_t userId, int32_t conference) {
    Store* s = open();
    if (!s) return -1;
    int32_t lastRead = 0, flags = 0;
    // Returns -1 on a read failure, so a valid last-read id must be 0 or above.
    if (!s->readPointer(userId, conference, lastRead, flags)) return report(WC_DATABASE_ERROR), -1;
    report(WC_OK);
    return lastRead;
}

bool Server::SetUserLastRead(uint32_t userId, int32_t conference, int32_t id) {
    Store* s = open();
    if (!s) return false;
    // Negative ids are rejected, keeping -1 free to signal failure in GetUserLastRead.
    if (id < 0) return report(WC_INVALID_PARAMETER);
    // Fails for a user or conference the base does not have.
    return report(s->writeLastRead(userId, conference, id) ? WC_OK : WC_DATABASE_ERROR);
}

int32_t Server::GetUserConfFlags(uint32_t userId, int32_t conference) {
    Store* s = open();
    if (!s) return -1;
    int32_t lastRead = 0, flags = 0;
    if (!s->readPointer(userId, conference, lastRead, flags)) return report(WC_DATABASE_ERROR), -1;
    report(WC_OK);
    return flags;
}

bool Server::SetUserConfFlags(uint32_t userId, int32_t conference, int32_t flags) {
    Store* s = open();
    if (!s) return false;
    // Only the values 0 to 3 are accepted.
    if (flags < 0 || flags > 3) return report(WC_INVALID_PARAMETER);
    return report(s->writeConfFlags(userId, conference, flags) ? WC_OK : WC_DATABASE_ERROR);
}

// --- New-message counts ------------------------------------------------------------

bool Server::GetNewMessageCounts(uint32_t userId, std::string_view name, std::vector<TConfNewCounts>& counts) {
    counts.clear();
    Store* s = open();
    if (!s) return false;
    // counts is emptied again on failure, in case the store filled it partly.
    if (!s->countNewMessages(userId, NameKey(name), counts)) {
        counts.clear();
        return report(WC_DATABASE_ERROR);
    }
    return report(WC_OK);
}

// --- Users ------------------------------------------------------------------------

bool Server::vbGetUserByName(std::string_view name, TUser& user) {
    Store* s = open();
    if (!s) return false;
    const std::string key = NameKey(name);
    // A name that gives an empty key is not found, and no query is made.
    if (key.empty()) return report(WC_NOT_FOUND);
    return report(ErrorOf(s->readUserByKey(key, user)));
}

bool Server::GetUserById(uint32_t id, TUser& user) {
    Store* s = open();
    return s && report(ErrorOf(s->readUserById(id, user)));
}

bool Server::vbGetFirstUser(int32_t key, TUser& user) {
    Store* s = open();
    if (!s) return false;
    // Only the id order and the name order can be walked.
    if (key != UserKeyId && key != UserKeyName) return report(WC_INVALID_PARAMETER);
    return report(ErrorOf(s->nextUser(key, nullptr, user)));
}

bool Server::vbGetNextUser(int32_t key, TUser& user) {
    Store* s = open();
    if (!s) return false;
    if (key != UserKeyId && key != UserKeyName) return report(WC_INVALID_PARAMETER);
    // user is both the position and the result, so it is copied first. The store then reads after
    // while writing into user.
    const TUser after = user;
    return report(ErrorOf(s->nextUser(key, &after, user)));
}

bool Server::vbUpdateUser(const TUser& user) {
    Store* s = open();
    if (!s) return false;
    if (user.Name.empty()) return report(WC_INVALID_PARAMETER);
    // Another user of the same name would make names ambiguous.
    TUser other;
    // Another record with the same name key is refused. The user's own record, with the same id,
    // is allowed.
    const Found clash = s->readUserByKey(NameKey(user.Name.str()), other);
    if (clash == Found::Error) return report(WC_DATABASE_ERROR);
    if (clash == Found::Yes && other.Id != user.Id) return report(WC_FILE_EXISTS);
    std::string hash;
    if (!user.Password.empty()) {
        hash = HashPassword(user.Password.str());
        if (hash.empty()) return report(WC_DATABASE_ERROR);
    }
    // nullptr is passed when the record holds no password. Otherwise the store receives the hash,
    // never the clear text.
    return report(ErrorOf(s->updateUser(user, user.Password.empty() ? nullptr : &hash)));
}

bool Server::DeleteOtherUser(const TUser& user) {
    Store* s = open();
    if (!s) return false;
    uint32_t id = user.Id;
    // An id of 0 means the user is found by name instead.
    if (id == 0) {
        TUser found;
        const Found f = s->readUserByKey(NameKey(user.Name.str()), found);
        if (f != Found::Yes) return report(ErrorOf(f));
        id = found.Id;
    }
    return report(ErrorOf(s->deleteUser(id)));
}

std::string Server::vbGetUserVariable(uint32_t userId, std::string_view section, std::string_view name,
                                      std::string_view defaultValue) {
    Store* s = open();
    if (!s) return std::string(defaultValue);
    std::string value;
    const Found f = s->readUserVariable(userId, section, name, value);
    // lastError_ is set even when the default is returned. A missing variable gives WC_NOT_FOUND
    // alongside the default.
    report(ErrorOf(f));
    return f == Found::Yes ? value : std::string(defaultValue);
}

bool Server::SetUserVariable(uint32_t userId, std::string_view section, std::string_view name,
                             std::string_view value) {
    Store* s = open();
    if (!s) return false;
    // The section and name must not be blank. The value may be empty.
    if (TrimBlanks(section).empty() || TrimBlanks(name).empty()) return report(WC_INVALID_PARAMETER);
    // Fails for a user the base does not have.
    return report(s->writeUserVariable(userId, section, name, value) ? WC_OK : WC_DATABASE_ERROR);
}

int32_t Server::GetSecurityProfileCount() {
    Store* s = open();
    if (!s) return 0;
    const int32_t n = s->profileCount(ProfileKind::Security);
    report(n < 0 ? WC_DATABASE_ERROR : WC_OK);
    return std::max(n, 0);
}

bool Server::GetSecurityProfileByIndex(int32_t index, TSecurityProfile& profile) {
    Store* s = open();
    if (!s) return false;
    std::string name;
    const Found f = s->profileName(ProfileKind::Security, index, name);
    // Only the profile name is filled in. The rest of profile is left as it was.
    if (f == Found::Yes) profile.Name.set(name);
    return report(ErrorOf(f));
}

int32_t Server::GetAccessProfileCount() {
    Store* s = open();
    if (!s) return 0;
    const int32_t n = s->profileCount(ProfileKind::Access);
    report(n < 0 ? WC_DATABASE_ERROR : WC_OK);
    return std::max(n, 0);
}

bool Server::vbGetAccessProfileName(int32_t index, FixedText<24>& name) {
    Store* s = open();
    if (!s) return false;
    std::string n;
    const Found f = s->profileName(ProfileKind::Access, index, n);
    if (f == Found::Yes) name.set(n);
    return report(ErrorOf(f));
}

bool Server::AddSecurityProfile(std::string_view name) {
    Store* s = open();
    if (!s) return false;
    // The name is trimmed and taken through FixedText<24> before the blank check.
    const std::string n = FixedText<24>(TrimBlanks(name)).str();
    if (n.empty()) return report(WC_INVALID_PARAMETER);
    // Any false from addProfile is reported as WC_FILE_EXISTS.
    return report(s->addProfile(ProfileKind::Security, n) ? WC_OK : WC_FILE_EXISTS);
}

bool Server::AddAccessProfile(std::string_view name) {
    Store* s = open();
    if (!s) return false;
    const std::string n = FixedText<24>(TrimBlanks(name)).str();
    if (n.empty()) return report(WC_INVALID_PARAMETER);
    return report(s->addProfile(ProfileKind::Access, n) ? WC_OK : WC_FILE_EXISTS);
}

bool Server::AddUser(TUser& user, std::string_view password) {
    Store* s = open();
    if (!s) return false;
    if (user.Name.empty()) return report(WC_INVALID_PARAMETER);
    TUser existing;
    const Found f = s->readUserByKey(NameKey(user.Name.str()), existing);
    if (f == Found::Yes) return report(WC_FILE_EXISTS);
    if (f == Found::Error) return report(WC_DATABASE_ERROR);
    // The password argument, else one given in the record.
    const std::string clear(TrimBlanks(password).empty() ? std::string_view(user.Password.str())
                                                         : TrimBlanks(password));
    std::string hash;
    if (!TrimBlanks(clear).empty()) {
        hash = HashPassword(clear);
        if (hash.empty()) return report(WC_DATABASE_ERROR);
    }
    // An empty hash is passed when neither password was given.
    if (!s->insertUser(user, hash)) return report(WC_DATABASE_ERROR);
    // After a successful insert the caller's record no longer holds the clear password.
    user.Password.clear();
    return report(WC_OK);
}

bool Server::SetUserPassword(uint32_t userId, std::string_view password) {
    Store* s = open();
    if (!s) return false;
    // A blank password removes the password: nothing then verifies.
    std::string hash;
    // A blank password becomes an empty hash, which CheckUserPassword then always refuses.
    if (!TrimBlanks(password).empty()) {
        hash = HashPassword(password);
        if (hash.empty()) return report(WC_DATABASE_ERROR);
    }
    return report(ErrorOf(s->writePasswordHash(userId, hash)));
}

bool Server::CheckUserPassword(uint32_t userId, std::string_view password) {
    Store* s = open();
    if (!s) return false;
    std::string hash;
    const Found f = s->readPasswordHash(userId, hash);
    if (f != Found::Yes) return report(ErrorOf(f));
    // A user without a password cannot be verified: no password opens it.
    if (hash.empty() || !SodiumReady()) return report(WC_ACCESS_DENIED);
    // The same trim and upper-casing as HashPassword, so "secret " verifies against a hash made
    // from "SECRET".
    const std::string upper = UpperAscii(TrimBlanks(password));
    return report(crypto_pwhash_str_verify(hash.c_str(), upper.data(), upper.size()) == 0 ? WC_OK
                                                                                           : WC_ACCESS_DENIED);
}

// --- Batch --------------------------------------------------------------------------

Server::Batch::Batch(Server& server) : server_(server) {
    Store* s = server_.open();
    if (!s) {
        refused_ = true;
    } else {
        // The batch may write, so the read-ahead is dropped before it begins.
        server_.changed();
        open_ = s->beginBatch();
        refused_ = !server_.report(open_ ? WC_OK : WC_DATABASE_ERROR);
    }
    // Refused batches are counted, and only the first one records batchError_. While any of them
    // is alive, open() refuses every call. For example, an outer batch refused with WC_BASE_LOCKED
    // also refuses an inner batch, and both then report WC_BASE_LOCKED.
    if (refused_ && server_.refusedBatches_++ == 0) server_.batchError_ = server_.lastError_;
}

Server::Batch::~Batch() {
    // Lowers the count raised in the constructor. Once it reaches 0, open() works again.
    if (refused_) --server_.refusedBatches_;
    // The context may have been deleted meanwhile; closing it rolled back.
    if (open_ && server_.store_) {
        server_.store_->rollbackBatch();
        server_.changed();
    }
}

bool Server::Batch::commit() {
    // batchError_ is never WC_OK, so commit on a refused batch returns false.
    if (refused_) return server_.report(server_.batchError_);
    // No open batch, or a deleted context, returns false without touching lastError_.
    if (!open_ || !server_.store_) return false;
    // A failed commit leaves open_ set, so the destructor rolls the batch back.
    if (!server_.store_->commitBatch()) return server_.report(WC_DATABASE_ERROR);
    // Clearing open_ stops the destructor from rolling back the committed work.
    open_ = false;
    return server_.report(WC_OK);
}

}  // namespace wcsrv
