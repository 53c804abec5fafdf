// The storage behind the server operations. All SQL of the library lives in
// the implementations of this interface: sqlite_store.cpp (a base in one
// file) and pg_store.cpp (a base on a PostgreSQL server).
//
// Text arguments are the stored values: record texts trimmed, name keys
// trimmed and upper-cased, file keys lower-cased server paths.
#pragma once

#include "wcsrv/fulltext.h"
#include "wcsrv/wcsrv.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace wcsrv {

// Outcome of a lookup: found, not there, or the database failed.
enum class Found { Yes, No, Error };

struct MessageRow {
    TMsgHeader header;
    int32_t number = 0;
};

struct StoredFile {
    int64_t id = 0;
    int64_t size = 0;
};

enum class ProfileKind { Security = 0, Access = 1 };

// Whole-base transfer: every table of a base as rows of plain values, in the
// same column order and row order whatever the kind of store (the columns are
// listed in store_columns.h). Texts are bytes, numbers 64-bit integers.
enum class BaseTable {
    Groups,        // idx, name
    Conferences,   // number, name, mode, return_receipt, attachments, name_check, echo_tag, and the highest
                   // number ever given (last_number)
    GroupMembers,  // grp, conf
    Users,         // id, name, password_hash, then the record's fields
    Messages,      // the header fields with id, conf and number
    UserVars,      // user_id, section, name, value
    Pointers,      // user_id, conf, last_read, flags
    Profiles,      // kind, idx, name
    Files,         // path, size, chunk index, chunk bytes: a row per chunk, one row with no chunk for an empty file
    Counters,      // name, the highest id ever given ("messages", "users")
    ScanMarks,     // id, kind, packet, serial, msgid
};
using BaseValue = std::variant<std::monostate, int64_t, std::string>;
using BaseRow = std::vector<BaseValue>;

class RowReader {
public:
    virtual ~RowReader() = default;
    // The next row; false at the end or on failure (then failed() is true).
    virtual bool next(BaseRow& row) = 0;
    virtual bool failed() const = 0;
};

// Why the database refused the last call that failed.
enum class StoreFailure {
    None,      // nothing failed since the last takeFailure()
    Busy,      // another connection held the lock past the busy timeout
    Full,      // the disk (or the database's size limit) is full
    ReadOnly,  // the base, or the folder its journal goes in, cannot be written
    Other,
};

class Store {
public:
    virtual ~Store() = default;

    // --- Transactions ----------------------------------------------------
    // A batch is one write transaction, all of it kept or none of it. Every
    // store must keep these rules; callers rely on them for the outcome they
    // report to be what the base holds:
    // - beginBatch() takes the transaction at once (SQLite: BEGIN IMMEDIATE,
    //   waiting up to the busy timeout for another writer). False: no
    //   transaction was begun and nothing changed; the caller then writes
    //   nothing (Server::Batch refuses every operation until it is gone).
    //   A store that cannot take the write lock up front (PostgreSQL) begins
    //   the transaction anyway; a write that later meets a lock fails and
    //   spoils the batch as below.
    // - A write inside the batch that fails after it changed something spoils
    //   the batch: commitBatch() then refuses.
    // - commitBatch() true: all of the batch is stored. False: none of it is,
    //   once rollbackBatch() has run (Server::Batch always runs it).
    // Batches nest; inner ones are savepoints of the outer transaction.
    virtual bool beginBatch() = 0;
    virtual bool commitBatch() = 0;
    virtual void rollbackBatch() = 0;
    virtual bool inBatch() const = 0;
    // Why the last failed call since the previous takeFailure() failed, and
    // forgets it. The server turns it into the error its caller sees (locked
    // base, full disk, read-only base); a store that cannot tell says Other.
    virtual StoreFailure takeFailure() { return StoreFailure::Other; }
    // A number that changes whenever the messages may have changed, through
    // this store or any other connection: at once for a file base, as soon as
    // the server's notice arrives for a PostgreSQL base. Cheap enough to call
    // once per operation.
    virtual uint64_t changeCounter() = 0;

