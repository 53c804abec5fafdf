// A realistic generated message base for trying the client and for tests and
// benchmarks: conferences in groups, users, and messages of every kind the
// client shows (FidoNet kludges, Internet header blocks, quoted replies,
// links, attachments, receipts, private and read mail, code page 437 text).
// The same seed and sizes give the same base.
#pragma once

#include <cstdint>
#include <string>

#include "wcsrv/progress.h"
#include "wcsrv/wcsrv.h"

namespace wcsrv::admin {

struct DemoOptions {
    uint32_t seed = 1;
    int conferences = 10;  // at least DemoMinConferences
    int messages = 2000;
    std::string sysop = "SYSOP";  // UTF-8
    uint64_t today = 0;           // midnight of "today" as a file time; 0: the current day
    ProgressFn progress;          // messages written, of all; may be empty
};

constexpr int DemoMinConferences = 5;
constexpr int DemoMaxConferences = 1000;
constexpr int DemoMaxMessages = 10'000'000;

// Fixed conference numbers; the sent-mail and deleted-mail conferences are
// the last two.
constexpr int32_t DemoMainBoard = 0;
constexpr int32_t DemoNetmail = 1;
constexpr int32_t DemoInternetMail = 2;
inline int32_t DemoSentMail(const DemoOptions& o) { return o.conferences - 2; }
inline int32_t DemoDeletedMail(const DemoOptions& o) { return o.conferences - 1; }

struct DemoSummary {
    int groups = 0;  // named groups added (group 0 is the library's own)
    int conferences = 0;
    int users = 0;
    int messages = 0;
    int replies = 0;
    int attachments = 0;
    int receipts = 0;  // messages asking for a return receipt, by flag or header line
    std::size_t unmapped = 0;  // characters of the demo texts the code page lacks
};

// Fills an open base that has no conferences yet, in one batch: all or nothing.
bool FillDemoBase(Server& server, const DemoOptions& options, DemoSummary& summary, std::string& error);

// Creates a new base at path and fills it; on failure the file is removed.
bool CreateDemoBase(const std::string& path, const DemoOptions& options, DemoSummary& summary, std::string& error);

// Checks the sizes; false with a one-line reason.
bool ValidDemoOptions(const DemoOptions& options, std::string& error);

}  // namespace wcsrv::admin
