// The PostgreSQL store: a base in one schema of a database on a server that
// many machines use at once. Every SQL statement of this store is in this
// file, and every one that takes outside values takes them as parameters.
//
// Texts are kept as bytea: they are bytes in the base's OEM code page, which
// need not be valid in the database's encoding. The keys the searches compare
// (names trimmed and upper-cased, the upper-cased subject, variable and
// profile names upper-cased) are stored beside them, computed here, so that
// both stores compare exactly alike.
//
// Writes to the messages table are announced by a trigger with NOTIFY on a
// channel of the base's own (many bases may share a database); every
// connection LISTENs on its base's channel, and the change counter of the
// search read-ahead only looks at what has already arrived on the socket,
// never asking the server.
#include "wcsrv/store.h"

#include "wcsrv/codepage.h"
#include "wcsrv/fulltext.h"
#include "wcsrv/pg_conn.h"
#include "wcsrv/store_columns.h"
#include "wcsrv/text_util.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <deque>

namespace wcsrv {
namespace {

using detail::NameKey;
using detail::UpperAscii;
using pg::Connection;
using pg::Param;
using pg::Result;

// "WCSB", as the file bases carry it.
constexpr int64_t kApplicationId = 0x57435342;
// A pending file older than this belongs to a writer that died.
constexpr int64_t kStalePendingSeconds = 24 * 3600;

int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<int64_t> ParseInt(std::string_view s) {
    int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// Statement parameters that own their texts.
class Args {
public:
    Args& add(int64_t v) {
        params_.emplace_back(v);
        return *this;
    }
    Args& add(std::string v) {
        keep_.push_back(std::move(v));
        params_.emplace_back(std::string_view(keep_.back()));
        return *this;
    }
    Args& addText(std::string v) {
        keep_.push_back(std::move(v));
        params_.push_back(Param::text(keep_.back()));
        return *this;
    }
    Args& addNull() {
        params_.push_back(Param::null());
        return *this;
    }
    Args& add(const BaseValue& v) {
        if (const auto* i = std::get_if<int64_t>(&v)) return add(*i);
        if (const auto* s = std::get_if<std::string>(&v)) return add(*s);
        return addNull();
    }
    const std::vector<Param>& params() const { return params_; }

private:
    std::deque<std::string> keep_;  // stable addresses for the views in params_
    std::vector<Param> params_;
};

std::string Placeholders(std::size_t from, std::size_t count) {
    std::string s;
    for (std::size_t i = 0; i < count; ++i) s += (i ? ", $" : "$") + std::to_string(from + i);
    return s;
}

// --- Schema --------------------------------------------------------------------
// Numbered upgrades, as in the file store: upgrade k brings the schema from
// version k-1 to k, each in its own transaction with the version bump.
std::vector<std::string> Upgrades() {
    std::vector<std::string> u;
    u.push_back(R"(
CREATE TABLE conf_groups(idx integer PRIMARY KEY, name bytea NOT NULL);
CREATE TABLE conferences(
  number integer PRIMARY KEY,
  name bytea NOT NULL DEFAULT '',
  mode integer NOT NULL DEFAULT 0,
  return_receipt integer NOT NULL DEFAULT 0,
  attachments integer NOT NULL DEFAULT 1,
  name_check integer NOT NULL DEFAULT 0,
  echo_tag bytea NOT NULL DEFAULT '',
  last_number integer NOT NULL DEFAULT 0);
CREATE TABLE group_members(
  grp integer NOT NULL REFERENCES conf_groups(idx) ON DELETE CASCADE,
  conf integer NOT NULL REFERENCES conferences(number) ON DELETE CASCADE,
  PRIMARY KEY(grp, conf));
CREATE INDEX group_members_conf ON group_members(conf);
CREATE TABLE messages(
  id integer PRIMARY KEY,
  conf integer NOT NULL REFERENCES conferences(number),
  number integer NOT NULL,
  from_id bigint NOT NULL DEFAULT 0,
  from_name bytea NOT NULL DEFAULT '',
  from_title bytea NOT NULL DEFAULT '',
  to_id bigint NOT NULL DEFAULT 0,
  to_name bytea NOT NULL DEFAULT '',
  to_title bytea NOT NULL DEFAULT '',
  subject bytea NOT NULL DEFAULT '',
  msg_time bigint NOT NULL DEFAULT 0,
  private integer NOT NULL DEFAULT 0,
  received integer NOT NULL DEFAULT 0,
  receipt_requested integer NOT NULL DEFAULT 0,
  size integer NOT NULL DEFAULT 0,
  attached_file bytea NOT NULL DEFAULT '',
  reference integer NOT NULL DEFAULT 0,
  from_addr bigint NOT NULL DEFAULT 0,
  to_addr bigint NOT NULL DEFAULT 0,
  fido_flags integer NOT NULL DEFAULT 0,
  reply_count integer NOT NULL DEFAULT 0,
  from_key bytea NOT NULL DEFAULT '',
  to_key bytea NOT NULL DEFAULT '',
  subject_key bytea NOT NULL DEFAULT '',
  UNIQUE(conf, number));
CREATE SEQUENCE messages_id_seq AS integer OWNED BY messages.id;
CREATE INDEX messages_conf_id ON messages(conf, id);
CREATE INDEX messages_from ON messages(conf, from_key, id);
CREATE INDEX messages_to ON messages(conf, to_key, id);
CREATE TABLE users(
  id integer PRIMARY KEY,
  name bytea NOT NULL,
  name_key bytea NOT NULL UNIQUE,
  password_hash bytea NOT NULL DEFAULT '')" +
                detail::UserColumnDefinitions("bytea NOT NULL DEFAULT ''", "integer NOT NULL DEFAULT 0",
                                              "bigint NOT NULL DEFAULT 0") +
                R"();
CREATE SEQUENCE users_id_seq AS integer OWNED BY users.id;
CREATE TABLE user_vars(
  user_id integer NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  section bytea NOT NULL,
  name bytea NOT NULL,
  value bytea NOT NULL,
  section_key bytea NOT NULL,
  name_key bytea NOT NULL,
  PRIMARY KEY(user_id, section_key, name_key));
CREATE TABLE pointers(
  user_id integer NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  conf integer NOT NULL REFERENCES conferences(number) ON DELETE CASCADE,
  last_read integer NOT NULL DEFAULT 0,
  flags integer NOT NULL DEFAULT 0 CHECK(flags BETWEEN 0 AND 3),
  PRIMARY KEY(user_id, conf));
CREATE INDEX pointers_conf ON pointers(conf);
CREATE TABLE profiles(
  kind integer NOT NULL,
  idx integer NOT NULL,
  name bytea NOT NULL,
  name_key bytea NOT NULL,
  PRIMARY KEY(kind, idx),
  UNIQUE(kind, name_key));
CREATE TABLE files(
  id bigint GENERATED BY DEFAULT AS IDENTITY (SEQUENCE NAME files_id_seq) PRIMARY KEY,
  path bytea UNIQUE,
  size bigint NOT NULL DEFAULT 0,
  pending_since bigint);
CREATE TABLE file_chunks(
  file_id bigint NOT NULL REFERENCES files(id) ON DELETE CASCADE,
  idx bigint NOT NULL,
  data bytea NOT NULL,
  PRIMARY KEY(file_id, idx));
CREATE FUNCTION wcsrv_notify_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_notify('wcsrv_change', TG_TABLE_SCHEMA);
  RETURN NULL;
END $$;
CREATE TRIGGER messages_changed AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON messages
  FOR EACH STATEMENT EXECUTE FUNCTION wcsrv_notify_change();
-- Posting in one round trip: the conference's row is locked first and the id
-- taken under that lock, so that within a conference ids and numbers rise
-- together whatever other connections post at the same moment. The next
-- number follows the highest in use or ever deleted (conferences.last_number
-- keeps the highest deleted): the row is only locked, never rewritten, as
-- rewriting one row thousands of times in one batch makes every rewrite walk
-- all its earlier versions. The text is the file at the message's text path,
-- as FileKey spells it; a stale file there is replaced. No conference: no
-- row. Numbers come as bigint, as the library sends them, and are stored
-- into the integer columns.
CREATE FUNCTION wcsrv_add_message(
  p_conf bigint, p_from_id bigint, p_from_name bytea, p_from_title bytea, p_to_id bigint, p_to_name bytea,
  p_to_title bytea, p_subject bytea, p_msg_time bigint, p_private bigint, p_received bigint,
  p_receipt_requested bigint, p_size bigint, p_attached_file bytea, p_reference bigint, p_from_addr bigint,
  p_to_addr bigint, p_fido_flags bigint, p_reply_count bigint, p_from_key bytea, p_to_key bytea,
  p_subject_key bytea, p_text bytea, p_chunk bigint)
RETURNS TABLE(new_id integer, new_number integer) LANGUAGE plpgsql
-- Its plans are made once per session, often while the tables are still
-- small; they must look rows up by index however large the tables grow
-- inside one long batch.
SET enable_seqscan = off AS $$
DECLARE
  v_path bytea;
  v_file bigint;
  v_length integer := length(p_text);
  v_chunk integer := p_chunk;
BEGIN
  SELECT last_number INTO new_number FROM conferences WHERE number = p_conf FOR UPDATE;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  -- (ORDER BY ... LIMIT 1, not max(): its plan stays an index probe.)
  new_number := greatest(new_number,
                         coalesce((SELECT number FROM messages WHERE conf = p_conf ORDER BY number DESC LIMIT 1), 0)) + 1;
  new_id := nextval('messages_id_seq');
  INSERT INTO messages(id, conf, number, from_id, from_name, from_title, to_id, to_name, to_title, subject,
                       msg_time, private, received, receipt_requested, size, attached_file, reference, from_addr,
                       to_addr, fido_flags, reply_count, from_key, to_key, subject_key)
    VALUES (new_id, p_conf, new_number, p_from_id, p_from_name, p_from_title, p_to_id, p_to_name, p_to_title,
            p_subject, p_msg_time, p_private, p_received, p_receipt_requested, p_size, p_attached_file,
            p_reference, p_from_addr, p_to_addr, p_fido_flags, p_reply_count, p_from_key, p_to_key, p_subject_key);
  v_path := convert_to(E'wc:\\conf(' || p_conf || E')\\message(' || new_id || ')', 'UTF8');
  DELETE FROM files WHERE path = v_path;
  INSERT INTO files(path, size) VALUES (v_path, v_length) RETURNING id INTO v_file;
  IF v_length > 0 THEN
    FOR i IN 0 .. (v_length - 1) / v_chunk LOOP
      INSERT INTO file_chunks(file_id, idx, data)
        VALUES (v_file, i, substring(p_text FROM i * v_chunk + 1 FOR v_chunk));
    END LOOP;
  END IF;
  RETURN NEXT;
END $$;
)");
    // --- Text index of message bodies ---
    // The words of each message's text as a tsvector made by the library
    // (IndexWords, PgTsVector), never by the server's parser or locale, with
    // a GIN index. Upgrading an existing base only marks its messages as
    // waiting; wcadmin reindex indexes them.
    u.push_back(R"(
CREATE TABLE text_index(id integer PRIMARY KEY, words tsvector NOT NULL);
CREATE INDEX text_index_words ON text_index USING gin(words);
INSERT INTO meta(key, value) VALUES('text_index_done', '0'),
  ('text_index_upto', convert_to((SELECT coalesce(max(id), 0) FROM messages)::text, 'UTF8'));
)");
    // Live messages of each conference by runs of 256 numbers, kept by a
    // trigger in the transaction that posts or kills: counting what lies
    // after a pointer then reads one partial run and a row per run above it.
    // The unread mail of each name has an index of its own, which the inbox
    // totals count without reading a message.
    u.push_back(R"(
CREATE INDEX messages_to_unread ON messages(conf, to_key, id) WHERE received = 0;
CREATE TABLE message_runs(
  conf integer NOT NULL,
  run integer NOT NULL,
  live integer NOT NULL,
  PRIMARY KEY(conf, run));
INSERT INTO message_runs SELECT conf, number / 256, count(*) FROM messages GROUP BY conf, number / 256;
CREATE FUNCTION wcsrv_message_runs() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' THEN
    INSERT INTO message_runs AS r(conf, run, live) VALUES (NEW.conf, NEW.number / 256, 1)
      ON CONFLICT (conf, run) DO UPDATE SET live = r.live + 1;
  ELSE
    UPDATE message_runs SET live = live - 1 WHERE conf = OLD.conf AND run = OLD.number / 256;
  END IF;
  RETURN NULL;
END $$;
CREATE TRIGGER message_runs_keep AFTER INSERT OR DELETE ON messages
  FOR EACH ROW EXECUTE FUNCTION wcsrv_message_runs();
)");
    // Scan-out marks: what became of each message on its way to or from a
    // FidoNet network. A message without one waits to be sent out; the
    // messages already in the base never are. The base's scan identity, made
    // here at random, tells its exports' files from another base's (a copy
    // is a base of its own and makes its own). Safe to run again over a
    // schema that has the tables already.
    u.push_back(R"(
CREATE TABLE IF NOT EXISTS scan_marks(
  id integer PRIMARY KEY,
  kind integer NOT NULL,
  packet bytea NOT NULL DEFAULT '',
  serial bigint NOT NULL DEFAULT 0,
  msgid bytea NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS scan_marks_packet ON scan_marks(packet) WHERE kind = 2;
CREATE INDEX IF NOT EXISTS scan_marks_serial ON scan_marks(serial) WHERE kind = 2;
CREATE INDEX IF NOT EXISTS scan_marks_msgid ON scan_marks(msgid) WHERE msgid <> '';
INSERT INTO scan_marks(id, kind) SELECT id, 0 FROM messages WHERE true ON CONFLICT (id) DO NOTHING;
CREATE TABLE IF NOT EXISTS scan_identity(identity bytea NOT NULL);
INSERT INTO scan_identity SELECT convert_to(substr(md5(random()::text || clock_timestamp()::text), 1, 16), 'UTF8')
  WHERE NOT EXISTS (SELECT 1 FROM scan_identity);
)");
    // The counts read indexes only: the mail of each name carries its
    // received flag, so both inbox totals come from one pass over the name's
    // entries (the partial index of unread mail is no longer needed), and
    // the ids of a conference carry their numbers, so the first message
    // after a pointer is found without reading it. Safe to run again.
    u.push_back(R"(
CREATE INDEX IF NOT EXISTS messages_to_received ON messages(conf, to_key, id) INCLUDE (received);
DROP INDEX IF EXISTS messages_to;
DROP INDEX IF EXISTS messages_to_unread;
ALTER INDEX messages_to_received RENAME TO messages_to;
CREATE INDEX IF NOT EXISTS messages_conf_id_number ON messages(conf, id) INCLUDE (number);
DROP INDEX IF EXISTS messages_conf_id;
ALTER INDEX messages_conf_id_number RENAME TO messages_conf_id;
)");
    // Text search lists hits newest first by date: each entry carries its
    // message's TextOrderKey (date, then id), made by wcsrv_text_order with
    // the same arithmetic, and the walk goes down its index, so a page
    // starts at a bound where the last one ended and needs no sort. The
    // table is analysed at the end: until the planner has the new column's
    // statistics it sorts a common word's every hit for the first page.
    // Safe to run again.
    u.push_back(R"(
CREATE OR REPLACE FUNCTION wcsrv_text_order(msg_time bigint, id integer) RETURNS bigint
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS 'SELECT (greatest(0, least(4294967294, msg_time / 10000000 - 11644473600)) << 31) | (id & 2147483647)';
ALTER TABLE text_index ADD COLUMN IF NOT EXISTS at bigint;
UPDATE text_index x SET at = wcsrv_text_order(m.msg_time, m.id) FROM messages m WHERE m.id = x.id AND x.at IS NULL;
DELETE FROM text_index WHERE at IS NULL;
ALTER TABLE text_index ALTER COLUMN at SET NOT NULL;
CREATE INDEX IF NOT EXISTS text_index_at ON text_index(at);
ANALYZE text_index;
)");
    // 7: each base announces its writes on a channel of its own. On one
    // channel for the whole database, a connection left idle took every other
    // base's notices into its socket until the server stalled writing to it,
    // and a stalled connection holds up DROP DATABASE for everybody.
    u.push_back(R"(
CREATE OR REPLACE FUNCTION wcsrv_notify_change() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_notify('wcsrv_' || md5(TG_TABLE_SCHEMA), TG_TABLE_SCHEMA);
  RETURN NULL;
END $$;
)");
    return u;
}

// Every table of a base, in an order DROP TABLE takes in one go.
constexpr const char* kBaseTables =
    "text_index, file_chunks, files, profiles, pointers, user_vars, users, messages, group_members, conferences, conf_groups, "
    "meta, message_runs, scan_marks, scan_identity";

// The schema the connection creates and finds tables in, and how many tables,
// views and sequences it holds. Empty schema name: none (an empty search_path).
bool ReadSchema(Connection& c, std::string& schema, int64_t& relations) {
    Result r = c.exec(
        "SELECT current_schema()::text, (SELECT count(*) FROM pg_class k JOIN pg_namespace n ON n.oid = "
        "k.relnamespace WHERE n.nspname = current_schema() AND k.relkind IN ('r', 'p', 'v', 'm', 'S', 'f'))");
    if (!r.ok() || r.rows() != 1) return false;
    schema = r.isNull(0, 0) ? std::string() : std::string(r.bytes(0, 0));
    relations = r.i64(0, 1);
    return true;
}

// The base's marks, when the schema holds a base: application id and version.
bool ReadMarks(Connection& c, std::optional<int64_t>& appId, std::optional<int64_t>& version) {
    Result exists = c.exec("SELECT to_regclass(quote_ident(current_schema()) || '.meta') IS NOT NULL");
    if (!exists.ok() || exists.rows() != 1) return false;
    appId.reset();
    version.reset();
    if (!exists.i64(0, 0)) return true;
    Result r = c.exec("SELECT key::text, value FROM meta WHERE key IN ('application_id', 'schema_version')");
    if (!r.ok()) return false;
    for (int i = 0; i < r.rows(); ++i) {
        if (r.bytes(i, 0) == "application_id") appId = ParseInt(r.bytes(i, 1));
        else version = ParseInt(r.bytes(i, 1));
    }
    return true;
}

bool IsOurs(const std::optional<int64_t>& appId) { return appId && *appId == kApplicationId; }

// Runs the upgrades after `from` inside the caller's transaction.
bool ApplyUpgrades(Connection& c, int64_t from, std::string* error) {
    const auto upgrades = Upgrades();
    for (int64_t v = from; v < static_cast<int64_t>(upgrades.size()); ++v) {
        if (!c.script(upgrades[static_cast<std::size_t>(v)]).ok() ||
            !c.exec("UPDATE meta SET value = $1 WHERE key = 'schema_version'", {Param(std::to_string(v + 1))}).ok()) {
            if (error) *error = c.error();
            return false;
        }
    }
    return true;
}

bool Committed(Connection& c) {
    Result r = c.script("COMMIT");
    // COMMIT of a failed transaction "succeeds" with the tag ROLLBACK.
    return r.ok() && r.commandTag() == "COMMIT";
}

// Brings an older base up to date in one transaction (the server's DDL is
// transactional, so an interrupted upgrade leaves the old version whole). The
// version row is locked first, so two connections never run the same upgrade.
bool RunUpgrades(Connection& c, std::string* error) {
    const int64_t newest = static_cast<int64_t>(Upgrades().size());
    if (!c.script("BEGIN").ok()) return false;
    Result r = c.exec("SELECT value FROM meta WHERE key = 'schema_version' FOR UPDATE");
    const auto v = r.ok() && r.rows() == 1 ? ParseInt(r.bytes(0, 0)) : std::nullopt;
    if (!v || *v < 0 || *v > newest) {
        c.script("ROLLBACK");
        if (error) *error = v ? "the base was made by a newer version of the library" : "no schema version";
        return false;
    }
    if (!ApplyUpgrades(c, *v, error)) {
        c.script("ROLLBACK");
        return false;
    }
    return Committed(c);
}

class PgStore;

// The rows of one table, streamed from the server.
class PgRowReader final : public RowReader {
public:
    explicit PgRowReader(Connection& c) : c_(c) {}
    ~PgRowReader() override { c_.closeStream(); }
    bool next(BaseRow& row) override {
        Result r;
        const Connection::Next n = c_.nextRow(r);
        if (n != Connection::Next::Row) {
            failed_ = n == Connection::Next::Failed;
            return false;
        }
        row.clear();
        for (int col = 0; col < r.columns(); ++col) {
            if (r.isNull(0, col)) row.emplace_back(std::monostate{});
            else if (r.isIntegerColumn(col)) row.emplace_back(r.i64(0, col));
            else row.emplace_back(std::string(r.bytes(0, col)));
        }
        return true;
    }
    bool failed() const override { return failed_; }

private:
    Connection& c_;
    bool failed_ = false;
};

class PgStore final : public Store {
public:
    explicit PgStore(std::unique_ptr<Connection> c) : c_(std::move(c)) {}

    // Takes the transaction open on the connection as its batch.
    bool adoptTransactionAsBatch() {
        if (c_->transaction() != PQTRANS_INTRANS || !setUpSession()) return false;
        batchDepth_ = 1;
        batchSpoiled_ = false;
        return true;
    }

    // Session settings, again after every reconnect: the change notices, and a
    // lock wait as long as the file store's busy timeout unless the
    // connection string sets one (options=-c lock_timeout=...). A busy
    // timeout of 0 means no waiting, which PostgreSQL's 0 does not.
    bool setUpSession() {
        Result r = c_->exec("SELECT current_schema()::text, 'wcsrv_' || md5(current_schema())");
        if (!r.ok() || r.rows() != 1 || r.isNull(0, 0)) return false;
        schema_ = r.bytes(0, 0);
        // The channel is "wcsrv_" and 32 hexadecimal digits: a plain name.
        if (!c_->script("LISTEN " + std::string(r.bytes(0, 1))).ok()) return false;
        const int64_t waitMs = std::max(1, BusyTimeoutMs());
        if (!c_->exec("SELECT set_config('lock_timeout', $1::text || 'ms', false) "
                      "WHERE current_setting('lock_timeout') = '0'",
                      {Param(waitMs)})
                 .ok())
            return false;
        return true;
    }

    // --- Statements ------------------------------------------------------------
    // Every statement goes through here: a connection the server dropped is
    // opened again when nothing of ours is in flight on it, and a failure
    // inside a batch spoils the batch (the server refuses everything after it).
    Result run(const std::string& sql, const Args& args = Args()) {
        reconnectIfIdle();
        Result r = c_->exec(sql, args.params());
        noteOutcome(r);
        return r;
    }
    Result runPlannedFor(const std::string& sql, const Args& args) {
        reconnectIfIdle();
        Result r = c_->execPlannedFor(sql, args.params());
        noteOutcome(r);
        return r;
    }
    Result script(const std::string& sql) {
        reconnectIfIdle();
        Result r = c_->script(sql);
        noteOutcome(r);
        return r;
    }
    void noteOutcome(const Result& r) {
        if (r.ok()) {
            const std::string_view tag = r.commandTag();
            if (tag.starts_with("INSERT") || tag.starts_with("UPDATE") || tag.starts_with("DELETE"))
                changes_ += r.affected();
            return;
        }
        if (batchDepth_ > 0) batchSpoiled_ = true;
        // The first failure is the cause; later ones are its consequences.
        if (failure_.empty()) failure_ = r.sqlState().empty() ? "?" : r.sqlState();
    }
    // By the SQLSTATE of the failure: 55P03 a lock not had in time (the
    // session's lock_timeout), 40P01 a deadlock, 53100 a full disk, 25006 a
    // read-only transaction (a standby server, default_transaction_read_only),
    // 42501 a role without the right to change the base.
    StoreFailure takeFailure() override {
        const StoreFailure cause = failure_.empty()                              ? StoreFailure::None
                                   : failure_ == "55P03" || failure_ == "40P01" ? StoreFailure::Busy
                                   : failure_ == "53100"                        ? StoreFailure::Full
                                   : failure_ == "25006" || failure_ == "42501" ? StoreFailure::ReadOnly
                                                                                : StoreFailure::Other;
        failure_.clear();
        return cause;
    }
    void reconnectIfIdle() {
        if (c_->connected() || batchDepth_ > 0 || txnOpen_ || snapshot_) return;
        if (c_->reset() && setUpSession()) ++counter_;  // nothing cached may be trusted now
    }
    Found one(const Result& r) const { return !r.ok() ? Found::Error : r.rows() > 0 ? Found::Yes : Found::No; }
    Found touched(const Result& r) const { return !r.ok() ? Found::Error : r.affected() > 0 ? Found::Yes : Found::No; }

    // A write transaction for one operation: its own BEGIN ... COMMIT outside
    // a batch; inside one, the batch's transaction. As in the file store, an
    // operation that fails after it changed something spoils the batch.
    class WriteTxn {
    public:
        explicit WriteTxn(PgStore& s) : s_(s), inBatch_(s.batchDepth_ > 0), changesBefore_(s.changes_) {
            ok_ = inBatch_ || (s_.c_->transaction() != PQTRANS_INTRANS && s_.script("BEGIN").ok());
            if (ok_ && !inBatch_) s_.txnOpen_ = true;
        }
        ~WriteTxn() {
            if (!ok_ || done_) return;
            if (!inBatch_) {
                s_.c_->script("ROLLBACK");
                s_.txnOpen_ = false;
            } else if (s_.changes_ != changesBefore_) {
                s_.batchSpoiled_ = true;
            }
        }
        bool ok() const { return ok_; }
        bool commit() {
            if (!ok_) return false;
            if (inBatch_) return done_ = true;
            done_ = true;  // a failed COMMIT ends the transaction too
            s_.txnOpen_ = false;
            return Committed(*s_.c_);
        }

    private:
        PgStore& s_;
        bool inBatch_;
        int64_t changesBefore_;
        bool ok_ = false;
        bool done_ = false;
    };

    // --- Transactions --------------------------------------------------------------
    // Batches nest: the outermost is the transaction, inner ones savepoints.
    bool beginBatch() override {
        if (batchDepth_ == 0 && (txnOpen_ || snapshot_)) return false;
        if (!script(batchDepth_ == 0 ? "BEGIN" : "SAVEPOINT batch").ok()) return false;
        if (batchDepth_ == 0) batchSpoiled_ = false;
        ++batchDepth_;
        return true;
    }
    bool commitBatch() override {
        if (batchDepth_ == 0 || batchSpoiled_) return false;
        if (batchDepth_ == 1) {
            if (!Committed(*c_)) {
                // The server ended the transaction; what is left to undo is nothing.
                batchDepth_ = 0;
                return false;
            }
        } else if (!script("RELEASE SAVEPOINT batch").ok()) {
            return false;
        }
        --batchDepth_;
        return true;
    }
    void rollbackBatch() override {
        if (batchDepth_ == 0) return;
        if (batchDepth_ == 1) {
            c_->script("ROLLBACK");
            batchSpoiled_ = false;
        } else {
            c_->script("ROLLBACK TO SAVEPOINT batch");
            c_->script("RELEASE SAVEPOINT batch");
        }
        --batchDepth_;
    }
    bool inBatch() const override { return batchDepth_ > 0; }

    // Notices of other connections' (and this one's) commits to the messages
    // arrive on the socket by themselves; reading what is there costs no
    // round trip. A connection in trouble counts as a change every time, so
    // nothing cached is served from it.
    uint64_t changeCounter() override {
        if (c_->streaming()) return counter_;
        PGconn* raw = c_->raw();
        if (!raw || !PQconsumeInput(raw)) return ++counter_;
        while (PGnotify* n = PQnotifies(raw)) {
            if (!n->extra || schema_ == n->extra) ++counter_;
            PQfreemem(n);
        }
        return counter_;
    }

    // --- System -------------------------------------------------------------
    bool readMakewild(TMakewild& mw) override {
        Result r = run("SELECT key::text, value FROM meta WHERE key IN ('sysop_name', 'bbs_name', 'code_page')");
        if (!r.ok()) return false;
        mw = TMakewild{};
        for (int i = 0; i < r.rows(); ++i) {
            const std::string_view key = r.bytes(i, 0);
            if (key == "sysop_name") mw.SysopName.set(r.bytes(i, 1));
            else if (key == "bbs_name") mw.BBSName.set(r.bytes(i, 1));
            else mw.CodePage = static_cast<int32_t>(ParseInt(r.bytes(i, 1)).value_or(0));
        }
        return true;
    }
    bool writeMakewild(const TMakewild& mw) override {
        WriteTxn t(*this);
        if (!t.ok()) return false;
        return run("INSERT INTO meta(key, value) VALUES('sysop_name', $1) "
                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                   Args().add(mw.SysopName.str()))
                   .ok() &&
               run("INSERT INTO meta(key, value) VALUES('bbs_name', $1) "
                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                   Args().add(mw.BBSName.str()))
                   .ok() &&
               t.commit();
    }

    // --- Groups and conferences -------------------------------------------------
    int32_t count(const char* sql) {
        Result r = run(sql);
        return r.ok() && r.rows() == 1 ? r.i32(0, 0) : -1;
    }
    int32_t groupCount() override { return count("SELECT count(*) FROM conf_groups"); }
    Found groupName(int32_t index, std::string& name) override {
        Result r = run("SELECT name FROM conf_groups WHERE idx = $1", Args().add(index));
        const Found f = one(r);
        if (f == Found::Yes) name = r.bytes(0, 0);
        return f;
    }
    int32_t addGroup(std::string_view name) override {
        Result r = run("INSERT INTO conf_groups(idx, name) SELECT coalesce(max(idx) + 1, 0), $1 FROM conf_groups "
                       "RETURNING idx",
                       Args().add(std::string(name)));
        return r.ok() && r.rows() == 1 ? r.i32(0, 0) : -1;
    }
    bool addGroupMember(int32_t group, int32_t conference) override {
        // Both must exist; being a member already is success.
        Result r = run("INSERT INTO group_members(grp, conf) SELECT $1, $2 "
                       "WHERE EXISTS (SELECT 1 FROM conf_groups WHERE idx = $1) "
                       "AND EXISTS (SELECT 1 FROM conferences WHERE number = $2) "
                       "ON CONFLICT DO NOTHING",
                       Args().add(group).add(conference));
        if (!r.ok()) return false;
        if (r.affected() == 1) return true;
        return one(run("SELECT 1 FROM group_members WHERE grp = $1 AND conf = $2", Args().add(group).add(conference))) ==
               Found::Yes;
    }
    int32_t conferenceCount() override { return count("SELECT count(*) FROM conferences"); }
    int32_t nextConference(int32_t group, std::optional<int32_t> after) override {
        const int64_t from = after ? int64_t(*after) : int64_t(INT64_MIN);
        Result r = group == 0
                       ? run("SELECT number FROM conferences WHERE number > $1 ORDER BY number LIMIT 1",
                             Args().add(from))
                       : run("SELECT conf FROM group_members WHERE grp = $1 AND conf > $2 ORDER BY conf LIMIT 1",
                             Args().add(group).add(from));
        if (!r.ok()) return -2;
        return r.rows() ? r.i32(0, 0) : -1;
    }
    Found readConference(int32_t number, TConfDesc& d) override {
        Result r = run("SELECT number, name, mode, return_receipt, attachments, name_check, echo_tag "
                       "FROM conferences WHERE number = $1",
                       Args().add(number));
        const Found f = one(r);
        if (f != Found::Yes) return f;
        d = TConfDesc{};
        d.Number = r.i32(0, 0);
        d.Name.set(r.bytes(0, 1));
        d.Mode = r.i32(0, 2);
        d.ReturnReceipt = r.i32(0, 3);
        d.Attachments = r.i32(0, 4);
        d.NameCheck = r.i32(0, 5);
        d.EchoTag.set(r.bytes(0, 6));
        return Found::Yes;
    }
    static Args ConferenceArgs(const TConfDesc& d) {
        Args a;
        a.add(d.Number).add(d.Name.str()).add(d.Mode).add(d.ReturnReceipt).add(d.Attachments).add(d.NameCheck);
        a.add(d.EchoTag.str());
        return a;
    }
    bool insertConference(const TConfDesc& d) override {
        Result r = run("INSERT INTO conferences(number, name, mode, return_receipt, attachments, name_check, echo_tag) "
                       "VALUES($1, $2, $3, $4, $5, $6, $7) ON CONFLICT DO NOTHING",
                       ConferenceArgs(d));
        return r.ok() && r.affected() == 1;
    }
    Found updateConference(const TConfDesc& d) override {
        return touched(run("UPDATE conferences SET name = $2, mode = $3, return_receipt = $4, attachments = $5, "
                           "name_check = $6, echo_tag = $7 WHERE number = $1",
                           ConferenceArgs(d)));
    }

    // --- Messages -------------------------------------------------------------------
    Found oneInt(const Result& r, int32_t& out) {
        const Found f = one(r);
        if (f == Found::Yes) out = r.i32(0, 0);
        return f;
    }
    Found idFromNumber(int32_t conference, int32_t number, int32_t& id) override {
        return oneInt(run("SELECT id FROM messages WHERE conf = $1 AND number = $2", Args().add(conference).add(number)),
                      id);
    }
    Found numberFromId(int32_t conference, int32_t id, int32_t& number) override {
        return oneInt(run("SELECT number FROM messages WHERE id = $2 AND conf = $1", Args().add(conference).add(id)),
                      number);
    }
    static void ReadMessage(const Result& r, int row, MessageRow& out) {
        detail::ReadMessageFields(out, [&](int c) { return r.bytes(row, c); }, [&](int c) { return r.i64(row, c); });
    }
    Found readMessage(int32_t conference, int32_t id, MessageRow& row) override {
        Result r = run(std::string("SELECT ") + detail::kMessageColumns + " FROM messages WHERE id = $2 AND conf = $1",
                       Args().add(conference).add(id));
        const Found f = one(r);
        if (f == Found::Yes) {
            row = MessageRow{};
            ReadMessage(r, 0, row);
        }
        return f;
    }
    bool findMessages(int32_t conference, int32_t startId, uint32_t fieldFlags, std::string_view key,
                      std::size_t limit, std::vector<MessageRow>& rows) override {
        std::string sql =
            std::string("SELECT ") + detail::kMessageColumns + " FROM messages WHERE conf = $1 AND id >= $2";
        Args args;
        args.add(conference).add(startId).add(static_cast<int64_t>(limit));
        if (fieldFlags) {
            std::string cond;
            auto orAdd = [&](const char* c) { cond += (cond.empty() ? "" : " OR ") + std::string(c); };
            if (fieldFlags & MsgSearchFrom) orAdd("from_key = $4");
            if (fieldFlags & MsgSearchTo) orAdd("to_key = $4");
            if (fieldFlags & MsgSearchSubject) orAdd("position($4 IN subject_key) > 0");
            sql += " AND (" + cond + ")";
            args.add(std::string(key));
        }
        sql += " ORDER BY id LIMIT $3";
        Result r = run(sql, args);
        rows.clear();
        if (!r.ok()) return false;
        rows.resize(static_cast<std::size_t>(r.rows()));
        for (int i = 0; i < r.rows(); ++i) ReadMessage(r, i, rows[static_cast<std::size_t>(i)]);
        return true;
    }
    // One statement, so one round trip and atomic by itself: the server-side
    // function wcsrv_add_message does what the file store does step by step.
    Found insertMessage(TMsgHeader& h, std::string_view text, int32_t& number) override {
        Args args;
        args.add(h.Conference);
        detail::VisitMessageFields(h, [&](auto v) { args.add(std::move(v)); });
        args.add(NameKey(h.From.Name.str())).add(NameKey(h.To.Name.str())).add(UpperAscii(h.Subject.str()));
        args.add(std::string(text)).add(static_cast<int64_t>(kChunkSize));
        // The words go in with the message, in the same statement.
        args.add(PgTsVector(IndexWords(text, textCodePage())));
        Result r = run("WITH m AS MATERIALIZED (SELECT new_id, new_number FROM wcsrv_add_message(" + Placeholders(1, 24) +
                           ")), i AS (INSERT INTO text_index(id, at, words) SELECT new_id, "
                           "wcsrv_text_order($9, new_id), convert_from($25, 'UTF8')::tsvector "
                           "FROM m) SELECT new_id, new_number FROM m",
                       args);
        if (!r.ok()) return Found::Error;
        if (r.rows() != 1) return Found::No;
        h.Id = r.i32(0, 0);
        number = r.i32(0, 1);
        return Found::Yes;
    }
    Found deleteMessage(int32_t conference, int32_t id) override {
        WriteTxn t(*this);
        if (!t.ok()) return Found::Error;
        Result d = run("DELETE FROM messages WHERE id = $2 AND conf = $1 RETURNING number",
                       Args().add(conference).add(id));
        if (!d.ok()) return Found::Error;
        if (d.rows() == 0) return Found::No;
        if (!run("DELETE FROM text_index WHERE id = $1", Args().add(id)).ok()) return Found::Error;
        // Its number is never given again (see wcsrv_add_message).
        if (!run("UPDATE conferences SET last_number = greatest(last_number, $2) WHERE number = $1",
                 Args().add(conference).add(d.i64(0, 0)))
                 .ok())
            return Found::Error;
        // The text file and everything below it ("...\attach"); '\' + 1 is ']'.
        const std::string key = FileKey(MessageTextPath(conference, id));
        if (!run("DELETE FROM files WHERE path = $1 OR (path >= $2 AND path < $3)",
                 Args().add(key).add(key + "\\").add(key + "]"))
                 .ok())
            return Found::Error;
        return t.commit() ? Found::Yes : Found::Error;
    }
    Found markReceived(int32_t conference, int32_t id) override {
        return touched(
            run("UPDATE messages SET received = 1 WHERE id = $2 AND conf = $1", Args().add(conference).add(id)));
    }
    Found incrementReplyCount(int32_t conference, int32_t id) override {
        // One statement: the row lock makes concurrent counts add up.
        return touched(run("UPDATE messages SET reply_count = reply_count + 1 WHERE id = $2 AND conf = $1",
                           Args().add(conference).add(id)));
    }

    // --- Scan-out marks -------------------------------------------------------------
    bool findWaitingMessages(int32_t conference, int32_t startId, std::size_t limit,
                             std::vector<MessageRow>& rows) override {
        Result r = run(std::string("SELECT ") + detail::kMessageColumns +
                           " FROM messages m WHERE conf = $1 AND id >= $2 AND NOT EXISTS "
                           "(SELECT 1 FROM scan_marks k WHERE k.id = m.id) ORDER BY id LIMIT $3",
                       Args().add(conference).add(startId).add(static_cast<int64_t>(limit)));
        rows.clear();
        if (!r.ok()) return false;
        rows.resize(static_cast<std::size_t>(r.rows()));
        for (int i = 0; i < r.rows(); ++i) ReadMessage(r, i, rows[static_cast<std::size_t>(i)]);
        return true;
    }
    Found insertScanMark(int32_t id, const TScanMark& mark) override {
        // A mark another connection gives at the same moment makes this one
        // wait for its commit, then do nothing: the message is sent once.
        return touched(run("INSERT INTO scan_marks(id, kind, packet, serial, msgid) VALUES($1, $2, $3, $4, $5) "
                           "ON CONFLICT (id) DO NOTHING",
                           Args().add(id).add(mark.Kind).add(mark.Packet).add(mark.Serial).add(mark.MsgId)));
    }
    Found readScanMark(int32_t id, TScanMark& mark) override {
        Result r = run("SELECT kind, packet, serial, msgid FROM scan_marks WHERE id = $1", Args().add(id));
        const Found f = one(r);
        if (f != Found::Yes) return f;
        mark.Kind = r.i32(0, 0);
        mark.Packet = r.bytes(0, 1);
        mark.Serial = r.i64(0, 2);
        mark.MsgId = r.bytes(0, 3);
        return Found::Yes;
    }
    int64_t countPacketMarks(std::string_view packet) override {
        Result r = run("SELECT count(*) FROM scan_marks WHERE kind = 2 AND packet = $1", Args().add(std::string(packet)));
        return r.ok() && r.rows() == 1 ? r.i64(0, 0) : -1;
    }
    int64_t highestScanSerial() override {
        Result r = run("SELECT coalesce(max(serial), 0) FROM scan_marks WHERE kind = 2");
        return r.ok() && r.rows() == 1 ? r.i64(0, 0) : -1;
    }
    Found findMessageByMsgId(int32_t conference, std::string_view msgid, int32_t& id) override {
        Result r = run("SELECT min(m.id) FROM scan_marks k JOIN messages m ON m.id = k.id "
                       "WHERE k.msgid = $1 AND k.msgid <> '' AND m.conf = $2",
                       Args().add(std::string(msgid)).add(conference));
        if (!r.ok() || r.rows() != 1) return Found::Error;
        if (r.isNull(0, 0)) return Found::No;
        id = r.i32(0, 0);
        return Found::Yes;
    }
    bool readScanIdentity(std::string& identity) override {
        Result r = run("SELECT identity FROM scan_identity LIMIT 1");
        if (!r.ok() || r.rows() != 1) return false;
        identity = r.bytes(0, 0);
        return true;
    }
    bool markWaitingMessages(int32_t kind) override {
        return run("INSERT INTO scan_marks(id, kind) SELECT id, $1 FROM messages m "
                   "WHERE NOT EXISTS (SELECT 1 FROM scan_marks k WHERE k.id = m.id) ON CONFLICT (id) DO NOTHING",
                   Args().add(kind))
            .ok();
    }

    // --- Pointers and flags -----------------------------------------------------
    bool readPointer(uint32_t user, int32_t conference, int32_t& lastRead, int32_t& flags) override {
        Result r = run("SELECT last_read, flags FROM pointers WHERE user_id = $1 AND conf = $2",
                       Args().add(int64_t(user)).add(conference));
        lastRead = flags = 0;
        if (!r.ok()) return false;
        if (r.rows()) {
            lastRead = r.i32(0, 0);
            flags = r.i32(0, 1);
        }
        return true;
    }
    // Written only for a user and a conference the base has; otherwise
    // nothing is written and the call fails.
    bool writePointerColumn(const char* column, uint32_t user, int32_t conference, int32_t value) {
        const std::string c(column);
        Result r = run("INSERT INTO pointers(user_id, conf, " + c + ") SELECT $1, $2, $3 "
                       "WHERE EXISTS (SELECT 1 FROM users WHERE id = $1) "
                       "AND EXISTS (SELECT 1 FROM conferences WHERE number = $2) "
                       "ON CONFLICT (user_id, conf) DO UPDATE SET " + c + " = excluded." + c,
                       Args().add(int64_t(user)).add(conference).add(value));
        return r.ok() && r.affected() == 1;
    }
    bool writeLastRead(uint32_t user, int32_t conference, int32_t id) override {
        return writePointerColumn("last_read", user, conference, id);
    }
    bool writeConfFlags(uint32_t user, int32_t conference, int32_t flags) override {
        return writePointerColumn("flags", user, conference, flags);
    }

    // --- New-message counts -------------------------------------------------------
    // Within a conference numbers rise with ids (both are given under the
    // conference's lock), so the messages after a pointer are those from the
    // number of the first one after it: the rest of its run of 256 numbers,
    // counted, and the live totals of the runs above (message_runs). The
    // first one is looked up by (conf, id) as a pair: given "id > pointer" the
    // planner walks the id index of the whole base instead. The two totals of
    // the name come from one index-only pass over its entries (messages_to
    // carries the received flag).
    bool countNewMessages(uint32_t user, std::string_view toKey, std::vector<TConfNewCounts>& counts) override {
        Result r = run(
            "WITH f AS MATERIALIZED (SELECT c.number AS conf, coalesce(p.flags, 0) AS flags, coalesce(p.last_read, 0) AS last_read, "
            "(SELECT m.number FROM messages m WHERE m.conf = c.number "
            "AND (m.conf, m.id) > (c.number, coalesce(p.last_read, 0)) ORDER BY m.conf, m.id LIMIT 1) AS first "
            "FROM conferences c LEFT JOIN pointers p ON p.user_id = $1 AND p.conf = c.number) "
            "SELECT f.conf, f.flags, "
            "CASE WHEN first IS NULL THEN 0 ELSE "
            "(SELECT count(*) FROM messages m WHERE m.conf = f.conf AND m.number >= f.first "
            "AND m.number < (f.first / 256 + 1) * 256) + "
            "(SELECT coalesce(sum(r.live), 0) FROM message_runs r WHERE r.conf = f.conf AND r.run > f.first / 256) "
            "END, coalesce(t.new_to_me, 0), coalesce(t.to_me, 0) "
            "FROM f LEFT JOIN LATERAL (SELECT count(*) FILTER (WHERE m.id > f.last_read AND m.received = 0) AS new_to_me, "
            "count(*) AS to_me FROM messages m WHERE m.conf = f.conf AND m.to_key = $2) t ON $2 <> ''::bytea "
            "ORDER BY f.conf",
            Args().add(int64_t(user)).add(std::string(toKey)));
        if (!r.ok()) return false;
        for (int i = 0; i < r.rows(); ++i)
            counts.push_back({r.i32(i, 0), r.i32(i, 1), r.i32(i, 2), r.i32(i, 3), r.i32(i, 4)});
        return true;
    }

    // --- Users -----------------------------------------------------------------------
    Found readUserWhere(const std::string& where, const Args& args, TUser& user) {
        Result r = run("SELECT id, name, " + detail::UserColumns() + " FROM users " + where, args);
        const Found f = one(r);
        if (f == Found::Yes)
            detail::ReadUserFields(user, [&](int c) { return r.bytes(0, c); }, [&](int c) { return r.i64(0, c); });
        return f;
    }
    Found readUserById(uint32_t id, TUser& user) override {
        return readUserWhere("WHERE id = $1", Args().add(int64_t(id)), user);
    }
    Found readUserByKey(std::string_view nameKey, TUser& user) override {
        return readUserWhere("WHERE name_key = $1", Args().add(std::string(nameKey)), user);
    }
    Found nextUser(int32_t key, const TUser* after, TUser& user) override {
        if (key == UserKeyId)
            return readUserWhere("WHERE id > $1 ORDER BY id LIMIT 1",
                                 Args().add(after ? int64_t(after->Id) : int64_t(-1)), user);
        // Name keys are unique, so "after this key" is exact.
        if (!after) return readUserWhere("ORDER BY name_key LIMIT 1", Args(), user);
        return readUserWhere("WHERE name_key > $1 ORDER BY name_key LIMIT 1", Args().add(NameKey(after->Name.str())),
                             user);
    }
    static void AddUserFields(Args& args, const TUser& u) {
        detail::VisitUserFields(u, [&](auto v) { args.add(std::move(v)); });
    }
    bool insertUser(TUser& user, std::string_view passwordHash) override {
        const std::string name = user.Name.str();
        Args args;
        args.add(name).add(NameKey(name)).add(std::string(passwordHash));
        AddUserFields(args, user);
        Result r = run("INSERT INTO users(id, name, name_key, password_hash, " + detail::UserColumns() +
                           ") VALUES(nextval('users_id_seq'), " + Placeholders(1, 3 + detail::UserColumnCount()) +
                           ") ON CONFLICT (name_key) DO NOTHING RETURNING id",
                       args);
        if (!r.ok() || r.rows() != 1) return false;
        user.Id = static_cast<uint32_t>(r.i64(0, 0));
        return true;
    }
    Found updateUser(const TUser& user, const std::string* passwordHash) override {
        const std::string name = user.Name.str();
        Args args;
        args.add(int64_t(user.Id)).add(name).add(NameKey(name));
        std::string sets = "name = $2, name_key = $3";
        int param = 4;
        if (passwordHash) {
            sets += ", password_hash = $4";
            args.add(*passwordHash);
            ++param;
        }
        const std::string& cols = detail::UserColumns();
        for (std::size_t pos = 0; pos < cols.size();) {
            std::size_t end = cols.find(", ", pos);
            if (end == std::string::npos) end = cols.size();
            sets += ", " + cols.substr(pos, end - pos) + " = $" + std::to_string(param++);
            pos = end + 2;
        }
        AddUserFields(args, user);
        // A name another user has is refused without an error, which would
        // spoil a batch; the caller has checked that already.
        Result r = run("UPDATE users SET " + sets +
                           " WHERE id = $1 AND NOT EXISTS (SELECT 1 FROM users o WHERE o.name_key = $3 AND o.id <> $1)",
                       args);
        const Found f = touched(r);
        if (f != Found::No) return f;
        TUser existing;
        return readUserById(user.Id, existing) == Found::Yes ? Found::Error : Found::No;
    }
    Found deleteUser(uint32_t id) override {
        return touched(run("DELETE FROM users WHERE id = $1", Args().add(int64_t(id))));
    }
    Found readPasswordHash(uint32_t id, std::string& hash) override {
        Result r = run("SELECT password_hash FROM users WHERE id = $1", Args().add(int64_t(id)));
        const Found f = one(r);
        if (f == Found::Yes) hash = r.bytes(0, 0);
        return f;
    }
    Found writePasswordHash(uint32_t id, std::string_view hash) override {
        return touched(
            run("UPDATE users SET password_hash = $2 WHERE id = $1", Args().add(int64_t(id)).add(std::string(hash))));
    }
    // Sections and names are compared without regard to ASCII case; the
    // spelling first stored is kept.
    Found readUserVariable(uint32_t user, std::string_view section, std::string_view name,
                           std::string& value) override {
        Result r = run("SELECT value FROM user_vars WHERE user_id = $1 AND section_key = $2 AND name_key = $3",
                       Args().add(int64_t(user)).add(UpperAscii(section)).add(UpperAscii(name)));
        const Found f = one(r);
        if (f == Found::Yes) value = r.bytes(0, 0);
        return f;
    }
    bool writeUserVariable(uint32_t user, std::string_view section, std::string_view name,
                           std::string_view value) override {
        Result r = run("INSERT INTO user_vars(user_id, section, name, value, section_key, name_key) "
                       "SELECT $1, $2, $3, $4, $5, $6 WHERE EXISTS (SELECT 1 FROM users WHERE id = $1) "
                       "ON CONFLICT (user_id, section_key, name_key) DO UPDATE SET value = excluded.value",
                       Args()
                           .add(int64_t(user))
                           .add(std::string(section))
                           .add(std::string(name))
                           .add(std::string(value))
                           .add(UpperAscii(section))
                           .add(UpperAscii(name)));
        return r.ok() && r.affected() == 1;
    }
    int32_t profileCount(ProfileKind kind) override {
        Result r = run("SELECT count(*) FROM profiles WHERE kind = $1", Args().add(static_cast<int32_t>(kind)));
        return r.ok() && r.rows() == 1 ? r.i32(0, 0) : -1;
    }
    Found profileName(ProfileKind kind, int32_t index, std::string& name) override {
        Result r = run("SELECT name FROM profiles WHERE kind = $1 AND idx = $2",
                       Args().add(static_cast<int32_t>(kind)).add(index));
        const Found f = one(r);
        if (f == Found::Yes) name = r.bytes(0, 0);
        return f;
    }
    bool addProfile(ProfileKind kind, std::string_view name) override {
        Result r = run("INSERT INTO profiles(kind, idx, name, name_key) "
                       "SELECT $1, coalesce(max(idx) + 1, 0), $2, $3 FROM profiles WHERE kind = $1 "
                       "ON CONFLICT (kind, name_key) DO NOTHING",
                       Args().add(static_cast<int32_t>(kind)).add(std::string(name)).add(UpperAscii(name)));
        return r.ok() && r.affected() == 1;
    }

    // --- File store --------------------------------------------------------------------
    Found findFile(std::string_view key, StoredFile& file) override {
        Result r = run("SELECT id, size FROM files WHERE path = $1", Args().add(std::string(key)));
        const Found f = one(r);
        if (f == Found::Yes) {
            file.id = r.i64(0, 0);
            file.size = r.i64(0, 1);
        }
        return f;
    }
    Found createEmptyFile(std::string_view key, StoredFile& file) override {
        Result r = run("INSERT INTO files(path, size) VALUES($1, 0) ON CONFLICT (path) DO NOTHING RETURNING id",
                       Args().add(std::string(key)));
        const Found f = one(r);
        if (f == Found::Yes) {
            file.id = r.i64(0, 0);
            file.size = 0;
        }
        return f;
    }
    bool createPendingFile(std::optional<int64_t> copyFrom, int64_t& id) override {
        WriteTxn t(*this);
        if (!t.ok()) return false;
        Result r = run("INSERT INTO files(path, size, pending_since) "
                       "VALUES(NULL, coalesce((SELECT size FROM files WHERE id = $1), 0), $2) RETURNING id",
                       Args().add(copyFrom.value_or(0)).add(UnixNow()));
        if (!r.ok() || r.rows() != 1) return false;
        id = r.i64(0, 0);
        if (copyFrom && !run("INSERT INTO file_chunks(file_id, idx, data) SELECT $1, idx, data FROM file_chunks "
                             "WHERE file_id = $2",
                             Args().add(id).add(*copyFrom))
                             .ok())
            return false;
        return t.commit();
    }
    Found readChunk(int64_t fileId, int64_t index, std::string& data) override {
        Result r = run("SELECT data FROM file_chunks WHERE file_id = $1 AND idx = $2", Args().add(fileId).add(index));
        const Found f = one(r);
        if (f == Found::Yes) data = r.bytes(0, 0);
        return f;
    }
    bool writeChunk(int64_t fileId, int64_t index, std::string_view data) override {
        return run("INSERT INTO file_chunks(file_id, idx, data) VALUES($1, $2, $3) "
                   "ON CONFLICT (file_id, idx) DO UPDATE SET data = excluded.data",
                   Args().add(fileId).add(index).add(std::string(data)))
            .ok();
    }
    bool publishFile(std::string_view key, int64_t fileId, int64_t size) override {
        WriteTxn t(*this);
        if (!t.ok()) return false;
        if (!run("DELETE FROM files WHERE path = $1 AND id <> $2", Args().add(std::string(key)).add(fileId)).ok())
            return false;
        Result r = run("UPDATE files SET path = $1, size = $2, pending_since = NULL WHERE id = $3",
                       Args().add(std::string(key)).add(size).add(fileId));
        if (!r.ok() || r.affected() != 1) return false;
        int32_t conference = 0, message = 0;
        if (MessageOfTextKey(key, conference, message) && !indexTextOf(conference, message, fileId)) return false;
        return t.commit();
    }
    bool dropFile(int64_t fileId) override { return run("DELETE FROM files WHERE id = $1", Args().add(fileId)).ok(); }
    Found deleteFile(std::string_view key) override {
        int32_t conference = 0, message = 0;
        if (!MessageOfTextKey(key, conference, message))
            return touched(run("DELETE FROM files WHERE path = $1", Args().add(std::string(key))));
        WriteTxn t(*this);
        if (!t.ok()) return Found::Error;
        const Found f = touched(run("DELETE FROM files WHERE path = $1", Args().add(std::string(key))));
        if (f != Found::Yes) return f;
        if (!run("DELETE FROM text_index WHERE id = $1 AND EXISTS (SELECT 1 FROM messages WHERE id = $1 AND conf = $2)",
                 Args().add(message).add(conference))
                 .ok())
            return Found::Error;
        return t.commit() ? Found::Yes : Found::Error;
    }

    // Pending files left by writers that died; looked for first with a read.
    void dropStalePendingFiles() {
        const int64_t cutoff = UnixNow() - kStalePendingSeconds;
        if (one(run("SELECT 1 FROM files WHERE path IS NULL AND pending_since < $1 LIMIT 1", Args().add(cutoff))) ==
            Found::Yes)
            run("DELETE FROM files WHERE path IS NULL AND pending_since < $1", Args().add(cutoff));
    }

    // --- Whole-base transfer ------------------------------------------------------
    bool beginSnapshot() override {
        if (batchDepth_ > 0 || txnOpen_ || snapshot_) return false;
        snapshot_ = script("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY").ok();
        return snapshot_;
    }
    void endSnapshot() override {
        if (!snapshot_) return;
        c_->closeStream();
        c_->script("ROLLBACK");
        snapshot_ = false;
    }
    std::unique_ptr<RowReader> readTable(BaseTable table) override {
        std::string sql;
        switch (table) {
        case BaseTable::Files:
            sql = "SELECT f.path, f.size, c.idx, c.data FROM files f "
                  "LEFT JOIN file_chunks c ON c.file_id = f.id WHERE f.path IS NOT NULL ORDER BY f.path, c.idx";
            break;
        case BaseTable::Counters:
            sql = "SELECT 'messages'::text, CASE WHEN is_called THEN last_value ELSE last_value - 1 END "
                  "FROM messages_id_seq UNION ALL "
                  "SELECT 'users'::text, CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM users_id_seq";
            break;
        case BaseTable::Conferences:
            // The highest number given, as the file store keeps it.
            sql = "SELECT number, name, mode, return_receipt, attachments, name_check, echo_tag, "
                  "greatest(last_number, (SELECT coalesce(max(m.number), 0) FROM messages m WHERE m.conf = c.number)) "
                  "FROM conferences c ORDER BY number";
            break;
        default: {
            const detail::TableShape shape = detail::ShapeOf(table);
            sql = "SELECT " + shape.columns + " FROM " + shape.table + " ORDER BY " + shape.order;
        }
        }
        reconnectIfIdle();
        if (!c_->openStream(sql)) return nullptr;
        return std::make_unique<PgRowReader>(*c_);
    }
    bool writeRow(BaseTable table, const BaseRow& row) override {
        if (batchDepth_ == 0) return false;
        switch (table) {
        case BaseTable::Files: return writeFileRow(row);
        case BaseTable::Counters: return writeCounterRow(row);
        default: break;
        }
        const detail::TableShape shape = detail::ShapeOf(table);
        if (!detail::RowHasKinds(row, shape.kinds)) return false;
        Args args;
        for (const BaseValue& v : row) args.add(v);
        std::string keyColumns;
        auto bytes = [&](std::size_t i) { return std::get<std::string>(row[i]); };
        switch (table) {
        case BaseTable::Users:
            keyColumns = ", name_key";
            args.add(NameKey(bytes(1)));
            break;
        case BaseTable::Messages:
            keyColumns = ", from_key, to_key, subject_key";
            args.add(NameKey(bytes(4))).add(NameKey(bytes(7))).add(UpperAscii(bytes(9)));
            break;
        case BaseTable::UserVars:
            keyColumns = ", section_key, name_key";
            args.add(UpperAscii(bytes(1))).add(UpperAscii(bytes(2)));
            break;
        case BaseTable::Profiles:
            keyColumns = ", name_key";
            args.add(UpperAscii(bytes(2)));
            break;
        default: break;
        }
        std::string sql = std::string("INSERT INTO ") + shape.table + "(" + shape.columns + keyColumns + ") VALUES(" +
                          Placeholders(1, args.params().size()) + ")";
        // Group 0 is made with every base; the copy brings its name.
        if (table == BaseTable::Groups) sql += " ON CONFLICT (idx) DO UPDATE SET name = excluded.name";
        return run(sql, args).ok();
    }
    // Files arrive a chunk per row, ordered by path: a new path starts a file.
    bool writeFileRow(const BaseRow& row) {
        if (!detail::RowHasKinds(row, detail::kFileRowKinds)) return false;
        const std::string& path = std::get<std::string>(row[0]);
        if (!importFileId_ || path != importFilePath_) {
            Result r = run("INSERT INTO files(path, size) VALUES($1, $2) RETURNING id",
                           Args().add(path).add(std::get<int64_t>(row[1])));
            if (!r.ok() || r.rows() != 1) return false;
            importFileId_ = r.i64(0, 0);
            importFilePath_ = path;
        }
        if (std::holds_alternative<std::monostate>(row[2])) return true;  // an empty file
        const auto* data = std::get_if<std::string>(&row[3]);
        return data && writeChunk(*importFileId_, std::get<int64_t>(row[2]), *data);
    }
    bool writeCounterRow(const BaseRow& row) {
        if (!detail::RowHasKinds(row, detail::kCounterRowKinds)) return false;
        const std::string& name = std::get<std::string>(row[0]);
        const char* sequence = name == "messages" ? "messages_id_seq" : name == "users" ? "users_id_seq" : nullptr;
        const char* table = name == "messages" ? "messages" : "users";
        if (!sequence) return false;
        // Never below an id in use: ids are never given twice.
        return run(std::string("SELECT setval('") + sequence + "', greatest(v, 1), v >= 1) FROM (SELECT greatest($1, " +
                       "(SELECT coalesce(max(id), 0) FROM " + table + ")) AS v) AS s",
                   Args().add(std::get<int64_t>(row[1])))
            .ok();
    }
    std::string lastError() const override { return c_->error(); }

    // --- Text index of message bodies ----------------------------------------------
    // Indexes the text in file fileId as the text of the message, when the
    // base has that message.
    bool indexTextOf(int32_t conference, int32_t id, int64_t fileId) {
        const Found exists =
            one(run("SELECT 1 FROM messages WHERE id = $1 AND conf = $2", Args().add(id).add(conference)));
        if (exists != Found::Yes) return exists == Found::No;
        Result r = run("SELECT data FROM file_chunks WHERE file_id = $1 ORDER BY idx", Args().add(fileId));
        if (!r.ok()) return false;
        std::string text;
        for (int i = 0; i < r.rows(); ++i) text += r.bytes(i, 0);
        return run("INSERT INTO text_index(id, at, words) SELECT id, wcsrv_text_order(msg_time, id), "
                   "convert_from($2, 'UTF8')::tsvector FROM messages WHERE id = $1 "
                   "ON CONFLICT (id) DO UPDATE SET words = excluded.words",
                   Args().add(id).add(PgTsVector(IndexWords(text, textCodePage()))))
            .ok();
    }
    bool readTextIndexProgress(TextIndexProgress& p) override {
        Result r = run("SELECT key::text, value FROM meta WHERE key IN ('text_index_done', 'text_index_upto')");
        if (!r.ok() || r.rows() != 2) return false;
        p = TextIndexProgress{};
        for (int i = 0; i < r.rows(); ++i) {
            const auto v = ParseInt(r.bytes(i, 1));
            if (!v) return false;
            (r.bytes(i, 0) == "text_index_done" ? p.done : p.upTo) = *v;
        }
        return true;
    }
    bool findText(const TextQuery& query, const std::vector<int32_t>& conferences, int64_t below,
                  std::size_t limit, std::vector<MessageRow>& rows) override {
        rows.clear();
        if (conferences.empty() || query.terms.empty()) return true;
        const std::string list = NumberList(conferences, '{', '}');
        // Planned for the words searched: walking the index newest first
        // suits a common word, the GIN index a rare one, and a prepared
        // statement's plan cannot tell which it has. Each hit then fetches its
        // message by id: joined any other way, a rare word had the planner
        // walk every message of the base to meet a dozen hits.
        // The order is the entries' TextOrderKey (at), newest by date first.
        // Its bound is always given (no bound: above every key), so the walk
        // down its index starts at it.
        Result r = runPlannedFor(std::string("SELECT ") + detail::kMessageColumns +
                           " FROM (SELECT id AS hit, at FROM text_index WHERE words @@ $1::tsquery AND at < $2 "
                           "ORDER BY at DESC) t CROSS JOIN LATERAL (SELECT * FROM messages "
                           "WHERE id = t.hit AND conf = ANY ($3::integer[])) m "
                           "ORDER BY t.at DESC LIMIT $4",
                       Args().addText(PgTsQuery(query)).add(below).addText(list).add(static_cast<int64_t>(limit)));
        if (!r.ok()) return false;
        rows.resize(static_cast<std::size_t>(r.rows()));
        for (int i = 0; i < r.rows(); ++i) ReadMessage(r, i, rows[static_cast<std::size_t>(i)]);
        return true;
    }
    int64_t indexTextSlice(int64_t count) override {
        if (count <= 0) return -1;
        WriteTxn t(*this);
        TextIndexProgress p;
        if (!t.ok() || !readTextIndexProgress(p)) return -1;
        if (p.complete()) return 0;
        // The waiting messages of the slice with their texts, chunk by chunk;
        // the file key is spelled as FileKey(MessageTextPath(...)) spells it.
        Result r = run("WITH s AS (SELECT id, conf, msg_time FROM messages WHERE id > $1 AND id <= $2 ORDER BY id "
                       "LIMIT $3) SELECT s.id, s.conf, EXISTS (SELECT 1 FROM text_index x WHERE x.id = s.id)::integer, "
                       "c.data, wcsrv_text_order(s.msg_time, s.id) "
                       "FROM s LEFT JOIN files f ON f.path = convert_to(E'wc:\\\\conf(' || s.conf || "
                       "E')\\\\message(' || s.id || ')', 'UTF8') "
                       "LEFT JOIN file_chunks c ON c.file_id = f.id ORDER BY s.id, c.idx",
                       Args().add(p.done).add(p.upTo).add(count));
        if (!r.ok()) return -1;
        int64_t messages = 0, last = p.done;
        for (int i = 0; i < r.rows();) {
            const int64_t id = r.i64(i, 0);
            const bool indexed = r.i64(i, 2) != 0;
            const int64_t at = r.i64(i, 4);
            std::string text;
            for (; i < r.rows() && r.i64(i, 0) == id; ++i)
                if (!r.isNull(i, 3)) text += r.bytes(i, 3);
            ++messages;
            last = id;
            // Posts and edits since the index was emptied are in it already.
            if (!indexed &&
                !run("INSERT INTO text_index(id, at, words) VALUES($1, $2, convert_from($3, 'UTF8')::tsvector)",
                     Args().add(id).add(at).add(PgTsVector(IndexWords(text, textCodePage()))))
                     .ok())
                return -1;
        }
        const int64_t reached = messages < count ? p.upTo : last;
        if (!run("UPDATE meta SET value = convert_to($1::text, 'UTF8') WHERE key = 'text_index_done'",
                 Args().add(reached))
                 .ok() ||
            !t.commit())
            return -1;
        return messages;
    }
    bool resetTextIndex() override {
        WriteTxn t(*this);
        return t.ok() && run("DELETE FROM text_index").ok() &&
               run("UPDATE meta SET value = '0' WHERE key = 'text_index_done'").ok() &&
               run("UPDATE meta SET value = convert_to((SELECT coalesce(max(id), 0) FROM messages)::text, 'UTF8') "
                   "WHERE key = 'text_index_upto'")
                   .ok() &&
               t.commit();
    }

    bool refreshStatistics() override {
        // Only the base's own tables: the database may hold other schemas.
        return run(std::string("ANALYZE ") + kBaseTables).ok();
    }

private:
    std::unique_ptr<Connection> c_;
    std::string schema_;
    int batchDepth_ = 0;
    bool batchSpoiled_ = false;
    bool txnOpen_ = false;
    bool snapshot_ = false;
    int64_t changes_ = 0;
    uint64_t counter_ = 0;
    std::string failure_;  // SQLSTATE of the first failure since the last takeFailure()
    std::optional<int64_t> importFileId_;
    std::string importFilePath_;
};

// The sysop's user record of a new base, as the file store writes it.
bool AddSysopUser(Connection& c, const std::string& name) {
    TUser sysop;
    sysop.Name.set(name);
    sysop.RealName.set(name);
    std::vector<std::string> texts;
    texts.reserve(64);  // the views in params point into it
    std::vector<Param> params{Param(name), Param(texts.emplace_back(NameKey(name)))};
    detail::VisitUserFields(sysop, [&](auto v) {
        if constexpr (std::is_same_v<decltype(v), std::string>) params.emplace_back(std::string_view(texts.emplace_back(std::move(v))));
        else params.emplace_back(v);
    });
    return c.exec("INSERT INTO users(id, name, name_key, " + detail::UserColumns() +
                      ") VALUES(nextval('users_id_seq'), " + Placeholders(1, params.size()) + ")",
                  params)
        .ok();
}

std::unique_ptr<Connection> Connect(const std::string& name, std::string* error) {
    auto c = std::make_unique<Connection>(name);
    if (!c->connected()) {
        if (error) *error = "cannot connect to the database server: " + c->error();
        return nullptr;
    }
    return c;
}

// A base needs a database whose encoding keeps every letter of every code
// page: the text index holds the words as letters (Greek, Cyrillic, Latin
// with accents), which a LATIN1 or WIN1251 database cannot all hold, and its
// searches compare them as stored. UTF8 holds them all; SQL_ASCII stores the
// UTF-8 bytes as they come. Empty when the database is one of those.
std::string EncodingProblem(Connection& c) {
    const char* e = PQparameterStatus(c.raw(), "server_encoding");
    const std::string encoding = e ? e : "";
    if (encoding == "UTF8" || encoding == "SQL_ASCII") return {};
    return "the database's encoding is " + (encoding.empty() ? std::string("unknown") : encoding) +
           ", which cannot hold every letter of the message texts; a message base needs a database in UTF8 "
           "(createdb -E UTF8 -T template0 NAME). A base already there moves with pg_dump and psql into such a "
           "database, followed by wcadmin reindex";
}

}  // namespace

std::unique_ptr<Store> OpenPgStore(const std::string& name, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Store> {
        if (error) *error = why;
        return nullptr;
    };
    auto c = Connect(name, error);
    if (!c) return nullptr;
    if (const std::string problem = EncodingProblem(*c); !problem.empty()) return fail(problem);
    std::optional<int64_t> appId, version;
    if (!ReadMarks(*c, appId, version)) return fail("cannot read the database: " + c->error());
    if (!IsOurs(appId)) return fail("the database holds no message base");
    if (!version) return fail("not a message base (no schema version)");
    std::string why;
    if (*version != static_cast<int64_t>(Upgrades().size()) && !RunUpgrades(*c, &why))
        return fail(why.empty() ? c->error() : why);
    auto store = std::make_unique<PgStore>(std::move(c));
    if (!store->setUpSession()) return fail("cannot set up the connection: " + store->lastError());
    store->dropStalePendingFiles();
    return store;
}

namespace {

// Connects for making a new base and begins the transaction it is made in:
// a base is there whole or not at all, and of two creators at once one
// fails on the other's tables. Then makes the base in it and leaves the
// transaction open; nullptr with why when any of it fails.
std::unique_ptr<Connection> MakeBaseInTransaction(const std::string& name, std::string_view sysopName,
                                                  std::string_view bbsName, int32_t codePage, bool withSysopUser,
                                                  std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Connection> {
        if (error) *error = why;
        return nullptr;
    };
    if (!IsSupportedOemCodePage(codePage)) return fail("unsupported code page " + std::to_string(codePage));
    auto c = Connect(name, error);
    if (!c) return nullptr;
    if (const std::string problem = EncodingProblem(*c); !problem.empty()) return fail(problem);
    if (!c->script("BEGIN").ok()) return fail(c->error());
    std::string schema;
    int64_t relations = 0;
    if (!ReadSchema(*c, schema, relations)) return fail("cannot read the database: " + c->error());
    if (schema.empty()) return fail("the connection has no schema to create the base in (see its search_path)");
    if (relations > 0) {
        std::optional<int64_t> appId, version;
        if (ReadMarks(*c, appId, version) && IsOurs(appId)) return fail("a message base exists there already");
        return fail("schema \"" + schema + "\" of the database holds other tables; a message base needs one of its own");
    }
    TMakewild mw;
    mw.SysopName.set(detail::TrimBlanks(sysopName));
    mw.BBSName.set(detail::TrimBlanks(bbsName));
    std::string why;
    const bool ok =
        c->script("CREATE TABLE meta(key text PRIMARY KEY, value bytea NOT NULL);").ok() &&
        c->exec("INSERT INTO meta(key, value) VALUES('application_id', $1), ('schema_version', '0'), "
                "('code_page', $2), ('sysop_name', $3), ('bbs_name', $4)",
                {Param(std::to_string(kApplicationId)), Param(std::to_string(codePage)), Param(mw.SysopName.str()),
                 Param(mw.BBSName.str())})
            .ok() &&
        ApplyUpgrades(*c, 0, &why) &&
        c->exec("INSERT INTO conf_groups(idx, name) VALUES(0, 'All Conferences')").ok() &&
        (!withSysopUser || AddSysopUser(*c, mw.SysopName.str()));
    if (!ok) {
        const std::string reason = why.empty() ? c->error() : why;
        c->script("ROLLBACK");
        return fail(reason);
    }
    return c;
}

}  // namespace

bool CreatePgBase(const std::string& name, std::string_view sysopName, std::string_view bbsName, int32_t codePage,
                  std::string* error, bool withSysopUser) {
    auto c = MakeBaseInTransaction(name, sysopName, bbsName, codePage, withSysopUser, error);
    if (!c) return false;
    if (Committed(*c)) return true;
    if (error) *error = c->error();
    return false;
}

std::unique_ptr<Store> CreatePgBaseInBatch(const std::string& name, std::string_view sysopName,
                                           std::string_view bbsName, int32_t codePage, std::string* error) {
    auto c = MakeBaseInTransaction(name, sysopName, bbsName, codePage, false, error);
    if (!c) return nullptr;
    auto store = std::make_unique<PgStore>(std::move(c));
    if (store->adoptTransactionAsBatch()) return store;
    if (error) *error = "cannot set up the connection: " + store->lastError();
    return nullptr;
}

PgSchemaState ProbePgSchema(const std::string& name, std::string* error) {
    auto c = Connect(name, error);
    if (!c) return PgSchemaState::Unreachable;
    std::string schema;
    int64_t relations = 0;
    std::optional<int64_t> appId, version;
    if (!ReadSchema(*c, schema, relations) || !ReadMarks(*c, appId, version)) {
        if (error) *error = c->error();
        return PgSchemaState::Unreachable;
    }
    if (relations == 0) return PgSchemaState::Empty;
    return IsOurs(appId) ? PgSchemaState::Base : PgSchemaState::Other;
}

bool DropPgBase(const std::string& name, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    auto c = Connect(name, error);
    if (!c) return false;
    std::optional<int64_t> appId, version;
    if (!c->script("BEGIN").ok() || !ReadMarks(*c, appId, version)) return fail(c->error());
    if (!IsOurs(appId)) {
        c->script("ROLLBACK");
        return fail("the database holds no message base");
    }
    // No CASCADE: anything of someone else's that depends on the base's
    // tables makes the drop fail instead of vanishing with them.
    if (!c->script(std::string("DROP TABLE ") + kBaseTables +
                   "; DROP FUNCTION wcsrv_add_message, wcsrv_notify_change, wcsrv_message_runs, wcsrv_text_order;")
             .ok()) {
        const std::string why = c->error();
        c->script("ROLLBACK");
        return fail(why);
    }
    return Committed(*c) || fail(c->error());
}

}  // namespace wcsrv