    // --- System ----------------------------------------------------------
    virtual bool readMakewild(TMakewild& mw) = 0;
    virtual bool writeMakewild(const TMakewild& mw) = 0;

    // --- Groups and conferences -------------------------------------------
    virtual int32_t groupCount() = 0;  // -1 on failure
    virtual Found groupName(int32_t index, std::string& name) = 0;
    virtual int32_t addGroup(std::string_view name) = 0;  // the new index, -1 on failure
    virtual bool addGroupMember(int32_t group, int32_t conference) = 0;
    virtual int32_t conferenceCount() = 0;  // -1 on failure
    // The lowest conference of the group above `after` (none: from the start);
    // group 0 holds every conference. -1 when there is none, -2 on failure.
    virtual int32_t nextConference(int32_t group, std::optional<int32_t> after) = 0;
    virtual Found readConference(int32_t number, TConfDesc& desc) = 0;
    virtual bool insertConference(const TConfDesc& desc) = 0;
    virtual Found updateConference(const TConfDesc& desc) = 0;

    // --- Messages ------------------------------------------------------------
    virtual Found idFromNumber(int32_t conference, int32_t number, int32_t& id) = 0;
    virtual Found numberFromId(int32_t conference, int32_t id, int32_t& number) = 0;
    virtual Found readMessage(int32_t conference, int32_t id, MessageRow& row) = 0;
    // Up to `limit` messages of the conference with id >= startId, ascending,
    // that match: fieldFlags 0 matches all; otherwise From (2) / To (4) compare
    // the name key with `key`, Subject (8) looks for `key` in the upper-cased
    // subject, any one flagged field matching is enough.
    virtual bool findMessages(int32_t conference, int32_t startId, uint32_t fieldFlags, std::string_view key,
                              std::size_t limit, std::vector<MessageRow>& rows) = 0;
    // Stores header and text in one transaction; allocates the id (filled into
    // header.Id) and the conference's next number. Not found: no conference.
    virtual Found insertMessage(TMsgHeader& header, std::string_view text, int32_t& number) = 0;
    // Removes the message and every file at its text path or below it.
    virtual Found deleteMessage(int32_t conference, int32_t id) = 0;
    virtual Found markReceived(int32_t conference, int32_t id) = 0;
    virtual Found incrementReplyCount(int32_t conference, int32_t id) = 0;

    // --- Scan-out marks ---------------------------------------------------------
    // A message without a mark waits to be sent out (see TScanMark).
    // Up to `limit` waiting messages of the conference with id >= startId, ascending.
    virtual bool findWaitingMessages(int32_t conference, int32_t startId, std::size_t limit,
                                     std::vector<MessageRow>& rows) = 0;
    // Not found: the message has a mark already (nothing changed).
    virtual Found insertScanMark(int32_t id, const TScanMark& mark) = 0;
    virtual Found readScanMark(int32_t id, TScanMark& mark) = 0;
    // Messages marked sent in packet; -1 on failure.
    virtual int64_t countPacketMarks(std::string_view packet) = 0;
    // The highest serial of a sent message; 0 for none, -1 on failure.
    virtual int64_t highestScanSerial() = 0;
    // The lowest id of the conference's messages marked with msgid.
    virtual Found findMessageByMsgId(int32_t conference, std::string_view msgid, int32_t& id) = 0;
    // Marks every waiting message of the base with kind.
    virtual bool markWaitingMessages(int32_t kind) = 0;
    // The base's scan identity: sixteen hex digits made at random once.
    virtual bool readScanIdentity(std::string& identity) = 0;

    // --- Pointers and flags ---------------------------------------------------
    // Unset pointers read as last read 0, flags 0.
    virtual bool readPointer(uint32_t user, int32_t conference, int32_t& lastRead, int32_t& flags) = 0;
    virtual bool writeLastRead(uint32_t user, int32_t conference, int32_t id) = 0;
    virtual bool writeConfFlags(uint32_t user, int32_t conference, int32_t flags) = 0;

