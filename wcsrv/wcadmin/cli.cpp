/*
 * Provides the shared plumbing of the wcadmin commands. Args splits the raw words into positionals
 * and --name options, and ParseNumber checks numeric text against a range. Context opens the base
 * on the first server() call and converts UTF-8 arguments to the base's code page, either strictly
 * or leniently. Visible and CheckOneLine decode UTF-8 by hand to escape or reject control and
 * bidirectional format characters. Bad arguments throw UsageError, base and file problems throw
 * Failure, and warnings go to stderr.
 */
#include "wcsrv/wcadmin/cli.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <sys/stat.h>

#include "wcsrv/codepage.h"
#include "wcsrv/store.h"

namespace wcadmin {

// A word is an option only when it has at least three characters and starts with "--". A lone "-"
// is positional, and any other word starting with '-' is rejected, including "--" and "-x". A
// value may be inline, as in "--group=Mail", or the next word. Repeated options keep every value,
// and flags store an empty one.
Args::Args(const std::vector<std::string>& raw, const std::vector<std::string>& valueOptions,
           const std::vector<std::string>& flagOptions) {
    auto known = [](const std::vector<std::string>& list, const std::string& name) {
        for (const std::string& n : list)
            if (n == name) return true;
        return false;
    };
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const std::string& a = raw[i];
        if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
            if (a.size() > 1 && a[0] == '-' && a != "-") throw UsageError("unknown option " + a);
            positional_.push_back(a);
            continue;
        }
        std::string name = a.substr(2), value;
        const std::size_t eq = name.find('=');
        const bool inlineValue = eq != std::string::npos;
        if (inlineValue) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (known(valueOptions, name)) {
            if (!inlineValue) {
                if (i + 1 >= raw.size()) throw UsageError("--" + name + " needs a value");
                // The next word is taken whatever it looks like, so "--sysop --bbs" gives --sysop
                // the value "--bbs".
                value = raw[++i];
            }
            values_.emplace(name, value);
        } else if (known(flagOptions, name)) {
            if (inlineValue) throw UsageError("--" + name + " takes no value");
            values_.emplace(name, "");
        } else {
            throw UsageError("unknown option --" + name);
        }
    }
}

// When an option is repeated, the last value iterated over is kept. An absent option gives an
// empty string, which is why callers test has() first.
std::string Args::value(const std::string& name) const {
    auto range = values_.equal_range(name);
    std::string last;
    for (auto it = range.first; it != range.second; ++it) last = it->second;
    return last;
}

std::vector<std::string> Args::values(const std::string& name) const {
    std::vector<std::string> out;
    auto range = values_.equal_range(name);
    for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
    return out;
}

std::string Args::required(const std::string& name) const {
    if (!has(name)) throw UsageError("--" + name + " is required");
    return value(name);
}

int32_t Args::number(const std::string& name, int32_t lo, int32_t hi) const {
    return ParseNumber(required(name), "--" + name, lo, hi);
}

int32_t Args::numberOr(const std::string& name, int32_t lo, int32_t hi, int32_t fallback) const {
    // The fallback is returned without being checked against lo and hi.
    return has(name) ? number(name, lo, hi) : fallback;
}

void Args::expectPositional(std::size_t count, const std::string& what) const {
    if (positional_.size() < count) throw UsageError("missing " + what);
    // The count must match exactly; the error names the first surplus word.
    if (positional_.size() > count) throw UsageError("unexpected argument " + positional_[count]);
}

