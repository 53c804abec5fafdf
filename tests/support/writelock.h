// A second connection to a message base holding its write lock, as another
// process in the middle of an import does. A file base has one write lock; a
// PostgreSQL base has none, so there every table of the base is locked
// against changes instead (reads still go through), which makes any writer
// wait for its lock_timeout just as a file writer waits for its busy timeout.
// Blocking reads too holds what a schema change holds: on a file base the
// whole file (exclusive locking mode), on PostgreSQL the conferences table
// against any access.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

#include "wcsrv/pg_conn.h"
#include "wcsrv/wcsrv.h"

namespace wren::test {

class WriteLock {
public:
    enum Blocks { Writes, ReadsToo };
    explicit WriteLock(const std::string& name, Blocks blocks = Writes) {
        if (wcsrv::IsPostgresBaseName(name)) {
            pg_ = std::make_unique<wcsrv::pg::Connection>(name);
            // The tables of the base's schema, locked in one statement.
            held_ = pg_->connected() && pg_->script("BEGIN").ok() &&
                    pg_->script(blocks == ReadsToo
                                    ? "LOCK TABLE conferences IN ACCESS EXCLUSIVE MODE"
                                    : "DO $$ BEGIN EXECUTE (SELECT 'LOCK TABLE ' || string_agg(quote_ident(tablename), ', ') || "
                                      "' IN EXCLUSIVE MODE' FROM pg_tables WHERE schemaname = current_schema()); END $$")
                        .ok();
            return;
        }
        sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        if (blocks == ReadsToo) sqlite3_exec(db_, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
        held_ = sqlite3_exec(db_, blocks == ReadsToo ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) ==
                SQLITE_OK;
    }
    ~WriteLock() {
        release();
        if (db_) sqlite3_close(db_);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool held() const { return held_; }
    void release() {
        if (held_ && pg_) pg_->script("ROLLBACK");
        else if (held_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        held_ = false;
    }

private:
    sqlite3* db_ = nullptr;
    std::unique_ptr<wcsrv::pg::Connection> pg_;
    bool held_ = false;
};

}  // namespace wren::test
