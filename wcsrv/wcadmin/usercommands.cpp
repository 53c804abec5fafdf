// Users, passwords, last-read pointers and scan flags.
#include <iostream>

#include "wcsrv/admin/admintime.h"
#include "wcsrv/wcadmin/cli.h"

namespace wcadmin {
namespace {

using wcsrv::Server;
using wcsrv::TUser;

// Linear scan over the profiles by index. Compares trimmed names; false when there are none.
bool SecurityProfileExists(Server& s, const std::string& name) {
    wcsrv::TSecurityProfile p;
    for (int32_t i = 0, n = s.GetSecurityProfileCount(); i < n; ++i)
        if (s.GetSecurityProfileByIndex(i, p) && p.Name.str() == name) return true;
    return false;
}

void UserAdd(Context& ctx, const Args& a) {
    a.expectPositional(1, "user NAME");
    Server& s = ctx.server();
    TUser user;
    // The Name field's width is passed along with the argument.
    const std::string name = ctx.lineField(a.positional()[0], "user name", decltype(user.Name)::width);
    // An all-blank name would read back empty, since FixedText trims blanks.
    if (name.find_first_not_of(' ') == std::string::npos) throw UsageError("the user name must not be empty");
    // Lookup compares trimmed and upper-cased, so "bob" clashes with an existing "BOB".
    if (s.vbGetUserByName(name, user)) throw Failure("a user named " + a.positional()[0] + " exists already");
    // Clears whatever the failed lookup may have left in user.
    user = TUser{};
    user.Name.set(name);
    if (a.has("from")) user.From.set(ctx.lineField(a.value("from"), "--from", decltype(user.From)::width));
    if (a.has("real-name")) user.RealName.set(ctx.lineField(a.value("real-name"), "--real-name", decltype(user.RealName)::width));
    if (a.has("security")) {
        const std::string profile = ctx.toBaseStrict(a.value("security"), "--security");
        // Wrapping in FixedText<24> cuts and trims the name as the stored field would, so it
        // compares like p.Name.str().
        if (!SecurityProfileExists(s, wcsrv::FixedText<24>(profile).str()))
            throw Failure("no security profile named " + a.value("security"));
        user.Security[0].set(profile);
    }
    // FirstCall is the creation moment, as a file time.
    user.FirstCall = wcsrv::FileTimeNow();
    // Without --password the user gets none; AddUser accepts an empty password.
    const std::string password = a.has("password") ? PasswordArgument(a.value("password")) : std::string();
    if (!s.AddUser(user, password)) throw Failure("cannot add the user: " + ErrorText(s));
    // Prints the Id that AddUser filled in.
    std::cout << "user " << user.Id << " " << a.positional()[0] << "\n";
}

void UserList(Context& ctx, const Args& a) {
    a.expectPositional(0, "");
    Server& s = ctx.server();
    TUser u;
    // GetNextUser continues after the record it is given, so u carries the position between calls.
    for (bool ok = s.vbGetFirstUser(wcsrv::UserKeyName, u); ok; ok = s.vbGetNextUser(wcsrv::UserKeyName, u))
        std::cout << u.Id << "\t" << ctx.shown(u.Name.str()) << "\t" << ctx.shown(u.Security[0].str()) << "\n";
}

void UserShow(Context& ctx, const Args& a) {
    a.expectPositional(1, "user NAME");
    const TUser u = ctx.user(a.positional()[0]);
    // Empty fields are left out of the listing.
    auto line = [&](const char* label, const std::string& value) {
        if (!value.empty()) std::cout << label << ": " << ctx.shown(value) << "\n";
    };
    std::cout << "Id: " << u.Id << "\n";
    line("Name", u.Name.str());
    line("From", u.From.str());
    line("Real name", u.RealName.str());
    std::string security;
    // Joins the non-empty profile slots with ", ", slot 0 first.
    for (const auto& p : u.Security)
        if (!p.empty()) security += (security.empty() ? "" : ", ") + p.str();
    line("Security", security);
    line("Phone", u.Phone.str());
    line("Company", u.Company.str());
    line("City", u.City.str());
    line("Country", u.Country.str());
    line("First call", wcsrv::admin::FormatFileTime(u.FirstCall));
    line("Last call", wcsrv::admin::FormatFileTime(u.LastCall));
    // Counters are printed even when zero, unlike the text fields.
    std::cout << "Times on: " << u.TimesOn << "\nMessages: " << u.Messages << "\n";
    if (u.LockedOut) std::cout << "Locked out\n";
}

void UserPasswd(Context& ctx, const Args& a) {
    a.expectPositional(2, "NAME PASSWORD");
    const TUser u = ctx.user(a.positional()[0]);
    const std::string password = PasswordArgument(a.positional()[1]);
    // Unlike user add, setting requires a non-empty password.
    if (password.empty()) throw UsageError("the password must not be empty");
    if (!ctx.server().SetUserPassword(u.Id, password)) throw Failure("cannot set the password: " + ErrorText(ctx.server()));
}

void UserCheckPassword(Context& ctx, const Args& a) {
    a.expectPositional(2, "NAME PASSWORD");
    const TUser u = ctx.user(a.positional()[0]);
    // A mismatch is reported by throwing Failure; a match prints nothing.
    if (!ctx.server().CheckUserPassword(u.Id, PasswordArgument(a.positional()[1])))
        throw Failure("the password does not match");
}

// The user and conference arguments of the pointer and flag commands; the
// numbers are checked before the base is opened.
struct UserConf {
    // Looked up by name from the first positional argument.
    TUser user;
    int32_t conference = 0;
};

UserConf UserAndConference(Context& ctx, const Args& a) {
    UserConf uc;
    // 0..65535; parsed before the user lookup.
    uc.conference = ParseNumber(a.positional()[1], "conference", 0, 65535);
    uc.user = ctx.user(a.positional()[0]);
    ctx.conference(uc.conference);
    return uc;
}

void LastReadSet(Context& ctx, const Args& a) {
    a.expectPositional(3, "USER CONF ID");
    // Checked before UserAndConference does its lookups.
    const int32_t id = ParseNumber(a.positional()[2], "message id", 0, INT32_MAX);
    const UserConf uc = UserAndConference(ctx, a);
    if (!ctx.server().SetUserLastRead(uc.user.Id, uc.conference, id)) throw Failure("cannot set the last-read pointer: " + ErrorText(ctx.server()));
}

void LastReadGet(Context& ctx, const Args& a) {
    a.expectPositional(2, "USER CONF");
    const UserConf uc = UserAndConference(ctx, a);
    // 0 means the pointer is unset; -1 means failure.
    const int32_t id = ctx.server().GetUserLastRead(uc.user.Id, uc.conference);
    if (id < 0) throw Failure("cannot read the last-read pointer");
    std::cout << id << "\n";
}

void FlagsSet(Context& ctx, const Args& a) {
    a.expectPositional(3, "USER CONF FLAGS");
    // Only values 0..3 are accepted.
    const int32_t flags = ParseNumber(a.positional()[2], "scan flags", 0, 3);
    const UserConf uc = UserAndConference(ctx, a);
    if (!ctx.server().SetUserConfFlags(uc.user.Id, uc.conference, flags)) throw Failure("cannot set the scan flags: " + ErrorText(ctx.server()));
}

void FlagsGet(Context& ctx, const Args& a) {
    a.expectPositional(2, "USER CONF");
    const UserConf uc = UserAndConference(ctx, a);
    // Negative means the read failed.
    const int32_t flags = ctx.server().GetUserConfFlags(uc.user.Id, uc.conference);
    if (flags < 0) throw Failure("cannot read the scan flags");
    std::cout << flags << "\n";
}

}  // namespace

void AddUserCommands(std::vector<Command>& commands) {
    // Appended to the help of the three commands that take a password.
    const std::string passwordNote =
        "A PASSWORD of \"-\" is read from standard input, which keeps it out of the process list.";
    commands.push_back({{"user", "add"}, "NAME [--password P] [--from F] [--real-name R] [--security PROFILE]",
                        "Adds a user. --from is the name the user writes under; --security names an existing\n"
                        "security profile for the main level.\n" + passwordNote,
                        UserAdd, {"password", "from", "real-name", "security"}, {}});
    commands.push_back({{"user", "list"}, "", "Lists the users by name: id, name, security profile.", UserList, {}, {}});
    commands.push_back({{"user", "show"}, "NAME", "Shows a user's record (never the password).", UserShow, {}, {}});
    commands.push_back({{"user", "passwd"}, "NAME PASSWORD", "Sets a user's password.\n" + passwordNote, UserPasswd,
                        {}, {}});
    commands.push_back({{"user", "check-password"}, "NAME PASSWORD",
                        "Exits 0 when the password is the user's, 1 when it is not.\n" + passwordNote,
                        UserCheckPassword, {}, {}});
    commands.push_back({{"lastread", "set"}, "USER CONF ID", "Sets a user's last-read message id in a conference.",
                        LastReadSet, {}, {}});
    // 0 is what GetUserLastRead returns for an unset pointer.
    commands.push_back({{"lastread", "get"}, "USER CONF", "Prints a user's last-read message id (0: none).",
                        LastReadGet, {}, {}});
    commands.push_back({{"flags", "set"}, "USER CONF 0..3",
                        "Sets a user's scan flags of a conference (0: not scanned for new mail).", FlagsSet, {}, {}});
    commands.push_back({{"flags", "get"}, "USER CONF", "Prints a user's scan flags of a conference.", FlagsGet, {}, {}});
}

}  // namespace wcadmin
