// The names of the program's menu items, one constant each, as the windows
// create them and the dispatcher, the other subsystems and tests find them
// (menuItem(name), findChild). A mistyped name is a compile error here, where
// a mistyped string would find nothing at run time. The tools of the main
// window, the read window and the address book are found by position and
// keep their keys in their tables.
#pragma once

#include <QLatin1StringView>

namespace wren::CommandName {

// The main window's menus (WrenMessage::menuItem).
// File
inline constexpr QLatin1StringView mnu_Exit{"mnu_Exit"};
inline constexpr QLatin1StringView mnuFileViewPAB{"mnuFileViewPAB"};
// View
inline constexpr QLatin1StringView mnuViewToFrom{"mnuViewToFrom"};
inline constexpr QLatin1StringView mnuViewToolBar{"mnuViewToolBar"};
inline constexpr QLatin1StringView mnuViewPreview{"mnuViewPreview"};
inline constexpr QLatin1StringView mnuViewIgnored{"mnuViewIgnored"};
// Tools
inline constexpr QLatin1StringView mnu_Address{"mnu_Address"};
inline constexpr QLatin1StringView mnuToolsCheckMail{"mnuToolsCheckMail"};
inline constexpr QLatin1StringView mnuToolsUpdateDelay{"mnuToolsUpdateDelay"};
inline constexpr QLatin1StringView mnuToolsTodays{"mnuToolsTodays"};
inline constexpr QLatin1StringView mnuToolsPack{"mnuToolsPack"};
inline constexpr QLatin1StringView mnuToolsAddPF{"mnuToolsAddPF"};
inline constexpr QLatin1StringView mnuToolsURLList{"mnuToolsURLList"};
inline constexpr QLatin1StringView mnu_Prefs{"mnu_Prefs"};
// Message
inline constexpr QLatin1StringView mnuMSGNew{"mnuMSGNew"};
inline constexpr QLatin1StringView mnuMSGPrev{"mnuMSGPrev"};
inline constexpr QLatin1StringView mnuMSGNext{"mnuMSGNext"};
inline constexpr QLatin1StringView mnuMSGKill{"mnuMSGKill"};
inline constexpr QLatin1StringView mnuMSGEdit{"mnuMSGEdit"};
inline constexpr QLatin1StringView mnuMSGReply{"mnuMSGReply"};
inline constexpr QLatin1StringView mnuMSGForward{"mnuMSGForward"};
inline constexpr QLatin1StringView mnuMSGPrint{"mnuMSGPrint"};
inline constexpr QLatin1StringView mnuMSGRefresh{"mnuMSGRefresh"};
inline constexpr QLatin1StringView mnu_LoadConf{"mnu_LoadConf"};
inline constexpr QLatin1StringView mnu_LoadMSG{"mnu_LoadMSG"};
inline constexpr QLatin1StringView mnu_LoadPersonal{"mnu_LoadPersonal"};
inline constexpr QLatin1StringView mnu_LoadWINSPersonal{"mnu_LoadWINSPersonal"};
inline constexpr QLatin1StringView mnu_LoadConfigured{"mnu_LoadConfigured"};
inline constexpr QLatin1StringView mnuMSGSave{"mnuMSGSave"};
inline constexpr QLatin1StringView mnu_MarkRead{"mnu_MarkRead"};
inline constexpr QLatin1StringView mnuMSGAddPersonal{"mnuMSGAddPersonal"};
inline constexpr QLatin1StringView mnuMSGSearchAddresses{"mnuMSGSearchAddresses"};
inline constexpr QLatin1StringView mnuMSGUserInfo{"mnuMSGUserInfo"};
inline constexpr QLatin1StringView mnuMSGSelectAll{"mnuMSGSelectAll"};
inline constexpr QLatin1StringView mnuMSGIgnoreAuthor{"mnuMSGIgnoreAuthor"};
inline constexpr QLatin1StringView mnuMSGIgnoreSubject{"mnuMSGIgnoreSubject"};
// Help
inline constexpr QLatin1StringView mnuHelpContents{"mnuHelpContents"};
inline constexpr QLatin1StringView mnuHelpAbout{"mnuHelpAbout"};
inline constexpr QLatin1StringView mnuHelpWhatsNew{"mnuHelpWhatsNew"};
// The personal folders' pop-up menu.
inline constexpr QLatin1StringView mnuPFDelete{"mnuPFDelete"};
inline constexpr QLatin1StringView mnuPFProperties{"mnuPFProperties"};
// The conference scan flags' pop-up: this name followed by the flag value 0 to 3.
inline constexpr QLatin1StringView mnuConfFlag{"mnuConfFlag"};

// The address book window's menu (msgContacts::menuItem).
inline constexpr QLatin1StringView mnuRefresh{"mnuRefresh"};
inline constexpr QLatin1StringView mnuExit{"mnuExit"};
inline constexpr QLatin1StringView mnuImport{"mnuImport"};
inline constexpr QLatin1StringView mnuExport{"mnuExport"};
inline constexpr QLatin1StringView mnuSearch{"mnuSearch"};
inline constexpr QLatin1StringView mnuConvert{"mnuConvert"};

// The attachment pop-up of the main window's preview and of the read window.
inline constexpr QLatin1StringView mnuAttach{"mnuAttach"};
inline constexpr QLatin1StringView mnu_OpenAttach{"mnu_OpenAttach"};
inline constexpr QLatin1StringView mnu_SaveAttach{"mnu_SaveAttach"};

// The compose windows' tools, found by key (ComposeWindow::tool).
inline constexpr QLatin1StringView ABSend{"ABSend"};
inline constexpr QLatin1StringView ABSpell{"ABSpell"};
inline constexpr QLatin1StringView ABImport{"ABImport"};  // the new-message window's own
inline constexpr QLatin1StringView ABPAB{"ABPAB"};        // the reply window's own

}  // namespace wren::CommandName
