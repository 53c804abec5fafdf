/*
 * Runs the modal preferences dialog and moves option values between its controls, the main view's
 * state and the settings store. Each bound control is a child widget whose object name is its
 * setting name, so control finds it with findChild, and ControlValue and SetControlValue read or
 * write it according to its widget type. controlValues gathers a value for every preference field
 * that has a control. The constructor builds the tabs, then fills the combos, sets the controls
 * and draws the sample in that order. save writes the settings and twit list, applies them to the
 * main view even when writing fails, and closes.
 */
#include "client/preferences/wrenprefs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "client/messages/messagerows.h"
#include "client/messages/mainview.h"
#include "client/core/commandnames.h"
#include "client/core/settingforms.h"
#include "client/core/settingnames.h"
#include "client/help/contextids.h"
#include "client/preferences/colourswatch.h"
#include "client/preferences/twitlistpage.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {
namespace N = SettingName;

namespace {

// Every QAbstractButton, check box or radio button alike, gives its checked state. A combo box
// gives its index rather than its text. Any other widget gives an invalid QVariant.
QVariant ControlValue(const QWidget* w)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->isChecked();
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return line->text();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(w))
        return text->toPlainText();
    if (const auto* list = qobject_cast<const QComboBox*>(w))
        return list->currentIndex();
    if (const auto* swatch = qobject_cast<const ColourSwatch*>(w))
        return swatch->color();
    return {};
}

// Mirrors ControlValue: it ignores widget types it does not know, and a value that does not
// convert gives the default (false, empty text, index 0 or an invalid colour).
void SetControlValue(QWidget* w, const QVariant& value)
{
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setChecked(value.toBool());
    else if (auto* line = qobject_cast<QLineEdit*>(w))
        line->setText(value.toString());
    else if (auto* text = qobject_cast<QPlainTextEdit*>(w))
        text->setPlainText(value.toString());
    else if (auto* list = qobject_cast<QComboBox*>(w))
        list->setCurrentIndex(value.toInt());
    else if (auto* swatch = qobject_cast<ColourSwatch*>(w))
        swatch->setColor(value.value<QColor>());
}

// The font settings of each font frame.
struct FontControls {
    QLatin1StringView Font, Size, Bold, Italic;
};
// chooseFont finds a frame by its Font name, so a font setting missing from this table makes
// chooseFont do nothing.
constexpr FontControls kFontFrames[] = {
    {N::MSGFont, N::MSGFontSize, N::MSGFontBold, N::MSGFontItalic},
    {N::ListFont, N::ListFontSize, N::ListFontBold, N::ListFontItalic},
    {N::TVFont, N::TVFontSize, N::TVFontBold, N::TVFontItalic},
};

}  // namespace

WrenPrefs::WrenPrefs(MainView& main)
    : QDialog(main.widget(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      main_(main)
{
    setObjectName(QStringLiteral("WrenPrefs"));
    setWindowTitle(QStringLiteral("WrenMSG Preferences"));
    setModal(true);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("TabStrip"));
    // The tabs are inserted in ascending Tab order, so each tab's index equals its Tab value.
    tabs_->insertTab(GeneralTab, buildGeneralPage(), QStringLiteral("General Settings"));
    tabs_->insertTab(PreferencesTab, buildPreferencesPage(), QStringLiteral("Prefernces"));
    tabs_->insertTab(FontsTab, buildFontsPage(), QStringLiteral("Fonts/Colors"));
    twitPage_ = new TwitListPage;
    // The twit page has no parent until insertTab takes it. It is filled here from the main view's
    // list, not by fillControls.
    twitPage_->setEntries(main_.twitList());
    tabs_->insertTab(TwitTab, twitPage_, QStringLiteral("Twit List"));

    help_ = new QPushButton(QStringLiteral("&Help"), this);
    help_->setToolTip(QStringLiteral("Help on WrenMSG options"));
    help_->setAutoDefault(false);
    save_ = new QPushButton(QStringLiteral("&Save"), this);
    save_->setToolTip(QStringLiteral("Save these settings"));
    save_->setAutoDefault(false);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setToolTip(QStringLiteral("Cancel without saving"));
    cancel_->setAutoDefault(false);
    connect(help_, &QPushButton::clicked, this, &WrenPrefs::help);
    auto* f1 = new QAction(this);
    f1->setShortcut(QKeySequence::HelpContents);
    // A window shortcut context lets F1 reach help from any control in the dialog.
    f1->setShortcutContext(Qt::WindowShortcut);
    connect(f1, &QAction::triggered, this, &WrenPrefs::help);
    addAction(f1);
    connect(save_, &QPushButton::clicked, this, &WrenPrefs::save);
    // Cancel writes nothing, and edits in the controls are dropped with the dialog.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help_);
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);
    // With SetFixedSize the dialog takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    loadCombos();
    // updateSample reads the controls through controlValues, so the controls must be filled before
    // it runs.
    fillControls();
    updateSample();
    // The size is settled before centring so the dialog is placed by its final size.
    adjustSize();
    CentreOnOwner(this);
}

