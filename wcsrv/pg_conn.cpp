#include "wcsrv/pg_conn.h"

#include "wcsrv/wcsrv.h"

#include <cstdlib>
#include <cstring>

namespace wcsrv::pg {
namespace {

// Type ids of the built-in types used here (pg_type.oid, fixed since ever).
constexpr Oid kBoolOid = 16;
constexpr Oid kByteaOid = 17;
constexpr Oid kTextOid = 25;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kOidOid = 26;

uint64_t BigEndian(const char* p, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

// Parameter values and formats as libpq takes them; keeps the decimal texts alive.
struct Bound {
    std::vector<std::string> texts;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;

    explicit Bound(const std::vector<Param>& params) {
        texts.reserve(params.size());
        for (const Param& p : params) {
            switch (p.kind) {
            case Param::Int:
                texts.push_back(std::to_string(p.i));
                values.push_back(texts.back().c_str());
                lengths.push_back(0);
                formats.push_back(0);
                break;
            case Param::Bytes:
            case Param::Text:
                // An empty view may have a null pointer, which libpq would send as NULL.
                values.push_back(p.bytes.data() ? p.bytes.data() : "");
                lengths.push_back(static_cast<int>(p.bytes.size()));
                formats.push_back(1);
                break;
            case Param::Null:
                values.push_back(nullptr);
                lengths.push_back(0);
                formats.push_back(0);
                break;
            }
        }
    }
};

Oid TypeOf(const Param& p) {
    switch (p.kind) {
    case Param::Int: return kInt8Oid;
    case Param::Bytes: return kByteaOid;
    case Param::Text: return kTextOid;
    case Param::Null: break;
    }
    return 0;
}

}  // namespace

std::string FirstLine(const char* message) {
    std::string s = message ? message : "";
    const std::size_t nl = s.find('\n');
    if (nl != std::string::npos) s.resize(nl);
    return s;
}

int64_t Result::i64(int row, int col) const {
    const char* p = PQgetvalue(r_.get(), row, col);
    const int n = PQgetlength(r_.get(), row, col);
    if (PQgetisnull(r_.get(), row, col)) return 0;
    switch (PQftype(r_.get(), col)) {
    case kBoolOid: return n == 1 && p[0] ? 1 : 0;
    case kInt2Oid: return static_cast<int16_t>(BigEndian(p, 2));
    case kInt4Oid: return static_cast<int32_t>(BigEndian(p, 4));
    case kOidOid: return static_cast<uint32_t>(BigEndian(p, 4));
    case kInt8Oid: return static_cast<int64_t>(BigEndian(p, 8));
    default: return 0;
    }
}

bool Result::isIntegerColumn(int col) const {
    const Oid t = PQftype(r_.get(), col);
    return t == kBoolOid || t == kInt2Oid || t == kInt4Oid || t == kInt8Oid || t == kOidOid;
}

int64_t Result::affected() const {
    const char* n = r_ ? PQcmdTuples(r_.get()) : "";
    return *n ? std::strtoll(n, nullptr, 10) : 0;
}

std::string Result::sqlState() const {
    const char* s = r_ ? PQresultErrorField(r_.get(), PG_DIAG_SQLSTATE) : nullptr;
    return s ? s : "";
}

Connection::Connection(const std::string& name) : name_(name) {
    if (MisreadUriPassword(name)) {
        setError("the password in the URI holds an '@' or '/' that libpq would read as part of the address; "
                 "write them percent-encoded (%40, %2F)");
        return;
    }
    // The name is expanded as a connection string or URI. Entries before it
    // are defaults the name may override; a connect timeout of its own keeps
    // an unreachable server from hanging the caller, unless the user set one.
    std::vector<const char*> keys, values;
    if (!std::getenv("PGCONNECT_TIMEOUT")) {
        keys.push_back("connect_timeout");
        values.push_back("10");
    }
    keys.push_back("dbname");
    values.push_back(name.c_str());
    // After the name, so nothing overrides it: the library's text values
    // (the text index's words, queries) are UTF-8 whatever PGCLIENTENCODING
    // or the name say.
    keys.push_back("client_encoding");
    values.push_back("UTF8");
    keys.push_back("fallback_application_name");
    values.push_back("wcsrv");
    keys.push_back(nullptr);
    values.push_back(nullptr);
    c_ = PQconnectdbParams(keys.data(), values.data(), 1);
    // The server's notices ("there is no transaction in progress") are not
    // for the user's terminal.
    if (c_) PQsetNoticeProcessor(c_, [](void*, const char*) {}, nullptr);
    if (!c_) {
        error_ = "out of memory";
    } else if (PQstatus(c_) != CONNECTION_OK) {
        const std::string reason = FirstLine(PQerrorMessage(c_));
        setError(reason.empty() ? "cannot connect" : reason);
    }
}

void Connection::setError(const std::string& reason) { error_ = MaskConnectionSecrets(reason, name_); }

Connection::~Connection() {
    if (c_) PQfinish(c_);
}

void Connection::noteError(PGresult* r) {
    const char* m = r ? PQresultErrorMessage(r) : nullptr;
    setError(FirstLine(m && *m ? m : PQerrorMessage(c_)));
}

const std::string* Connection::prepare(const std::string& sql, const std::vector<Param>& params, Result* failed) {
    auto it = prepared_.find(sql);
    if (it != prepared_.end()) return &it->second;
    std::vector<Oid> types;
    for (const Param& p : params) types.push_back(TypeOf(p));
    std::string name = "w" + std::to_string(prepared_.size() + 1);
    Result r(PQprepare(c_, name.c_str(), sql.c_str(), static_cast<int>(types.size()), types.data()));
    if (!r.ok()) {
        noteError(r.get());
        // Preparing takes the statement's table locks too: its failure (a
        // lock not had in time, say) is the statement's.
        if (failed) *failed = std::move(r);
        return nullptr;
    }
    return &prepared_.emplace(sql, std::move(name)).first->second;
}

Result Connection::exec(const std::string& sql, const std::vector<Param>& params) {
    if (!c_ || streaming_) return Result();
    Result failed;
    const std::string* name = prepare(sql, params, &failed);
    if (!name) return failed;
    const Bound b(params);
    Result r(PQexecPrepared(c_, name->c_str(), static_cast<int>(params.size()), b.values.data(), b.lengths.data(),
                            b.formats.data(), 1));
    if (!r.ok()) noteError(r.get());
    return r;
}

Result Connection::execPlannedFor(const std::string& sql, const std::vector<Param>& params) {
    if (!c_ || streaming_) return Result();
    std::vector<Oid> types;
    for (const Param& p : params) types.push_back(TypeOf(p));
    const Bound b(params);
    Result r(PQexecParams(c_, sql.c_str(), static_cast<int>(params.size()), types.data(), b.values.data(),
                          b.lengths.data(), b.formats.data(), 1));
    if (!r.ok()) noteError(r.get());
    return r;
}

Result Connection::script(const std::string& sql) {
    if (!c_ || streaming_) return Result();
    // A script runs in the simple query protocol: one round trip for all of it.
    Result r(PQexec(c_, sql.c_str()));
    if (!r.ok()) noteError(r.get());
    return r;
}

bool Connection::openStream(const std::string& sql, const std::vector<Param>& params) {
    if (!c_ || streaming_) return false;
    const std::string* name = prepare(sql, params);
    if (!name) return false;
    const Bound b(params);
    if (!PQsendQueryPrepared(c_, name->c_str(), static_cast<int>(params.size()), b.values.data(), b.lengths.data(),
                             b.formats.data(), 1)) {
        setError(FirstLine(PQerrorMessage(c_)));
        return false;
    }
    PQsetSingleRowMode(c_);
    streaming_ = true;
    return true;
}

Connection::Next Connection::nextRow(Result& row) {
    if (!streaming_) return Next::Failed;
    Result r(PQgetResult(c_));
    if (r.get() && PQresultStatus(r.get()) == PGRES_SINGLE_TUPLE) {
        row = std::move(r);
        return Next::Row;
    }
    const bool ok = r.ok();
    if (!ok) noteError(r.get());
    // The end (or a failure): read away the rest so the connection is free.
    while (PGresult* more = PQgetResult(c_)) PQclear(more);
    streaming_ = false;
    return ok ? Next::End : Next::Failed;
}

void Connection::closeStream() {
    if (!streaming_) return;
    // Stopping early: ask the server to stop sending, then drain.
    if (PGcancel* cancel = PQgetCancel(c_)) {
        char buf[256];
        PQcancel(cancel, buf, sizeof buf);
        PQfreeCancel(cancel);
    }
    while (PGresult* more = PQgetResult(c_)) PQclear(more);
    streaming_ = false;
}

bool Connection::reset() {
    if (!c_) return false;
    streaming_ = false;
    prepared_.clear();
    PQreset(c_);
    if (PQstatus(c_) != CONNECTION_OK) {
        setError(FirstLine(PQerrorMessage(c_)));
        return false;
    }
    return true;
}

}  // namespace wcsrv::pg
