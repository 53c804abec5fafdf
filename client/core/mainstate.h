// The main window's shared state: the user name the client acts as, the place
// the list shows, the message shown in the preview and the settings-backed
// values. One instance, owned by the main window and handed by reference to
// the windows and routines that read or write it.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include "wcsrv/wcsrv.h"

namespace wren {

// Values loaded from the settings and edited in the preferences.
struct SettingsValues {
    bool SnoopMode = false;
    bool HideHeaders = false;
    bool SaveSettingsOnExit = false;
    bool PackOnExit = false;
    bool CloseOriginal = false;
    bool PlainBackground = false;
    bool ShowNewCounts = true;  // the tree shows new-message counts
    QString LocalCodePage;      // the local files' code page as stored ("" = from the base)
    int KillConfNumber = 0;
    QString KillConfName;
    int SentConfNumber = 0;
    QString SentConfName;
    QString LastGroupKey = QStringLiteral("(All)");
    QString SignatureText;
    bool QuoteWildcatStyle = false;
    bool QuoteWrenStyle = false;
    bool QuoteExchangeStyle = false;
    bool NoQuote = false;
    bool QuotingOn = true;
    QString DownloadDir;
    QString UploadDir;
    int DictionaryIndex = 0;

    // Message text (preview and compose).
    QString MsgFontName;
    int MsgFontSize = 9;
    int MsgFontBold = 0;
    int MsgFontItalic = 0;
    QColor MsgTextColor = Qt::green;
    QColor MsgEnterColor = Qt::white;
    QColor MsgBackColor = Qt::black;

    // Message list.
    QString ListFontName;
    int ListFontSize = 9;
    int ListFontBold = 0;
    int ListFontItalic = 0;
    QColor ListTextColor = Qt::black;
    QColor ListBackColor = Qt::white;

    // Conference tree.
    QString TreeFontName;
    int TreeFontSize = 9;
    int TreeFontBold = 0;
    int TreeFontItalic = 0;
    QColor TreeTextColor = Qt::black;
    QColor TreeBackColor = Qt::white;
};

// The preview fields of the message shown.
struct PreviewFields {
    QString PreviewTo;
    QString PreviewFrom;
    QString PreviewSubject;
    QString PreviewConfNumber;
    QString PreviewMsgNumber;
    QString PreviewTempFile;
    QString PreviewAttachment;
    QString PreviewFlags;

    void clear() { *this = PreviewFields{}; }
};

// The search criteria, kept program-wide: they outlive the search window and
// are put back into it whenever it is shown again after DidClose was set.
struct SearchCriteria {
    bool SearchOnWinsTab = false;  // show "WINS Users" (else "PAB Users")
    QString SearchPabGroup;        // the address book group of "PAB Users"
    QString SearchPabTo;
    QString SearchPabFrom;
    QString SearchWinsTo;
    QString SearchWinsFrom;
    QString SearchSubject;  // the "WINS Users" subject; the "PAB Users" one is not kept
    // The window reloads its controls from these criteria at its next
    // activation (set when it was left through a button, and by the hand-offs).
    bool DidClose = true;
    // --- Text search of message bodies ---
    QString SearchText;  // "Text contains:", common to both tabs
};

// Recipients the address book's "Send Mail" hands to the next new-message
// window, which takes them and empties this: one To name and up to 100 CC
// names of up to 75 characters each.
struct RecipientHandover {
    QString To;
    QStringList CC;

    bool isEmpty() const { return To.isEmpty() && CC.isEmpty(); }
    void clear() { *this = RecipientHandover{}; }
};

struct MainState {
    QString MyName;
    QString CurrentConf;  // key of the tree node the list shows; "" forces the next node click to load
    int ConfGroup = 0;
    bool ConfiguredOnlyMode = false;
    bool PersonalOnlyMode = false;
    int ConfCount = 0;
    QString CurrentItemText;  // list item last shown; "" forces the next item click to load
    bool ShiftSelect = false;
    bool ListRightClick = false;
    bool TreeRightClick = false;
    bool ReselectPending = false;
    QString CurrentFolderFile;
    QString CurrentFolderKey;
    wcsrv::TMsgHeader CurrentHeader;
    int CurrentMsgConf = 0;
    int CurrentMsgId = 0;
    QString CurrentHeaderBlock;
    PreviewFields Preview;
    SettingsValues Settings;
    SearchCriteria Search;
    // The next Kill asks no question (set by the drag-and-drop move; Kill clears it).
    bool SilentKill = false;
    // The read window runs a command for its message and stays open: Kill
    // leaves the list's focus alone and the attachment save dialog belongs to
    // the read window.
    bool FromReadWindow = false;
    RecipientHandover Handover;
};

}  // namespace wren