    // --- New-message counts ---
    // Every conference, ascending, with the user's flags and counts (see
    // TConfNewCounts); toKey is a name key, empty for none. One statement.
    virtual bool countNewMessages(uint32_t user, std::string_view toKey, std::vector<TConfNewCounts>& counts) = 0;

    // --- Users -------------------------------------------------------------------
    virtual Found readUserById(uint32_t id, TUser& user) = 0;
    virtual Found readUserByKey(std::string_view nameKey, TUser& user) = 0;
    // The user after `after` in id order (UserKeyId) or name order (UserKeyName);
    // with no `after`, the first.
    virtual Found nextUser(int32_t key, const TUser* after, TUser& user) = 0;
    // Fails when the name is taken. Fills in user.Id.
    virtual bool insertUser(TUser& user, std::string_view passwordHash) = 0;
    // Writes every field but the password; a hash given replaces the stored one.
    virtual Found updateUser(const TUser& user, const std::string* passwordHash) = 0;
    virtual Found deleteUser(uint32_t id) = 0;
    virtual Found readPasswordHash(uint32_t id, std::string& hash) = 0;
    virtual Found writePasswordHash(uint32_t id, std::string_view hash) = 0;
    virtual Found readUserVariable(uint32_t user, std::string_view section, std::string_view name,
                                   std::string& value) = 0;
    virtual bool writeUserVariable(uint32_t user, std::string_view section, std::string_view name,
                                   std::string_view value) = 0;
    virtual int32_t profileCount(ProfileKind kind) = 0;  // -1 on failure
    virtual Found profileName(ProfileKind kind, int32_t index, std::string& name) = 0;
    virtual bool addProfile(ProfileKind kind, std::string_view name) = 0;

    // --- File store ----------------------------------------------------------------
    // Files are rows of chunks. A file being written is a pending file with no
    // path; publishing gives it its path and drops the file it replaces.
    virtual Found findFile(std::string_view key, StoredFile& file) = 0;
    // An empty file at key; Found::No when one exists already.
    virtual Found createEmptyFile(std::string_view key, StoredFile& file) = 0;
    // A new pending file, a copy of `copyFrom` when given (copied inside the
    // database, never through memory).
    virtual bool createPendingFile(std::optional<int64_t> copyFrom, int64_t& id) = 0;
    virtual Found readChunk(int64_t fileId, int64_t index, std::string& data) = 0;
    virtual bool writeChunk(int64_t fileId, int64_t index, std::string_view data) = 0;
    // In one transaction: drop the file at key, if any, and give the pending
    // file that key and size.
    virtual bool publishFile(std::string_view key, int64_t fileId, int64_t size) = 0;
    virtual bool dropFile(int64_t fileId) = 0;
    virtual Found deleteFile(std::string_view key) = 0;

    // --- Whole-base transfer ------------------------------------------------------
    // A read transaction in which every table read sees the same state.
    virtual bool beginSnapshot() = 0;
    virtual void endSnapshot() = 0;
    // One reader at a time; nothing else runs on the store while it is open.
    virtual std::unique_ptr<RowReader> readTable(BaseTable table) = 0;
    // Stores one row as read from another base, inside a batch. Rows of one
    // table come in the reader's order; the tables in the order of BaseTable.
    virtual bool writeRow(BaseTable table, const BaseRow& row) = 0;
    // Why the last operation failed, when the database said; may be empty.
    virtual std::string lastError() const = 0;

