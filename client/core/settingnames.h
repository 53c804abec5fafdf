// The names of the values WrenMSG keeps in its settings key, one constant
// each. Every reader and writer (first-run defaults, loader, exit writer,
// preferences, the windows that keep their positions, tests) uses these.
#pragma once

#include <QLatin1StringView>

namespace wren::SettingName {

// The main window's values and the program-wide options.
inline constexpr QLatin1StringView SysopName{"SysopName"};
inline constexpr QLatin1StringView SaveSettings{"SaveSettings"};
inline constexpr QLatin1StringView PackOnExit{"PackOnExit"};
inline constexpr QLatin1StringView CloseOriginal{"CloseOriginal"};
inline constexpr QLatin1StringView TagLine{"TagLine"};
inline constexpr QLatin1StringView WINS{"WINS"};
inline constexpr QLatin1StringView WrenMSG{"WrenMSG"};
inline constexpr QLatin1StringView Explorer{"Explorer"};
inline constexpr QLatin1StringView NOQuote{"NOQuote"};
inline constexpr QLatin1StringView BMSGTop{"BMSGTop"};
inline constexpr QLatin1StringView BMSGLeft{"BMSGLeft"};
inline constexpr QLatin1StringView BMSGHeight{"BMSGHeight"};
inline constexpr QLatin1StringView BMSGWidth{"BMSGWidth"};
inline constexpr QLatin1StringView MSGFont{"MSGFont"};
inline constexpr QLatin1StringView MSGFontSize{"MSGFontSize"};
inline constexpr QLatin1StringView MSGReplyColor{"MSGReplyColor"};
inline constexpr QLatin1StringView MSGEnterColor{"MSGEnterColor"};
inline constexpr QLatin1StringView MSGFontBold{"MSGFontBold"};
inline constexpr QLatin1StringView MSGFontItalic{"MSGFontItalic"};
inline constexpr QLatin1StringView MSGBackground{"MSGBackground"};
inline constexpr QLatin1StringView MSGHeader{"MSGHeader"};
inline constexpr QLatin1StringView MSGSnoop{"MSGSnoop"};
inline constexpr QLatin1StringView FolderSplit{"FolderSplit"};
inline constexpr QLatin1StringView MSGSplit{"MSGSplit"};
inline constexpr QLatin1StringView ListFont{"ListFont"};
inline constexpr QLatin1StringView ListFontSize{"ListFontSize"};
inline constexpr QLatin1StringView ListFontBold{"ListFontBold"};
inline constexpr QLatin1StringView ListFontItalic{"ListFontItalic"};
inline constexpr QLatin1StringView ListTextColor{"ListTextColor"};
inline constexpr QLatin1StringView ListBackColor{"ListBackColor"};
inline constexpr QLatin1StringView Dictionary{"Dictionary"};
inline constexpr QLatin1StringView BackGround{"BackGround"};
inline constexpr QLatin1StringView Column1{"Column1"};
inline constexpr QLatin1StringView Column2{"Column2"};
inline constexpr QLatin1StringView Column3{"Column3"};
inline constexpr QLatin1StringView Column4{"Column4"};
inline constexpr QLatin1StringView Column5{"Column5"};
inline constexpr QLatin1StringView Column6{"Column6"};
inline constexpr QLatin1StringView Column7{"Column7"};
inline constexpr QLatin1StringView LastGroup{"LastGroup"};
inline constexpr QLatin1StringView MailToMe{"MailToMe"};
inline constexpr QLatin1StringView MailFromMe{"MailFromMe"};
inline constexpr QLatin1StringView MailNewOnly{"MailNewOnly"};
inline constexpr QLatin1StringView UsersOnly{"UsersOnly"};
inline constexpr QLatin1StringView TodayOnly{"TodayOnly"};
inline constexpr QLatin1StringView ViewToolBar{"ViewToolBar"};
inline constexpr QLatin1StringView ViewToFromBar{"ViewToFromBar"};
inline constexpr QLatin1StringView PreviewPane{"PreviewPane"};
inline constexpr QLatin1StringView DLDirectory{"DLDirectory"};
inline constexpr QLatin1StringView ULDirectory{"ULDirectory"};
inline constexpr QLatin1StringView TVFont{"TVFont"};
inline constexpr QLatin1StringView TVFontSize{"TVFontSize"};
inline constexpr QLatin1StringView TVFontBold{"TVFontBold"};
inline constexpr QLatin1StringView TVFontItalic{"TVFontItalic"};
inline constexpr QLatin1StringView TVBackColor{"TVBackColor"};
inline constexpr QLatin1StringView TVTextColor{"TVTextColor"};
inline constexpr QLatin1StringView KillName{"KillName"};
inline constexpr QLatin1StringView KillNumber{"KillNumber"};
inline constexpr QLatin1StringView SentName{"SentName"};
inline constexpr QLatin1StringView SentNumber{"SentNumber"};
// "1" (or unset): the tree shows new-message counts; "0": it does not.
inline constexpr QLatin1StringView ShowNewCounts{"ShowNewCounts"};
// The code page of the local files' text (folders, address book): "1252" or
// "1251"; unset or empty: the one that goes with the base's code page.
inline constexpr QLatin1StringView LocalCodePage{"LocalCodePage"};

// The list column widths (columns 1 to 7) and the five filter boxes of the
// main window, in stored order ("To me", "From me", "New Mail", "Users Only",
// "Today Only").
inline constexpr QLatin1StringView ColumnWidths[7] = {Column1, Column2, Column3, Column4, Column5, Column6, Column7};
inline constexpr QLatin1StringView FilterBoxes[5] = {MailToMe, MailFromMe, MailNewOnly, UsersOnly, TodayOnly};

// Window positions and sizes (twips) kept by the other windows.
inline constexpr QLatin1StringView AMSGLeft{"AMSGLeft"};
inline constexpr QLatin1StringView AMSGTop{"AMSGTop"};
inline constexpr QLatin1StringView AMSGWidth{"AMSGWidth"};
inline constexpr QLatin1StringView AMSGHeight{"AMSGHeight"};
inline constexpr QLatin1StringView RMSGLeft{"RMSGLeft"};
inline constexpr QLatin1StringView RMSGTop{"RMSGTop"};
inline constexpr QLatin1StringView RMSGWidth{"RMSGWidth"};
inline constexpr QLatin1StringView RMSGHeight{"RMSGHeight"};
inline constexpr QLatin1StringView VMSGLeft{"VMSGLeft"};
inline constexpr QLatin1StringView VMSGTop{"VMSGTop"};
inline constexpr QLatin1StringView VMSGWidth{"VMSGWidth"};
inline constexpr QLatin1StringView VMSGHeight{"VMSGHeight"};
inline constexpr QLatin1StringView PABLeft{"PABLeft"};
inline constexpr QLatin1StringView PABTop{"PABTop"};
inline constexpr QLatin1StringView PABWidth{"PABWidth"};
inline constexpr QLatin1StringView PABHeight{"PABHeight"};

// The group last shown by the address book window and by the recipient picker.
inline constexpr QLatin1StringView PABLastPAB{"PABLastPAB"};
inline constexpr QLatin1StringView STLastPAB{"STLastPAB"};

// The spelling checker's options.
inline constexpr QLatin1StringView IgnoreAllCaps{"IgnoreAllCaps"};
inline constexpr QLatin1StringView IgnoreCapWords{"IgnoreCapWords"};
inline constexpr QLatin1StringView IgnoreMixedCase{"IgnoreMixedCase"};
inline constexpr QLatin1StringView IgnoreWordsWithDigits{"IgnoreWordsWithDigits"};
inline constexpr QLatin1StringView CatchDoubleWords{"CatchDoubleWords"};
inline constexpr QLatin1StringView CaseSensitive{"CaseSensitive"};
inline constexpr QLatin1StringView AutoCorrect{"AutoCorrect"};
inline constexpr QLatin1StringView Phonetic{"Phonetic"};
inline constexpr QLatin1StringView Typographical{"Typographical"};
inline constexpr QLatin1StringView SplitWords{"SplitWords"};

// The twit list's own key below the program's key, and its values: the
// count, then the numbered entries ("Field1", "Text1", "Action1", ...).
inline constexpr QLatin1StringView TwitListKey{"TwitList"};
inline constexpr QLatin1StringView TwitCount{"Count"};
inline constexpr QLatin1StringView TwitField{"Field"};
inline constexpr QLatin1StringView TwitText{"Text"};
inline constexpr QLatin1StringView TwitAction{"Action"};
// "1" while View > Show Ignored Messages is checked.
inline constexpr QLatin1StringView TwitShowIgnored{"ShowIgnored"};

// The four values of one window's place, for the windows that keep theirs.
struct WindowPlacement {
    QLatin1StringView Left;
    QLatin1StringView Top;
    QLatin1StringView Width;
    QLatin1StringView Height;
};
inline constexpr WindowPlacement MainWindow{BMSGLeft, BMSGTop, BMSGWidth, BMSGHeight};
inline constexpr WindowPlacement NewMessageWindow{AMSGLeft, AMSGTop, AMSGWidth, AMSGHeight};
inline constexpr WindowPlacement ReplyWindow{RMSGLeft, RMSGTop, RMSGWidth, RMSGHeight};  // reply, forward and edit
inline constexpr WindowPlacement ReadWindow{VMSGLeft, VMSGTop, VMSGWidth, VMSGHeight};
inline constexpr WindowPlacement AddressBookWindow{PABLeft, PABTop, PABWidth, PABHeight};

}  // namespace wren::SettingName
