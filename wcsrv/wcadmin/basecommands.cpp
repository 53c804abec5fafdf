// Creating a base; conference groups, conferences and profiles.
#include <iostream>

#include "wcsrv/admin/fileutil.h"
#include "wcsrv/codepage.h"
#include "wcsrv/wcadmin/cli.h"

namespace wcadmin {
namespace {

using wcsrv::FixedText;
using wcsrv::Server;
using wcsrv::TConfDesc;

constexpr int32_t kMaxConference = 65535;

// Checks and converts every argument before touching the disk. Both names must be single lines and
// must fit the chosen code page with no unmapped character, and the sysop name must hold a
// non-blank byte. Only then does it refuse an existing base, create the default folders and call
// CreateBase.
void Init(Context& ctx, const Args& a) {
    a.expectPositional(0, "");
    const std::string sysop = a.required("sysop"), bbs = a.required("bbs");
    CheckOneLine(sysop, "--sysop");
    CheckOneLine(bbs, "--bbs");
    // The wide range 0..99999 only makes ParseNumber accept any plain number; the
    // supported-code-page test below narrows it. For example, --codepage 1251 passes here and
    // fails on the next line.
    const int32_t codePage = a.numberOr("codepage", 0, 99999, 437);
    if (!wcsrv::IsSupportedOemCodePage(codePage)) throw UsageError("--codepage must be 437 or 866");
    std::size_t unmapped = 0;
    const std::string sysopBytes = wcsrv::Utf8ToCodePage(sysop, codePage, &unmapped);
    const std::string bbsBytes = wcsrv::Utf8ToCodePage(bbs, codePage, &unmapped);
    if (unmapped > 0) throw UsageError("the names have characters code page " + std::to_string(codePage) + " cannot hold");
    // find_first_not_of(' ') gives npos for an empty name and for one of only blanks, such as "
    // ". Only the sysop name is held to this; the BBS name may be blank.
    if (sysopBytes.find_first_not_of(' ') == std::string::npos) throw UsageError("--sysop must not be empty");
    // CutToField prints a warning on stderr when a converted name is longer than the width of its
    // TMakewild field.
    CutToField(sysopBytes, decltype(wcsrv::TMakewild::SysopName)::width, "sysop name");
    CutToField(bbsBytes, decltype(wcsrv::TMakewild::BBSName)::width, "BBS name");

    const std::string path = ctx.basePath();
    // This is tested before makeDefaultBaseFolders, so a refused init creates no folders.
    if (wcsrv::admin::FileExists(path)) throw Failure(wcsrv::DisplayBaseName(path) + " exists already");
    ctx.makeDefaultBaseFolders();
    // With the sysop's user record (the client acts as the sysop), in one go:
    // the base appears at path only when it is complete.
    std::string error;
    // The store's error text is appended only when it is non-empty.
    if (!Server::CreateBase(path, sysopBytes, bbsBytes, codePage, &error, true))
        throw Failure("cannot create " + wcsrv::DisplayBaseName(path) + (error.empty() ? "" : ": " + error));
    std::cout << "created " << wcsrv::DisplayBaseName(path) << " (code page " << codePage << ")\n";
}

// A group by number or by name.
int32_t GroupArgument(Context& ctx, const std::string& text) {
    // The count is read once. It bounds both the numeric form and the name search below.
    Server& s = ctx.server();
    const int32_t count = s.GetConferenceGroupCount();
    // Text made only of digits is taken as a group number and anything else as a name, so a group
    // named "12" can be reached only by its number. ParseNumber allows up to 2^30, and the real
    // bound is the group count checked next.
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
        const int32_t g = ParseNumber(text, "--group", 0, 1 << 30);
        if (g >= count) throw Failure("conference group " + text + " does not exist");
        return g;
    }
    // The conversion is lenient: characters missing from the code page become '?' with a warning,
    // so such a name can still match a stored name.
    const std::string name = ctx.toBaseLenient(text, "group name");
    FixedText<32> n;
    // Both sides go through FixedText<32>, so the argument is compared in the same form as the
    // stored name. The lowest-numbered match wins, and groups whose read fails are passed over.
    for (int32_t g = 0; g < count; ++g)
        if (s.vbGetConferenceGroup(g, n) && n.str() == FixedText<32>(name).str()) return g;
    throw Failure("no conference group named " + text);
}

// The name is cut to the FixedText<32> width. A negative group number from the server means
// failure. The name printed is the argument as typed, not the converted bytes.
void GroupAdd(Context& ctx, const Args& a) {
    a.expectPositional(1, "group NAME");
    const std::string name = ctx.lineField(a.positional()[0], "group name", FixedText<32>::width);
    const int32_t g = ctx.server().AddConferenceGroup(name);
    if (g < 0) throw Failure("cannot add the group: " + ErrorText(ctx.server()));
    std::cout << "group " << g << " " << a.positional()[0] << "\n";
}

void GroupList(Context& ctx, const Args& a) {
    a.expectPositional(0, "");
    Server& s = ctx.server();
    FixedText<32> name;
    // Groups whose name cannot be read are skipped without a message.
    for (int32_t g = 0, n = s.GetConferenceGroupCount(); g < n; ++g)
        if (s.vbGetConferenceGroup(g, name)) std::cout << g << "\t" << ctx.shown(name.str()) << "\n";
}

// conf add and conf set share this value-option list, so the parser accepts --name for conf add
// too; ConfAdd then rejects it itself.
const std::vector<std::string> kConfOptions{"name", "mode", "receipts", "attachments", "namecheck", "group", "echotag"};

// The numeric settings given; checked before the base is opened.
void ApplyConfNumbers(const Args& a, TConfDesc& d) {
    if (a.has("mode")) d.Mode = a.number("mode", 0, 7);
    if (a.has("receipts")) d.ReturnReceipt = a.number("receipts", -1, 1 << 30);
    if (a.has("attachments")) d.Attachments = a.number("attachments", -1, 1 << 30);
    if (a.has("namecheck")) d.NameCheck = a.number("namecheck", 0, 1 << 30);
}

// The text settings given; returns the groups to join.
std::vector<int32_t> ApplyConfTexts(Context& ctx, const Args& a, TConfDesc& d) {
    // Resolving groups and converting the echo tag both need the open base, since GroupArgument
    // and lineField use the context's server and code page. This step therefore comes after
    // ApplyConfNumbers.
    if (a.has("echotag")) d.EchoTag.set(ctx.lineField(a.value("echotag"), "echo tag", decltype(d.EchoTag)::width));
    std::vector<int32_t> groups;
    for (const std::string& g : a.values("group")) groups.push_back(GroupArgument(ctx, g));
    return groups;
}

void JoinGroups(Context& ctx, int32_t conference, const std::vector<int32_t>& groups) {
    // Group 0 is skipped; the group list help says it holds every conference. The first failing
    // join throws, so later groups are not tried and the batch is never committed.
    for (int32_t g : groups)
        if (g != 0 && !ctx.server().AddConferenceToGroup(g, conference))
            throw Failure("cannot add conference " + std::to_string(conference) + " to group " + std::to_string(g) +
                          ": " + ErrorText(ctx.server()));
}

void ConfAdd(Context& ctx, const Args& a) {
    a.expectPositional(2, "NUMBER NAME");
    // The name is taken only from the second positional argument.
    if (a.has("name")) throw UsageError("give the name as the second argument");
    TConfDesc d;
    // The number and the numeric options are checked before ctx.server() first opens the base. A
    // bad --mode therefore fails as a usage error without any base access.
    d.Number = ParseNumber(a.positional()[0], "conference number", 0, kMaxConference);
    ApplyConfNumbers(a, d);
    d.Name.set(ctx.lineField(a.positional()[1], "conference name", decltype(d.Name)::width));
    Server& s = ctx.server();
    const std::vector<int32_t> groups = ApplyConfTexts(ctx, a, d);
    TConfDesc existing;
    // A readable descriptor for the number means the conference already exists.
    if (s.vbGetConfDesc(d.Number, existing)) throw Failure("conference " + std::to_string(d.Number) + " exists already");
    // Adding the conference and joining its groups go into one batch. It is committed only after
    // both succeed, and any failure before that throws past the commit.
    Server::Batch batch(s);
    if (!batch.ok() || !s.AddConference(d))
        throw Failure("cannot add conference " + std::to_string(d.Number) + ": " + ErrorText(s));
    JoinGroups(ctx, d.Number, groups);
    if (!batch.commit()) throw Failure("cannot store conference " + std::to_string(d.Number) + ": " + ErrorText(s));
    std::cout << "conference " << d.Number << " " << a.positional()[1] << "\n";
}

void ConfSet(Context& ctx, const Args& a) {
    a.expectPositional(1, "NUMBER");
    const int32_t number = ParseNumber(a.positional()[0], "conference number", 0, kMaxConference);
    // The numbers are first applied to a throwaway descriptor so that out-of-range values fail as
    // usage errors before ctx.conference opens the base. For example, --mode 9 fails here.
    TConfDesc check;
    ApplyConfNumbers(a, check);
    // The stored settings are loaded so that options not given keep their current values. --group
    // only adds memberships and never removes one.
    TConfDesc d = ctx.conference(number);
    ApplyConfNumbers(a, d);
    if (a.has("name")) d.Name.set(ctx.lineField(a.value("name"), "conference name", decltype(d.Name)::width));
    Server& s = ctx.server();
    const std::vector<int32_t> groups = ApplyConfTexts(ctx, a, d);
    Server::Batch batch(s);
    if (!batch.ok() || !s.UpdateConference(d))
        throw Failure("cannot change conference " + std::to_string(number) + ": " + ErrorText(s));
    JoinGroups(ctx, number, groups);
    if (!batch.commit()) throw Failure("cannot store conference " + std::to_string(number) + ": " + ErrorText(s));
}

void ConfList(Context& ctx, const Args& a) {
    a.expectPositional(0, "");
    Server& s = ctx.server();
    // Without --group, group 0 is used, which lists every conference.
    const int32_t group = a.has("group") ? GroupArgument(ctx, a.value("group")) : 0;
    // Each call passes the previous conference number to get the next; a negative number ends the
    // loop. Conferences whose descriptor cannot be read are skipped.
    for (int32_t c = s.GetFirstConference(group, 0); c >= 0; c = s.GetNextConference(group, 0, c)) {
        TConfDesc d;
        if (!s.vbGetConfDesc(c, d)) continue;
        std::cout << d.Number << "\t" << ctx.shown(d.Name.str()) << "\tmode " << d.Mode << "\treceipts "
                  << d.ReturnReceipt << "\tattachments " << d.Attachments << "\tnamecheck " << d.NameCheck;
        if (!d.EchoTag.empty()) std::cout << "\techo " << ctx.shown(d.EchoTag.str());
        std::cout << "\n";
    }
}

// security selects which of the two profile lists receives the name. Both kinds are cut to the
// FixedText<24> width.
void ProfileAdd(Context& ctx, const Args& a, bool security) {
    a.expectPositional(1, "profile NAME");
    const std::string name = ctx.lineField(a.positional()[0], "profile name", FixedText<24>::width);
    Server& s = ctx.server();
    if (!(security ? s.AddSecurityProfile(name) : s.AddAccessProfile(name)))
        throw Failure("cannot add the profile: " + ErrorText(s));
}

// Security profiles are listed first, then access profiles. Each line is tagged with its kind, and
// unreadable entries are skipped.
void ProfileList(Context& ctx, const Args& a) {
    a.expectPositional(0, "");
    Server& s = ctx.server();
    wcsrv::TSecurityProfile p;
    for (int32_t i = 0, n = s.GetSecurityProfileCount(); i < n; ++i)
        if (s.GetSecurityProfileByIndex(i, p)) std::cout << "security\t" << ctx.shown(p.Name.str()) << "\n";
    FixedText<24> name;
    for (int32_t i = 0, n = s.GetAccessProfileCount(); i < n; ++i)
        if (s.vbGetAccessProfileName(i, name)) std::cout << "access\t" << ctx.shown(name.str()) << "\n";
}

}  // namespace

