/*
 * Runs one new-mail scan. It takes the rules of the scan kind and looks up the user, then walks
 * the conferences in server order. Each conference whose scan flags are 1 to 3 is searched, and
 * every hit adds a row. Progress is reported per conference and checked for a cancel before each
 * search. The shared RowTexts is sealed once the walk ends, and errors or an empty result each
 * show a box.
 */
#include "client/browser/newmailscan.h"

#include "common/ui/prompts.h"

namespace wren {
namespace {

struct ScanRules {
    bool fromPointer;     // start after the last-read id and list unread mail only
    bool mailToMe;        // search for mail to MyName (else all mail)
    bool skipFirst;       // start after conference 0
    bool stopOnCancelledSearch;  // a search ending while cancelled ends the scan
    const char* emptyText;
    const char* emptyTitle;
    const char* panelCaption;
};

ScanRules RulesOf(ScanKind kind)
{
    switch (kind) {
    case ScanKind::MailToMe:
        return {true, true, false, true, "Sorry, no new mail right now!", "Empty Inbox", ""};
    case ScanKind::AllConferences:
        // All mail to MyName from the first id. Only the cancel check before a conference's search
        // stops this scan.
        return {false, true, false, false, "Sorry, there is no mail in your Inbox", "Empty Inbox", ""};
    case ScanKind::SelectedConferences:
        break;
    }
    return {true, false, true, true, "Sorry, no new mail right now! (All Conferences)", "No New Mail",
            "Checking Conferences"};
}

}  // namespace

bool RunNewMailScan(ScanKind kind, wcsrv::Server& server, MainState& state, ScanProgress& progress,
                    std::vector<MessageRow>& rows)
{
    const ScanRules rules = RulesOf(kind);
    const CodePages pages = ServerCodePages(server);

    progress.start(server.GetConferenceCount(), QString::fromLatin1(rules.panelCaption));
    state.Preview.clear();
    rows.clear();

    // c starts at the conference after 0 when skipFirst is set, else at the first one; a negative
    // number ends the walk.
    int32_t c = rules.skipFirst ? server.GetNextConference(0, 0, 0) : server.GetFirstConference(0, 0);
    int counter = 0;
    wcsrv::TUser user;
    if (!LookUpUser(server, state.MyName, pages, user)) {
        InfoBox(QStringLiteral("Error getting user information"), QStringLiteral("User Error"));
        progress.finish();
        return false;
    }

    // Upper-cased and turned into OEM text only when the scan looks for mail to MyName; otherwise
    // the search gets an empty name.
    const QByteArray name = rules.mailToMe ? AnsiToOemText(ServerUpperName(state.MyName), pages) : QByteArray();
    const std::string_view searchName(name.constData(), std::size_t(name.size()));
    const uint32_t flags = wcsrv::MsgSearchBase + wcsrv::MsgSearchTo;
    bool found = false;
    const RowTextsPtr texts(new RowTexts(pages));

    for (; c >= 0; c = server.GetNextConference(0, 0, c)) {
        // counter counts every conference visited, including those skipped for their description
        // or flags, and becomes state.ConfCount.
        ++counter;
        wcsrv::TConfDesc desc;
        if (!server.vbGetConfDesc(c, desc))
            continue;
        progress.conference(c, FieldText(desc.Name, pages));
        if (progress.cancelled())
            break;
        const int32_t scanFlags = server.GetUserConfFlags(user.Id, c);
        if (scanFlags < 1 || scanFlags > 3)
            continue;

        int32_t startId = 0;
        if (rules.fromPointer) {
            const int32_t lastRead = server.GetUserLastRead(user.Id, c);
            if (lastRead < 0) {
                InfoBox(QStringLiteral("Error getting Last read pointer"), QStringLiteral("MSG Error"));
                progress.finish();
                // Returns whether anything was found so far; the rows already listed stay in rows,
                // and ConfCount is left as it was.
                return found;
            }
            // Example: a pointer of 41 starts the search at id 42.
            startId = lastRead + 1;
        }

        wcsrv::TMsgHeader header;
        while (server.vbMessageSearch(c, startId, flags, searchName, header)) {
            // The next search starts after each hit, so every message comes once; with
            // fromPointer, a message already received is skipped but still moves the start on.
            startId = header.Id + 1;
            if (rules.fromPointer && header.Received != 0)
                continue;
            MessageRow& row = rows.emplace_back();
            FillRow(row, header, server.GetMsgNumberFromId(c, header.Id), texts);
            row.picture = ScanPicture(row.hasAttachment, row.received);
            found = true;
        }
        if (rules.stopOnCancelledSearch && progress.cancelled())
            break;
    }

    texts->seal();
    state.ConfCount = counter;
    if (!found)
        InfoBox(QString::fromLatin1(rules.emptyText), QString::fromLatin1(rules.emptyTitle));
    progress.finish();
    return found;
}

}  // namespace wren
