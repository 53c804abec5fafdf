// The SQLite store: one database file per message base, WAL mode so readers
// and one writer of several processes work at once. Every SQL statement of
// the library is in this file.
#include "wcsrv/store.h"

#include "wcsrv/codepage.h"
#include "wcsrv/fulltext.h"
#include "wcsrv/sqlite_locks.h"
#include "wcsrv/store_columns.h"
#include "wcsrv/text_util.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace wcsrv {
namespace {

using detail::NameKey;

// "WCSB": marks the file as a message base of this library.
constexpr int32_t kApplicationId = 0x57435342;
// Large pages: fewer writes when a big batch goes through the write-ahead log.
constexpr int kPageSize = 16384;
// A pending file older than this belongs to a writer that died.
constexpr int64_t kStalePendingSeconds = 24 * 3600;

using detail::kMessageColumns;
using detail::UserColumnCount;
using detail::UserColumns;

std::string UserColumnDefinitions() {
    return detail::UserColumnDefinitions("TEXT NOT NULL DEFAULT ''", "INTEGER NOT NULL DEFAULT 0",
                                         "INTEGER NOT NULL DEFAULT 0");
}

// --- Statements --------------------------------------------------------------
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

// One use of a cached statement: binds, steps, reads columns, and resets the
// statement when it goes out of scope, so no statement keeps a read
// transaction open between operations.
class Query {
public:
    // failure, when given and still SQLITE_OK, takes the result code of a
    // step that fails.
    explicit Query(sqlite3_stmt* s, int* failure = nullptr) : s_(s), failure_(failure) {}
    ~Query() {
        if (s_) {
            sqlite3_reset(s_);
            sqlite3_clear_bindings(s_);
        }
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int i, int64_t v) {
        if (s_) sqlite3_bind_int64(s_, i, v);
        return *this;
    }
    Query& bindText(int i, std::string_view v) {
        // An empty view may have a null pointer, which SQLite would bind as NULL.
        if (s_) sqlite3_bind_text(s_, i, v.data() ? v.data() : "", static_cast<int>(v.size()), SQLITE_STATIC);
        return *this;
    }
    Query& bindBlob(int i, std::string_view v) {
        if (s_) sqlite3_bind_blob(s_, i, v.data() ? v.data() : "", static_cast<int>(v.size()), SQLITE_STATIC);
        return *this;
    }
    Query& bindNull(int i) {
        if (s_) sqlite3_bind_null(s_, i);
        return *this;
    }
    int step() {
        if (!s_) return SQLITE_ERROR;  // the prepare failed and said why
        const int rc = sqlite3_step(s_);
        // The first failure is the cause; later ones (a rollback of a
        // transaction the failure ended already) are its consequences.
        if (failure_ && rc != SQLITE_ROW && rc != SQLITE_DONE && *failure_ == SQLITE_OK) *failure_ = rc;
        return rc;
    }
    bool row() { return step() == SQLITE_ROW; }
    bool done() { return step() == SQLITE_DONE; }
    int64_t i64(int c) const { return sqlite3_column_int64(s_, c); }
    int32_t i32(int c) const { return static_cast<int32_t>(sqlite3_column_int64(s_, c)); }
    std::string_view text(int c) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, c));
        return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, c))) : std::string_view();
    }
    std::string_view blob(int c) const {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(s_, c));
        return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, c))) : std::string_view();
    }
    bool valid() const { return s_ != nullptr; }

private:
    sqlite3_stmt* s_;
    int* failure_;
};

int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void ReadMessageColumns(const Query& q, MessageRow& r) {
    detail::ReadMessageFields(r, [&](int c) { return q.text(c); }, [&](int c) { return q.i64(c); });
}

// Every row a query of kMessageColumns gives; false when a step fails.
bool ReadMessageRows(Query& q, std::vector<MessageRow>& rows) {
    rows.clear();
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
        rows.emplace_back();
        ReadMessageColumns(q, rows.back());
    }
    return rc == SQLITE_DONE;
}