int32_t ParseNumber(const std::string& text, const std::string& what, int32_t lo, int32_t hi) {
    int64_t v = 0;
    // Parsing into int64_t lets values beyond int32_t reach the range check instead of wrapping.
    // from_chars rejects leading blanks and a '+', and a number too large even for int64_t fails
    // as "must be a number".
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // p must reach the end, so trailing text such as "12x" is refused.
    if (text.empty() || ec != std::errc() || p != text.data() + text.size())
        throw UsageError(what + " must be a number, not \"" + text + "\"");
    if (v < lo || v > hi)
        throw UsageError(what + " must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    return static_cast<int32_t>(v);
}

std::string Context::basePath() const { return basePath_.empty() ? wcsrv::DefaultServerPath() : basePath_; }

void Context::makeDefaultBaseFolders() const {
    const std::string path = basePath();
    // Folders are made only for the default path, never for a --base path or a PostgreSQL base
    // name.
    if (!basePath_.empty() || wcsrv::IsPostgresBaseName(path)) return;
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return;
    const std::string folder = path.substr(0, slash);
    // Every ancestor folder is created from the top down with mode 0700, and existing ones are
    // accepted. For "/a/b/base", folder is "/a/b": the first part is "/a", then find gives npos
    // and part is "/a/b", after which the loop stops. A path directly under "/" creates nothing.
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            throw Failure("cannot create the folder " + part + ": " + std::strerror(errno));
        if (end == std::string::npos) break;
    }
}

void RefreshStatistics(const std::string& base) {
    std::string error;
    auto store = wcsrv::OpenStore(base, &error);
    // A failed refresh is only a warning. The text comes from the store when it opened, or from
    // the open error otherwise.
    if (!store || !store->refreshStatistics())
        std::cerr << "wcadmin: warning: the base's statistics were not refreshed: "
                  << (store ? store->lastError() : error) << "\n";
}

wcsrv::Server& Context::server() {
    // The connection and the system login happen on the first call; later calls reuse server_.
    if (!server_) {
        const std::string path = basePath();
        std::string why;
        server_ = wcsrv::WildcatServerConnect(path.c_str(), &why);
        if (!server_)
            throw Failure("cannot open the message base " + wcsrv::DisplayBaseName(path) + (why.empty() ? "" : ": " + why));
        if (!server_->WildcatServerCreateContext() || !server_->LoginSystem())
            throw Failure("cannot log in to the message base " + wcsrv::DisplayBaseName(path));
    }
    return *server_;
}

std::string Context::toBaseStrict(const std::string& utf8, const std::string& what) {
    std::size_t unmapped = 0;
    std::string bytes = wcsrv::Utf8ToCodePage(utf8, codePage(), &unmapped);
    if (unmapped > 0)
        throw UsageError(what + " \"" + utf8 + "\" has characters that code page " + std::to_string(codePage()) +
                         " cannot hold");
    return bytes;
}

std::string Context::toBaseLenient(const std::string& utf8, const std::string& what) {
    std::size_t unmapped = 0;
    std::string bytes = wcsrv::Utf8ToCodePage(utf8, codePage(), &unmapped);
    // Unlike toBaseStrict, this keeps going: unmapped characters become '?' and the count is
    // reported on stderr.
    if (unmapped > 0)
        std::cerr << "wcadmin: warning: " << unmapped << " characters of the " << what << " are not in code page "
                  << codePage() << " and became '?'\n";
    return bytes;
}

std::string Context::toUtf8(const std::string& bytes) { return wcsrv::CodePageToUtf8(bytes, codePage()); }

// A lookup that failed: missing only when the base said so; a locked or
// unreadable base is said to be that.
[[noreturn]] void LookupFailed(wcsrv::Server& server, const std::string& what, const std::string& missing) {
    // Only WC_NOT_FOUND yields the "missing" message. Any other error is reported with the
    // server's error text.
    if (server.GetLastError() == wcsrv::WC_NOT_FOUND) throw Failure(missing);
    throw Failure("cannot read " + what + ": " + ErrorText(server));
}

wcsrv::TUser Context::user(const std::string& utf8Name) {
    wcsrv::TUser u;
    // The name is converted leniently, so a name with unmapped characters is looked up with '?' in
    // their place.
    if (!server().vbGetUserByName(toBaseLenient(utf8Name, "user name"), u))
        LookupFailed(server(), "user " + utf8Name, "no user named " + utf8Name);
    return u;
}

