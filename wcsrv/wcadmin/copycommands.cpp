// Copying a whole base between a file and a PostgreSQL database, and
// comparing two bases.
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "wcsrv/basecopy.h"
#include "wcsrv/wcadmin/cli.h"
#include "wcsrv/wcadmin/progress.h"

namespace wcadmin {
namespace {

// Builds the one-line count report that both copy and verify print. The nouns do not change with
// the count, so conferences=3 and groups=1 give "3 conferences, 1 groups, …".
std::string Summary(const wcsrv::BaseCounts& c) {
    return std::to_string(c.conferences) + " conferences, " + std::to_string(c.groups) + " groups, " +
           std::to_string(c.users) + " users, " + std::to_string(c.messages) + " messages, " +
           std::to_string(c.pointers) + " pointers, " + std::to_string(c.variables) + " user variables, " +
           std::to_string(c.profiles) + " profiles, " + std::to_string(c.files) + " files (" +
           std::to_string(c.fileBytes) + " bytes)";
}

// The messages of a base, for the copy's progress (0 when unknown).
int64_t MessageTotal(const std::string& base) {
    std::vector<wcsrv::TConfNewCounts> confs;
    // Opens the source on its own connection, apart from the Context, only to size the progress
    // line. A source that cannot be opened, or a failed count call, leaves the total at 0.
    const std::unique_ptr<wcsrv::Server> server = wcsrv::WildcatServerConnect(base.c_str());
    int64_t total = 0;
    if (server && server->GetNewMessageCounts(0, "", confs))
        for (const wcsrv::TConfNewCounts& c : confs) total += c.New;
    return total;
}

void Copy(Context&, const Args& a) {
    a.expectPositional(2, "SOURCE DESTINATION");
    const std::string& from = a.positional()[0];
    const std::string& to = a.positional()[1];
    wcsrv::BaseCounts counts;
    std::string error;
    // Read before CopyBase starts, so both progress lines share the same total.
    const int64_t total = MessageTotal(from);
    ProgressLine copying("copying messages"), indexing("indexing the copy's texts");
    // CopyBase reports its phase by name. "messages" moves the copying line. Any other phase first
    // finishes the copying line, then moves the indexing line, so the two lines never interleave
    // on the terminal.
    const auto progress = [&](const char* phase, int64_t done) {
        if (std::string_view(phase) == "messages") return copying.show(done, total);
        copying.finish();
        indexing.show(done, total);
    };
    // CopyBase sets this when a failed copy left something at the destination. It picks which of
    // the two failure messages is shown.
    bool leftBehind = false;
    if (!wcsrv::CopyBase(from, to, counts, error, progress, &leftBehind))
        throw Failure(std::string(leftBehind ? "copy failed: " : "copy failed, nothing was created: ") + error);
    // Reached only when the copy succeeded, so the statistics refresh runs on a complete
    // destination. A refresh failure is only a warning.
    indexing.finish();
    RefreshStatistics(to);
    std::cout << "copied " << Summary(counts) << " from " << wcsrv::DisplayBaseName(from) << " to "
              << wcsrv::DisplayBaseName(to) << "; the copy reads back the same\n";
}

void Verify(Context&, const Args& a) {
    a.expectPositional(2, "BASE OTHER-BASE");
    wcsrv::BaseCounts counts;
    std::string difference;
    // CompareBases fills difference with the first mismatch it finds. Throwing Failure turns that
    // into exit 1, as the verify help promises.
    if (!wcsrv::CompareBases(a.positional()[0], a.positional()[1], counts, difference)) throw Failure(difference);
    std::cout << "the same: " << Summary(counts) << "\n";
}

}  // namespace

void AddCopyCommands(std::vector<Command>& commands) {
    // Appended to the help text of both commands below, because each takes two base names of any
    // kind.
    const std::string naming =
        "A base is a file path, a postgresql:// URI or a libpq connection string (\"host=... dbname=...\").";
    commands.push_back({{"copy"}, "SOURCE DESTINATION",
                        "Copies a whole base into a new one, from a file to a PostgreSQL database or back (or\n"
                        "between two of a kind): every conference, group, user, password hash, variable,\n"
                        "message with its id and number, pointer, flag, profile and file, byte for byte. Then\n"
                        "reads both back and compares them. DESTINATION must not exist yet: no file there, no\n"
                        "tables in the database's schema. The copy is there whole or not at all: a file copy is\n"
                        "made in a folder beside DESTINATION and moved there when complete, a PostgreSQL copy in\n"
                        "one transaction. A failed copy removes what it created. --base is not used.\n" +
                            naming,
                        Copy, {}, {}});
    commands.push_back({{"verify"}, "BASE OTHER-BASE",
                        "Compares two bases record by record and file byte by byte. Exits 0 when they hold the\n"
                        "same, 1 with the first difference otherwise. --base is not used.\n" +
                            naming,
                        Verify, {}, {}});
}

}  // namespace wcadmin
