// A thin layer over one libpq connection: prepared statements cached by their
// SQL, parameters bound by value (integers as text, byte strings as binary
// bytea, so any byte may travel), results read in binary form.
#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wcsrv::pg {

// One statement parameter.
struct Param {
    enum Kind { Int, Bytes, Null, Text } kind = Null;
    int64_t i = 0;
    std::string_view bytes;

    Param(int64_t v) : kind(Int), i(v) {}  // NOLINT: parameters read as plain values
    Param(int32_t v) : kind(Int), i(v) {}  // NOLINT
    Param(uint32_t v) : kind(Int), i(v) {}  // NOLINT
    Param(std::string_view v) : kind(Bytes), bytes(v) {}  // NOLINT
    Param(const std::string& v) : kind(Bytes), bytes(v) {}  // NOLINT
    Param(const char* v) : kind(Bytes), bytes(v) {}  // NOLINT
    static Param null() { return Param(); }
    // A text value (UTF-8) rather than bytea, for a value the statement
    // casts to a type whose input reads text (a tsquery, an array).
    static Param text(std::string_view v) {
        Param p(v);
        p.kind = Text;
        return p;
    }

private:
    Param() = default;
};

// A result; empty (not ok) when the statement could not run.
class Result {
public:
    Result() = default;
    explicit Result(PGresult* r) : r_(r, PQclear) {}

    bool ok() const {
        if (!r_) return false;
        const ExecStatusType s = PQresultStatus(r_.get());
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_SINGLE_TUPLE;
    }
    int rows() const { return r_ ? PQntuples(r_.get()) : 0; }
    int columns() const { return r_ ? PQnfields(r_.get()) : 0; }
    bool isNull(int row, int col) const { return PQgetisnull(r_.get(), row, col) != 0; }
    // An integer column of any width (smallint, integer, bigint, boolean, oid).
    int64_t i64(int row, int col) const;
    int32_t i32(int row, int col) const { return static_cast<int32_t>(i64(row, col)); }
    // A bytea or text column as its bytes.
    std::string_view bytes(int row, int col) const {
        return {PQgetvalue(r_.get(), row, col), static_cast<std::size_t>(PQgetlength(r_.get(), row, col))};
    }
    bool isIntegerColumn(int col) const;
    // Rows an INSERT, UPDATE or DELETE touched.
    int64_t affected() const;
    std::string_view commandTag() const { return r_ ? PQcmdStatus(r_.get()) : ""; }
    // The SQLSTATE of a failure ("23505": unique violation), empty otherwise.
    std::string sqlState() const;
    PGresult* get() const { return r_.get(); }

private:
    std::shared_ptr<PGresult> r_;
};

class Connection {
public:
    // name: a libpq connection string or URI. Empty error on success. A URI
    // whose password libpq would read otherwise than written is refused
    // before anything is sent.
    explicit Connection(const std::string& name);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool connected() const { return c_ && PQstatus(c_) == CONNECTION_OK; }
    // The reason of the last failure, one line.
    const std::string& error() const { return error_; }
    PGconn* raw() const { return c_; }

    // Runs a statement (prepared once per connection) with parameters.
    Result exec(const std::string& sql, const std::vector<Param>& params = {});
    // The same, planned afresh for these very values rather than prepared
    // once: for a statement whose best plan depends on them (how common a
    // searched word is).
    Result execPlannedFor(const std::string& sql, const std::vector<Param>& params);
    // Runs constant SQL text, possibly several statements, without parameters.
    Result script(const std::string& sql);

    // Streams the rows of one query, one result per row. While a stream is
    // open nothing else may run on the connection.
    bool openStream(const std::string& sql, const std::vector<Param>& params = {});
    enum class Next { Row, End, Failed };
    Next nextRow(Result& row);
    void closeStream();  // stops early: cancels the query and reads away the rest
    bool streaming() const { return streaming_; }

    PGTransactionStatusType transaction() const { return c_ ? PQtransactionStatus(c_) : PQTRANS_UNKNOWN; }
    // Reconnects a connection the server dropped; prepared statements are
    // gone with the old session, so the cache is cleared.
    bool reset();

private:
    // The statement's name; nullptr on failure, with the server's answer in
    // failed when given.
    const std::string* prepare(const std::string& sql, const std::vector<Param>& params, Result* failed = nullptr);
    void noteError(PGresult* r);

    // Every reason kept has the name's secrets masked (libpq's own quote it).
    void setError(const std::string& reason);

    std::string name_;
    PGconn* c_ = nullptr;
    std::string error_;
    std::unordered_map<std::string, std::string> prepared_;  // SQL -> statement name
    bool streaming_ = false;
};

// The bytes of a libpq error message, cut to its first line.
std::string FirstLine(const char* message);

}  // namespace wcsrv::pg
