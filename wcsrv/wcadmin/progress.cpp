/*
 * Reports the progress of long work to a stream in one of two modes chosen at construction.
 * Callers pass done and total counts to show() repeatedly. On a terminal it redraws a single line
 * in place with a carriage return, at most every 200 ms while done is below total. Otherwise it
 * writes a full line only when the work passes a new tenth. finish(), which the destructor also
 * calls, ends all output and wipes a drawn terminal line.
 */
#include "wcsrv/wcadmin/progress.h"

#include <cmath>
#include <iostream>

#include <unistd.h>

namespace wcadmin {

namespace {

// A terminal is redrawn at most this often.
constexpr std::chrono::milliseconds kRedraw{200};

// 1234567 as "1,234,567".
std::string Grouped(int64_t n) {
    // The sign is put back at the end, so only the absolute value's digits are grouped.
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits from it to the end are a multiple of three:
        // "1234567" gets commas before indexes 1 and 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return (n < 0 ? "-" : "") + out;
}

std::string Duration(double seconds) {
    // Rounded up, so 0.2 s shows as "1 s"; 3725 s gives "1 h 2 min", dropping the seconds.
    const int64_t s = static_cast<int64_t>(std::ceil(seconds));
    if (s < 60) return std::to_string(s) + " s";
    if (s < 3600) return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
    return std::to_string(s / 3600) + " h " + std::to_string(s % 3600 / 60) + " min";
}

}  // namespace

ProgressLine::ProgressLine(std::string what, std::ostream& out, bool terminal)
    : what_(std::move(what)), out_(out), terminal_(terminal), start_(std::chrono::steady_clock::now()) {}

ProgressLine::ProgressLine(std::string what) : ProgressLine(std::move(what), std::cerr, ::isatty(STDERR_FILENO) == 1) {}

ProgressLine::~ProgressLine() { finish(); }

std::string ProgressLine::Text(int64_t done, int64_t total, double seconds) {
    std::string text = Grouped(done);
    // Integer percent, capped at 100 when done exceeds total: 45,000 of 100,000 gives 45.
    if (total > 0) text += " of " + Grouped(total) + " (" + std::to_string(std::min<int64_t>(100, done * 100 / total)) + "%)";
    if (seconds > 0 && done > 0) {
        // The average rate over the whole run; 55,000 left at 8,200/s is 6.7 s, shown as "7 s
        // left".
        const double rate = done / seconds;
        text += ", " + Grouped(static_cast<int64_t>(rate)) + "/s";
        if (total > done) text += ", " + Duration((total - done) / rate) + " left";
    }
    return text;
}

void ProgressLine::show(int64_t done, int64_t total) {
    if (finished_) return;
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - start_).count();
    if (terminal_) {
        if (shown_ && now - lastDrawn_ < kRedraw && done < total) return;
        const std::string line = what_ + ": " + Text(done, total, seconds);
        // Blanks wipe what a longer line before left.
        out_ << '\r' << line << std::string(drawnWidth_ > line.size() ? drawnWidth_ - line.size() : 0, ' ') << std::flush;
        // Kept so the next redraw and finish() know how many columns to blank.
        drawnWidth_ = line.size();
        lastDrawn_ = now;
        shown_ = true;
        return;
    }
    // A log gets a line at each tenth of the work (and none without a whole).
    if (total <= 0) return;
    // For example 45,000 of 100,000 gives tenth 4. Because lastTenth_ starts at 0, the first log
    // line appears at 10%.
    const int tenth = static_cast<int>(std::min<int64_t>(10, done * 10 / total));
    if (tenth <= lastTenth_) return;
    lastTenth_ = tenth;
    out_ << what_ << ": " << Text(done, total, seconds) << std::endl;
}

void ProgressLine::finish() {
    if (finished_) return;
    // Set before writing, so the destructor's second call does nothing.
    finished_ = true;
    // The line is wiped; the command's own summary follows on a clean line.
    if (terminal_ && shown_) out_ << '\r' << std::string(drawnWidth_, ' ') << '\r' << std::flush;
}

wcsrv::ProgressFn ProgressLine::callback() {
    // The callback captures this, so the ProgressLine must outlive every call of it.
    return [this](int64_t done, int64_t total) { show(done, total); };
}

}  // namespace wcadmin
