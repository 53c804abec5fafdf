/*
 * Moves the main window's settings between the store (hive 1, key kSettingsKey) and MainState plus
 * MainViewSettings. InitialINILoader runs at start. It writes FirstRunDefaults when no SysopName
 * is stored, then reads values in a fixed order; each Load helper leaves its target untouched when
 * the stored text is missing or does not convert. Two gates end loading early: nothing after the
 * list font is read until ListFont is stored, and nothing after the tree font until TVFont is. At
 * exit, CloseINILoader turns the state into ExitSettings and writes them in one call when
 * SaveSettingsOnExit is on.
 */
#include "client/startup/mainsettings.h"

#include "client/core/programdirs.h"
#include "client/core/settingforms.h"
#include "client/core/settingnames.h"
#include "client/core/settingsstore.h"

namespace wren {

namespace {

// The key path as a QString, made once and used by every read and write in this file.
const QString kKey = QString::fromLatin1(kSettingsKey);

QString Read(const QString& name)
{
    return ReadSetting(kSettingsHive, kKey, name);
}

void LoadInt(const QString& name, int& target)
{
    // Missing or non-numeric text leaves target as it was; the other Load helpers follow the same
    // rule with their own parser.
    if (const auto v = ParseInteger(Read(name)))
        target = *v;
}

void LoadDouble(const QString& name, double& target)
{
    if (const auto v = ParseDecimal(Read(name)))
        target = *v;
}

// Sizes must be positive to be applied.
void LoadSize(const QString& name, double& target)
{
    // Zero and negative values keep the current size, so "0" or "-100" for BMSGHeight leaves the
    // window's height unchanged.
    if (const auto v = ParseDecimal(Read(name)); v && *v > 0)
        target = *v;
}

void LoadBool(const QString& name, bool& target)
{
    if (const auto v = ParseBoolText(Read(name)))
        target = *v;
}

void LoadColor(const QString& name, QColor& target)
{
    if (const auto v = ParseVbColor(Read(name)))
        target = *v;
}

// A pane size: empty or 0 gives the default; other numbers that are not
// positive are ignored.
void LoadPaneSize(const QString& name, double defaultSize, double& target)
{
    const QString text = Read(name).trimmed();
    if (text.isEmpty()) {
        target = defaultSize;
        return;
    }
    // Examples: "" or "0" gives defaultSize, "-3" and "abc" keep target, and "4000" sets 4000.
    const auto v = ParseDecimal(text);
    if (!v)
        return;
    if (*v == 0)
        target = defaultSize;
    else if (*v > 0)
        target = *v;
}

// A "1"/"0" or "-1"/"0" flag: on unless empty or "0".
bool FlagOn(const QString& text)
{
    // Any other text counts as on, "False" and "-1" included; " 0 " is off once trimmed.
    const QString t = text.trimmed();
    return !t.isEmpty() && t != QLatin1String("0");
}

QString BoolText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

QString OneZero(bool on)
{
    // FlagOn reads "1" back as on and "0" as off.
    return on ? QStringLiteral("1") : QStringLiteral("0");
}


}  // namespace

QString MainWindowCaption(bool snoopMode)
{
    return QStringLiteral("WrenMessage ") +
           (snoopMode ? QStringLiteral("- Message Client (Snoop ON)") : QStringLiteral("- Message Client (Snoop OFF)"));
}

std::vector<SettingPair> FirstRunDefaults(const QString& myName, double treePaneWidth, double listPaneHeight)
{
    // Each value is in the store's text form. The pane sizes come from the caller, so a first run
    // keeps the panes as laid out. ListFont is set here, so the list-font gate in InitialINILoader
    // is open from the first run on, while TVFont is left out.
    return {
        {SettingName::SysopName, myName.trimmed()},
        {SettingName::SaveSettings, QStringLiteral("1")},
        {SettingName::TagLine, QString()},
        {SettingName::WINS, QStringLiteral("True")},
        {SettingName::WrenMSG, QStringLiteral("False")},
        {SettingName::Explorer, QStringLiteral("False")},
        {SettingName::NOQuote, QStringLiteral("False")},
        {SettingName::BMSGTop, QStringLiteral("0")},
        {SettingName::BMSGLeft, QStringLiteral("0")},
        {SettingName::BMSGHeight, QStringLiteral("6645")},
        {SettingName::BMSGWidth, QStringLiteral("8955")},
        {SettingName::MSGFont, QStringLiteral("MS Sans Serif")},
        {SettingName::MSGFontSize, QStringLiteral("9")},
        {SettingName::MSGReplyColor, QStringLiteral("65280")},
        {SettingName::MSGEnterColor, QStringLiteral("16777215")},
        {SettingName::MSGFontBold, QStringLiteral("1")},
        {SettingName::MSGFontItalic, QStringLiteral("0")},
        {SettingName::MSGBackground, QStringLiteral("0")},
        {SettingName::MSGHeader, QStringLiteral("0")},
        {SettingName::MSGSnoop, QStringLiteral("-1")},
        {SettingName::FolderSplit, DecimalText(treePaneWidth)},
        {SettingName::MSGSplit, DecimalText(listPaneHeight)},
        {SettingName::ListFont, QStringLiteral("Arial")},
        {SettingName::ListFontSize, QStringLiteral("9")},
        {SettingName::ListFontBold, QStringLiteral("0")},
        {SettingName::ListFontItalic, QStringLiteral("0")},
        {SettingName::ListTextColor, QStringLiteral("0")},
        {SettingName::ListBackColor, QStringLiteral("16777215")},
        {SettingName::Dictionary, QStringLiteral("0")},
    };
}

std::vector<SettingPair> ExitSettings(const MainState& state, const MainViewSettings& view)
{
    std::vector<SettingPair> out;
    const auto add = [&out](QLatin1StringView name, const QString& text) { out.push_back({name, text}); };

    // Only columns the view holds a width for are written; the others keep their stored text.
    for (int i = 0; i < 7; ++i) {
        if (view.ColumnWidths[i])
            add(SettingName::ColumnWidths[i], DecimalText(*view.ColumnWidths[i]));
    }
    add(SettingName::MSGHeader, OneZero(state.Settings.HideHeaders));
    add(SettingName::MSGSnoop, OneZero(state.Settings.SnoopMode));
    add(SettingName::LastGroup, view.SelectedGroupText.trimmed());
    // The filter boxes are written in two runs around the view toggles: FilterToMe to
    // FilterNewOnly first, then FilterUsersOnly and FilterTodayOnly.
    for (int i = FilterToMe; i <= FilterNewOnly; ++i)
        add(SettingName::FilterBoxes[i], QString::number(view.FilterChecks[i]));
    add(SettingName::ViewToolBar, BoolText(view.ToolBarVisible));
    add(SettingName::ViewToFromBar, BoolText(view.ToFromBarVisible));
    add(SettingName::PreviewPane, BoolText(view.PreviewPaneVisible));
    for (int i = FilterUsersOnly; i <= FilterTodayOnly; ++i)
        add(SettingName::FilterBoxes[i], QString::number(view.FilterChecks[i]));
    // A minimised window (or one moved off screen) has no position worth keeping.
    if (!view.Minimised && view.Top <= 40000) {
        // When the test fails, all six values, pane sizes included, keep what the store had; for
        // example, a Top of 45000 writes none of them.
        add(SettingName::BMSGTop, DecimalText(view.Top));
        add(SettingName::BMSGLeft, DecimalText(view.Left));
        add(SettingName::BMSGHeight, DecimalText(view.Height));
        add(SettingName::BMSGWidth, DecimalText(view.Width));
        add(SettingName::FolderSplit, DecimalText(view.TreePaneWidth));
        add(SettingName::MSGSplit, DecimalText(view.ListPaneHeight));
    }
    return out;
}

void InitialINILoader(MainState& state, MainViewSettings& view, const QString& programDir)
{
    SettingsValues& s = state.Settings;
    // The three flags are reset first because they report only what this call did.
    view.FirstRun = false;
    view.ListFontLoaded = false;
    view.TreeFontLoaded = false;

    // Column widths only when the first one is stored.
    if (!Read(SettingName::Column1).isEmpty()) {
        // Gated on Column1: without it no width is read, even when later columns are stored.
        // Negative widths are skipped.
        for (int i = 0; i < 7; ++i) {
            if (const auto v = ParseDecimal(Read(SettingName::ColumnWidths[i])); v && *v >= 0)
                view.ColumnWidths[i] = *v;
        }
    }

    // An empty SysopName marks a first run. The defaults carry the server's name and the current
    // pane sizes, and they are read back like any stored values below.
    if (Read(SettingName::SysopName).isEmpty()) {
        view.FirstRun = true;
        WriteSettings(kSettingsHive, kKey, FirstRunDefaults(state.MyName, view.TreePaneWidth, view.ListPaneHeight));
    }

    // The stored name, untrimmed. When the store could not keep it the name
    // taken from the server stays, so the client never acts as nobody.
    if (const QString sysop = Read(SettingName::SysopName); !sysop.isEmpty())
        state.MyName = sysop;

    // Only the exact text "1" turns these on; "-1" or " 1" leave them off.
    s.SaveSettingsOnExit = Read(SettingName::SaveSettings) == QLatin1String("1");
    s.PackOnExit = Read(SettingName::PackOnExit) == QLatin1String("1");
    s.CloseOriginal = Read(SettingName::CloseOriginal) == QLatin1String("1");

    // Comparing the optional with false gives true only when the text parses as false, so a
    // missing or unreadable value leaves the bar shown.
    if (ParseBoolText(Read(SettingName::ViewToolBar)) == false)
        view.ToolBarVisible = false;
    if (ParseBoolText(Read(SettingName::ViewToFromBar)) == false)
        view.ToFromBarVisible = false;

    for (int i = 0; i < FilterCheckCount; ++i)
        LoadInt(SettingName::FilterBoxes[i], view.FilterChecks[i]);

    s.SignatureText = Read(SettingName::TagLine);

    LoadBool(SettingName::WINS, s.QuoteWildcatStyle);
    LoadBool(SettingName::WrenMSG, s.QuoteWrenStyle);
    LoadBool(SettingName::Explorer, s.QuoteExchangeStyle);
    // QuotingOn starts on at each load, and only NoQuote can turn it off; the three style flags
    // keep their own values either way.
    s.QuotingOn = true;
    LoadBool(SettingName::NOQuote, s.NoQuote);
    if (s.NoQuote)
        s.QuotingOn = false;

    // Top and Left accept any number, negative ones too, unlike the height and width below.
    LoadDouble(SettingName::BMSGTop, view.Top);
    LoadDouble(SettingName::BMSGLeft, view.Left);
    LoadSize(SettingName::BMSGHeight, view.Height);
    LoadSize(SettingName::BMSGWidth, view.Width);

    s.MsgFontName = Read(SettingName::MSGFont);
    LoadInt(SettingName::MSGFontSize, s.MsgFontSize);
    LoadColor(SettingName::MSGReplyColor, s.MsgTextColor);
    LoadColor(SettingName::MSGEnterColor, s.MsgEnterColor);
    LoadInt(SettingName::MSGFontBold, s.MsgFontBold);
    LoadInt(SettingName::MSGFontItalic, s.MsgFontItalic);
    LoadColor(SettingName::MSGBackground, s.MsgBackColor);
    LoadInt(SettingName::Dictionary, s.DictionaryIndex);

    // The optional equals 1 only when the text parses to 1; missing text gives false.
    s.PlainBackground = ParseInteger(Read(SettingName::BackGround)) == 1;
    // On unless turned off: older settings files do not have it.
    s.ShowNewCounts = Read(SettingName::ShowNewCounts) != QLatin1String("0");
    s.LocalCodePage = Read(SettingName::LocalCodePage).trimmed();

    // 5385 and 2295 are used for empty or zero text, the same values MainViewSettings starts with.
    LoadPaneSize(SettingName::FolderSplit, 5385, view.TreePaneWidth);
    LoadPaneSize(SettingName::MSGSplit, 2295, view.ListPaneHeight);

    // Both flags are read with FlagOn, so the first-run "-1" for MSGSnoop means on; the caption
    // and the snoop check follow from it.
    s.HideHeaders = FlagOn(Read(SettingName::MSGHeader));
    s.SnoopMode = FlagOn(Read(SettingName::MSGSnoop));
    view.Caption = MainWindowCaption(s.SnoopMode);
    view.SnoopChecked = s.SnoopMode;

    // The list font: nothing after it is read until one is stored.
    LoadColor(SettingName::ListBackColor, s.ListBackColor);
    s.ListFontName = Read(SettingName::ListFont);
    // A blank ListFont returns here. The list font values, both folders, the tree font, the named
    // conferences, the preview pane and the last group stay as the caller set them.
    if (s.ListFontName.trimmed().isEmpty())
        return;
    LoadInt(SettingName::ListFontSize, s.ListFontSize);
    LoadInt(SettingName::ListFontBold, s.ListFontBold);
    LoadInt(SettingName::ListFontItalic, s.ListFontItalic);
    LoadColor(SettingName::ListTextColor, s.ListTextColor);
    view.ListFontLoaded = true;

    s.DownloadDir = Read(SettingName::DLDirectory);
    // A blank stored folder is replaced: downloads by DownloadFolder(), uploads by programDir.
    if (s.DownloadDir.trimmed().isEmpty())
        s.DownloadDir = DownloadFolder();
    s.UploadDir = Read(SettingName::ULDirectory);
    if (s.UploadDir.trimmed().isEmpty())
        s.UploadDir = programDir;

    // The tree font: stored only by the preferences; the rest waits for it.
    s.TreeFontName = Read(SettingName::TVFont);
    // Without TVFont the load ends here, with ListFontLoaded true and TreeFontLoaded false.
    if (s.TreeFontName.trimmed().isEmpty())
        return;
    LoadColor(SettingName::TVBackColor, s.TreeBackColor);
    LoadInt(SettingName::TVFontSize, s.TreeFontSize);
    LoadInt(SettingName::TVFontBold, s.TreeFontBold);
    LoadInt(SettingName::TVFontItalic, s.TreeFontItalic);
    LoadColor(SettingName::TVTextColor, s.TreeTextColor);
    view.TreeFontLoaded = true;

    s.KillConfName = Read(SettingName::KillName);
    LoadInt(SettingName::KillNumber, s.KillConfNumber);
    s.SentConfName = Read(SettingName::SentName);
    LoadInt(SettingName::SentNumber, s.SentConfNumber);

    if (ParseBoolText(Read(SettingName::PreviewPane)) == false)
        view.PreviewPaneVisible = false;

    s.LastGroupKey = Read(SettingName::LastGroup);
    // A blank LastGroup selects "(All)".
    if (s.LastGroupKey.trimmed().isEmpty())
        s.LastGroupKey = QStringLiteral("(All)");
}

bool CloseINILoader(const MainState& state, const MainViewSettings& view)
{
    // With saving off, nothing is written and the call reports success.
    if (!state.Settings.SaveSettingsOnExit)
        return true;
    // All exit values go in one WriteSettings call, so a failed write keeps none of them.
    return WriteSettings(kSettingsHive, kKey, ExitSettings(state, view));
}

}  // namespace wren