// --- Schema --------------------------------------------------------------------
// Numbered upgrades: upgrade k brings the schema from version k-1 to k. Each
// runs in its own transaction with the version bump, so an interrupted
// upgrade resumes where it stopped.
std::vector<std::string> Upgrades() {
    std::vector<std::string> u;
    u.push_back(R"(
CREATE TABLE conf_groups(idx INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE conferences(
  number INTEGER PRIMARY KEY,
  name TEXT NOT NULL DEFAULT '',
  mode INTEGER NOT NULL DEFAULT 0,
  return_receipt INTEGER NOT NULL DEFAULT 0,
  attachments INTEGER NOT NULL DEFAULT 1,
  name_check INTEGER NOT NULL DEFAULT 0,
  echo_tag TEXT NOT NULL DEFAULT '',
  last_number INTEGER NOT NULL DEFAULT 0);
CREATE TABLE group_members(
  grp INTEGER NOT NULL REFERENCES conf_groups(idx) ON DELETE CASCADE,
  conf INTEGER NOT NULL REFERENCES conferences(number) ON DELETE CASCADE,
  PRIMARY KEY(grp, conf)) WITHOUT ROWID;
CREATE INDEX group_members_conf ON group_members(conf);
CREATE TABLE messages(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  conf INTEGER NOT NULL REFERENCES conferences(number),
  number INTEGER NOT NULL,
  from_id INTEGER NOT NULL DEFAULT 0,
  from_name TEXT NOT NULL DEFAULT '',
  from_title TEXT NOT NULL DEFAULT '',
  from_key TEXT NOT NULL DEFAULT '',
  to_id INTEGER NOT NULL DEFAULT 0,
  to_name TEXT NOT NULL DEFAULT '',
  to_title TEXT NOT NULL DEFAULT '',
  to_key TEXT NOT NULL DEFAULT '',
  subject TEXT NOT NULL DEFAULT '',
  msg_time INTEGER NOT NULL DEFAULT 0,
  private INTEGER NOT NULL DEFAULT 0,
  received INTEGER NOT NULL DEFAULT 0,
  receipt_requested INTEGER NOT NULL DEFAULT 0,
  size INTEGER NOT NULL DEFAULT 0,
  attached_file TEXT NOT NULL DEFAULT '',
  reference INTEGER NOT NULL DEFAULT 0,
  from_addr INTEGER NOT NULL DEFAULT 0,
  to_addr INTEGER NOT NULL DEFAULT 0,
  fido_flags INTEGER NOT NULL DEFAULT 0,
  reply_count INTEGER NOT NULL DEFAULT 0,
  UNIQUE(conf, number));
CREATE INDEX messages_conf_id ON messages(conf, id);
CREATE INDEX messages_from ON messages(conf, from_key, id);
CREATE INDEX messages_to ON messages(conf, to_key, id);
CREATE TABLE users(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  password_hash TEXT NOT NULL DEFAULT '')" +
                UserColumnDefinitions() + R"();
CREATE TABLE user_vars(
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  section TEXT NOT NULL COLLATE NOCASE,
  name TEXT NOT NULL COLLATE NOCASE,
  value TEXT NOT NULL,
  PRIMARY KEY(user_id, section, name)) WITHOUT ROWID;
CREATE TABLE pointers(
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  conf INTEGER NOT NULL REFERENCES conferences(number) ON DELETE CASCADE,
  last_read INTEGER NOT NULL DEFAULT 0,
  flags INTEGER NOT NULL DEFAULT 0 CHECK(flags BETWEEN 0 AND 3),
  PRIMARY KEY(user_id, conf)) WITHOUT ROWID;
CREATE INDEX pointers_conf ON pointers(conf);
CREATE TABLE profiles(
  kind INTEGER NOT NULL,
  idx INTEGER NOT NULL,
  name TEXT NOT NULL,
  PRIMARY KEY(kind, idx)) WITHOUT ROWID;
CREATE TABLE files(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  path TEXT UNIQUE,
  size INTEGER NOT NULL DEFAULT 0,
  pending_since INTEGER);
CREATE TABLE file_chunks(
  file_id INTEGER NOT NULL REFERENCES files(id) ON DELETE CASCADE,
  idx INTEGER NOT NULL,
  data BLOB NOT NULL,
  PRIMARY KEY(file_id, idx));
)");
    // --- Text index of message bodies ---
    // A contentless FTS5 table (keyed by message id here; by TextOrderKey
    // since a later upgrade): the texts are stored once,
    // in the file store. The words come folded already (IndexWords), so the
    // tokenizer only splits them; it removes no diacritics of its own.
    // Upgrading an existing base only marks its messages as waiting;
    // wcadmin reindex indexes them.
    u.push_back(R"(
CREATE VIRTUAL TABLE text_index USING fts5(words, content='', tokenize='unicode61 remove_diacritics 0');
INSERT INTO meta(key, value) VALUES('text_index_done', 0),
  ('text_index_upto', (SELECT coalesce(max(id), 0) FROM messages));
)");
    // Live messages of each conference by runs of 256 numbers, kept by the
    // store in the transaction that posts, copies or kills (a trigger would
    // double the cost of a post): counting what lies after a pointer then
    // reads one partial run and a row per run above it.
    // The unread mail of each name has an index of its own, which the inbox
    // totals count without reading a message.
    u.push_back(R"(
CREATE INDEX messages_to_unread ON messages(conf, to_key, id) WHERE received = 0;
CREATE TABLE message_runs(
  conf INTEGER NOT NULL,
  run INTEGER NOT NULL,
  live INTEGER NOT NULL,
  PRIMARY KEY(conf, run)) WITHOUT ROWID;
INSERT INTO message_runs SELECT conf, number / 256, count(*) FROM messages GROUP BY conf, number / 256;
)");
    // Scan-out marks: what became of each message on its way to or from a
    // FidoNet network. A message without one waits to be sent out; the
    // messages already in the base never are. The base's scan identity, made
    // here at random, tells its exports' files from another base's (a copy
    // is a base of its own and makes its own). Safe to run again over a
    // schema that has the tables already.
    u.push_back(R"(
CREATE TABLE IF NOT EXISTS scan_marks(
  id INTEGER PRIMARY KEY,
  kind INTEGER NOT NULL,
  packet TEXT NOT NULL DEFAULT '',
  serial INTEGER NOT NULL DEFAULT 0,
  msgid TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS scan_marks_packet ON scan_marks(packet) WHERE kind = 2;
CREATE INDEX IF NOT EXISTS scan_marks_serial ON scan_marks(serial) WHERE kind = 2;
CREATE INDEX IF NOT EXISTS scan_marks_msgid ON scan_marks(msgid) WHERE msgid <> '';
INSERT INTO scan_marks(id, kind) SELECT id, 0 FROM messages WHERE true ON CONFLICT (id) DO NOTHING;
CREATE TABLE IF NOT EXISTS scan_identity(identity TEXT NOT NULL);
INSERT INTO scan_identity SELECT lower(hex(randomblob(8))) WHERE NOT EXISTS (SELECT 1 FROM scan_identity);
)");
    // Text search lists hits newest first by date: the index is keyed by
    // TextOrderKey (date, then id) instead of the id, so FTS5 hands its
    // matches out in that order and a page starts at a rowid bound. A
    // contentless index cannot be re-keyed in place: upgrading empties it and
    // marks every message as waiting; wcadmin reindex builds it again.
    u.push_back(R"(
INSERT INTO text_index(text_index) VALUES('delete-all');
UPDATE meta SET value = 0 WHERE key = 'text_index_done';
UPDATE meta SET value = (SELECT coalesce(max(id), 0) FROM messages) WHERE key = 'text_index_upto';
)");
    return u;
}

int ExecScript(sqlite3* db, const std::string& sql, std::string* error) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc;
}

// One integer from a one-row statement; nullopt when it fails.
std::optional<int64_t> QueryInt(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return std::nullopt;
    }
    StmtPtr s(raw);
    if (sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int64(s.get(), 0);
}

std::optional<int64_t> SchemaVersion(sqlite3* db) {
    return QueryInt(db, "SELECT CAST(value AS INTEGER) FROM meta WHERE key = 'schema_version'");
}

// Brings the schema up to the newest version, one upgrade per transaction.
bool RunUpgrades(sqlite3* db, std::string* error) {
    const auto upgrades = Upgrades();
    for (;;) {
        if (ExecScript(db, "BEGIN IMMEDIATE", error) != SQLITE_OK) return false;
        auto v = SchemaVersion(db);
        if (!v || *v < 0 || *v > static_cast<int64_t>(upgrades.size())) {
            ExecScript(db, "ROLLBACK", nullptr);
            if (error) *error = v ? "the base was made by a newer version of the library" : "no schema version";
            return false;
        }
        if (*v == static_cast<int64_t>(upgrades.size())) {
            ExecScript(db, "COMMIT", nullptr);
            return true;
        }
        const std::string bump =
            "UPDATE meta SET value = " + std::to_string(*v + 1) + " WHERE key = 'schema_version';";
        if (ExecScript(db, upgrades[static_cast<std::size_t>(*v)] + bump, error) != SQLITE_OK ||
            ExecScript(db, "COMMIT", error) != SQLITE_OK) {
            ExecScript(db, "ROLLBACK", nullptr);
            return false;
        }
    }
}

bool ConfigureConnection(sqlite3* db) {
    sqlite3_busy_timeout(db, BusyTimeoutMs());
    return ExecScript(db, "PRAGMA foreign_keys = ON; PRAGMA synchronous = NORMAL; PRAGMA cache_size = -65536;", nullptr) == SQLITE_OK;
}

class SqliteStore final : public Store {
public:
    explicit SqliteStore(DbPtr db) : db_(std::move(db)) {}
    ~SqliteStore() override {
        cache_.clear();  // statements before the connection
    }

    // --- Statement cache and transactions ------------------------------------
    sqlite3_stmt* stmt(const std::string& sql) {
        auto it = cache_.find(sql);
        if (it != cache_.end()) return it->second.get();
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db_.get(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        if (rc != SQLITE_OK) {
            if (failure_ == SQLITE_OK) failure_ = rc;
            sqlite3_finalize(raw);
            return nullptr;
        }
        cache_.emplace(sql, StmtPtr(raw));
        return raw;
    }
    Query q(const std::string& sql) { return Query(stmt(sql), &failure_); }
    bool exec(const std::string& sql) { return q(sql).done(); }
    int changes() const { return sqlite3_changes(db_.get()); }
    bool inTransaction() const { return sqlite3_get_autocommit(db_.get()) == 0; }

    // A write transaction for one operation. Outside a batch it is its own
    // BEGIN IMMEDIATE ... COMMIT. Inside a batch the operation runs in the
    // batch's transaction as it is (a savepoint per operation would copy every
    // page it touches, which makes big imports crawl); an operation that fails
    // after it changed something spoils the batch, which then refuses to
    // commit, so a half-done operation is never kept.
    class WriteTxn {
    public:
        explicit WriteTxn(SqliteStore& s)
            : s_(s), inBatch_(s.batchDepth_ > 0), changesBefore_(sqlite3_total_changes64(s.db_.get())) {
            ok_ = inBatch_ || s_.exec("BEGIN IMMEDIATE");
        }
        ~WriteTxn() {
            if (!ok_ || done_) return;
            if (!inBatch_) s_.exec("ROLLBACK");
            else if (sqlite3_total_changes64(s_.db_.get()) != changesBefore_) s_.batchSpoiled_ = true;
        }
        bool ok() const { return ok_; }
        bool commit() {
            if (!ok_) return false;
            done_ = inBatch_ || s_.exec("COMMIT");
            return done_;
        }

    private:
        SqliteStore& s_;
        bool inBatch_;
        int64_t changesBefore_;
        bool ok_ = false;
        bool done_ = false;
    };

    // Batches nest: the outermost is the transaction, inner ones savepoints.
    bool beginBatch() override {
        if (batchDepth_ == 0 && inTransaction()) return false;
        if (!exec(batchDepth_ == 0 ? "BEGIN IMMEDIATE" : "SAVEPOINT batch")) return false;
        if (batchDepth_ == 0) batchSpoiled_ = false;
        ++batchDepth_;
        return true;
    }
    bool commitBatch() override {
        if (batchDepth_ == 0 || batchSpoiled_) return false;
        if (!exec(batchDepth_ == 1 ? "COMMIT" : "RELEASE batch")) return false;
        --batchDepth_;
        return true;
    }
    void rollbackBatch() override {
        if (batchDepth_ == 0) return;
        if (batchDepth_ == 1) {
            exec("ROLLBACK");
            batchSpoiled_ = false;
        } else {
            exec("ROLLBACK TO batch");
            exec("RELEASE batch");
        }
        --batchDepth_;
    }
    bool inBatch() const override { return batchDepth_ > 0; }

    StoreFailure takeFailure() override {
        const int rc = failure_ & 0xFF;
        failure_ = SQLITE_OK;
        switch (rc) {
        case SQLITE_OK: return StoreFailure::None;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return StoreFailure::Busy;
        case SQLITE_FULL: return StoreFailure::Full;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM: return StoreFailure::ReadOnly;
        default: return StoreFailure::Other;
        }
    }

    // Commits of any connection rewrite the WAL index header in shared memory.
    // Comparing that header with the copy seen last costs a few nanoseconds,
    // where PRAGMA data_version costs a lock round trip per call; it is the
    // very header SQLite itself reads to decide whether its snapshot is stale.
    // Where shared memory is not available, data_version and this
    // connection's change count serve instead.
    uint64_t changeCounter() override {
        if (!shm_) mapShm();
        if (shm_) {
            std::array<unsigned char, kWalHeaderBytes> now{};
            const volatile unsigned char* src = shm_;
            for (std::size_t i = 0; i < now.size(); ++i) now[i] = src[i];
            if (now != walHeader_) {
                walHeader_ = now;
                ++counter_;
            }
            return counter_;
        }
        auto dv = QueryInt(db_.get(), "PRAGMA data_version");
        const int64_t local = sqlite3_total_changes64(db_.get());
        if (!dv || *dv != dataVersion_ || local != localChanges_) {
            dataVersion_ = dv.value_or(-1);
            localChanges_ = local;
            ++counter_;
        }
        return counter_;
    }

    // --- System -------------------------------------------------------------
    bool readMakewild(TMakewild& mw) override {
        Query s = q("SELECT key, value FROM meta WHERE key IN ('sysop_name', 'bbs_name', 'code_page')");
        int rc;
        mw = TMakewild{};
        while ((rc = s.step()) == SQLITE_ROW) {
            const std::string_view key = s.text(0);
            if (key == "sysop_name") mw.SysopName.set(s.text(1));
            else if (key == "bbs_name") mw.BBSName.set(s.text(1));
            else mw.CodePage = s.i32(1);
        }
        return rc == SQLITE_DONE;
    }
    bool writeMakewild(const TMakewild& mw) override {
        WriteTxn t(*this);
        const std::string sql = "INSERT INTO meta(key, value) VALUES(?1, ?2) "
                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
        if (!t.ok()) return false;
        // One statement at a time: both use the same cached statement.
        const std::string sysop = mw.SysopName.str(), bbs = mw.BBSName.str();
        if (!q(sql).bindText(1, "sysop_name").bindText(2, sysop).done()) return false;
        if (!q(sql).bindText(1, "bbs_name").bindText(2, bbs).done()) return false;
        return t.commit();
    }

    // --- Groups and conferences -------------------------------------------------
    int32_t groupCount() override {
        Query s = q("SELECT count(*) FROM conf_groups");
        return s.row() ? s.i32(0) : -1;
    }
    Found groupName(int32_t index, std::string& name) override {
        Query s = q("SELECT name FROM conf_groups WHERE idx = ?1");
        s.bind(1, index);
        int rc = s.step();
        if (rc == SQLITE_ROW) {
            name = s.text(0);
            return Found::Yes;
        }
        return rc == SQLITE_DONE ? Found::No : Found::Error;
    }
    int32_t addGroup(std::string_view name) override {
        WriteTxn t(*this);
        if (!t.ok()) return -1;
        Query s = q("INSERT INTO conf_groups(idx, name) SELECT coalesce(max(idx) + 1, 0), ?1 FROM conf_groups "
                    "RETURNING idx");
        s.bindText(1, name);
        if (!s.row()) return -1;
        const int32_t idx = s.i32(0);
        if (s.step() != SQLITE_DONE) return -1;
        return t.commit() ? idx : -1;
    }
    bool addGroupMember(int32_t group, int32_t conference) override {
        return q("INSERT OR IGNORE INTO group_members(grp, conf) VALUES(?1, ?2)")
            .bind(1, group)
            .bind(2, conference)
            .done();
    }
    int32_t conferenceCount() override {
        Query s = q("SELECT count(*) FROM conferences");
        return s.row() ? s.i32(0) : -1;
    }
    int32_t nextConference(int32_t group, std::optional<int32_t> after) override {
        Query s = q(group == 0 ? "SELECT number FROM conferences WHERE number > ?2 ORDER BY number LIMIT 1"
                               : "SELECT conf FROM group_members WHERE grp = ?1 AND conf > ?2 ORDER BY conf LIMIT 1");
        s.bind(1, group).bind(2, after ? int64_t(*after) : int64_t(INT64_MIN));
        int rc = s.step();
        if (rc == SQLITE_ROW) return s.i32(0);
        return rc == SQLITE_DONE ? -1 : -2;
    }
    Found readConference(int32_t number, TConfDesc& d) override {
        Query s = q("SELECT number, name, mode, return_receipt, attachments, name_check, echo_tag "
                    "FROM conferences WHERE number = ?1");
        s.bind(1, number);
        int rc = s.step();
        if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? Found::No : Found::Error;
        d = TConfDesc{};
        d.Number = s.i32(0);
        d.Name.set(s.text(1));
        d.Mode = s.i32(2);
        d.ReturnReceipt = s.i32(3);
        d.Attachments = s.i32(4);
        d.NameCheck = s.i32(5);
        d.EchoTag.set(s.text(6));
        return Found::Yes;
    }
    bool insertConference(const TConfDesc& d) override {
        return q("INSERT INTO conferences(number, name, mode, return_receipt, attachments, name_check, echo_tag) "
                 "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)")
            .bind(1, d.Number)
            .bindText(2, d.Name.str())
            .bind(3, d.Mode)
            .bind(4, d.ReturnReceipt)
            .bind(5, d.Attachments)
            .bind(6, d.NameCheck)
            .bindText(7, d.EchoTag.str())
            .done();
    }
    Found updateConference(const TConfDesc& d) override {
        if (!q("UPDATE conferences SET name = ?2, mode = ?3, return_receipt = ?4, attachments = ?5, "
               "name_check = ?6, echo_tag = ?7 WHERE number = ?1")
                 .bind(1, d.Number)
                 .bindText(2, d.Name.str())
                 .bind(3, d.Mode)
                 .bind(4, d.ReturnReceipt)
                 .bind(5, d.Attachments)
                 .bind(6, d.NameCheck)
                 .bindText(7, d.EchoTag.str())
                 .done())
            return Found::Error;
        return changes() ? Found::Yes : Found::No;
    }

    // --- Messages -------------------------------------------------------------------
    Found oneInt(Query& s, int32_t& out) {
        int rc = s.step();
        if (rc == SQLITE_ROW) {
            out = s.i32(0);
            return Found::Yes;
        }
        return rc == SQLITE_DONE ? Found::No : Found::Error;
    }
    Found idFromNumber(int32_t conference, int32_t number, int32_t& id) override {
        Query s = q("SELECT id FROM messages WHERE conf = ?1 AND number = ?2");
        s.bind(1, conference).bind(2, number);
        return oneInt(s, id);
    }
    Found numberFromId(int32_t conference, int32_t id, int32_t& number) override {
        Query s = q("SELECT number FROM messages WHERE id = ?2 AND conf = ?1");
        s.bind(1, conference).bind(2, id);
        return oneInt(s, number);
    }
    Found readMessage(int32_t conference, int32_t id, MessageRow& row) override {
        Query s = q(std::string("SELECT ") + kMessageColumns + " FROM messages WHERE id = ?2 AND conf = ?1");
        s.bind(1, conference).bind(2, id);
        int rc = s.step();
        if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? Found::No : Found::Error;
        row = MessageRow{};
        ReadMessageColumns(s, row);
        return Found::Yes;
    }
    bool findMessages(int32_t conference, int32_t startId, uint32_t fieldFlags, std::string_view key,
                      std::size_t limit, std::vector<MessageRow>& rows) override {
        std::string sql = std::string("SELECT ") + kMessageColumns + " FROM messages WHERE conf = ?1 AND id >= ?2";
        if (fieldFlags) {
            std::string cond;
            auto orAdd = [&](const char* c) { cond += (cond.empty() ? "" : " OR ") + std::string(c); };
            if (fieldFlags & MsgSearchFrom) orAdd("from_key = ?4");
            if (fieldFlags & MsgSearchTo) orAdd("to_key = ?4");
            if (fieldFlags & MsgSearchSubject) orAdd("instr(upper(subject), ?4) > 0");
            sql += " AND (" + cond + ")";
        }
        sql += " ORDER BY id LIMIT ?3";
        Query s = q(sql);
        s.bind(1, conference).bind(2, startId).bind(3, static_cast<int64_t>(limit));
        if (fieldFlags) s.bindText(4, key);
        rows.clear();
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) {
            rows.emplace_back();
            ReadMessageColumns(s, rows.back());
        }
        return rc == SQLITE_DONE;
    }
    Found insertMessage(TMsgHeader& h, std::string_view text, int32_t& number) override {
        WriteTxn t(*this);
        if (!t.ok()) return Found::Error;
        {
            Query n = q("UPDATE conferences SET last_number = last_number + 1 WHERE number = ?1 RETURNING last_number");
            n.bind(1, h.Conference);
            int rc = n.step();
            if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? Found::No : Found::Error;
            number = n.i32(0);
            if (n.step() != SQLITE_DONE) return Found::Error;
        }
        if (!countInRun(h.Conference, number, +1)) return Found::Error;
        const std::string from = h.From.Name.str(), to = h.To.Name.str();
        if (!q("INSERT INTO messages(conf, number, from_id, from_name, from_title, from_key, to_id, to_name, "
               "to_title, to_key, subject, msg_time, private, received, receipt_requested, size, attached_file, "
               "reference, from_addr, to_addr, fido_flags, reply_count) "
               "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, "
               "?21, ?22)")
                 .bind(1, h.Conference)
                 .bind(2, number)
                 .bind(3, h.From.Id)
                 .bindText(4, from)
                 .bindText(5, h.From.Title.str())
                 .bindText(6, NameKey(from))
                 .bind(7, h.To.Id)
                 .bindText(8, to)
                 .bindText(9, h.To.Title.str())
                 .bindText(10, NameKey(to))
                 .bindText(11, h.Subject.str())
                 .bind(12, static_cast<int64_t>(h.MsgTime))
                 .bind(13, h.Private)
                 .bind(14, h.Received)
                 .bind(15, h.ReceiptRequested)
                 .bind(16, h.MsgSize)
                 .bindText(17, h.AttachedFile.str())
                 .bind(18, h.Reference)
                 .bind(19, static_cast<int64_t>(detail::PackAddress(h.FromAddr)))
                 .bind(20, static_cast<int64_t>(detail::PackAddress(h.ToAddr)))
                 .bind(21, h.FidoFlags)
                 .bind(22, h.ReplyCount)
                 .done())
            return Found::Error;
        const int64_t id = sqlite3_last_insert_rowid(db_.get());
        if (id > INT32_MAX) return Found::Error;  // ids are 32-bit in the records
        h.Id = static_cast<int32_t>(id);
        // The text is the file at the message's text path; a stale file there is replaced.
        const std::string key = FileKey(MessageTextPath(h.Conference, h.Id));
        if (!q("DELETE FROM files WHERE path = ?1").bindText(1, key).done()) return Found::Error;
        Query f = q("INSERT INTO files(path, size) VALUES(?1, ?2)");
        if (!f.bindText(1, key).bind(2, static_cast<int64_t>(text.size())).done()) return Found::Error;
        const int64_t fileId = sqlite3_last_insert_rowid(db_.get());
        for (std::size_t off = 0, idx = 0; off < text.size(); off += kChunkSize, ++idx)
            if (!writeChunk(fileId, static_cast<int64_t>(idx), text.substr(off, kChunkSize))) return Found::Error;
        if (!writeTextIndex(TextOrderKey(h.MsgTime, h.Id), text, false)) return Found::Error;
        return t.commit() ? Found::Yes : Found::Error;
    }
    Found deleteMessage(int32_t conference, int32_t id) override {
        WriteTxn t(*this);
        if (!t.ok()) return Found::Error;
        int32_t number = 0;
        int64_t indexRow = 0;
        {
            Query d = q("DELETE FROM messages WHERE id = ?2 AND conf = ?1 RETURNING number, msg_time");
            d.bind(1, conference).bind(2, id);
            const int rc = d.step();
            if (rc == SQLITE_DONE) return Found::No;
            if (rc != SQLITE_ROW) return Found::Error;
            number = d.i32(0);
            indexRow = TextOrderKey(static_cast<uint64_t>(d.i64(1)), id);
            if (d.step() != SQLITE_DONE) return Found::Error;
        }
        if (!countInRun(conference, number, -1)) return Found::Error;
        // The text file and everything below it ("...\attach"); '\' + 1 is ']'.
        const std::string key = FileKey(MessageTextPath(conference, id));
        if (!unindexText(indexRow, key)) return Found::Error;
        if (!q("DELETE FROM files WHERE path = ?1 OR (path >= ?2 AND path < ?3)")
                 .bindText(1, key)
                 .bindText(2, key + "\\")
                 .bindText(3, key + "]")
                 .done())
            return Found::Error;
        return t.commit() ? Found::Yes : Found::Error;
    }
    // One message more (+1) or fewer (-1) in the run of its number.
    bool countInRun(int32_t conference, int32_t number, int delta) {
        return q("INSERT INTO message_runs(conf, run, live) VALUES(?1, ?2 / 256, ?3) "
                 "ON CONFLICT(conf, run) DO UPDATE SET live = live + excluded.live")
            .bind(1, conference)
            .bind(2, number)
            .bind(3, delta)
            .done();
    }
    Found simpleUpdate(const char* sql, int32_t conference, int32_t id) {
        if (!q(sql).bind(1, conference).bind(2, id).done()) return Found::Error;
        return changes() ? Found::Yes : Found::No;
    }
    Found markReceived(int32_t conference, int32_t id) override {
        return simpleUpdate("UPDATE messages SET received = 1 WHERE id = ?2 AND conf = ?1", conference, id);
    }
    Found incrementReplyCount(int32_t conference, int32_t id) override {
        return simpleUpdate("UPDATE messages SET reply_count = reply_count + 1 WHERE id = ?2 AND conf = ?1",
                            conference, id);
    }

    // --- Scan-out marks -------------------------------------------------------------
    bool findWaitingMessages(int32_t conference, int32_t startId, std::size_t limit,
                             std::vector<MessageRow>& rows) override {
        Query s = q(std::string("SELECT ") + kMessageColumns +
                    " FROM messages m WHERE conf = ?1 AND id >= ?2 AND NOT EXISTS "
                    "(SELECT 1 FROM scan_marks k WHERE k.id = m.id) ORDER BY id LIMIT ?3");
        s.bind(1, conference).bind(2, startId).bind(3, static_cast<int64_t>(limit));
        return ReadMessageRows(s, rows);
    }
    Found insertScanMark(int32_t id, const TScanMark& mark) override {
        if (!q("INSERT INTO scan_marks(id, kind, packet, serial, msgid) VALUES(?1, ?2, ?3, ?4, ?5) "
               "ON CONFLICT(id) DO NOTHING")
                 .bind(1, id)
                 .bind(2, mark.Kind)
                 .bindText(3, mark.Packet)
                 .bind(4, mark.Serial)
                 .bindText(5, mark.MsgId)
                 .done())
            return Found::Error;
        return changes() ? Found::Yes : Found::No;
    }
    Found readScanMark(int32_t id, TScanMark& mark) override {
        Query s = q("SELECT kind, packet, serial, msgid FROM scan_marks WHERE id = ?1");
        s.bind(1, id);
        const int rc = s.step();
        if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? Found::No : Found::Error;
        mark.Kind = s.i32(0);
        mark.Packet = s.text(1);
        mark.Serial = s.i64(2);
        mark.MsgId = s.text(3);
        return Found::Yes;
    }
    int64_t countPacketMarks(std::string_view packet) override {
        Query s = q("SELECT count(*) FROM scan_marks WHERE kind = 2 AND packet = ?1");
        s.bindText(1, packet);
        return s.row() ? s.i64(0) : -1;
    }
    int64_t highestScanSerial() override {
        Query s = q("SELECT coalesce(max(serial), 0) FROM scan_marks WHERE kind = 2");
        return s.row() ? s.i64(0) : -1;
    }
    Found findMessageByMsgId(int32_t conference, std::string_view msgid, int32_t& id) override {
        Query s = q("SELECT min(m.id) FROM scan_marks k JOIN messages m ON m.id = k.id "
                    "WHERE k.msgid = ?1 AND k.msgid <> '' AND m.conf = ?2");
        s.bindText(1, msgid).bind(2, conference);
        if (!s.row()) return Found::Error;
        id = s.i32(0);
        return id != 0 ? Found::Yes : Found::No;
    }
    bool readScanIdentity(std::string& identity) override {
        Query s = q("SELECT identity FROM scan_identity LIMIT 1");
        if (!s.row()) return false;
        identity = s.text(0);
        return true;
    }
    bool markWaitingMessages(int32_t kind) override {
        return q("INSERT INTO scan_marks(id, kind) SELECT id, ?1 FROM messages m "
                 "WHERE NOT EXISTS (SELECT 1 FROM scan_marks k WHERE k.id = m.id)")
            .bind(1, kind)
            .done();
    }

    // --- Pointers and flags -----------------------------------------------------
    bool readPointer(uint32_t user, int32_t conference, int32_t& lastRead, int32_t& flags) override {
        Query s = q("SELECT last_read, flags FROM pointers WHERE user_id = ?1 AND conf = ?2");
        s.bind(1, user).bind(2, conference);
        lastRead = flags = 0;
        int rc = s.step();
        if (rc == SQLITE_ROW) {
            lastRead = s.i32(0);
            flags = s.i32(1);
        }
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }
    bool writeLastRead(uint32_t user, int32_t conference, int32_t id) override {
        return q("INSERT INTO pointers(user_id, conf, last_read) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(user_id, conf) DO UPDATE SET last_read = excluded.last_read")
            .bind(1, user)
            .bind(2, conference)
            .bind(3, id)
            .done();
    }
    bool writeConfFlags(uint32_t user, int32_t conference, int32_t flags) override {
        return q("INSERT INTO pointers(user_id, conf, flags) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(user_id, conf) DO UPDATE SET flags = excluded.flags")
            .bind(1, user)
            .bind(2, conference)
            .bind(3, flags)
            .done();
    }

    // --- New-message counts -------------------------------------------------------
    // Within a conference numbers rise with ids (both are given under the
    // conference's lock), so the messages after a pointer are those from the
    // number of the first one after it: the rest of its run of 256 numbers,
    // counted, and the live totals of the runs above (message_runs).
    bool countNewMessages(uint32_t user, std::string_view toKey, std::vector<TConfNewCounts>& counts) override {
        Query s = q(
            "WITH f AS MATERIALIZED (SELECT c.number AS conf, coalesce(p.flags, 0) AS flags, coalesce(p.last_read, 0) AS last_read, "
            "(SELECT m.number FROM messages m WHERE m.conf = c.number AND m.id > coalesce(p.last_read, 0) "
            "ORDER BY m.id LIMIT 1) AS first "
            "FROM conferences c LEFT JOIN pointers p ON p.user_id = ?1 AND p.conf = c.number) "
            "SELECT conf, flags, "
            "CASE WHEN first IS NULL THEN 0 ELSE "
            "(SELECT count(*) FROM messages m WHERE m.conf = f.conf AND m.number >= f.first "
            "AND m.number < (f.first / 256 + 1) * 256) + "
            "(SELECT coalesce(sum(r.live), 0) FROM message_runs r WHERE r.conf = f.conf AND r.run > f.first / 256) "
            "END, "
            "(SELECT count(*) FROM messages m WHERE m.conf = f.conf AND ?2 <> '' AND m.to_key = ?2 "
            "AND m.id > f.last_read AND m.received = 0), "
            "(SELECT count(*) FROM messages m WHERE m.conf = f.conf AND ?2 <> '' AND m.to_key = ?2) "
            "FROM f ORDER BY conf");
        s.bind(1, user).bindText(2, toKey);
        int rc;
        while ((rc = s.step()) == SQLITE_ROW)
            counts.push_back({s.i32(0), s.i32(1), s.i32(2), s.i32(3), s.i32(4)});
        return rc == SQLITE_DONE;
    }

    // --- Users -----------------------------------------------------------------------
    static void ReadUserColumns(const Query& s, TUser& u) {
        detail::ReadUserFields(u, [&](int c) { return s.text(c); }, [&](int c) { return s.i64(c); });
    }
    // Binds the columns of UserColumns() from parameter `first` on.
    static void BindUserColumns(Query& s, int first, const TUser& u, std::vector<std::string>& keep) {
        int c = first;
        keep.reserve(64);  // the bound texts must outlive the statement's use
        detail::VisitUserFields(u, [&](auto v) {
            if constexpr (std::is_same_v<decltype(v), std::string>) {
                keep.push_back(std::move(v));
                s.bindText(c++, keep.back());
            } else {
                s.bind(c++, v);
            }
        });
    }
    Found readUserWhere(const char* where, const std::function<void(Query&)>& binder, TUser& user) {
        Query s = q("SELECT id, name, " + UserColumns() + " FROM users " + where);
        binder(s);
        int rc = s.step();
        if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? Found::No : Found::Error;
        ReadUserColumns(s, user);
        return Found::Yes;
    }
    Found readUserById(uint32_t id, TUser& user) override {
        return readUserWhere("WHERE id = ?1", [&](Query& s) { s.bind(1, id); }, user);
    }
    Found readUserByKey(std::string_view nameKey, TUser& user) override {
        return readUserWhere("WHERE name_key = ?1", [&](Query& s) { s.bindText(1, nameKey); }, user);
    }
    Found nextUser(int32_t key, const TUser* after, TUser& user) override {
        if (key == UserKeyId)
            return readUserWhere("WHERE id > ?1 ORDER BY id LIMIT 1",
                                 [&](Query& s) { s.bind(1, after ? int64_t(after->Id) : int64_t(-1)); }, user);
        const std::string afterKey = after ? NameKey(after->Name.str()) : std::string();
        // Name keys are unique, so "after this key" is exact; the empty key
        // sorts before every name.
        if (!after)
            return readUserWhere("ORDER BY name_key LIMIT 1", [](Query&) {}, user);
        return readUserWhere("WHERE name_key > ?1 ORDER BY name_key LIMIT 1",
                             [&](Query& s) { s.bindText(1, afterKey); }, user);
    }
    bool insertUser(TUser& user, std::string_view passwordHash) override {
        std::string cols = UserColumns();
        std::string params;
        const int n = UserColumnCount();
        for (int i = 0; i < n; ++i) params += ", ?" + std::to_string(i + 4);
        Query s = q("INSERT INTO users(name, name_key, password_hash, " + cols + ") VALUES(?1, ?2, ?3" + params + ")");
        const std::string name = user.Name.str();
        const std::string key = NameKey(name);
        std::vector<std::string> keep;
        s.bindText(1, name).bindText(2, key).bindText(3, passwordHash);
        BindUserColumns(s, 4, user, keep);
        if (!s.done()) return false;
        user.Id = static_cast<uint32_t>(sqlite3_last_insert_rowid(db_.get()));
        return true;
    }
    Found updateUser(const TUser& user, const std::string* passwordHash) override {
        std::string sets = "name = ?2, name_key = ?3";
        if (passwordHash) sets += ", password_hash = ?4";
        const std::string cols = UserColumns();
        // "a, b, c" -> "a = ?5, b = ?6, ..."
        int param = 5;
        std::size_t pos = 0;
        while (pos < cols.size()) {
            std::size_t end = cols.find(", ", pos);
            if (end == std::string::npos) end = cols.size();
            sets += ", " + cols.substr(pos, end - pos) + " = ?" + std::to_string(param++);
            pos = end + 2;
        }
        Query s = q("UPDATE users SET " + sets + " WHERE id = ?1");
        const std::string name = user.Name.str();
        const std::string key = NameKey(name);
        std::vector<std::string> keep;
        s.bind(1, user.Id).bindText(2, name).bindText(3, key);
        if (passwordHash) s.bindText(4, *passwordHash);
        BindUserColumns(s, 5, user, keep);
        if (!s.done()) return Found::Error;
        return changes() ? Found::Yes : Found::No;
    }
    Found deleteUser(uint32_t id) override {
        if (!q("DELETE FROM users WHERE id = ?1").bind(1, id).done()) return Found::Error;
        return changes() ? Found::Yes : Found::No;
    }
    Found readPasswordHash(uint32_t id, std::string& hash) override {
        Query s = q("SELECT password_hash FROM users WHERE id = ?1");
        s.bind(1, id);
        int rc = s.step();
        if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? Found::No : Found::Error;
        hash = s.text(0);
        return Found::Yes;
    }
    Found writePasswordHash(uint32_t id, std::string_view hash) override {
        if (!q("UPDATE users SET password_hash = ?2 WHERE id = ?1").bind(1, id).bindText(2, hash).done())
            return Found::Error;
        return changes() ? Found::Yes : Found::No;
    }
    Found readUserVariable(uint32_t user, std::string_view section, std::string_view name,
                           std::string& value) override {
        Query s = q("SELECT value FROM user_vars WHERE user_id = ?1 AND section = ?2 AND name = ?3");
        s.bind(1, user).bindText(2, section).bindText(3, name);
        int rc = s.step();
        if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? Found::No : Found::Error;
        value = s.text(0);
        return Found::Yes;
    }
    bool writeUserVariable(uint32_t user, std::string_view section, std::string_view name,
                           std::string_view value) override {
        return q("INSERT INTO user_vars(user_id, section, name, value) VALUES(?1, ?2, ?3, ?4) "
                 "ON CONFLICT(user_id, section, name) DO UPDATE SET value = excluded.value")
            .bind(1, user)
            .bindText(2, section)
            .bindText(3, name)
            .bindText(4, value)
            .done();
    }
    int32_t profileCount(ProfileKind kind) override {
        Query s = q("SELECT count(*) FROM profiles WHERE kind = ?1");
        s.bind(1, static_cast<int>(kind));
        return s.row() ? s.i32(0) : -1;
    }
    Found profileName(ProfileKind kind, int32_t index, std::string& name) override {
        Query s = q("SELECT name FROM profiles WHERE kind = ?1 AND idx = ?2");
        s.bind(1, static_cast<int>(kind)).bind(2, index);
        int rc = s.step();
        if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? Found::No : Found::Error;
        name = s.text(0);
        return Found::Yes;
    }
    bool addProfile(ProfileKind kind, std::string_view name) override {
        WriteTxn t(*this);
        if (!t.ok()) return false;
        {
            Query dup = q("SELECT 1 FROM profiles WHERE kind = ?1 AND upper(name) = upper(?2)");
            dup.bind(1, static_cast<int>(kind)).bindText(2, name);
            if (dup.step() != SQLITE_DONE) return false;  // taken, or an error
        }
        return q("INSERT INTO profiles(kind, idx, name) "
                 "SELECT ?1, coalesce(max(idx) + 1, 0), ?2 FROM profiles WHERE kind = ?1")
                   .bind(1, static_cast<int>(kind))
                   .bindText(2, name)
                   .done() &&
               t.commit();
    }

    // --- File store --------------------------------------------------------------------
    Found findFile(std::string_view key, StoredFile& file) override {
        Query s = q("SELECT id, size FROM files WHERE path = ?1");
        s.bindText(1, key);
        int rc = s.step();
        if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? Found::No : Found::Error;
        file.id = s.i64(0);
        file.size = s.i64(1);
        return Found::Yes;
    }
    Found createEmptyFile(std::string_view key, StoredFile& file) override {
        Query s = q("INSERT INTO files(path, size) VALUES(?1, 0) ON CONFLICT(path) DO NOTHING");
        if (!s.bindText(1, key).done()) return Found::Error;
        if (changes() == 0) return Found::No;
        file.id = sqlite3_last_insert_rowid(db_.get());
        file.size = 0;
        return Found::Yes;
    }
    bool createPendingFile(std::optional<int64_t> copyFrom, int64_t& id) override {
        WriteTxn t(*this);
        if (!t.ok()) return false;
        if (!q("INSERT INTO files(path, size, pending_since) "
               "VALUES(NULL, coalesce((SELECT size FROM files WHERE id = ?1), 0), ?2)")
                 .bind(1, copyFrom.value_or(0))
                 .bind(2, UnixNow())
                 .done())
            return false;
        id = sqlite3_last_insert_rowid(db_.get());
        if (copyFrom && !q("INSERT INTO file_chunks(file_id, idx, data) SELECT ?1, idx, data FROM file_chunks "
                           "WHERE file_id = ?2")
                             .bind(1, id)
                             .bind(2, *copyFrom)
                             .done())
            return false;
        return t.commit();
    }
    Found readChunk(int64_t fileId, int64_t index, std::string& data) override {
        Query s = q("SELECT data FROM file_chunks WHERE file_id = ?1 AND idx = ?2");
        s.bind(1, fileId).bind(2, index);
        int rc = s.step();
        if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? Found::No : Found::Error;
        data = s.blob(0);
        return Found::Yes;
    }
    bool writeChunk(int64_t fileId, int64_t index, std::string_view data) override {
        return q("INSERT OR REPLACE INTO file_chunks(file_id, idx, data) VALUES(?1, ?2, ?3)")
            .bind(1, fileId)
            .bind(2, index)
            .bindBlob(3, data)
            .done();
    }
    bool publishFile(std::string_view key, int64_t fileId, int64_t size) override {
        WriteTxn t(*this);
        if (!t.ok()) return false;
        int64_t message = 0;
        const Found isText = indexRowOfKey(key, message);
        if (isText == Found::Error || (isText == Found::Yes && !unindexText(message, key))) return false;
        if (!q("DELETE FROM files WHERE path = ?1 AND id <> ?2").bindText(1, key).bind(2, fileId).done())
            return false;
        if (!q("UPDATE files SET path = ?1, size = ?2, pending_since = NULL WHERE id = ?3")
                 .bindText(1, key)
                 .bind(2, size)
                 .bind(3, fileId)
                 .done() ||
            changes() != 1)
            return false;
        if (isText == Found::Yes) {
            std::string text;
            if (!readWholeFile(fileId, text) || !writeTextIndex(message, text, false)) return false;
        }
        return t.commit();
    }
    bool dropFile(int64_t fileId) override { return q("DELETE FROM files WHERE id = ?1").bind(1, fileId).done(); }
    Found deleteFile(std::string_view key) override {
        WriteTxn t(*this);
        if (!t.ok()) return Found::Error;
        int64_t message = 0;
        const Found isText = indexRowOfKey(key, message);
        if (isText == Found::Error || (isText == Found::Yes && !unindexText(message, key))) return Found::Error;
        if (!q("DELETE FROM files WHERE path = ?1").bindText(1, key).done()) return Found::Error;
        if (changes() == 0) return Found::No;
        return t.commit() ? Found::Yes : Found::Error;
    }

    // Pending files left by writers that died. Looked for first with a read,
    // so that opening a base does not wait for another process's write lock.
    void dropStalePendingFiles() {
        const int64_t cutoff = UnixNow() - kStalePendingSeconds;
        bool any = false;
        {
            Query s = q("SELECT 1 FROM files WHERE path IS NULL AND pending_since < ?1 LIMIT 1");
            any = s.bind(1, cutoff).row();
        }
        if (any) q("DELETE FROM files WHERE path IS NULL AND pending_since < ?1").bind(1, cutoff).done();
    }

    // --- Whole-base transfer ------------------------------------------------------
    // A deferred transaction: its first read fixes the state every later read sees.
    bool beginSnapshot() override {
        if (batchDepth_ > 0 || inTransaction() || !exec("BEGIN")) return false;
        snapshot_ = true;
        return true;
    }
    void endSnapshot() override {
        if (snapshot_) exec("ROLLBACK");
        snapshot_ = false;
    }
    std::unique_ptr<RowReader> readTable(BaseTable table) override {
        std::string sql;
        switch (table) {
        case BaseTable::Files:
            return std::make_unique<FileRowReader>(prepareOwn("SELECT path, size, id FROM files WHERE path IS NOT NULL "
                                                              "ORDER BY path"),
                                                   prepareOwn("SELECT idx, data FROM file_chunks WHERE file_id = ?1 "
                                                              "ORDER BY idx"));
        case BaseTable::Counters:
            sql = "SELECT 'messages', coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'messages'), 0) "
                  "UNION ALL SELECT 'users', coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'users'), 0)";
            break;
        case BaseTable::UserVars:
            // Sections and names compare without case in this table; the
            // transfer orders them by their bytes, as every store does.
            sql = "SELECT user_id, section, name, value FROM user_vars "
                  "ORDER BY user_id, section COLLATE BINARY, name COLLATE BINARY";
            break;
        default: {
            const detail::TableShape shape = detail::ShapeOf(table);
            sql = "SELECT " + shape.columns + " FROM " + shape.table + " ORDER BY " + shape.order;
        }
        }
        StmtPtr s = prepareOwn(sql);
        if (!s) return nullptr;
        return std::make_unique<TableRowReader>(std::move(s));
    }
    bool writeRow(BaseTable table, const BaseRow& row) override {
        if (batchDepth_ == 0) return false;
        if (table == BaseTable::Files) return writeFileRow(row);
        if (table == BaseTable::Counters) return writeCounterRow(row);
        const detail::TableShape shape = detail::ShapeOf(table);
        if (!detail::RowHasKinds(row, shape.kinds)) return false;
        std::vector<std::string> keys;
        std::string keyColumns;
        auto bytes = [&](std::size_t i) { return std::get<std::string>(row[i]); };
        if (table == BaseTable::Users) {
            keyColumns = ", name_key";
            keys = {NameKey(bytes(1))};
        } else if (table == BaseTable::Messages) {
            keyColumns = ", from_key, to_key";
            keys = {NameKey(bytes(4)), NameKey(bytes(7))};
        }
        std::string params;
        for (std::size_t i = 1; i <= row.size() + keys.size(); ++i) params += (i > 1 ? ", ?" : "?") + std::to_string(i);
        std::string sql = std::string("INSERT INTO ") + shape.table + "(" + shape.columns + keyColumns + ") VALUES(" +
                          params + ")";
        // Group 0 is made with every base; the copy brings its name.
        if (table == BaseTable::Groups) sql += " ON CONFLICT(idx) DO UPDATE SET name = excluded.name";
        Query s = q(sql);
        int i = 1;
        for (const BaseValue& v : row) {
            if (const auto* n = std::get_if<int64_t>(&v)) s.bind(i++, *n);
            else s.bindText(i++, std::get<std::string>(v));
        }
        for (const std::string& k : keys) s.bindText(i++, k);
        if (!s.done()) return false;
        return table != BaseTable::Messages ||
               countInRun(static_cast<int32_t>(std::get<int64_t>(row[1])), static_cast<int32_t>(std::get<int64_t>(row[2])), +1);
    }
    // Files arrive a chunk per row, ordered by path: a new path starts a file.
    bool writeFileRow(const BaseRow& row) {
        if (!detail::RowHasKinds(row, detail::kFileRowKinds)) return false;
        const std::string& path = std::get<std::string>(row[0]);
        if (!importFileId_ || path != importFilePath_) {
            if (!q("INSERT INTO files(path, size) VALUES(?1, ?2)").bindText(1, path).bind(2, std::get<int64_t>(row[1])).done())
                return false;
            importFileId_ = sqlite3_last_insert_rowid(db_.get());
            importFilePath_ = path;
        }
        if (std::holds_alternative<std::monostate>(row[2])) return true;  // an empty file
        const auto* data = std::get_if<std::string>(&row[3]);
        return data && writeChunk(*importFileId_, std::get<int64_t>(row[2]), *data);
    }
    bool writeCounterRow(const BaseRow& row) {
        if (!detail::RowHasKinds(row, detail::kCounterRowKinds)) return false;
        const std::string& name = std::get<std::string>(row[0]);
        if (name != "messages" && name != "users") return false;
        // Never below an id in use: ids are never given twice.
        const std::string value = "max(?2, (SELECT coalesce(max(id), 0) FROM " + name + "))";
        const int64_t v = std::get<int64_t>(row[1]);
        if (!q("UPDATE sqlite_sequence SET seq = " + value + " WHERE name = ?1").bindText(1, name).bind(2, v).done())
            return false;
        return changes() > 0 ||
               q("INSERT INTO sqlite_sequence(name, seq) VALUES(?1, " + value + ")").bindText(1, name).bind(2, v).done();
    }
    std::string lastError() const override { return sqlite3_errmsg(db_.get()); }

    // --- Text index of message bodies ----------------------------------------------
    bool readWholeFile(int64_t fileId, std::string& out) {
        Query s = q("SELECT data FROM file_chunks WHERE file_id = ?1 ORDER BY idx");
        s.bind(1, fileId);
        out.clear();
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) out += s.blob(0);
        return rc == SQLITE_DONE;
    }
    // The text of the file at key; empty when there is none.
    bool readTextAt(std::string_view key, std::string& text) {
        StoredFile f;
        text.clear();
        const Found found = findFile(key, f);
        return found == Found::No || (found == Found::Yes && readWholeFile(f.id, text));
    }
    // Adds the words of a message's text to the index as the entry of row
    // (its TextOrderKey), or with remove takes them out again: a contentless
    // table forgets a document only when given the very words it was indexed
    // with.
    bool writeTextIndex(int64_t row, std::string_view text, bool remove) {
        const std::string words = remove ? indexedWordsOf(row, text) : IndexWords(text, textCodePage());
        if (!q(remove ? "INSERT INTO text_index(text_index, rowid, words) VALUES('delete', ?1, ?2)"
                      : "INSERT INTO text_index(rowid, words) VALUES(?1, ?2)")
                 .bind(1, row)
                 .bindText(2, words)
                 .done())
            return false;
        // FTS5 keeps new entries in memory until a commit or a savepoint. In a
        // batch, the next statement to open a savepoint would write them out
        // as if they were its own changes, and an operation refused after it
        // would spoil the batch; so they are written out here, by this one.
        return batchDepth_ == 0 || (exec("SAVEPOINT text_index_flush") && exec("RELEASE text_index_flush"));
    }
    // The words the index entry row was made from: those IndexWords
    // gives; or, for a text it cuts whose entry holds as many words as the
    // whole text has (made before texts were cut), all of the text's words.
    std::string indexedWordsOf(int64_t row, std::string_view text) {
        std::string words = IndexWords(text, textCodePage());
        // A text of under a fifth of the bound in bytes is never cut.
        if (text.size() < kMaxIndexBytes / 5) return words;
        std::string whole = IndexWords(text, textCodePage(), false);
        if (whole.size() == words.size()) return words;
        const auto stored = indexedWordCount(row);
        const auto count = [](const std::string& w) { return std::count(w.begin(), w.end(), ' ') + 1; };
        return stored && *stored == count(whole) ? whole : words;
    }
    // How many words FTS5 holds for a document: the varint its docsize row
    // keeps for the one column.
    std::optional<int64_t> indexedWordCount(int64_t row) {
        Query s = q("SELECT sz FROM text_index_docsize WHERE id = ?1");
        s.bind(1, row);
        if (!s.row()) return std::nullopt;
        const std::string_view sz = s.blob(0);
        uint64_t v = 0;
        for (std::size_t i = 0; i < sz.size() && i < 9; ++i) {
            const auto b = static_cast<unsigned char>(sz[i]);
            if (i == 8) return static_cast<int64_t>((v << 8) | b);
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return static_cast<int64_t>(v);
        }
        return std::nullopt;
    }
    // FTS5 keeps a row of its docsize table for every document it holds.
    Found textIndexed(int64_t row) {
        Query s = q("SELECT 1 FROM text_index_docsize WHERE id = ?1");
        s.bind(1, row);
        const int rc = s.step();
        return rc == SQLITE_ROW ? Found::Yes : rc == SQLITE_DONE ? Found::No : Found::Error;
    }
    // Takes a message's words out of the index entry row, made again from
    // the text at key, which must still be the text they were made from.
    bool unindexText(int64_t row, std::string_view key) {
        const Found indexed = textIndexed(row);
        if (indexed != Found::Yes) return indexed == Found::No;
        std::string text;
        return readTextAt(key, text) && writeTextIndex(row, text, true);
    }
    // The index entry of the message whose text the file at key is, when the
    // base has that message.
    Found indexRowOfKey(std::string_view key, int64_t& row) {
        int32_t conference = 0, id = 0;
        if (!MessageOfTextKey(key, conference, id)) return Found::No;
        Query s = q("SELECT msg_time FROM messages WHERE id = ?2 AND conf = ?1");
        s.bind(1, conference).bind(2, id);
        const int rc = s.step();
        if (rc == SQLITE_ROW) row = TextOrderKey(static_cast<uint64_t>(s.i64(0)), id);
        return rc == SQLITE_ROW ? Found::Yes : rc == SQLITE_DONE ? Found::No : Found::Error;
    }
    bool readTextIndexProgress(TextIndexProgress& p) override {
        Query s = q("SELECT key, value FROM meta WHERE key IN ('text_index_done', 'text_index_upto')");
        p = TextIndexProgress{};
        int rc, seen = 0;
        while ((rc = s.step()) == SQLITE_ROW) {
            ++seen;
            (s.text(0) == "text_index_done" ? p.done : p.upTo) = s.i64(1);
        }
        return rc == SQLITE_DONE && seen == 2;
    }
    bool findText(const TextQuery& query, const std::vector<int32_t>& conferences, int64_t below,
                  std::size_t limit, std::vector<MessageRow>& rows) override {
        rows.clear();
        if (conferences.empty() || query.terms.empty()) return true;
        const std::string list = NumberList(conferences, '[', ']');
        // FTS5 hands out its matches in rowid order, and the rowid is the
        // message's TextOrderKey: newest by date first with no sort, so a
        // limit stops the scan early however common the word. The rowid bound
        // is always given (no bound: above every key), as FTS5 starts its scan
        // at a plain bound but not at one inside an OR: each page would walk
        // the newer hits again.
        Query s = q(std::string("SELECT ") + kMessageColumns +
                    " FROM text_index JOIN messages ON messages.id = (text_index.rowid & 2147483647) "
                    "WHERE text_index MATCH ?1 AND text_index.rowid < ?2 "
                    "AND conf IN (SELECT value FROM json_each(?3)) ORDER BY text_index.rowid DESC LIMIT ?4");
        const std::string match = Fts5MatchExpression(query);
        s.bindText(1, match).bind(2, below).bindText(3, list).bind(4, static_cast<int64_t>(limit));
        int rc;
        while ((rc = s.step()) == SQLITE_ROW) {
            rows.emplace_back();
            ReadMessageColumns(s, rows.back());
        }
        return rc == SQLITE_DONE;
    }
    int64_t indexTextSlice(int64_t count) override {
        if (count <= 0) return -1;
        WriteTxn t(*this);
        TextIndexProgress p;
        if (!t.ok() || !readTextIndexProgress(p)) return -1;
        if (p.complete()) return 0;
        struct Waiting {
            int32_t id;
            int32_t conference;
            int64_t row;  // its index entry
        };
        std::vector<Waiting> waiting;
        {
            Query s = q("SELECT id, conf, msg_time FROM messages WHERE id > ?1 AND id <= ?2 ORDER BY id LIMIT ?3");
            s.bind(1, p.done).bind(2, p.upTo).bind(3, count);
            int rc;
            while ((rc = s.step()) == SQLITE_ROW)
                waiting.push_back({s.i32(0), s.i32(1), TextOrderKey(static_cast<uint64_t>(s.i64(2)), s.i32(0))});
            if (rc != SQLITE_DONE) return -1;
        }
        std::string text;
        for (const Waiting& w : waiting) {
            // Posts and edits since the index was emptied are in it already.
            const Found indexed = textIndexed(w.row);
            if (indexed == Found::Error) return -1;
            if (indexed == Found::No &&
                (!readTextAt(FileKey(MessageTextPath(w.conference, w.id)), text) || !writeTextIndex(w.row, text, false)))
                return -1;
        }
        const int64_t reached = static_cast<int64_t>(waiting.size()) < count ? p.upTo : waiting.back().id;
        if (!q("UPDATE meta SET value = ?1 WHERE key = 'text_index_done'").bind(1, reached).done() || !t.commit())
            return -1;
        return static_cast<int64_t>(waiting.size());
    }
    bool resetTextIndex() override {
        WriteTxn t(*this);
        return t.ok() && exec("INSERT INTO text_index(text_index) VALUES('delete-all')") &&
               exec("UPDATE meta SET value = 0 WHERE key = 'text_index_done'") &&
               exec("UPDATE meta SET value = (SELECT coalesce(max(id), 0) FROM messages) WHERE key = 'text_index_upto'") &&
               t.commit();
    }

    // The file store's queries are planned from its indexes alone; a
    // statistics table would only go stale.
    bool refreshStatistics() override { return true; }

private:
    static constexpr std::size_t kWalHeaderBytes = 48;

    // A statement of the reader's own, outside the cache: it stays open
    // across calls while other statements run.
    StmtPtr prepareOwn(const std::string& sql) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
            sqlite3_finalize(raw);
            return nullptr;
        }
        return StmtPtr(raw);
    }

    static BaseValue ColumnValue(sqlite3_stmt* s, int c) {
        switch (sqlite3_column_type(s, c)) {
        case SQLITE_NULL: return std::monostate{};
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: return static_cast<int64_t>(sqlite3_column_int64(s, c));
        default: {
            const auto* p = static_cast<const char*>(sqlite3_column_blob(s, c));
            return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(s, c)));
        }
        }
    }

    class TableRowReader final : public RowReader {
    public:
        explicit TableRowReader(StmtPtr s) : s_(std::move(s)) {}
        bool next(BaseRow& row) override {
            const int rc = sqlite3_step(s_.get());
            if (rc != SQLITE_ROW) {
                failed_ = rc != SQLITE_DONE;
                return false;
            }
            row.clear();
            for (int c = 0, n = sqlite3_column_count(s_.get()); c < n; ++c) row.push_back(ColumnValue(s_.get(), c));
            return true;
        }
        bool failed() const override { return failed_; }

    private:
        StmtPtr s_;
        bool failed_ = false;
    };

    // Files by path, each followed by its chunks; one chunk in memory at a time.
    class FileRowReader final : public RowReader {
    public:
        FileRowReader(StmtPtr files, StmtPtr chunks) : files_(std::move(files)), chunks_(std::move(chunks)) {
            failed_ = !files_ || !chunks_;
        }
        bool next(BaseRow& row) override {
            if (failed_) return false;
            if (inFile_) {
                const int rc = sqlite3_step(chunks_.get());
                if (rc == SQLITE_ROW) {
                    row = {path_, size_, ColumnValue(chunks_.get(), 0), ColumnValue(chunks_.get(), 1)};
                    return true;
                }
                inFile_ = false;
                if (rc != SQLITE_DONE) return !(failed_ = true);
            }
            const int rc = sqlite3_step(files_.get());
            if (rc != SQLITE_ROW) {
                failed_ = rc != SQLITE_DONE;
                return false;
            }
            path_ = ColumnValue(files_.get(), 0);
            size_ = ColumnValue(files_.get(), 1);
            sqlite3_reset(chunks_.get());
            sqlite3_bind_int64(chunks_.get(), 1, sqlite3_column_int64(files_.get(), 2));
            inFile_ = true;
            const int first = sqlite3_step(chunks_.get());
            if (first == SQLITE_ROW) {
                row = {path_, size_, ColumnValue(chunks_.get(), 0), ColumnValue(chunks_.get(), 1)};
                return true;
            }
            inFile_ = false;
            if (first != SQLITE_DONE) return !(failed_ = true);
            row = {path_, size_, std::monostate{}, std::monostate{}};  // an empty file
            return true;
        }
        bool failed() const override { return failed_; }

    private:
        StmtPtr files_, chunks_;
        BaseValue path_, size_;
        bool inFile_ = false;
        bool failed_ = false;
    };

    // Region 0 of the WAL index, mapped by SQLite for this connection; asking
    // the file for it again hands back the same mapping.
    void mapShm() {
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
            !file->pMethods || file->pMethods->iVersion < 2 || !file->pMethods->xShmMap)
            return;
        // The region exists once a read transaction has run in WAL mode.
        if (!QueryInt(db_.get(), "SELECT count(*) FROM meta")) return;
        void volatile* p = nullptr;
        if (file->pMethods->xShmMap(file, 0, 32768, 0, &p) == SQLITE_OK && p)
            shm_ = static_cast<const volatile unsigned char*>(p);
    }

    DbPtr db_;
    std::unordered_map<std::string, StmtPtr> cache_;
    int batchDepth_ = 0;
    bool batchSpoiled_ = false;
    int failure_ = SQLITE_OK;  // result code of the first failed step since the last takeFailure()
    const volatile unsigned char* shm_ = nullptr;
    std::array<unsigned char, kWalHeaderBytes> walHeader_{};
    int64_t dataVersion_ = -1;
    int64_t localChanges_ = -1;
    uint64_t counter_ = 0;
    bool snapshot_ = false;
    std::optional<int64_t> importFileId_;
    std::string importFilePath_;
};

}  // namespace

