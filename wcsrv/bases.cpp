// How a base is named (a file path, or a PostgreSQL connection string in
// either of libpq's forms) and which store a name opens. Names are shown with
// their password masked.
#include "wcsrv/wcsrv.h"

#include "wcsrv/store.h"

#include <libpq-fe.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

namespace wcsrv {
namespace {

constexpr std::string_view kMask = "****";

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool IsUri(std::string_view name) { return StartsWith(name, "postgresql://") || StartsWith(name, "postgres://"); }

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The keywords this libpq knows ("host", "dbname", "sslmode", ...), and of
// them the secret ones: those libpq itself would show as "*" in a dialog
// (password, sslpassword).
struct Keywords {
    std::set<std::string, std::less<>> all, secret{"password", "sslpassword"};
};

const Keywords& LibpqKeywords() {
    static const Keywords keywords = [] {
        Keywords k;
        if (PQconninfoOption* options = PQconndefaults()) {
            for (PQconninfoOption* o = options; o->keyword; ++o) {
                k.all.insert(o->keyword);
                if (o->dispchar && std::string_view(o->dispchar).find('*') != std::string_view::npos)
                    k.secret.insert(o->keyword);
            }
            PQconninfoFree(options);
        }
        return k;
    }();
    return keywords;
}

bool IsSecretKeyword(std::string_view key) { return LibpqKeywords().secret.count(key) > 0; }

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

// A stretch of the name that may be a secret: [begin, end).
struct Span {
    std::size_t begin = 0, end = 0;
};

// Where a URI may hold a password, read more widely than libpq reads it, so
// that a password holding an unencoded '@', '/' or '?' is masked whole: from
// the first ':' after "://" to the last '@'. Also the values of the query's
// secret parameters.
std::vector<Span> UriSecretSpans(std::string_view uri) {
    std::vector<Span> spans;
    const std::size_t start = uri.find("://") + 3;
    const std::size_t at = uri.rfind('@');
    if (at != std::string_view::npos && at >= start) {
        const std::size_t colon = uri.find(':', start);
        if (colon < at) spans.push_back({colon + 1, at});
    }
    std::size_t p = uri.find('?', start);
    while (p != std::string_view::npos) {
        const std::size_t begin = p + 1;
        const std::size_t end = std::min(uri.find('&', begin), uri.size());
        const std::size_t eq = uri.find('=', begin);
        if (eq < end && IsSecretKeyword(PercentDecoded(uri.substr(begin, eq - begin)))) spans.push_back({eq + 1, end});
        p = end < uri.size() ? end : std::string_view::npos;
    }
    return spans;
}

// The spans of secret values of a connection string or URI; false when the
// pairs cannot be read (a URI always can, being masked by its shape).
bool SecretSpans(std::string_view name, std::vector<Span>& spans) {
    if (IsUri(name)) {
        spans = UriSecretSpans(name);
        return true;
    }
    std::vector<Pair> pairs;
    if (!ParsePairs(name, pairs)) return false;
    for (const Pair& p : pairs)
        if (IsSecretKeyword(p.key)) spans.push_back({p.valueBegin, p.valueEnd});
    return true;
}

// The name with the spans replaced by the mask (overlapping spans merged).
std::string Masked(std::string_view name, std::vector<Span> spans) {
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
    std::string out;
    std::size_t from = 0;
    for (std::size_t i = 0; i < spans.size();) {
        Span merged = spans[i];
        for (++i; i < spans.size() && spans[i].begin <= merged.end; ++i) merged.end = std::max(merged.end, spans[i].end);
        out += name.substr(from, merged.begin - from);
        out += kMask;
        from = merged.end;
    }
    return out + std::string(name.substr(from));
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
    if (what.empty()) return;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + with.size()))
        text.replace(p, what.size(), with);
}

// libpq's reading of the name: the values of its secret fields. False when
// libpq cannot read the name at all.
bool LibpqSecrets(std::string_view name, std::vector<std::string>& secrets, std::string& password) {
    char* err = nullptr;
    PQconninfoOption* options = PQconninfoParse(std::string(name).c_str(), &err);
    PQfreemem(err);
    if (!options) return false;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val || !*o->val || !IsSecretKeyword(o->keyword)) continue;
        secrets.emplace_back(o->val);
        if (std::string_view(o->keyword) == "password") password = o->val;
    }
    PQconninfoFree(options);
    return true;
}

