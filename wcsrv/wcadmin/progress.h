// The progress of wcadmin's long work (demo, copy, import). On a terminal one
// line is redrawn in place with the count, the rate and the time left; when
// the output is no terminal (a log, a pipe) a plain line is written at every
// tenth of the work.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

#include "wcsrv/progress.h"

namespace wcadmin {

class ProgressLine {
public:
    // what: "writing messages". terminal: redraw in place (else plain lines).
    ProgressLine(std::string what, std::ostream& out, bool terminal);
    // On standard error, redrawn when it is a terminal.
    explicit ProgressLine(std::string what);
    ~ProgressLine();

    void show(int64_t done, int64_t total);
    // Ends the line; nothing more is shown.
    void finish();
    // A callback showing on this line.
    wcsrv::ProgressFn callback();

    // "45,000 of 100,000 (45%), 8,200/s, 7 s left"; without a total "45,000,
    // 8,200/s". Seconds since the start given.
    static std::string Text(int64_t done, int64_t total, double seconds);

private:
    std::string what_;
    std::ostream& out_;
    bool terminal_;
    std::chrono::steady_clock::time_point start_, lastDrawn_;
    int lastTenth_ = 0;
    std::size_t drawnWidth_ = 0;
    bool shown_ = false, finished_ = false;
};

}  // namespace wcadmin
