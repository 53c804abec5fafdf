// Loading and saving the main window's share of the settings: the first-run
// defaults, the program-wide options, the fonts and colours, the window's
// position, pane sizes, filters and view toggles.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "client/core/mainstate.h"
#include "client/core/settingsstore.h"

namespace wren {

// The filter check boxes of the main window, in stored order.
enum FilterCheck { FilterToMe, FilterFromMe, FilterNewOnly, FilterUsersOnly, FilterTodayOnly, FilterCheckCount };

// The main window's view values that the settings load and save. Sizes are in
// twips. The window fills it with its current state before loading (the
// loader changes only what it reads successfully) and before saving.
struct MainViewSettings {
    // List columns 1 to 7: the loader sets those it reads; the saver writes those set.
    std::array<std::optional<double>, 7> ColumnWidths;
    double Top = 0;
    double Left = 0;
    double Height = 6195;
    double Width = 8970;
    double TreePaneWidth = 5385;
    double ListPaneHeight = 2295;

    // Check box values as stored: 0 off, 1 (or -1) on.
    std::array<int, FilterCheckCount> FilterChecks{};
    bool SnoopChecked = false;
    bool ToolBarVisible = true;
    bool ToFromBarVisible = true;
    bool PreviewPaneVisible = true;

    bool Minimised = false;     // read when saving: a minimised window keeps its stored position
    QString SelectedGroupText;  // read when saving: the group selector's item text

    // Set by the loader.
    QString Caption;
    bool FirstRun = false;        // the first-run defaults were written
    bool ListFontLoaded = false;  // apply the list font and colours
    bool TreeFontLoaded = false;  // apply the tree font and TreeBackColor
};

// The first-run defaults in the order they are written. FolderSplit and
// MSGSplit take the panes' current sizes.
std::vector<SettingPair> FirstRunDefaults(const QString& myName, double treePaneWidth, double listPaneHeight);

// The values saved at exit, in order (without regard to SaveSettingsOnExit).
std::vector<SettingPair> ExitSettings(const MainState& state, const MainViewSettings& view);

// Loads the settings into the state and the view values, writing the
// first-run defaults when SysopName is empty. MyName becomes the stored
// SysopName (it keeps the server's name when the store could not keep one).
// programDir stands in for empty download and upload folders. Steps that
// cannot read or convert a value skip it.
void InitialINILoader(MainState& state, MainViewSettings& view, const QString& programDir);

// Saves the exit values when SaveSettingsOnExit is set. False when a write
// failed (nobody reports it; the store keeps its older values).
bool CloseINILoader(const MainState& state, const MainViewSettings& view);

// "WrenMessage - Message Client (Snoop ON)" or "(Snoop OFF)".
QString MainWindowCaption(bool snoopMode);

}  // namespace wren
