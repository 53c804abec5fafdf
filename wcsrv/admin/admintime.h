// Calendar dates and the server's file times (100-nanosecond units since
// 1 January 1601, wall-clock, no time-zone shift), and the date forms of
// FidoNet messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wcsrv::admin {

struct CivilTime {
    int year = 1601, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

constexpr uint64_t FileTimeTicksPerSecond = 10'000'000;
constexpr uint64_t FileTimeTicksPerDay = 86'400 * FileTimeTicksPerSecond;

// 0 when the fields are out of range (month 13, 31 February, hour 24, a year
// before 1601 ...).
uint64_t FileTimeFromCivil(const CivilTime& t);
CivilTime CivilFromFileTime(uint64_t fileTime);

// A DOS date and time packed as Squish stores it: day, month and years since
// 1980 in the low word, two-second units, minutes and hours in the high word.
// 0 for an empty or impossible value.
uint64_t FileTimeFromDosDateTime(uint32_t packed);

// An FTS-0001 date string: "DD Mon YY  HH:MM:SS", or the SEAdog form
// "Www DD Mon YY HH:MM". Two-digit years below 80 are 20xx. 0 when unreadable.
uint64_t FileTimeFromFtsDate(std::string_view text);

// "YYYY-MM-DD HH:MM:SS"; "" for the empty date.
std::string FormatFileTime(uint64_t fileTime);
// "YYYY-MM-DD" to midnight of that day; 0 when unreadable.
uint64_t FileTimeFromIsoDate(std::string_view text);

}  // namespace wcsrv::admin
