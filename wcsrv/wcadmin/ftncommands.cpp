// Sending to a FidoNet network: export pkt.
#include <iostream>
#include <map>
#include <sstream>

#include "wcsrv/admin/fileutil.h"
#include "wcsrv/admin/ftnexport.h"
#include "wcsrv/admin/ftntext.h"
#include "wcsrv/wcadmin/cli.h"

namespace wcadmin {
namespace {

// Turns a text FidoNet address into a TFidoAddress. A text the parser rejects, or one that parses
// with zone 0 or net 0, is a usage error naming the option or setting.
wcsrv::TFidoAddress Address(const std::string& text, const std::string& what) {
    wcsrv::TFidoAddress a;
    if (!wcsrv::admin::ParseFtnAddress(text, a) || a.Zone == 0 || a.Net == 0)
        throw UsageError(what + " must be an address such as 2:5020/1 or 2:5020/1.7, not \"" + text + "\"");
    return a;
}

// The export's settings: a configuration file of "KEY VALUE" lines (blank
// lines and lines starting with '#' or ';' are skipped), then the options,
// which win.
struct ExportSettings {
    // The key names the setting. A key given twice keeps its last value: a later config line
    // overwrites an earlier one, and an option overwrites both.
    std::map<std::string, std::string> single;  // address, uplink, password, out, outbound, origin
    // Config "area" lines are rewritten into the same TAG=CONF form as --area, so ExportPkt parses
    // both with one loop.
    std::vector<std::string> areas;             // "TAG=CONF"
    std::vector<std::string> netmail;
};

void ReadConfig(const std::string& path, ExportSettings& s) {
    std::string bytes, error;
    // The whole file is read at once, up to 1u << 20 = 1048576 bytes. A read error or an oversized
    // file becomes Failure (exit 1), not a usage error.
    if (!wcsrv::admin::ReadWholeFile(path, bytes, error, 1u << 20)) throw Failure(error);
    std::istringstream in(bytes);
    std::string line;
    // n counts every physical line, including blank and comment lines, so the line numbers in
    // error messages match the file as an editor shows it.
    for (int n = 1; std::getline(in, line); ++n) {
        // Drops the carriage return of CRLF files before trimming, so "out /x\r" does not yield
        // the folder "/x\r".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string_view trimmed = wcsrv::admin::TrimBlanks(line);
        if (trimmed.empty() || trimmed.front() == '#' || trimmed.front() == ';') continue;
        // The key ends at the first blank or tab, and the value is the trimmed rest. For "area
        // RU.LINUX 20" the key is "area" and the value is "RU.LINUX 20".
        const std::size_t blank = trimmed.find_first_of(" \t");
        const std::string key(trimmed.substr(0, blank));
        const std::string value(blank == std::string_view::npos ? "" : wcsrv::admin::TrimBlanks(trimmed.substr(blank)));
        const std::string where = path + " line " + std::to_string(n);
        if (value.empty()) throw UsageError(where + ": " + key + " needs a value");
        if (key == "area") {
            // Splits at the last blank, so the conference number is the final word and the tag is
            // everything before it. "RU.LINUX 20" becomes "RU.LINUX=20".
            const std::size_t sep = value.find_last_of(" \t");
            if (sep == std::string::npos) throw UsageError(where + ": area needs a tag and a conference number");
            s.areas.push_back(std::string(wcsrv::admin::TrimBlanks(value.substr(0, sep))) + "=" + value.substr(sep + 1));
        } else if (key == "netmail") {
            s.netmail.push_back(value);
        } else if (key == "address" || key == "uplink" || key == "password" || key == "out" || key == "outbound" ||
                   key == "origin") {
            s.single[key] = value;
        } else {
            // Any key other than the eight above is refused, so a misspelled setting is reported
            // instead of silently ignored.
            throw UsageError(where + ": unknown setting " + key);
        }
    }
}

void ExportPkt(Context& ctx, const Args& a) {
    a.expectPositional(0, "");
    ExportSettings s;
    // The config is read first, and the options are applied after it. Single settings given as
    // options therefore replace config values, while areas and netmail conferences from both
    // sources are appended together.
    if (a.has("config")) ReadConfig(a.value("config"), s);
    for (const char* key : {"address", "uplink", "password", "out", "outbound", "origin"})
        if (a.has(key)) s.single[key] = key == std::string("password") ? PasswordArgument(a.value(key)) : a.value(key);
    for (const std::string& v : a.values("area")) s.areas.push_back(v);
    for (const std::string& v : a.values("netmail")) s.netmail.push_back(v);

    // Looks up a single setting that must be present, from either the config file or the options.
    // A missing one is a usage error naming both ways to give it.
    auto required = [&](const std::string& key) {
        auto it = s.single.find(key);
        if (it == s.single.end()) throw UsageError("--" + key + " is required (or a line \"" + key + " ...\" in --config)");
        return it->second;
    };
    wcsrv::admin::ExportOptions o;
    o.address = Address(required("address"), "--address");
    o.uplink = Address(required("uplink"), "--uplink");
    // The two counts are equal only when both or neither are set, so exactly one of --out and
    // --outbound must be given.
    if (s.single.count("out") == s.single.count("outbound"))
        throw UsageError("say where the packets go: --out FOLDER or --outbound FOLDER (one of them)");
    o.outbound = s.single.count("outbound") > 0;
    o.folder = o.outbound ? s.single["outbound"] : s.single["out"];
    if (s.single.count("password")) {
        o.password = s.single["password"];
        CheckOneLine(o.password, "the packet password");
        // size() counts bytes, so a password of non-ASCII UTF-8 characters reaches the 8-byte
        // limit with fewer than 8 characters.
        if (o.password.size() > 8) throw UsageError("a packet password has at most 8 characters");
    }
    for (const std::string& map : s.areas) {
        // Splits at the last '=' so the number is whatever follows it. eq == 0 refuses an empty
        // tag: "=20" is rejected, and "RU.LINUX=20" maps RU.LINUX to conference 20. A tag given
        // twice keeps its last conference.
        const std::size_t eq = map.rfind('=');
        if (eq == std::string::npos || eq == 0) throw UsageError("--area must be TAG=CONF, not \"" + map + "\"");
        const std::string tag = map.substr(0, eq);
        CheckOneLine(tag, "area tag");
        o.areas[tag] = ParseNumber(map.substr(eq + 1), "the conference of --area " + tag, 0, 65535);
    }
    for (const std::string& n : s.netmail) o.netmail.push_back(ParseNumber(n, "--netmail", 0, 65535));
    // Converted leniently: characters missing from the base's code page become '?' with a warning,
    // and text longer than 79 bytes is cut with a warning.
    if (s.single.count("origin")) o.origin = ctx.lineField(s.single["origin"], "the origin", 79, false);

    wcsrv::admin::ExportSummary summary;
    std::string error;
    const bool ok = wcsrv::admin::ExportPackets(ctx.server(), o, summary, error);
    // Warnings and the list of written packets are printed even when the export failed, so packets
    // written before the stop are still reported. Warnings are escaped because they may quote
    // stored text.
    for (const std::string& w : summary.warnings) std::cerr << "wcadmin: warning: " << Visible(w) << "\n";
    for (const std::string& f : summary.files) std::cout << f << "\n";
    if (!ok) {
        std::string done;
        // The partial summary is added only when at least one message went out before the failure.
        if (summary.exported > 0) done = " (" + summary.line() + " before it stopped)";
        throw Failure("export stopped: " + Visible(error) + done);
    }
    std::cout << summary.line() << "\n";
}

}  // namespace

void AddFtnCommands(std::vector<Command>& commands) {
    commands.push_back(
        {{"export", "pkt"},
         "--address ADDR --uplink ADDR (--out FOLDER | --outbound FOLDER) [--password PW|-] [--origin TEXT] "
         "[--area TAG=CONF]... [--netmail N]... [--config FILE]",
         "Sends the messages written on this system since the last export, as FidoNet type 2+\n"
         "packets from --address (ours) to --uplink: echomail of every conference with an echo tag\n"
         "(and of --area TAG=CONF), netmail of the FidoNet netmail conferences (and of --netmail N).\n"
         "--out puts the packets into a folder (a tosser's inbound); --outbound is the mailer's\n"
         "outbound of the uplink's zone, where each packet is listed in the uplink's flow file.\n"
         "Each message goes out once, with a MSGID; imported messages and the messages that were\n"
         "in the base before are never sent. An export that was interrupted is finished (or its\n"
         "unmarked packet discarded) by the next one. --config FILE reads lines such as\n"
         "\"address 2:5020/1.7\", \"uplink 2:5020/1\", \"password SECRET\", \"outbound /var/spool/ftn/outb\",\n"
         "\"area RU.LINUX 20\", \"netmail 3\", \"origin My BBS\"; options win over it. Prints each\n"
         "packet written, then a summary.",
         ExportPkt,
         {"address", "uplink", "out", "outbound", "password", "origin", "area", "netmail", "config"},
         {}});
}

}  // namespace wcadmin