QWidget* WrenPrefs::control(QLatin1StringView settingName) const
{
    // findChild searches all descendants by object name and returns nullptr when no widget carries
    // that name.
    return findChild<QWidget*>(settingName);
}

QPushButton* WrenPrefs::browseButton(QLatin1StringView settingName) const
{
    // The button's object name is "Browse" followed by the setting name.
    return findChild<QPushButton*>(QStringLiteral("Browse") + settingName);
}

PrefValues WrenPrefs::controlValues() const
{
    PrefValues values;
    // Fields without a control get no entry, so a later lookup of that name returns an invalid
    // QVariant.
    for (const PrefField& field : PreferenceFields())
        if (const QWidget* w = control(field.Name))
            values.insert(field.Name, ControlValue(w));
    return values;
}

void WrenPrefs::loadCombos()
{
    // The busy cursor lasts through the server calls that list the conferences.
    BusyCursor busy;
    const QString none = QString::fromLatin1(NoConference);
    const QStringList entries =
        SpecialConferenceEntries(ListServerConferences(main_.server(), ServerCodePages(main_.server())));
    for (QComboBox* list : {sentMail_, deletedMail_}) {
        // Both combos get the same entries, with the no-conference entry first at index 0.
        list->addItem(none);
        list->addItems(entries);
    }
    const SettingsValues& s = main_.state().Settings;
    auto select = [](QComboBox* list, int number, const QString& name) {
        // findText gives -1 when the stored conference is not listed, and max turns that into 0,
        // the no-conference entry.
        list->setCurrentIndex(std::max(0, list->findText(SpecialConferenceEntry(number, name))));
    };
    select(deletedMail_, s.KillConfNumber, s.KillConfName);
    select(sentMail_, s.SentConfNumber, s.SentConfName);
}

void WrenPrefs::fillControls()
{
    const MainState shown = PreferencesShown(main_.state());
    for (const PrefField& field : PreferenceFields())
        if (QWidget* w = control(field.Name))
            SetControlValue(w, FieldValue(shown, field));
}

void WrenPrefs::updateSample()
{
    const PrefValues v = controlValues();
    QFont font(v.value(N::MSGFont).toString());
    // The size is applied only when it parses to a positive integer; text such as "0" or "abc"
    // keeps QFont's default size.
    if (const auto size = ParseInteger(v.value(N::MSGFontSize).toString()); size && *size > 0)
        font.setPointSize(*size);
    font.setBold(v.value(N::MSGFontBold).toBool());
    font.setItalic(v.value(N::MSGFontItalic).toBool());
    sample_->setFont(font);
    QPalette pal = sample_->palette();
    // The sample's text uses the reply colour and its background uses the message background
    // colour.
    pal.setColor(QPalette::WindowText, v.value(N::MSGReplyColor).value<QColor>());
    pal.setColor(QPalette::Window, v.value(N::MSGBackground).value<QColor>());
    sample_->setPalette(pal);
}

void WrenPrefs::browseDirectory(QLatin1StringView settingName)
{
    auto* box = qobject_cast<QLineEdit*>(control(settingName));
    if (!box)
        return;
    // Any setting other than the download directory gets the upload title.
    const QString title =
        settingName == N::DLDirectory ? QStringLiteral("Download Directory") : QStringLiteral("Upload Directory");
    const QString chosen = prompts().directory(title, box->text(), this).trimmed();
    // An empty answer, after trimming, leaves the box's text as it was.
    if (!chosen.isEmpty())
        box->setText(QDir::toNativeSeparators(chosen));
}

