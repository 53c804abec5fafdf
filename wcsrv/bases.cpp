// How a base is named (a file path, or a PostgreSQL connection string in
// either of libpq's forms) and which store a name opens. Names are shown with
// their password masked.
#include "wcsrv/wcsrv.h"

#include "wcsrv/store.h"

#include <libpq-fe.h>

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <set>

namespace wcsrv {
namespace {

constexpr std::string_view kMask = "****";

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool IsUri(std::string_view name) { return StartsWith(name, "postgresql://") || StartsWith(name, "postgres://"); }

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The keywords this libpq knows ("host", "dbname", "sslmode", ...).
const std::set<std::string, std::less<>>& LibpqKeywords() {
    static const std::set<std::string, std::less<>> keywords = [] {
        std::set<std::string, std::less<>> k;
        if (PQconninfoOption* options = PQconndefaults()) {
            for (PQconninfoOption* o = options; o->keyword; ++o) k.insert(o->keyword);
            PQconninfoFree(options);
        }
        return k;
    }();
    return keywords;
}

// One "key = value" of a connection string, as libpq reads it: the value is
// either quoted with ' (backslash escapes the next character) or runs to the
// next blank. The spans are offsets into the string.
struct Pair {
    std::string_view key;
    std::size_t valueBegin = 0, valueEnd = 0;
};

bool ParsePairs(std::string_view s, std::vector<Pair>& pairs) {
    std::size_t i = 0;
    for (;;) {
        while (i < s.size() && IsSpace(s[i])) ++i;
        if (i == s.size()) return true;
        const std::size_t keyBegin = i;
        while (i < s.size() && s[i] != '=' && !IsSpace(s[i])) ++i;
        Pair p;
        p.key = s.substr(keyBegin, i - keyBegin);
        while (i < s.size() && IsSpace(s[i])) ++i;
        if (i == s.size() || s[i] != '=' || p.key.empty()) return false;
        ++i;
        while (i < s.size() && IsSpace(s[i])) ++i;
        p.valueBegin = i;
        if (i < s.size() && s[i] == '\'') {
            for (++i;; ++i) {
                if (i >= s.size()) return false;  // unterminated quote
                if (s[i] == '\\') ++i;
                else if (s[i] == '\'') break;
            }
            ++i;
        } else {
            while (i < s.size() && !IsSpace(s[i])) i += s[i] == '\\' && i + 1 < s.size() ? 2 : 1;
        }
        p.valueEnd = i;
        pairs.push_back(p);
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string PercentDecoded(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Masks the password of a URI where libpq finds one: after the first ':' of
// the part before an '@' that comes ahead of any '/', and in a "password"
// parameter of the query.
std::string MaskUri(std::string_view uri) {
    std::string out(uri);
    const std::size_t start = out.find("://") + 3;
    std::size_t p = start;
    while (p < out.size() && out[p] != '@' && out[p] != '/') ++p;
    if (p < out.size() && out[p] == '@') {
        const std::size_t colon = out.find(':', start);
        if (colon < p) {
            out.replace(colon + 1, p - colon - 1, kMask);
            p = colon + 1 + kMask.size();
        }
    }
    const std::size_t query = out.find('?', p);
    if (query == std::string::npos) return out;
    std::string masked = out.substr(0, query + 1);
    std::string_view rest = std::string_view(out).substr(query + 1);
    for (bool first = true; !rest.empty() || first; first = false) {
        const std::size_t amp = rest.find('&');
        const std::string_view param = rest.substr(0, amp);
        const std::size_t eq = param.find('=');
        if (!first) masked += '&';
        if (eq != std::string_view::npos && PercentDecoded(param.substr(0, eq)) == "password")
            masked += std::string(param.substr(0, eq + 1)) + std::string(kMask);
        else
            masked += param;
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return masked;
}

}  // namespace

bool IsPostgresBaseName(std::string_view name) {
    if (IsUri(name)) return true;
    // "keyword=..." with a keyword libpq knows; a path such as "./a=b" is a file.
    std::size_t i = 0;
    while (i < name.size() && IsSpace(name[i])) ++i;
    std::size_t k = i;
    while (k < name.size() && (std::islower(static_cast<unsigned char>(name[k])) || name[k] == '_')) ++k;
    std::size_t e = k;
    while (e < name.size() && IsSpace(name[e])) ++e;
    return k > i && e < name.size() && name[e] == '=' && LibpqKeywords().count(name.substr(i, k - i)) > 0;
}

std::string DisplayBaseName(std::string_view name) {
    if (!IsPostgresBaseName(name)) return std::string(name);
    if (IsUri(name)) return MaskUri(name);
    std::vector<Pair> pairs;
    if (!ParsePairs(name, pairs)) return "(a connection string libpq cannot read)";
    std::string out(name);
    // From the back, so earlier offsets stay valid.
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        if (it->key == "password") out.replace(it->valueBegin, it->valueEnd - it->valueBegin, kMask);
    return out;
}

int BusyTimeoutMs() {
    constexpr int kDefaultMs = 10000;
    if (const char* v = std::getenv("WCSRV_BUSY_TIMEOUT_MS")) {
        char* end = nullptr;
        const long ms = std::strtol(v, &end, 10);
        if (end != v && *end == '\0' && ms >= 0 && ms <= 3600 * 1000) return static_cast<int>(ms);
    }
    return kDefaultMs;
}

std::unique_ptr<Store> OpenStore(const std::string& name, std::string* error) {
    return IsPostgresBaseName(name) ? OpenPgStore(name, error) : OpenSqliteStore(name, error);
}

bool Server::CreateBase(const std::string& path, std::string_view sysopName, std::string_view bbsName,
                        int32_t codePage, std::string* error, bool withSysopUser) {
    return IsPostgresBaseName(path) ? CreatePgBase(path, sysopName, bbsName, codePage, error, withSysopUser)
                                    : CreateSqliteBase(path, sysopName, bbsName, codePage, error, withSysopUser);
}

bool Server::BaseExists(const std::string& path) {
    if (!IsPostgresBaseName(path)) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0;
    }
    const PgSchemaState state = ProbePgSchema(path, nullptr);
    return state == PgSchemaState::Base || state == PgSchemaState::Other;
}

bool Server::RemoveBase(const std::string& path, std::string* error) {
    return IsPostgresBaseName(path) ? DropPgBase(path, error) : RemoveSqliteBase(path, error);
}

}  // namespace wcsrv
