// wcadmin: creates and looks after a message base from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "wcsrv/wcadmin/cli.h"

namespace {

using wcadmin::Command;

// Joins the command words with single spaces: {"import", "pkt"} gives "import pkt".
std::string Joined(const std::vector<std::string>& words) {
    std::string s;
    for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
    return s;
}

void PrintOverview(const std::vector<Command>& commands) {
    std::cout << "Usage: wcadmin [--base PATH] COMMAND [ARGUMENTS]\n"

                 "Creates and looks after a message base. Without --base the default base is used\n"
                 "($WCSRV_SERVER, else $XDG_DATA_HOME/wcsrv/default.wcdb). A base on a PostgreSQL server\n"
                 "is named by a postgresql:// URI or a libpq connection string instead of a path.\n"
                 "Text arguments and output are UTF-8; the base stores its own code page.\n\n"
                 "Commands:\n";
    // Lists the commands in the order the Add functions registered them in Run.
    for (const Command& c : commands) std::cout << "  " << Joined(c.words) << " " << c.synopsis << "\n";
    std::cout << "\n\"wcadmin COMMAND --help\" describes one command; \"wcadmin --version\" shows the version.\n";
}

void PrintCommandHelp(const Command& c) {
    std::cout << "Usage: wcadmin [--base PATH] " << Joined(c.words) << " " << c.synopsis << "\n\n" << c.help << "\n";
}

// The commands whose words start with the given ones.
std::vector<const Command*> Matching(const std::vector<Command>& commands, const std::vector<std::string>& args,
                                     std::size_t& used) {
    // Each command counts how many of its leading words match the arguments. An exact match (all
    // its words matched) takes precedence. For args "import jam x", "import squish" matches 1 word
    // and becomes a prefix candidate, then "import jam" matches 2 of 2 and is returned with used =
    // 2.
    std::vector<const Command*> exact, prefix;
    std::size_t best = 0;
    for (const Command& c : commands) {
        std::size_t n = 0;
        while (n < c.words.size() && n < args.size() && c.words[n] == args[n]) ++n;
        // A command whose first word differs is no candidate at all.
        if (n == 0) continue;
        if (n == c.words.size()) {
            // A longer exact match replaces shorter ones. Exact matches of equal length are all
            // kept, and Run then treats them as ambiguous.
            if (n > best) exact.clear(), best = n;
            if (n == best) exact.push_back(&c);
        } else if (exact.empty()) {
            prefix.push_back(&c);
            // For args "import", all three import commands match 1 word. used becomes 1, which is
            // below their 2 words, so Run reports them as the choices.
            used = std::max(used, n);
        }
    }
    if (!exact.empty()) {
        used = best;
        return exact;
    }
    return prefix;
}

int Run(int argc, char** argv) {
    std::vector<Command> commands;
    wcadmin::AddBaseCommands(commands);
    wcadmin::AddUserCommands(commands);
    wcadmin::AddMessageCommands(commands);
    wcadmin::AddCopyCommands(commands);
    wcadmin::AddReindexCommands(commands);
    wcadmin::AddFtnCommands(commands);

    // --base, --help and --version may stand anywhere.
    std::vector<std::string> args;
    std::string base;
    bool help = false, version = false;
    // The global options are taken out wherever they stand, so "user add --base X" works. "--base"
    // takes the next argument as its value whatever it looks like.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--base") {
            if (i + 1 >= argc) throw wcadmin::UsageError("--base needs a value");
            base = argv[++i];
        } else if (a.rfind("--base=", 0) == 0) {
            // 7 is the length of "--base=", so "--base=/tmp/b" gives "/tmp/b".
            base = a.substr(7);
        } else if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--version") {
            version = true;
        } else {
            args.push_back(a);
        }
    }
    // --version is checked before any command lookup, so it succeeds even alongside an unknown
    // command.
    if (version) {
        std::cout << "wcadmin " << WCADMIN_VERSION << "\n";
        return 0;
    }
    if (args.empty()) {
        if (help) {
            PrintOverview(commands);
            return 0;
        }
        throw wcadmin::UsageError("no command given (wcadmin --help lists them)");
    }
    std::size_t used = 0;
    const std::vector<const Command*> found = Matching(commands, args, used);
    if (found.empty()) throw wcadmin::UsageError("unknown command " + args[0] + " (wcadmin --help lists them)");
    const Command* command = found.front();
    // Several candidates, or a single one only partly named, is ambiguous. With --help the
    // candidates are listed with exit 0; otherwise the usage error names their last words, for
    // example "import: say which (squish, jam, pkt)".
    if (found.size() > 1 || used < command->words.size()) {
        if (help) {
            for (const Command* c : found) std::cout << "wcadmin " << Joined(c->words) << " " << c->synopsis << "\n";
            return 0;
        }
        std::string choices;
        for (const Command* c : found) choices += (choices.empty() ? "" : ", ") + c->words.back();
        throw wcadmin::UsageError(args[0] + ": say which (" + choices + ")");
    }
    if (help) {
        PrintCommandHelp(*command);
        return 0;
    }
    // The arguments after the command's words go to the command's own option parser. An option not
    // declared for the command becomes a usage error there.
    const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(used), args.end());
    const wcadmin::Args parsed(rest, command->valueOptions, command->flagOptions);
    // base may be empty, in which case Context::basePath falls back to the default. No base is
    // opened until the command asks for server().
    wcadmin::Context context(base);
    command->run(context, parsed);
    return 0;
}

}  // namespace

// UsageError is caught before std::exception because it also derives from std::runtime_error. In
// the other order it would exit 1 instead of 2.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const wcadmin::UsageError& e) {
        std::cerr << "wcadmin: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "wcadmin: " << e.what() << "\n";
        return 1;
    }
}
