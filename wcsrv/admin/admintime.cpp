/*
 * Converts between calendar fields and file times by counting days from 1 January 1970 and
 * shifting the count to the 1601 origin. It also parses the DOS, FTS and ISO date forms into those
 * times. Every parser ends in FileTimeFromCivil, so one set of range checks decides which inputs
 * give 0. The parsers fill a CivilTime through Tokens, Number and ClockTime, and any field they
 * leave unset keeps its default, such as midnight for an ISO date.
 */
#include "wcsrv/admin/admintime.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace wcsrv::admin {
namespace {

// Days since 1 January 1970 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count as the last months of the previous year, so a leap day falls at
    // the very end of the shifted year.
    y -= m <= 2;
    // Floor division into 400-year eras; the 399 bias rounds negative years down, so y = -1 gives
    // era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days before the month in a March-based year: m = 4 gives index 1 and (153 + 2) / 5 = 31,
    // then d - 1 is added.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the day count of one 400-year era; the last constant moves the origin from the
    // shifted epoch to 1 January 1970.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    // Undoes the final shift of DaysFromCivil, so z counts from the start of a March-based era.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Month indexes 10 and 11 are January and February of the next calendar year, hence the (m <=
    // 2) added to the year.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

// A negative day count; subtracting it makes a day count relative to the file time origin.
const int64_t kEpoch1601 = DaysFromCivil(1601, 1, 1);

int DaysInMonth(int y, int m) {
    static constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Callers must pass m in 1..12, because the table is indexed directly.
    if (m == 2 && (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0))) return 29;
    return days[static_cast<std::size_t>(m - 1)];
}

int MonthFromName(std::string_view name) {
    static constexpr std::array<const char*, 12> names{"jan", "feb", "mar", "apr", "may", "jun",
                                                       "jul", "aug", "sep", "oct", "nov", "dec"};
    // A three-letter name is compared case-insensitively, so "MAR" gives 3; anything else gives 0,
    // which FileTimeFromCivil rejects as a month.
    if (name.size() != 3) return 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < 3; ++k)
            same = same && std::tolower(static_cast<unsigned char>(name[k])) == names[i][k];
        if (same) return static_cast<int>(i) + 1;
    }
    return 0;
}

// Splits on blanks; at most max tokens are kept.
template <std::size_t Max>
std::size_t Tokens(std::string_view text, std::array<std::string_view, Max>& out) {
    std::size_t n = 0, i = 0;
    // Once Max tokens are taken, the rest of the text is ignored; runs of blanks make no empty
    // tokens.
    while (i < text.size() && n < Max) {
        while (i < text.size() && text[i] == ' ') ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > start) out[n++] = text.substr(start, i - start);
    }
    return n;
}

bool Number(std::string_view s, int& v) {
    // At most four digits keeps v below 10000, so it can't overflow; signs and blanks are refused.
    if (s.empty() || s.size() > 4) return false;
    v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return true;
}

// "HH:MM" or "HH:MM:SS".
bool ClockTime(std::string_view s, CivilTime& t) {
    std::array<std::string_view, 3> parts{};
    std::size_t n = 0, start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == ':') {
            if (n == 3) return false;
            parts[n++] = s.substr(start, i - start);
            start = i + 1;
        }
    }
    if (n < 2) return false;
    if (!Number(parts[0], t.hour) || !Number(parts[1], t.minute)) return false;
    t.second = 0;
    return n < 3 || Number(parts[2], t.second);
}

// Two-digit years pivot at 80: 79 gives 2079 and 80 gives 1980; 100 and above pass through as full
// years.
int FullYear(int yy) { return yy < 80 ? 2000 + yy : (yy < 100 ? 1900 + yy : yy); }

}  // namespace

uint64_t FileTimeFromCivil(const CivilTime& t) {
    // The month is checked before DaysInMonth is called, and || stops at the first failure, so the
    // table is never indexed out of range.
    if (t.year < 1601 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > DaysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 ||
        t.second < 0 || t.second > 59)
        return 0;
    const int64_t days = DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) - kEpoch1601;
    const uint64_t seconds = static_cast<uint64_t>(days) * 86400 + static_cast<uint64_t>(t.hour * 3600 + t.minute * 60 + t.second);
    return seconds * FileTimeTicksPerSecond;
}

CivilTime CivilFromFileTime(uint64_t fileTime) {
    CivilTime t;
    const uint64_t seconds = fileTime / FileTimeTicksPerSecond;
    const int64_t days = static_cast<int64_t>(seconds / 86400);
    const auto inDay = static_cast<int>(seconds % 86400);
    CivilFromDays(days + kEpoch1601, t.year, t.month, t.day);
    t.hour = inDay / 3600;
    t.minute = inDay / 60 % 60;
    t.second = inDay % 60;
    return t;
}

uint64_t FileTimeFromDosDateTime(uint32_t packed) {
    if (packed == 0) return 0;
    CivilTime t;
    const uint32_t date = packed & 0xFFFF, time = packed >> 16;
    t.day = static_cast<int>(date & 0x1F);
    t.month = static_cast<int>(date >> 5 & 0x0F);
    t.year = 1980 + static_cast<int>(date >> 9);
    // Seconds are stored halved: field 29 gives 58, while fields 30 and 31 give 60 and 62, which
    // FileTimeFromCivil rejects.
    t.second = static_cast<int>(time & 0x1F) * 2;
    t.minute = static_cast<int>(time >> 5 & 0x3F);
    t.hour = static_cast<int>(time >> 11);
    return FileTimeFromCivil(t);
}

uint64_t FileTimeFromFtsDate(std::string_view text) {
    // Cuts at the first NUL, since the text may come from a zero-padded fixed field.
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    std::array<std::string_view, 6> tok{};
    const std::size_t n = Tokens(text, tok);
    CivilTime t;
    std::size_t first = 0;
    // The SEAdog form starts with a weekday name.
    if (n >= 5 && !tok[0].empty() && std::isalpha(static_cast<unsigned char>(tok[0][0]))) first = 1;
    if (n < first + 4) return 0;
    int yy = 0;
    if (!Number(tok[first], t.day) || !Number(tok[first + 2], yy)) return 0;
    t.month = MonthFromName(tok[first + 1]);
    t.year = FullYear(yy);
    if (!ClockTime(tok[first + 3], t)) return 0;
    return FileTimeFromCivil(t);
}

std::string FormatFileTime(uint64_t fileTime) {
    // 0 is the empty date and formats as "" rather than as 1601-01-01.
    if (fileTime == 0) return {};
    const CivilTime t = CivilFromFileTime(fileTime);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return buf;
}

uint64_t FileTimeFromIsoDate(std::string_view text) {
    // Only the exact ten-character form is read; the time fields keep their defaults, so the
    // result is midnight.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return 0;
    CivilTime t;
    if (!Number(text.substr(0, 4), t.year) || !Number(text.substr(5, 2), t.month) || !Number(text.substr(8, 2), t.day))
        return 0;
    return FileTimeFromCivil(t);
}

}  // namespace wcsrv::admin
