// The stored places of the windows that keep theirs between runs: four
// values in twips under the program's key (see SettingName::WindowPlacement).
#pragma once

#include <QRect>
#include <optional>
#include <vector>

#include "client/core/settingnames.h"
#include "client/core/settingsstore.h"

class QPaintDevice;

namespace wren {

// A place in twips, as stored.
struct TwipsPlace {
    double Left = 0, Top = 0, Width = 0, Height = 0;
};

// The logical DPI of a window's screen; 96 when it has none.
double LogicalDpi(const QPaintDevice& device);

// The stored place in pixels; nullopt when it was never stored.
std::optional<QRect> StoredPlace(const SettingName::WindowPlacement& placement, double dpi);

// The stored place in pixels. When none is stored, `first` is stored first
// (a window's first-run place is written out as the program sees it), so
// later runs find it in the settings.
QRect StoredPlaceOrFirst(const SettingName::WindowPlacement& placement, const TwipsPlace& first, double dpi);

// The values that keep a window's geometry, in Left, Top, Width, Height
// order; none for a place not worth keeping: a minimised window's, or one
// whose top lies above the screen or far below it.
std::vector<SettingPair> PlaceValues(const SettingName::WindowPlacement& placement, const QRect& geometry,
                                     bool minimized, double dpi);

// Stores them; false when the settings file cannot be written (nothing to
// store counts as done).
bool KeepPlace(const SettingName::WindowPlacement& placement, const QRect& geometry, bool minimized, double dpi);

}  // namespace wren