bool RemoveSqliteBase(const std::string& path, std::string* error) {
    bool ok = true;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        if (::unlink((path + suffix).c_str()) != 0 && errno != ENOENT) {
            ok = false;
            if (error) *error = "cannot remove " + path + suffix + ": " + std::strerror(errno);
        }
    }
    return ok;
}

namespace {

// Why a base could not be opened, in the words a sysop needs: a lock, a
// read-only base or folder, a full disk, else SQLite's own message.
std::string OpenFailure(sqlite3* db, const std::string& path, const std::string& fallback) {
    const int rc = db ? sqlite3_errcode(db) & 0xFF : SQLITE_ERROR;
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return "the message base is locked by another program";
    if (rc == SQLITE_FULL) return "the disk is full";
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (::access(folder.c_str(), W_OK) != 0 && errno != ENOENT)
        return "the folder " + folder + " is read-only, and the base needs to keep its -wal and -shm files there";
    if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT) return "the message base is read-only";
    if (rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN || rc == SQLITE_PERM) return "the message base or its folder is read-only";
    return fallback.empty() ? (db ? sqlite3_errmsg(db) : "cannot open it") : fallback;
}

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Store> {
        if (error) *error = why;
        return nullptr;
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return fail("no such file: " + path);
    if (!S_ISREG(st.st_mode)) return fail("not a file: " + path);
    InstallFileLocks();
    sqlite3* raw = nullptr;
    // READWRITE without CREATE: SQLite never makes a file that is not there.
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) return fail(OpenFailure(raw, path, ""));
    sqlite3_busy_timeout(db.get(), BusyTimeoutMs());
    // Only reads until the file is known to be a base: nothing is written to a
    // file that is not ours.
    auto appId = QueryInt(db.get(), "PRAGMA application_id");
    if (!appId && (sqlite3_errcode(db.get()) & 0xFF) != SQLITE_NOTADB) return fail(OpenFailure(db.get(), path, ""));
    if (!appId || *appId != kApplicationId) return fail("not a message base: " + path);
    if (!SchemaVersion(db.get())) return fail("not a message base (no schema version): " + path);
    auto mode = QueryInt(db.get(), "SELECT 1 WHERE (SELECT journal_mode FROM pragma_journal_mode) = 'wal'");
    if (!mode && ExecScript(db.get(), "PRAGMA journal_mode = WAL", nullptr) != SQLITE_OK)
        return fail(OpenFailure(db.get(), path, "cannot switch the base to WAL mode"));
    if (!ConfigureConnection(db.get())) return fail(OpenFailure(db.get(), path, "cannot configure the connection"));
    // Upgrades take the write lock, so only a base that needs one waits for it:
    // opening a current base never queues behind another process's batch.
    std::string why;
    const auto version = SchemaVersion(db.get());
    if (!version || *version != static_cast<int64_t>(Upgrades().size())) {
        if (!RunUpgrades(db.get(), &why)) return fail(OpenFailure(db.get(), path, why));
    }
    auto store = std::make_unique<SqliteStore>(std::move(db));
    store->dropStalePendingFiles();
    return store;
}

