// Message bases for the server-library and wcadmin tests, on the store the
// test run is for: a file, or a schema of its own in the PostgreSQL test
// database. CTest runs those tests twice; the second run sets
// WCSRV_TEST_STORE=pg and finds the server in WREN_TEST_PG (a libpq
// connection string, set by scripts/with-postgres.sh).
#pragma once

#include <cstdint>
#include <string>

namespace wren::test {

// Whether this run is against PostgreSQL.
bool OnPostgres();
// Empty when the run can go ahead; otherwise why it must be skipped (a
// PostgreSQL run with no server given).
std::string StoreSkipReason();
// "file" or "PostgreSQL", for messages.
const char* StoreName();

// A name for a base that does not exist yet: dir/fileName, or a new empty
// schema of the test database. Schemas are dropped when the program ends.
std::string NewBaseName(const std::string& dir, const std::string& fileName);
// The schema of a name NewBaseName gave (PostgreSQL only).
std::string SchemaName(const std::string& name);
// A connection string or URI that reaches the schema of a name NewBaseName
// gave through another server name (another role, another way in).
std::string InSchemaOf(const std::string& server, const std::string& name);
// Drops the schema of a name NewBaseName gave, at once (its connections
// closed); nothing for a file name.
void DropBaseName(const std::string& name);
// A name of this run's kind that cannot be reached: a file in a missing
// folder, or a server socket that does not exist.
std::string UnreachableBaseName(const std::string& dir);

// Every byte the base keeps: the file and its write-ahead log, or every value
// of every table in its schema as stored.
std::string BaseBytes(const std::string& name);
// Runs SQL on the test database in the base's schema (PostgreSQL only);
// false with the server's message in error.
bool RunSql(const std::string& name, const std::string& sql, std::string* error = nullptr);
// The tables of the base's schema, sorted (PostgreSQL only).
std::string SchemaTables(const std::string& name);

// A message of about `bytes` bytes as an encoded attachment travels: a line
// of prose, then base64 lines of 76 characters (nearly every piece between
// a '+' and a '/' a word of its own), then "finalword".
inline std::string EncodedAttachmentText(std::size_t bytes) {
    static const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text = "The prologue of the attachment\r\n\r\n";
    uint32_t seed = 7;
    while (text.size() < bytes) {
        for (int i = 0; i < 76; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += kBase64[(seed >> 16) & 63];
        }
        text += "\r\n";
    }
    return text + "finalword\r\n";
}

}  // namespace wren::test

// Skips the whole test program (from initTestCase) when its store is not there.
#define WREN_REQUIRE_STORE()                                                     \
    do {                                                                         \
        const std::string why = ::wren::test::StoreSkipReason();                 \
        if (!why.empty()) QSKIP(why.c_str());                                    \
    } while (false)
