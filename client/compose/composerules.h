// The plain rules of the compose windows: what a conference allows (receipt,
// attachment and privacy boxes), the tag-line list and its random choice, the
// name-list files, the forward window's conference list, and which conference
// a new message goes to. Windows apply what these return.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "client/core/mainstate.h"
#include "common/server/servertext.h"
#include "wcsrv/wcsrv.h"

namespace wren {

// What the window writes: a new message, or a reply, forward or edit of a
// message shown in the main window.
enum class ComposeKind { New, Reply, Forward, Edit };

// The window a message is written in: the new-message window or the
// reply window (replies, forwards and edits).
inline bool IsReplyWindow(ComposeKind kind) { return kind != ComposeKind::New; }

// The state a conference gives the receipt, attachment and privacy controls.
struct ConferenceRules {
    bool ReceiptEnabled = false;
    bool AttachmentShown = true;  // the "Attachment:" caption and the file-name field
    bool PrivateChecked = false;
    bool PrivateEnabled = true;
};

// The rules of the new-message window (new) or of the reply window (reply,
// forward, edit). Privacy mode 2 ticks the box: locked for a new message,
// free for a reply.
ConferenceRules RulesForConference(const wcsrv::TConfDesc& desc, ComposeKind kind);
// The rules after a conference is chosen in a forward window's list: the
// privacy box by the mode as a reply has it, the receipt box enabled for any
// non-zero receipt setting. The attachment row is not touched.
ConferenceRules RulesForForwardChoice(const wcsrv::TConfDesc& desc);

// --- Tag lines ---------------------------------------------------------------

// The tag-line list: "(None)" first, then the tag lines trimmed, sorted
// without regard to case.
QStringList TagLineItems(const QStringList& tagLines);
// The item selected at opening: "(None)" (0) with fewer than two items, else
// item Int(N * r + 1) of the N tag lines, r in [0, 1): never "(None)".
int ChooseTagLine(int itemCount, double r);
inline const QString NoTagLine = QStringLiteral("(None)");

// --- Name lists --------------------------------------------------------------

// The items of a name-list file: separated by commas or line ends, leading
// blanks skipped, an item in double quotes may hold commas and loses its
// quotes. Empty items stay in the list (their place matters).
QStringList ParseNameList(const QString& text);

// Where the items of a name list go.
struct NameListRecipients {
    QString To;          // set when the To text was empty and the first item is not
    QStringList CC;      // every other item that is not empty, as read
};
NameListRecipients SortNameList(const QStringList& items, bool toIsEmpty);

// --- Conferences ---------------------------------------------------------------

// One conference of the forward window's list: "12. General".
struct ConferenceItem {
    int Number = 0;
    QString Text;
};
// Every conference the server enumerates whose description can be read, in
// enumeration order.
std::vector<ConferenceItem> ConferenceItems(wcsrv::Server& server, const CodePages& pages);
// The conference number of an item text: the number before its first ".".
int ConferenceOfItemText(const QString& text);

// The conference number of a tree node text "12. General"; 0 when the text
// holds no ". ".
int ConferenceOfNodeText(const QString& text);

// The refusal box text for a new message in the configured deleted-mail or
// sent-mail conference; nothing when a new message may go there.
std::optional<QString> NewMessageRefusal(int conference, const SettingsValues& settings);

// The recipients a handover gives a new message: its To name trimmed, and
// its CC names trimmed, up to the first empty one (or one beginning with a
// NUL), at most 100, each cut to 75 characters.
struct HandedRecipients {
    QString To;
    QStringList CC;
};
HandedRecipients TakeHandover(const RecipientHandover& handover);

}  // namespace wren