    // --- Text index of message bodies ----------------------------------------------
    // The index holds IndexWords of each message's text file. insertMessage,
    // deleteMessage, and publishFile, createEmptyFile and deleteFile on a
    // message's text path keep it in step inside their own transaction.
    // Messages with ids in (done, upTo] may be missing from it until
    // indexTextSlice has gone past them: an upgraded base starts with every
    // message waiting, and a rebuild (resetTextIndex) puts them all back.
    struct TextIndexProgress {
        int64_t done = 0;
        int64_t upTo = 0;
        bool complete() const { return done >= upTo; }
    };
    virtual bool readTextIndexProgress(TextIndexProgress& progress) = 0;
    // Up to `limit` messages of the conferences whose text holds every term
    // of the query, highest TextOrderKey first (newest by date), only those
    // whose key is below `below` (INT64_MAX: all).
    virtual bool findText(const TextQuery& query, const std::vector<int32_t>& conferences, int64_t below,
                          std::size_t limit, std::vector<MessageRow>& rows) = 0;
    // Indexes the next waiting messages, up to `count` of them, and records
    // how far it got, all in one transaction (the batch's, inside one). The
    // number of messages it went past: 0 once the index is complete; -1 on
    // failure (or a count below 1), with nothing of the slice kept.
    virtual int64_t indexTextSlice(int64_t count) = 0;
    // Empties the index and marks every message as waiting.
    virtual bool resetTextIndex() = 0;

    // Brings the planner's statistics up to date after a bulk load, so that
    // the first queries on a freshly filled base do not plan as if it were
    // empty. Not inside a batch.
    virtual bool refreshStatistics() = 0;

    // The base's code page, the texts' code page: read once, as it is fixed
    // when the base is made.
    int32_t textCodePage() {
        if (textCodePage_ == 0) {
            TMakewild mw;
            if (!readMakewild(mw)) return 437;
            textCodePage_ = mw.CodePage;
        }
        return textCodePage_;
    }

private:
    int32_t textCodePage_ = 0;

public:

    static constexpr std::size_t kChunkSize = 64 * 1024;
};

// Opens an existing base read-write; never creates a file. nullptr and a reason
// when the file is missing or not a message base.
std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string* error);
// Creates a new base, with a user record for the sysop when asked; fails
// when the file exists. The base appears at path only when it is complete.
bool CreateSqliteBase(const std::string& path, std::string_view sysopName, std::string_view bbsName,
                      int32_t codePage, std::string* error, bool withSysopUser = false);
// Removes the file and its journal files.
bool RemoveSqliteBase(const std::string& path, std::string* error);
// Gives a closed base made under another name its place at `to`, unless
// something is there already; refused while its write-ahead log is still
// beside it (then not all of it is in the one file).
bool MoveSqliteBase(const std::string& from, const std::string& to, std::string* error);

// The same over a PostgreSQL connection string or URI. The base lives in the
// connection's current schema (the first of its search_path, normally
// "public"); creating one needs that schema to hold no tables yet, and
// makes it in one transaction.
std::unique_ptr<Store> OpenPgStore(const std::string& name, std::string* error);
bool CreatePgBase(const std::string& name, std::string_view sysopName, std::string_view bbsName, int32_t codePage,
                  std::string* error, bool withSysopUser = false);
// A new base made in a transaction that is left open as the store's batch:
// none of it is there for anyone else until commitBatch(), and none of it is
// there at all when the connection ends before (whole-base copies are made
// in it). No sysop user.
std::unique_ptr<Store> CreatePgBaseInBatch(const std::string& name, std::string_view sysopName,
                                           std::string_view bbsName, int32_t codePage, std::string* error);
// What the schema holds: nothing, a message base, or other things.
enum class PgSchemaState { Empty, Base, Other, Unreachable };
PgSchemaState ProbePgSchema(const std::string& name, std::string* error);
// Drops the tables of the message base there (and nothing that is not the base's).
bool DropPgBase(const std::string& name, std::string* error);

// Either kind, by the form of the name.
std::unique_ptr<Store> OpenStore(const std::string& name, std::string* error);
// How long a write waits for a lock another connection holds, in
// milliseconds: WCSRV_BUSY_TIMEOUT_MS when set (tests shorten it, a slow
// shared disk may need longer), else 10 s.
int BusyTimeoutMs();

// File keys: the lower-cased server path ("wc:\..."); empty for a path that is
// not a valid server path.
std::string FileKey(std::string_view path);

}  // namespace wcsrv