void AddBaseCommands(std::vector<Command>& commands) {
    commands.push_back({{"init"}, "--sysop NAME --bbs NAME [--codepage 437|866]",
                        "Creates a new message base at the --base path (which must not exist) with the sysop's\n"
                        "user record. The code page of its texts is fixed here (default 437).",
                        Init, {"sysop", "bbs", "codepage"}, {}});
    commands.push_back({{"group", "add"}, "NAME", "Adds a conference group and prints its number.", GroupAdd, {}, {}});
    commands.push_back({{"group", "list"}, "", "Lists the conference groups (0 holds every conference).", GroupList,
                        {}, {}});
    commands.push_back(
        {{"conf", "add"},
         "NUMBER NAME [--mode N] [--receipts N] [--attachments N] [--namecheck N] [--group G]... [--echotag TAG]",
         "Adds a conference. --mode is the privacy mode 0..7 (3 FidoNet netmail, 4 Internet mail);\n"
         "--receipts above 0 allows return receipts; --attachments below 1 forbids attachments;\n"
         "--group (a number or a name, repeatable) puts it into conference groups.",
         ConfAdd, kConfOptions, {}});
    commands.push_back({{"conf", "set"},
                        "NUMBER [--name NAME] [--mode N] [--receipts N] [--attachments N] [--namecheck N] "
                        "[--group G]... [--echotag TAG]",
                        "Changes a conference's settings; --group adds it to more groups.", ConfSet, kConfOptions,
                        {}});
    commands.push_back({{"conf", "list"}, "[--group G]", "Lists the conferences, of one group with --group.", ConfList,
                        {"group"}, {}});
    // The lambdas bind ProfileAdd's extra flag so both profile kinds fit the common handler
    // signature.
    commands.push_back({{"profile", "add-security"}, "NAME", "Adds a security profile.",
                        [](Context& c, const Args& a) { ProfileAdd(c, a, true); }, {}, {}});
    commands.push_back({{"profile", "add-access"}, "NAME", "Adds an access profile.",
                        [](Context& c, const Args& a) { ProfileAdd(c, a, false); }, {}, {}});
    commands.push_back({{"profile", "list"}, "", "Lists the security and access profiles.", ProfileList, {}, {}});
}

}  // namespace wcadmin
