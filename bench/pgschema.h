// A schema of its own for a benchmark on the PostgreSQL server named by
// WREN_TEST_PG (scripts/with-postgres.sh starts a throwaway one and sets it).
#pragma once

#include "wcsrv/pg_conn.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

inline std::string Server() {
    const char* v = std::getenv("WREN_TEST_PG");
    return v ? v : "";
}

// A schema of the benchmark's own, dropped when it goes.
class Schema {
public:
    explicit Schema(const std::string& tag) : name_("bench_" + tag + "_" + std::to_string(::getpid())) {
        wcsrv::pg::Connection c(Server());
        ok_ = c.script("DROP SCHEMA IF EXISTS " + name_ + " CASCADE; CREATE SCHEMA " + name_).ok();
        if (!ok_) std::fprintf(stderr, "cannot make a schema: %s\n", c.error().c_str());
    }
    ~Schema() {
        wcsrv::pg::Connection c(Server());
        c.script("DROP SCHEMA IF EXISTS " + name_ + " CASCADE");
    }
    bool ok() const { return ok_; }
    std::string base() const { return Server() + " options='-csearch_path=" + name_ + "'"; }

private:
    std::string name_;
    bool ok_ = false;
};

}  // namespace bench
