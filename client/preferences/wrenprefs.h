// WrenPrefs: the "WrenMSG Preferences" dialog. Four tabs ("General
// Settings", "Prefernces", "Fonts/Colors", "Twit List") show the options in force; "&Save"
// writes them and applies them to the running main window at once. The
// controls of the stored values are named by their setting names and bound
// through the table of preferencefields.h.
#pragma once

#include <QDialog>

#include "client/preferences/mailtoregistration.h"
#include "client/preferences/preferencefields.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace wren {

class ColourSwatch;
class TwitListPage;
class MainView;

class WrenPrefs : public QDialog {
    Q_OBJECT
public:
    enum Tab { GeneralTab, PreferencesTab, FontsTab, TwitTab };

    explicit WrenPrefs(MainView& main);

    // The control bound to a setting name (nullptr for none).
    QWidget* control(QLatin1StringView settingName) const;
    // The values the controls hold, by setting name.
    PrefValues controlValues() const;

    // The buttons.
    void save();
    void help();
    void registerMailto();

    // The "..." buttons.
    void browseDirectory(QLatin1StringView settingName);
    void chooseFont(QLatin1StringView fontSetting);
    void chooseColour(QLatin1StringView colourSetting);

    // How the mailto registration runs xdg-mime (tests put in their own).
    void setCommandRunner(CommandRunner runner) { runner_ = std::move(runner); }
    // The program the mailto entry starts (the running program unless set).
    void setProgramPath(const QString& path) { programPath_ = path; }

    QTabWidget* tabs() const { return tabs_; }
    QComboBox* sentMail() const { return sentMail_; }
    QComboBox* deletedMail() const { return deletedMail_; }
    QLabel* sample() const { return sample_; }
    TwitListPage* twitPage() const { return twitPage_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* helpButton() const { return help_; }
    QPushButton* mailtoButton() const { return mailto_; }
    // The "..." button beside the control of a setting.
    QPushButton* browseButton(QLatin1StringView settingName) const;

private:
    QWidget* buildGeneralPage();
    QWidget* buildPreferencesPage();
    QWidget* buildFontsPage();
    QGroupBox* buildFontFrame(const QString& title, QLatin1StringView font, QLatin1StringView size,
                              QLatin1StringView italic, QLatin1StringView bold, QGridLayout*& grid);
    void addColourRow(QGridLayout* grid, int row, const QString& label, QLatin1StringView setting);
    QPushButton* addBrowseButton(QLatin1StringView settingName);
    template <class Control>
    Control* bound(QLatin1StringView settingName, Control* control, const QString& tip = {});

    void loadCombos();
    void fillControls();
    void updateSample();

    MainView& main_;
    CommandRunner runner_ = RunCommand;
    QString programPath_;

    QTabWidget* tabs_ = nullptr;
    QComboBox* sentMail_ = nullptr;
    QComboBox* deletedMail_ = nullptr;
    QLabel* sample_ = nullptr;
    TwitListPage* twitPage_ = nullptr;
    QPushButton* mailto_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Opens the preferences modal over the main window.
void ShowPreferences(MainView& main);
// Connects the main window's "Change Options" to the preferences.
void InstallPreferences(MainView& main);

}  // namespace wren
