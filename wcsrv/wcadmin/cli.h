// The pieces every wcadmin command uses: argument parsing, the two kinds of
// failure (wrong arguments: exit 2; anything else: exit 1), the open base and
// text conversion between the terminal's UTF-8 and the base's code page.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "wcsrv/wcsrv.h"

namespace wcadmin {

// Wrong arguments: one line on stderr, exit 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Any other failure: one line on stderr, exit 1.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The arguments of one command after its name.
class Args {
public:
    // valueOptions take a value ("--conf 3" or "--conf=3"); flagOptions do
    // not. Any other "--name" is a usage error; "-" alone is a positional.
    Args(const std::vector<std::string>& raw, const std::vector<std::string>& valueOptions,
         const std::vector<std::string>& flagOptions);

    bool has(const std::string& name) const { return values_.count(name) > 0; }
    std::string value(const std::string& name) const;  // the last one given; "" when absent
    std::vector<std::string> values(const std::string& name) const;
    std::string required(const std::string& name) const;  // usage error when absent
    int32_t number(const std::string& name, int32_t lo, int32_t hi) const;  // required, in [lo, hi]
    int32_t numberOr(const std::string& name, int32_t lo, int32_t hi, int32_t fallback) const;

    const std::vector<std::string>& positional() const { return positional_; }
    // Exactly count positionals, named in the error message.
    void expectPositional(std::size_t count, const std::string& what) const;

private:
    std::multimap<std::string, std::string> values_;
    std::vector<std::string> positional_;
};

// A whole decimal number in [lo, hi]; usage error naming what otherwise.
int32_t ParseNumber(const std::string& text, const std::string& what, int32_t lo, int32_t hi);

// UTF-8 with control characters (C0, DEL, C1, bidirectional and line
// separators) as escapes such as "\x1B" or "\u202E", and "\" as "\\";
// multiLine keeps line feeds and tabs.
std::string Visible(std::string_view utf8, bool multiLine = false);

// The base the command works on.
class Context {
public:
    explicit Context(std::string basePath) : basePath_(std::move(basePath)) {}

    // The path given with --base, else the library's default.
    std::string basePath() const;
    // For the commands that create a base: without --base, the missing
    // folders on the way to the default base file are made (mode 0700, as
    // for a user's own data folders), so that a new user's first base can be
    // made where the programs look first. Failure when one cannot be made.
    void makeDefaultBaseFolders() const;
    // Opens the base once; failure when it is missing or not a message base.
    wcsrv::Server& server();
    void close() { server_.reset(); }
    int32_t codePage() { return server().GetServerCodePage(); }

    // UTF-8 to the base's code page. Strict: a character the code page lacks
    // is a usage error naming what; lenient: it becomes '?' and a warning
    // goes to stderr.
    std::string toBaseStrict(const std::string& utf8, const std::string& what);
    std::string toBaseLenient(const std::string& utf8, const std::string& what);
    std::string toUtf8(const std::string& bytes);

    // A one-line argument (a name, a subject) for a record field of width
    // bytes, in the base's code page: refused when it holds a control
    // character, cut with a warning when longer than the field. strict as
    // toBaseStrict, else lenient.
    std::string lineField(const std::string& utf8, const std::string& what, std::size_t width, bool strict = true);
    // Stored bytes as printed: UTF-8 with control characters as visible
    // escapes, so a stored name cannot forge output lines or move the cursor.
    std::string shown(const std::string& bytes, bool multiLine = false) { return Visible(toUtf8(bytes), multiLine); }

    // The user record of a name given in UTF-8; failure when there is none.
    wcsrv::TUser user(const std::string& utf8Name);
    // The description of a conference; failure when it does not exist.
    wcsrv::TConfDesc conference(int32_t number);

private:
    std::string basePath_;
    std::unique_ptr<wcsrv::Server> server_;
};

// Why the last operation of the server failed, as a sentence.
inline std::string ErrorText(wcsrv::Server& server) { return wcsrv::ErrorText(server.GetLastError()); }

// Refuses (usage error naming what) a one-line argument holding control characters.
void CheckOneLine(const std::string& utf8, const std::string& what);
// Cuts bytes to width, with a warning on stderr when it was longer.
std::string CutToField(std::string bytes, std::size_t width, const std::string& what);

// A password argument: "-" reads one line from standard input, so that the
// password need not appear in the process list.
std::string PasswordArgument(const std::string& argument);

// After a bulk load: brings the base's planner statistics up to date. A
// failure is only a warning on stderr; what was stored stays stored.
void RefreshStatistics(const std::string& base);

struct Command {
    std::vector<std::string> words;  // "user", "add"
    std::string synopsis;            // arguments after the words
    std::string help;                // a few lines
    std::function<void(Context&, const Args&)> run;
    std::vector<std::string> valueOptions;
    std::vector<std::string> flagOptions;
};

void AddBaseCommands(std::vector<Command>& commands);
void AddUserCommands(std::vector<Command>& commands);
void AddMessageCommands(std::vector<Command>& commands);
void AddCopyCommands(std::vector<Command>& commands);
void AddReindexCommands(std::vector<Command>& commands);
void AddFtnCommands(std::vector<Command>& commands);

}  // namespace wcadmin