void WrenPrefs::chooseFont(QLatin1StringView fontSetting)
{
    const auto frame = std::find_if(std::begin(kFontFrames), std::end(kFontFrames),
                                    [fontSetting](const FontControls& f) { return f.Font == fontSetting; });
    if (frame == std::end(kFontFrames))
        return;
    const PrefValues v = controlValues();
    QFont initial(v.value(frame->Font).toString());
    if (const auto size = ParseInteger(v.value(frame->Size).toString()); size && *size > 0)
        initial.setPointSize(*size);
    initial.setBold(v.value(frame->Bold).toBool());
    initial.setItalic(v.value(frame->Italic).toBool());

    const std::optional<QFont> chosen = prompts().font(initial, this);
    if (!chosen) {
        // Only the message font frame reports a dialog that gave no font; the other frames return
        // silently.
        if (fontSetting == N::MSGFont)
            InfoBox(QStringLiteral("Error accessing the FONTS"), QStringLiteral("Font Select"), this);
        return;
    }
    SetControlValue(control(frame->Font), chosen->family());
    // The size is written as text rounded to whole points, e.g. 10.5 becomes "11", since lround
    // rounds halves away from zero.
    SetControlValue(control(frame->Size), QString::number(std::lround(chosen->pointSizeF())));
    // Only weights at or above QFont::Bold count as bold, so a DemiBold choice clears the bold
    // control.
    SetControlValue(control(frame->Bold), chosen->weight() >= QFont::Bold);
    SetControlValue(control(frame->Italic), chosen->italic());
    // The sample shows only the message font, so the other frames skip redrawing it.
    if (fontSetting == N::MSGFont)
        updateSample();
}

void WrenPrefs::chooseColour(QLatin1StringView colourSetting)
{
    auto* swatch = qobject_cast<ColourSwatch*>(control(colourSetting));
    if (!swatch)
        return;
    // A cancelled colour dialog gives no value and leaves the swatch and the sample unchanged.
    if (const std::optional<QColor> chosen = prompts().color(swatch->color(), this)) {
        swatch->setColor(*chosen);
        updateSample();
    }
}

void WrenPrefs::help()
{
    ShowHelpContext(HelpContextPreferences);
}

void WrenPrefs::save()
{
    const PrefValues values = controlValues();
    const SpecialConference sent = ParseConferenceEntry(sentMail_->currentText());
    const SpecialConference kill = ParseConferenceEntry(deletedMail_->currentText());
    const TwitList twits = twitPage_->entries();
    bool written = WriteSettings(kSettingsHive, QString::fromLatin1(kSettingsKey),
                                 PreferenceSettingPairs(values, sent, kill));
    // WriteTwitList comes first in the && so the twit list is written even when the settings write
    // has already failed.
    written = WriteTwitList(twits) && written;

    // The new values take effect in the running program whether or not the write succeeded, which
    // is why the box below says they last until WrenMSG ends.
    TakePreferences(main_.state(), values, sent, kill);
    main_.applyPreferences();
    // The main view gets the twit list again only when the edited list differs from the one in
    // force.
    if (twits != main_.twitList())
        main_.applyTwitList(twits);
    if (!written)
        InfoBox(QStringLiteral("Your settings could not be written to %1. They apply until WrenMSG ends.")
                    .arg(QDir::toNativeSeparators(SettingsFilePath())),
                QStringLiteral("Settings not saved"), this);
    accept();
}

void WrenPrefs::registerMailto()
{
    // An empty program path means the running executable is registered.
    const QString program = programPath_.isEmpty() ? QCoreApplication::applicationFilePath() : programPath_;
    // runner_ is RunCommand unless setCommandRunner replaced it.
    const MailtoRegistration result = RegisterMailtoHandler(program, runner_);
    if (result.Ok)
        InfoBox(QStringLiteral("You changes have been saved to the registry!"), QStringLiteral("Updated!"), this);
    else
        prompts().messageBox(result.Failure, QStringLiteral("Not updated"), PromptIcon::Warning, PromptButtons::Ok,
                             this);
}

void ShowPreferences(MainView& main)
{
    WrenPrefs dialog(main);
    // exec blocks until the dialog closes, and the stack dialog is destroyed when this function
    // returns.
    dialog.exec();
}

void InstallPreferences(MainView& main)
{
    // The lambda captures main by reference, so the main view must outlive this command.
    main.onCommand(CommandName::mnu_Prefs, main.widget(), [&main] { ShowPreferences(main); });
}

}  // namespace wren