// A value of a connection string as libpq takes it: quotes removed, each
// backslash-escaped character as itself.
std::string Unquoted(std::string_view raw) {
    if (raw.size() >= 2 && raw.front() == '\'' && raw.back() == '\'') raw = raw.substr(1, raw.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) out += raw[i] == '\\' && i + 1 < raw.size() ? raw[++i] : raw[i];
    return out;
}

// Every double-quoted stretch that may be a piece of a name, masked: what a
// reason quotes of a name libpq misreads may be any piece of its password.
// Quoted punctuation ("=", "]") is the reason's own and stays, as does the
// name as shown (shown).
void MaskQuoted(std::string& text, std::string_view shown) {
    std::size_t open = text.find('"');
    while (open != std::string::npos) {
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string::npos) break;
        const std::string_view inside = std::string_view(text).substr(open + 1, close - open - 1);
        std::size_t next = close + 1;
        if (inside != kMask && inside != shown && (inside.size() > 1 || (inside.size() == 1 && std::isalnum(static_cast<unsigned char>(inside[0]))))) {
            text.replace(open + 1, inside.size(), kMask);
            next = open + kMask.size() + 2;
        }
        open = text.find('"', next);
    }
}

}  // namespace

bool MisreadUriPassword(std::string_view name) {
    if (!IsUri(name)) return false;
    // The password as written: up to the last '@' before any query.
    const std::size_t start = name.find("://") + 3;
    const std::string_view head = name.substr(0, std::min(name.find('?', start), name.size()));
    const std::size_t at = head.rfind('@');
    if (at == std::string_view::npos || at < start) return false;
    const std::size_t colon = head.find(':', start);
    if (colon > at) return false;
    std::vector<std::string> secrets;
    std::string password;
    return LibpqSecrets(name, secrets, password) && password != PercentDecoded(head.substr(colon + 1, at - colon - 1));
}

std::string MaskConnectionSecrets(std::string_view text, std::string_view name) {
    std::string out(text);
    if (!IsPostgresBaseName(name)) return out;
    const std::string shown = DisplayBaseName(name);
    ReplaceAll(out, name, shown);
    std::vector<std::string> libpq;
    std::string password;
    bool misread = !LibpqSecrets(name, libpq, password);
    std::vector<Span> spans;
    if (!SecretSpans(name, spans)) misread = true;
    std::vector<std::string> secrets = libpq;
    for (const Span& s : spans) {
        const std::string_view raw = name.substr(s.begin, s.end - s.begin);
        const std::string value = IsUri(name) ? PercentDecoded(raw) : Unquoted(raw);
        // libpq reads something else than what is written as the secret.
        if (!value.empty() && std::find(libpq.begin(), libpq.end(), value) == libpq.end()) misread = true;
        secrets.emplace_back(raw);
        secrets.push_back(value);
    }
    std::sort(secrets.begin(), secrets.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const std::string& s : secrets) ReplaceAll(out, s, kMask);
    if (misread) MaskQuoted(out, shown);
    return out;
}

bool IsPostgresBaseName(std::string_view name) {
    if (IsUri(name)) return true;
    // "keyword=..." with a keyword libpq knows; a path such as "./a=b" is a file.
    std::size_t i = 0;
    while (i < name.size() && IsSpace(name[i])) ++i;
    std::size_t k = i;
    while (k < name.size() && (std::islower(static_cast<unsigned char>(name[k])) || name[k] == '_')) ++k;
    std::size_t e = k;
    while (e < name.size() && IsSpace(name[e])) ++e;
    return k > i && e < name.size() && name[e] == '=' && LibpqKeywords().all.count(name.substr(i, k - i)) > 0;
}

std::string DisplayBaseName(std::string_view name) {
    if (!IsPostgresBaseName(name)) return std::string(name);
    std::vector<Span> spans;
    if (!SecretSpans(name, spans)) return "(a connection string libpq cannot read)";
    return Masked(name, std::move(spans));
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
