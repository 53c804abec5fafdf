/*
 * Helpers for reading FidoNet message text. They trim blanks, turn line ends into LF, and rebuild
 * a control block joined by \1 as one kludge line per entry. They also find or replace a kludge
 * line's value, and parse and print zone:net/node.point addresses. FindKludge and ReplaceKludge
 * share KludgeValue, which splits only on LF, so text with CR line ends should pass through
 * NormalizeLineEnds first. OriginLineAddress and MsgIdAddress each cut an address out of the text
 * and hand it to ParseFtnAddress.
 */
#include "wcsrv/admin/ftntext.h"

#include <charconv>

namespace wcsrv::admin {

// Only spaces and tabs are stripped; CR, LF and NUL stay in place.
std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// For example, "a\r\r\nb" becomes "a\n\nb": the first CR stands alone, and the second CR with its
// LF gives a single LF.
std::string NormalizeLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\0') continue;
        if (c == '\r') {
            out.push_back('\n');
            // Skipping the LF after a CR keeps a CR LF pair from becoming two line ends.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string KludgeLinesFromControl(std::string_view control) {
    std::string out;
    std::size_t i = 0;
    while (i < control.size()) {
        // The search starts at i + 1 so that the \1 at i begins the current piece; any text before
        // the first \1 forms a piece of its own. For example, "\1PID: x\1MSGID: y" gives "\1PID:
        // x\n\1MSGID: y\n".
        std::size_t next = control.find('\1', i + 1);
        if (next == std::string_view::npos) next = control.size();
        std::string_view piece = control.substr(i, next - i);
        // A first piece with no leading \1 still gets one in front, so every output line starts
        // with \1.
        if (!piece.empty() && piece.front() == '\1') piece.remove_prefix(1);
        std::string line;
        for (char c : piece)
            if (c != '\0' && c != '\r' && c != '\n') line.push_back(c);
        // A piece that is empty or all blanks once NULs and line ends are gone, such as the one
        // between "\1\1", gives no line; kept lines are not trimmed.
        if (!TrimBlanks(line).empty()) {
            out.push_back('\1');
            out += line;
            out.push_back('\n');
        }
        i = next;
    }
    return out;
}

namespace {

// Start of the value of the first "\1name" line, or npos; end is set to the line's end.
std::size_t KludgeValue(std::string_view text, std::string_view name, std::size_t& end) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t lineEnd = text.find('\n', pos);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::string_view line = text.substr(pos, lineEnd - pos);
        // The size test leaves room for \1 plus the name, so a line holding only "\1" and the name
        // still matches, with an empty value; the match is case-sensitive and on the prefix only.
        if (line.size() > name.size() && line.front() == '\1' && line.substr(1, name.size()) == name) {
            end = lineEnd;
            return pos + 1 + name.size();
        }
        // Once lineEnd is the text's size, pos passes the end and the loop stops.
        pos = lineEnd + 1;
    }
    return std::string_view::npos;
}

// The whole view must be decimal digits: a blank, a sign or a trailing character fails, and so
// does any value over 65535.
bool ParseNumber(std::string_view s, uint16_t& v) {
    if (s.empty()) return false;
    unsigned value = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || p != s.data() + s.size() || value > 0xFFFF) return false;
    v = static_cast<uint16_t>(value);
    return true;
}

}  // namespace

std::optional<std::string_view> FindKludge(std::string_view text, std::string_view name) {
    std::size_t end = 0;
    const std::size_t start = KludgeValue(text, name, end);
    if (start == std::string_view::npos) return std::nullopt;
    // The raw value runs from just after the name to the line end; only its outer blanks are
    // trimmed.
    return TrimBlanks(text.substr(start, end - start));
}

bool ReplaceKludge(std::string& text, std::string_view name, std::string_view value) {
    std::size_t end = 0;
    const std::size_t start = KludgeValue(text, name, end);
    if (start == std::string_view::npos) return false;
    // Everything after the name up to the line end is replaced by one blank and the new value; for
    // example, "\1MSGID: 1:2/3 abc" with value "1:2/4 def" becomes "\1MSGID: 1:2/4 def".
    std::string replacement = " ";
    replacement += value;
    text.replace(start, end - start, replacement);
    return true;
}

// Example: " 2:5020/100.7@fidonet " is trimmed and cut at '@', which gives zone 2, net 5020, point
// 7 and node 100. Without a colon the zone keeps TFidoAddress's default, and address is written
// only on success.
bool ParseFtnAddress(std::string_view text, TFidoAddress& address) {
    text = TrimBlanks(text);
    if (const std::size_t at = text.find('@'); at != std::string_view::npos) text = text.substr(0, at);
    TFidoAddress a;
    const std::size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        if (!ParseNumber(text.substr(0, colon), a.Zone)) return false;
        text.remove_prefix(colon + 1);
    }
    const std::size_t slash = text.find('/');
    // Net and node are required, so "1:2" or an angle-bracket Message-ID with no slash fails.
    if (slash == std::string_view::npos) return false;
    if (!ParseNumber(text.substr(0, slash), a.Net)) return false;
    text.remove_prefix(slash + 1);
    const std::size_t dot = text.find('.');
    if (dot != std::string_view::npos) {
        // A second dot after the node makes the point fail to parse.
        if (!ParseNumber(text.substr(dot + 1), a.Point)) return false;
        text = text.substr(0, dot);
    }
    if (!ParseNumber(text, a.Node)) return false;
    address = a;
    return true;
}

std::string FormatFtnAddress(const TFidoAddress& a) {
    std::string s = std::to_string(a.Zone) + ":" + std::to_string(a.Net) + "/" + std::to_string(a.Node);
    // A zero point is left out, so an address parsed from "1:2/3.0" prints as "1:2/3".
    if (a.Point != 0) s += "." + std::to_string(a.Point);
    return s;
}

bool IsZeroAddress(const TFidoAddress& a) { return a.Zone == 0 && a.Net == 0 && a.Node == 0 && a.Point == 0; }

std::optional<TFidoAddress> OriginLineAddress(std::string_view text) {
    static constexpr std::string_view marker = " * Origin:";
    std::size_t pos = std::string_view::npos;
    // Every match is checked, so the last marker at a line start (after LF or CR) wins; matches
    // inside a line are ignored.
    for (std::size_t p = text.find(marker); p != std::string_view::npos; p = text.find(marker, p + 1))
        if (p == 0 || text[p - 1] == '\n' || text[p - 1] == '\r') pos = p;
    if (pos == std::string_view::npos) return std::nullopt;
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    // The address is taken from the last ')' and the '(' before it; for example, " * Origin: Board
    // (2:5020/1)" gives "2:5020/1".
    const std::size_t close = line.rfind(')');
    const std::size_t open = line.rfind('(', close);
    if (close == std::string_view::npos || open == std::string_view::npos) return std::nullopt;
    TFidoAddress a;
    if (!ParseFtnAddress(line.substr(open + 1, close - open - 1), a)) return std::nullopt;
    return a;
}

std::optional<TFidoAddress> MsgIdAddress(std::string_view text) {
    const auto value = FindKludge(text, "MSGID:");
    if (!value) return std::nullopt;
    std::string_view v = *value;
    // Only the part before the first blank is parsed; when there is no blank, find gives npos and
    // min keeps the whole value.
    v = v.substr(0, std::min(v.find(' '), v.size()));
    TFidoAddress a;
    if (!ParseFtnAddress(v, a)) return std::nullopt;
    return a;
}

}  // namespace wcsrv::admin