namespace {

// Moves the finished base to path unless something is there already.
bool MoveIntoPlace(const std::string& from, const std::string& to, std::string& why) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) {
        why = "it exists already";
        return false;
    }
    // File systems without RENAME_NOREPLACE: a hard link fails just as well
    // when the name is taken.
    if (::link(from.c_str(), to.c_str()) != 0) {
        why = std::strerror(errno);
        return false;
    }
    ::unlink(from.c_str());
    return true;
}

}  // namespace

bool MoveSqliteBase(const std::string& from, const std::string& to, std::string* error) {
    struct stat st {};
    if (::stat((from + "-wal").c_str(), &st) == 0) {
        if (error) *error = "the new base's log was not written back into it";
        return false;
    }
    ::unlink((from + "-shm").c_str());
    std::string why;
    if (MoveIntoPlace(from, to, why)) return true;
    if (error) *error = why;
    return false;
}

bool CreateSqliteBase(const std::string& path, std::string_view sysopName, std::string_view bbsName,
                      int32_t codePage, std::string* error, bool withSysopUser) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!IsSupportedOemCodePage(codePage)) return fail("unsupported code page " + std::to_string(codePage));
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) return fail("it exists already");
    InstallFileLocks();
    // The base is built under a temporary name in the same folder and renamed
    // into place only when it is complete, so a creator killed part-way never
    // leaves a file at path that is no base, or a base without its sysop.
    std::string temp = path + ".new-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(std::strerror(errno));
    ::fchmod(fd, 0644);
    ::close(fd);
    bool ok = false;
    std::string why;
    {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(temp.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        DbPtr db(raw);
        if (rc == SQLITE_OK && ConfigureConnection(db.get()) &&
            ExecScript(db.get(),
                       "PRAGMA page_size = " + std::to_string(kPageSize) + "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                           "; PRAGMA journal_mode = WAL;"
                           "CREATE TABLE meta(key TEXT PRIMARY KEY, value) WITHOUT ROWID;"
                           "INSERT INTO meta(key, value) VALUES('schema_version', 0);",
                       &why) == SQLITE_OK &&
            RunUpgrades(db.get(), &why)) {
            SqliteStore store(std::move(db));
            TMakewild mw;
            mw.SysopName.set(detail::TrimBlanks(sysopName));
            mw.BBSName.set(detail::TrimBlanks(bbsName));
            TUser sysop;
            sysop.Name.set(mw.SysopName.str());
            sysop.RealName.set(mw.SysopName.str());
            ok = store.beginBatch() &&
                 store.q("INSERT INTO meta(key, value) VALUES('code_page', ?1)").bind(1, codePage).done() &&
                 store.writeMakewild(mw) &&
                 store.q("INSERT INTO conf_groups(idx, name) VALUES(0, 'All Conferences')").done() &&
                 (!withSysopUser || store.insertUser(sysop, "")) && store.commitBatch();
            if (!ok) {
                const StoreFailure cause = store.takeFailure();
                why = cause == StoreFailure::Full ? "the disk is full" : "cannot write the new base";
            }
        } else if (why.empty()) {
            why = raw ? sqlite3_errmsg(raw) : "cannot open the new base";
        }
        // Closing the last connection checkpoints the log into the file and
        // removes the -wal and -shm files, so the one file is the whole base.
    }
    if (ok) ok = MoveIntoPlace(temp, path, why);
    if (!ok) {
        RemoveSqliteBase(temp, nullptr);
        return fail(why);
    }
    return true;
}

}  // namespace wcsrv
