// Small text helpers shared by the library's sources (not part of the API).
#pragma once

#include <string>
#include <string_view>

namespace wcsrv::detail {

inline std::string_view TrimBlanks(std::string_view v) {
    while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
    while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
    return v;
}

// ASCII-only upper-casing: the server compares names this way whatever the
// code page, so bytes above 127 are left alone.
inline std::string UpperAscii(std::string_view v) {
    std::string out(v);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

inline std::string LowerAscii(std::string_view v) {
    std::string out(v);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The key names are compared by: trimmed, upper-cased.
inline std::string NameKey(std::string_view name) { return UpperAscii(TrimBlanks(name)); }

}  // namespace wcsrv::detail
