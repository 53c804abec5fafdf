// Where the library's windows stand: centring on the calling window, twips,
// and the send form's size and position kept in the library's own settings
// (application "WSTools", section "Mail"), apart from any host's settings.
#pragma once

#include <QString>

class QWidget;

namespace wren {

// Centres a top-level window on the owner's window; on the screen without one.
void CentreOnWindow(QWidget* form, const QWidget* owner);

int TwipsToPixelsFor(const QWidget* widget, int twips);
int PixelsToTwipsFor(const QWidget* widget, int pixels);

// The library's settings file: WSTOOLS_SETTINGS, else
// $XDG_CONFIG_HOME/Vantrix/WSTools.conf (INI format).
QString WSToolsSettingsFile();

// The send form's place in twips, as stored ("Width", "Height", "Top", "Left").
struct MailWindowPlace {
    int Width = 0, Height = 0, Top = 0, Left = 0;
};
MailWindowPlace ReadMailWindowPlace();
void WriteMailWindowPlace(const MailWindowPlace& place);

}  // namespace wren