wcsrv::TConfDesc Context::conference(int32_t number) {
    wcsrv::TConfDesc d;
    if (!server().vbGetConfDesc(number, d))
        LookupFailed(server(), "conference " + std::to_string(number),
                     "conference " + std::to_string(number) + " does not exist");
    return d;
}

namespace {

// The code point of the UTF-8 sequence at s[i] and its length; a byte that
// starts no valid sequence counts as itself, one byte long.
char32_t DecodeAt(std::string_view s, std::size_t i, std::size_t& length) {
    const auto b = static_cast<unsigned char>(s[i]);
    length = 1;
    // A lead byte C2..DF takes one continuation byte, E0..EF two and F0..F4 three. C0, C1, F5 and
    // above, and stray continuation bytes each stand alone.
    const std::size_t extra = b >= 0xC2 && b < 0xE0 ? 1 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xF0 && b < 0xF5 ? 3 : 0;
    // A sequence cut short by the end of the text is returned as its lead byte.
    if (extra == 0 || s.size() - i <= extra) return b;
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three extra
    // bytes. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    char32_t c = b & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto n = static_cast<unsigned char>(s[i + k]);
        if ((n & 0xC0) != 0x80) return b;
        c = (c << 6) | (n & 0x3F);
    }
    length = extra + 1;
    return c;
}

bool IsControl(char32_t c) {
    // The set covers C0 controls, DEL and C1 controls. It also covers the Arabic letter mark, the
    // left-to-right and right-to-left marks, the line and paragraph separators with the bidi
    // embeddings and overrides U+202A..U+202E, and the bidi isolates U+2066..U+2069.
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string Visible(std::string_view utf8, bool multiLine) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 1;
        const char32_t c = DecodeAt(utf8, i, length);
        char escape[16];
        // Doubling the backslash keeps the escapes below unambiguous: a real "\x41" in the text
        // prints as "\\x41".
        if (c == '\\') {
            out += "\\\\";
        } else if (multiLine && (c == '\n' || c == '\t')) {
            out += static_cast<char>(c);
        } else if (length == 1 && (c < 0x20 || c >= 0x7F)) {
            // A control character, or a byte that is no UTF-8.
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
            out += escape;
        } else if (IsControl(c)) {
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        } else {
            out.append(utf8.substr(i, length));
        }
        i += length;
    }
    return out;
}

void CheckOneLine(const std::string& utf8, const std::string& what) {
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 1;
        // Any control character rejects the text, including newline and tab. The message shows the
        // text through Visible so the offending character can be seen.
        if (IsControl(DecodeAt(utf8, i, length)))
            throw UsageError(what + " \"" + Visible(utf8) + "\" must not hold control characters");
        i += length;
    }
}

std::string CutToField(std::string bytes, std::size_t width, const std::string& what) {
    // The width counts bytes of the converted text. A warning is printed only when something is
    // actually cut.
    if (bytes.size() > width) {
        bytes.resize(width);
        std::cerr << "wcadmin: warning: the " << what << " is longer than its " << width
                  << " characters and was cut\n";
    }
    return bytes;
}

std::string Context::lineField(const std::string& utf8, const std::string& what, std::size_t width, bool strict) {
    // The control check runs on the UTF-8 input, then the text is converted, then cut to the field
    // width.
    CheckOneLine(utf8, what);
    return CutToField(strict ? toBaseStrict(utf8, what) : toBaseLenient(utf8, what), width, what);
}

std::string PasswordArgument(const std::string& argument) {
    // Only "-" reads from standard input, taking one line with a trailing '\r' from a CRLF line
    // dropped. Any other argument is the password itself.
    if (argument != "-") return argument;
    std::string line;
    if (!std::getline(std::cin, line)) throw Failure("no password on standard input");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace wcadmin
