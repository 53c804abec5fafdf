// Posting, listing and showing messages; importing; the demo base.
#include <cctype>
#include <chrono>
#include <cstdio>
#include <iostream>

#include "wcsrv/admin/admintime.h"
#include "wcsrv/admin/demobase.h"
#include "wcsrv/admin/fileutil.h"
#include "wcsrv/admin/ftntext.h"
#include "wcsrv/admin/jamimport.h"
#include "wcsrv/admin/pktimport.h"
#include "wcsrv/admin/squishimport.h"
#include "wcsrv/wcadmin/cli.h"
#include "wcsrv/wcadmin/progress.h"

namespace wcadmin {
namespace {

using wcsrv::Server;
using wcsrv::TMsgHeader;

// An empty or "-" file name reads standard input. Either source is capped at kMaxPostTextBytes,
// and a read error or oversized text becomes Failure (exit 1).
std::string ReadText(const std::string& file) {
    std::string text, error;
    const bool ok = file.empty() || file == "-"
                        ? wcsrv::admin::ReadStandardInput(text, error, wcsrv::admin::kMaxPostTextBytes)
                        : wcsrv::admin::ReadWholeFile(file, text, error, wcsrv::admin::kMaxPostTextBytes);
    if (!ok) throw Failure(error);
    return text;
}

// A name as a message header holds it: a user's id when there is such a user.
void SetParty(Context& ctx, wcsrv::TUserInfo& party, const std::string& utf8, const char* what) {
    // Converted strictly: a character missing from the code page or a control character is a usage
    // error. A name longer than the header field is cut with a warning.
    const std::string name = ctx.lineField(utf8, what, decltype(party.Name)::width);
    // An empty name also gives npos, so both "" and "   " are refused.
    if (name.find_first_not_of(' ') == std::string::npos) throw UsageError(std::string(what) + " must not be empty");
    party.Name.set(name);
    wcsrv::TUser u;
    // Id is 0 when no user has that name, so a message may be addressed to a name that has no
    // account.
    party.Id = ctx.server().vbGetUserByName(name, u) ? u.Id : 0;
}

void Post(Context& ctx, const Args& a) {
    a.expectPositional(0, "");
    const int32_t conf = a.number("conf", 0, 65535);
    const std::string from = a.required("from"), to = a.required("to"), subject = a.required("subject");
    // 0 means no reply, because any given --reply-to must be at least 1.
    const int32_t replyTo = a.numberOr("reply-to", 1, INT32_MAX, 0);
    Server& s = ctx.server();
    // Called only for its failure on a missing conference; the description itself is not used
    // here.
    ctx.conference(conf);
    TMsgHeader h;
    h.Conference = conf;
    SetParty(ctx, h.From, from, "--from");
    SetParty(ctx, h.To, to, "--to");
    // The subject is converted leniently, unlike the names: unmapped characters become '?' with a
    // warning.
    h.Subject.set(ctx.lineField(subject, "subject", decltype(h.Subject)::width, false));
    h.Private = a.has("private") ? 1 : 0;
    h.ReceiptRequested = a.has("receipt") ? 1 : 0;
    TMsgHeader original;
    if (replyTo != 0) {
        // The replied-to message is looked up by id in the same conference. Its header is kept so
        // its reply count can be raised below.
        if (!s.vbGetMessageById(conf, replyTo, original))
            throw Failure("no message with id " + std::to_string(replyTo) + " in conference " + std::to_string(conf));
        h.Reference = replyTo;
    }
    // Line ends are normalized before conversion, so the text is stored with LF line ends.
    // Unmapped characters become '?' with a warning.
    const std::string text = ctx.toBaseLenient(wcsrv::admin::NormalizeLineEnds(ReadText(a.value("file"))), "text");

    Server::Batch batch(s);
    // The short-circuit order matters: the reply count is raised only after the message was
    // stored, and commit runs only when every earlier step succeeded. Any failure throws with the
    // server's last error.
    if (!batch.ok() || !s.vbAddMessage(h, text) || (replyTo != 0 && !s.vbIncrementReplyCount(original)) ||
        !batch.commit())
        throw Failure("cannot store the message: " + ErrorText(s));
    // Prints the id found in h after storing, plus the number the base gives that id in this
    // conference.
    std::cout << "message id " << h.Id << " number " << s.GetMsgNumberFromId(conf, h.Id) << " in conference " << conf
              << "\n";
}

void List(Context& ctx, const Args& a) {
    a.expectPositional(0, "");
    const int32_t conf = a.number("conf", 0, 65535);
    Server& s = ctx.server();
    ctx.conference(conf);
    TMsgHeader h;
    // Each search starts one past the last id found, so messages are listed in ascending id order
    // until the search finds none. Fields are separated by tabs, and shown() escapes control
    // characters, so a stored tab or escape sequence cannot break the columns.
    for (int32_t start = 0; s.vbMessageSearch(conf, start, wcsrv::MsgSearchBase, "", h); start = h.Id + 1) {
        std::cout << s.GetMsgNumberFromId(conf, h.Id) << "\t" << h.Id << "\t" << wcsrv::admin::FormatFileTime(h.MsgTime)
                  << "\t" << ctx.shown(h.From.Name.str()) << "\t" << ctx.shown(h.To.Name.str()) << "\t"
                  << ctx.shown(h.Subject.str()) << "\n";
    }
}

// An all-zero address prints nothing; any other prints as a suffix such as " (2:5020/1.7)".
std::string Address(const wcsrv::TFidoAddress& a) {
    return wcsrv::admin::IsZeroAddress(a) ? std::string() : " (" + wcsrv::admin::FormatFtnAddress(a) + ")";
}

void Show(Context& ctx, const Args& a) {
    a.expectPositional(0, "");
    const int32_t conf = a.number("conf", 0, 65535);
    const int32_t number = a.number("number", 1, INT32_MAX);
    Server& s = ctx.server();
    const wcsrv::TConfDesc desc = ctx.conference(conf);
    // An id of 0 means the conference has no message with that number.
    const int32_t id = s.GetMsgIdFromNumber(conf, number);
    TMsgHeader h;
    if (id == 0 || !s.vbGetMessageById(conf, id, h))
        throw Failure("no message number " + std::to_string(number) + " in conference " + std::to_string(conf));
    std::string text;
    if (!s.vbGetText(wcsrv::MessageTextPath(conf, id), text)) throw Failure("cannot read the message text");
    std::string flags;
    if (h.Private > 0) flags += " private";
    if (h.Received > 0) flags += " received";
    if (h.ReceiptRequested > 0) flags += " receipt-requested";
    std::cout << "Conference: " << conf << " " << ctx.shown(desc.Name.str()) << "\n"
              << "Number: " << number << "\nId: " << id << "\n"
              << "Date: " << wcsrv::admin::FormatFileTime(h.MsgTime) << "\n"
              << "From: " << ctx.shown(h.From.Name.str()) << Address(h.FromAddr) << "\n"
              << "To: " << ctx.shown(h.To.Name.str()) << Address(h.ToAddr) << "\n"
              << "Subject: " << ctx.shown(h.Subject.str()) << "\n";
    if (!flags.empty()) std::cout << "Flags:" << flags << "\n";
    if (h.Reference != 0) std::cout << "Reference: " << h.Reference << "\n";
    if (h.ReplyCount != 0) std::cout << "Replies: " << h.ReplyCount << "\n";
    if (!h.AttachedFile.empty()) std::cout << "Attachment: " << ctx.shown(h.AttachedFile.str()) << "\n";
    // multiLine keeps the text's line feeds and tabs while still escaping other control
    // characters.
    std::cout << "\n" << ctx.shown(text, true);
    // Ends the output with a line feed even when the stored text lacks one.
    if (!text.empty() && text.back() != '\n') std::cout << "\n";
}

// Skips and warnings go to stderr and the summary line to stdout. Notes may cover only some of the
// skips: with skipped = 12 and 10 notes, it prints the 10 notes and then "skipped 2 more".
void PrintReport(const wcsrv::admin::ImportSummary& summary) {
    for (const std::string& note : summary.notes) std::cerr << "wcadmin: skipped " << Visible(note) << "\n";
    if (summary.notes.size() < static_cast<std::size_t>(summary.skipped))
        std::cerr << "wcadmin: skipped " << summary.skipped - summary.notes.size() << " more\n";
    for (const std::string& warning : summary.warnings) std::cerr << "wcadmin: warning: " << Visible(warning) << "\n";
    std::cout << summary.line() << "\n";
}

// A message base of files (PATH.ext) into one conference, by importer.
using BaseImporter = bool (*)(Server&, int32_t, const std::string&, wcsrv::admin::ImportSummary&, std::string&,
                              const wcsrv::ProgressFn&);
// Shared by the Squish and JAM imports: reads --conf, strips a file extension from PATH, runs the
// importer with a progress line, then reports.
void ImportBaseFiles(Context& ctx, const Args& a, const std::vector<std::string>& extensions, BaseImporter importer) {
    a.expectPositional(1, "PATH (without " + extensions.front() + ")");
    const int32_t conf = a.number("conf", 0, 65535);
    std::string path = a.positional()[0];
    for (const std::string& ext : extensions) {
        std::string upper = ext;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // A trailing extension in lower or upper case is stripped, so "base.sqd", "BASE.SQD" and
        // "base" all name the same base. The path must be longer than the extension, so ".sqd"
        // alone is kept. For JAM, ".jhr" is tried first, then ".jdt".
        if (path.size() > ext.size() && (path.ends_with(ext) || path.ends_with(upper))) path.resize(path.size() - ext.size());
    }
    wcsrv::admin::ImportSummary summary;
    std::string error;
    ProgressLine line("importing messages");
    if (!importer(ctx.server(), conf, path, summary, error, line.callback()))
        throw Failure("import failed, nothing was imported: " + Visible(error));
    line.finish();
    // Statistics are refreshed only when something was stored.
    if (summary.imported > 0) RefreshStatistics(ctx.basePath());
    PrintReport(summary);
}

void ImportSquish(Context& ctx, const Args& a) { ImportBaseFiles(ctx, a, {".sqd"}, wcsrv::admin::ImportSquish); }
// A JAM base is read whole before anything is stored, so it has no progress to tell.
bool ImportJamBase(Server& server, int32_t conf, const std::string& path, wcsrv::admin::ImportSummary& summary,
                   std::string& error, const wcsrv::ProgressFn&) {
    // Adapts ImportJam to the BaseImporter signature by ignoring the progress callback.
    return wcsrv::admin::ImportJam(server, conf, path, summary, error);
}
void ImportJam(Context& ctx, const Args& a) { ImportBaseFiles(ctx, a, {".jhr", ".jdt"}, ImportJamBase); }

void ImportPacket(Context& ctx, const Args& a) {
    a.expectPositional(1, "FILE.pkt");
    wcsrv::admin::PacketTargets targets;
    // Both targets are optional and set only when given, leaving the PacketTargets defaults
    // otherwise.
    if (a.has("conf")) targets.conference = a.number("conf", 0, 65535);
    if (a.has("netmail")) targets.netmail = a.number("netmail", 0, 65535);
    // Same TAG=CONF parsing as the export: split at the last '=', an empty tag is refused, and a
    // repeated tag keeps its last conference.
    for (const std::string& map : a.values("area")) {
        const std::size_t eq = map.rfind('=');
        if (eq == std::string::npos || eq == 0) throw UsageError("--area must be TAG=CONF, not \"" + map + "\"");
        const std::string tag = map.substr(0, eq);
        CheckOneLine(tag, "area tag");
        targets.areas[tag] = ParseNumber(map.substr(eq + 1), "the conference of --area " + tag, 0, 65535);
    }
    wcsrv::admin::ImportSummary summary;
    std::string error;
    ProgressLine line("importing messages");
    if (!wcsrv::admin::ImportPacket(ctx.server(), targets, a.positional()[0], summary, error, line.callback()))
        throw Failure("import failed, nothing was imported: " + Visible(error));
    line.finish();
    if (summary.imported > 0) RefreshStatistics(ctx.basePath());
    PrintReport(summary);
}

void Demo(Context& ctx, const Args& a) {
    a.expectPositional(0, "");
    wcsrv::admin::DemoOptions o;
    // The seed defaults to 1, so runs without --seed produce the same base. The other sizes fall
    // back to the DemoOptions defaults.
    o.seed = static_cast<uint32_t>(a.numberOr("seed", 0, INT32_MAX, 1));
    o.conferences = a.numberOr("conferences", wcsrv::admin::DemoMinConferences, wcsrv::admin::DemoMaxConferences,
                               o.conferences);
    o.messages = a.numberOr("messages", 0, wcsrv::admin::DemoMaxMessages, o.messages);
    if (a.has("sysop")) o.sysop = a.value("sysop");
    if (a.has("date")) {
        // A date that cannot be parsed yields 0, which is reported as a usage error.
        o.today = wcsrv::admin::FileTimeFromIsoDate(a.value("date"));
        if (o.today == 0) throw UsageError("--date must be YYYY-MM-DD");
    }
    std::string error;
    // Checks the combined options before anything is written, so bad sizes leave no base behind.
    if (!wcsrv::admin::ValidDemoOptions(o, error)) throw UsageError(error);

    // The time is taken before the base is created or filled and again after the statistics
    // refresh, so the reported seconds cover both.
    const auto started = std::chrono::steady_clock::now();
    const std::string path = ctx.basePath();
    wcsrv::admin::DemoSummary summary;
    ProgressLine line("writing messages");
    o.progress = line.callback();
    bool ok;
    if (wcsrv::Server::BaseExists(path)) {
        // An empty base made with init may be filled too.
        ok = wcsrv::admin::FillDemoBase(ctx.server(), o, summary, error);
    } else {
        // The default folders are made only for a new base; an existing base is filled in place.
        ctx.makeDefaultBaseFolders();
        ok = wcsrv::admin::CreateDemoBase(path, o, summary, error);
    }
    // The progress line is finished before any failure is thrown, so the error starts on its own
    // line.
    line.finish();
    if (!ok) throw Failure("demo failed: " + error);
    RefreshStatistics(path);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char took[32];
    // Prints the elapsed time with two decimals, for example 3.14159 gives "3.14".
    std::snprintf(took, sizeof took, "%.2f", seconds);
    std::cout << "demo base " << wcsrv::DisplayBaseName(path) << ": " << summary.conferences << " conferences in " << summary.groups
              << " groups, " << summary.users << " users, " << summary.messages << " messages (" << summary.replies
              << " replies, " << summary.attachments << " attachments, " << summary.receipts
              << " receipt requests) in " << took << " s\n";
}

}  // namespace

// The help texts embed the current size limits through SizeText, so they stay in step with the
// readers' limits.
void AddMessageCommands(std::vector<Command>& commands) {
    commands.push_back({{"post"},
                        "--conf N --from NAME --to NAME --subject S [--private] [--receipt] [--reply-to ID] "
                        "[--file TEXTFILE|-]",
                        "Posts a message. The text (UTF-8, from --file or standard input, up to " +
                            wcsrv::admin::SizeText(wcsrv::admin::kMaxPostTextBytes) +
                            ") is stored in the base's\ncode page with LF line ends. Names and the subject may not "
                            "hold control characters;\nlonger than their fields (72) they are cut with a warning. "
                            "Prints the new message's id and number.",
                        Post, {"conf", "from", "to", "subject", "reply-to", "file"}, {"private", "receipt"}});
    commands.push_back({{"list"}, "--conf N",
                        "Lists a conference: number, id, date, from, to, subject. Control characters stored in\n"
                        "names and subjects are shown as escapes (\\x1B).",
                        List,
                        {"conf"}, {}});
    commands.push_back({{"show"}, "--conf N --number K", "Shows a message's header fields and its text.", Show,
                        {"conf", "number"}, {}});
    const std::string limit = wcsrv::admin::SizeText(wcsrv::admin::kMaxImportFileBytes);
    commands.push_back({{"import", "squish"}, "--conf N PATH",
                        "Imports a Squish message base (PATH.sqd, and PATH.sqi when present) into a conference.\n"
                        "All or nothing. Each frame is imported once: the index is checked against the frame\n"
                        "chain and the header's message count, and what disagrees is reported. With the index,\n"
                        "damaged frames are skipped and reported; without it a damaged frame fails the import.\n"
                        "Regular files of up to " + limit + " only. Importing the same base twice stores its\n"
                        "messages twice.",
                        ImportSquish, {"conf"}, {}});
    commands.push_back({{"import", "jam"}, "--conf N PATH",
                        "Imports a JAM message base (PATH.jhr and PATH.jdt, and PATH.jdx when present) into a\n"
                        "conference. All or nothing. The headers are read one after the other; the index is\n"
                        "checked against them and what disagrees is reported. Deleted messages are left out,\n"
                        "damaged headers skipped and reported; the last-read file is not read. Regular files\n"
                        "of up to " + limit + " only. Importing the same base twice stores its messages twice.",
                        ImportJam, {"conf"}, {}});
    commands.push_back({{"import", "pkt"}, "[--conf N] [--area TAG=CONF]... [--netmail N] FILE.pkt",
                        "Imports the messages of a FidoNet type 2 or 2+ packet. Echomail goes to the conference\n"
                        "its AREA tag maps to with --area, else to the conference with that echo tag; netmail\n"
                        "goes to --netmail. --conf takes a packet of one area, or of netmail only, whole.\n"
                        "Messages with nowhere to go are skipped and reported. All or nothing for what is\n"
                        "stored. Regular files of up to " + limit + " only. Importing the same packet twice\n"
                        "stores its messages twice.",
                        ImportPacket, {"conf", "area", "netmail"}, {}});
    commands.push_back({{"demo"}, "[--seed N] [--conferences N] [--messages N] [--sysop NAME] [--date YYYY-MM-DD]",
                        "Builds a demo base at --base: a new file, or an empty base made with init. The same seed\n"
                        "and sizes give the same base; --date fixes \"today\" for the message dates.",
                        Demo, {"seed", "conferences", "messages", "sysop", "date"}, {}});
}

}  // namespace wcadmin
