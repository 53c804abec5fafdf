/*
 * Gives each test a message base on the store chosen by the environment: a file path, or under
 * PostgreSQL a new schema named from the process id and a counter. That schema is reached through
 * a connection string whose options set search_path. Schemas made here are listed in one
 * function-static Schemas, guarded by its mutex, and are dropped by its destructor at program
 * exit; DropBaseName drops one sooner. SchemaName reads the schema back out of such a string so
 * that InSchemaOf can aim another server string at it. BaseBytes and SchemaTables read back what a
 * base holds, for comparisons in tests.
 */
#include "tests/support/testbases.h"

#include "wcsrv/pg_conn.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

namespace wren::test {
namespace {

// An unset variable and an empty one give the same empty string.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string Server() { return Env("WREN_TEST_PG"); }

// The schemas made by this program, dropped when it ends.
struct Schemas {
    std::mutex lock;
    std::vector<std::string> names;
    // Runs during static destruction and opens one connection to the server for all the drops.
    ~Schemas() {
        if (names.empty()) return;
        wcsrv::pg::Connection c(Server());
        for (const std::string& n : names) c.script("DROP SCHEMA IF EXISTS " + n + " CASCADE");
    }
};

Schemas& Made() {
    // Built on first use, so only runs that make a schema connect again at exit.
    static Schemas s;
    return s;
}

// The name of a schema inside the test database.
std::string InSchema(const std::string& server, const std::string& schema) {
    if (server.rfind("postgresql://", 0) == 0 || server.rfind("postgres://", 0) == 0)
        return server + (server.find('?') == std::string::npos ? "?" : "&") + "options=-csearch_path%3D" + schema;
    return server + " options='-csearch_path=" + schema + "'";
}

}  // namespace

// The schema a name of InSchema stands for.
std::string SchemaName(const std::string& name) {
    const std::size_t at = name.rfind("search_path");
    if (at == std::string::npos) return {};
    // The character right after search_path is '=' in keyword form or '%' in URI form; for %3D
    // this finds the D. Example: ...search_path%3Dwt_12_1 yields wt_12_1.
    std::size_t from = name.find_first_of("=D", at + 11);
    if (from == std::string::npos) return {};
    ++from;
    std::size_t end = from;
    while (end < name.size() && (std::isalnum(static_cast<unsigned char>(name[end])) || name[end] == '_')) ++end;
    return name.substr(from, end - from);
}

std::string InSchemaOf(const std::string& server, const std::string& name) { return InSchema(server, SchemaName(name)); }

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

bool OnPostgres() { return Env("WCSRV_TEST_STORE") == "pg"; }

std::string StoreSkipReason() {
    // Skips only a PostgreSQL run that has no server; file runs always go ahead.
    if (!OnPostgres() || !Server().empty()) return {};
    return "No PostgreSQL server given: WREN_TEST_PG is not set (bash scripts/test.sh starts one)";
}

const char* StoreName() { return OnPostgres() ? "PostgreSQL" : "file"; }

std::string NewBaseName(const std::string& dir, const std::string& fileName) {
    if (!OnPostgres()) return dir + "/" + fileName;
    static int counter = 0;
    std::lock_guard guard(Made().lock);
    // The pid keeps concurrent test programs apart, and the counter, raised under the lock, keeps
    // one program's bases apart.
    const std::string schema = "wt_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    wcsrv::pg::Connection c(Server());
    // An empty name means the schema could not be made. Dropping first clears a schema left behind
    // by an earlier process that had the same pid.
    if (!c.script("DROP SCHEMA IF EXISTS " + schema + " CASCADE; CREATE SCHEMA " + schema).ok()) return {};
    Made().names.push_back(schema);
    return InSchema(Server(), schema);
}

void DropBaseName(const std::string& name) {
    const std::string schema = SchemaName(name);
    if (!OnPostgres() || schema.empty()) return;
    wcsrv::pg::Connection c(Server());
    c.script("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
}

std::string UnreachableBaseName(const std::string& dir) {
    if (!OnPostgres()) return dir + "/no/such/folder/x.wcdb";
    // Port 1 and a socket directory that does not exist, so connecting fails.
    return "host=" + dir + "/no-server port=1 dbname=wren_test";
}

std::string BaseBytes(const std::string& name) {
    // A missing file or write-ahead log reads as empty.
    if (!OnPostgres()) return ReadFile(name) + ReadFile(name + "-wal");
    wcsrv::pg::Connection c(name);
    std::string all;
    wcsrv::pg::Result tables =
        c.exec("SELECT quote_ident(tablename)::text FROM pg_tables WHERE schemaname = current_schema() ORDER BY 1");
    for (int t = 0; t < tables.rows(); ++t) {
        wcsrv::pg::Result rows = c.exec("SELECT * FROM " + std::string(tables.bytes(t, 0)));
        for (int r = 0; r < rows.rows(); ++r)
            for (int col = 0; col < rows.columns(); ++col) all.append(rows.bytes(r, col));
    }
    return all;
}

bool RunSql(const std::string& name, const std::string& sql, std::string* error) {
    wcsrv::pg::Connection c(name);
    // A failed connection also returns false, with the connection's error.
    const bool ok = c.connected() && c.script(sql).ok();
    if (!ok && error) *error = c.error();
    return ok;
}

std::string SchemaTables(const std::string& name) {
    wcsrv::pg::Connection c(name);
    wcsrv::pg::Result r = c.exec(
        "SELECT coalesce(string_agg(tablename::text, ',' ORDER BY tablename), '') FROM pg_tables "
        "WHERE schemaname = current_schema()");
    // No tables give an empty string; a failed query gives "(cannot read)".
    return r.ok() && r.rows() == 1 ? std::string(r.bytes(0, 0)) : "(cannot read)";
}

}  // namespace wren::test
