// The measurements of the scale benchmark. Each runs in a process of its
// own (so its peak resident memory is its own) and times one thing several
// times: what the program does ("ours") or the raw query of the same engine
// on the same base ("raw", straight through sqlite3 or libpq).
#pragma once

#include <string>
#include <vector>

namespace bench {

// What is measured:
//   list         the main window's listing of conference 1: LoadConferenceMessages
//                into the model's rows (their storage reused from the load
//                before, as the window does) and setRows; raw: one SELECT of
//                the same columns of the same rows, every value read
//   sort-subject the loaded list sorted by "Subject", each run in the other
//                order; raw: the same rows ORDER BY the subject
//   sort-date    the same by "Date/Time"; raw: ORDER BY the time
//   search-first a text search for a common word as the search window runs
//                it, until its first rows are listed; raw: the first slice
//                of hits (the same number) with their columns
//   search-all   the same until every hit is listed; raw: every hit in one query
//   startup      from connecting to the main window shown (counts excluded:
//                they come after it shows); raw: the conferences' list
//   counts       the new-message counts of every conference for a reader
//                with pointers part-way, with the sysop's to-me totals; raw:
//                one GROUP BY over the messages counting all and the sysop's
struct Measure {
    std::string what;
    bool raw = false;
    std::string base;  // a file path or a PostgreSQL connection string
    int runs = 5;
};

// Runs it; for each run its milliseconds by the clock and of processor time
// (two figures per run), empty on failure. `rows` says how many rows the last
// run gave (a check that ours and raw did the same).
std::vector<double> RunMeasure(const Measure& m, long& rows);

// The common word the searches look for, and the first slice's size.
inline constexpr const char* kCommonWord = "modem";
inline constexpr int kFirstSlice = 200;

}  // namespace bench
