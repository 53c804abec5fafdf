#include "client/startup/mainsettings.h"

#include <cmath>
#include <limits>

#include "client/startup/settingsstore.h"

namespace wren {

namespace {

const QString kKey = QString::fromLatin1(kSettingsKey);

QString Read(const QString& name)
{
    return ReadSetting(kSettingsHive, kKey, name);
}

void LoadInt(const QString& name, int& target)
{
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
    const QString t = text.trimmed();
    return !t.isEmpty() && t != QLatin1String("0");
}

QString BoolText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

QString OneZero(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QFont MakeFont(const QString& name, int size, int bold, int italic)
{
    QFont font(name);
    if (size > 0)
        font.setPointSize(size);
    font.setBold(bold != 0);
    font.setItalic(italic != 0);
    return font;
}

const char* const kColumnNames[7] = {"Column1", "Column2", "Column3", "Column4", "Column5", "Column6", "Column7"};
const char* const kFilterNames[FilterCheckCount] = {"MailToMe", "MailFromMe", "MailNewOnly", "UsersOnly", "TodayOnly"};

}  // namespace

std::optional<double> ParseDecimal(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);  // C locale: "." is the decimal point
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int> ParseInteger(const QString& text)
{
    const auto v = ParseDecimal(text);
    if (!v)
        return std::nullopt;
    const double r = std::round(*v);
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(r);
}

std::optional<bool> ParseBoolText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

std::optional<QColor> ParseVbColor(const QString& text)
{
    const auto v = ParseDecimal(text);
    // Negative values are system colours of the old platform; they have no
    // fixed RGB value and are ignored.
    if (!v || *v < 0 || *v > 0xFFFFFF || *v != std::floor(*v))
        return std::nullopt;
    const int rgb = static_cast<int>(*v);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QString VbColorText(const QColor& color)
{
    const QColor c = color.toRgb();
    return QString::number(c.red() + 256 * c.green() + 65536 * c.blue());
}

QString DecimalText(double value)
{
    const double rounded = std::round(value * 100.0) / 100.0;
    if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e15)
        return QString::number(static_cast<qint64>(rounded));
    QString text = QString::number(rounded, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}

double PixelsToTwips(int px, double dpi)
{
    if (dpi <= 0)
        dpi = 96;
    return px * 1440.0 / dpi;
}

int TwipsToPixels(double twips, double dpi)
{
    if (dpi <= 0)
        dpi = 96;
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

QFont MessageFont(const SettingsValues& s)
{
    return MakeFont(s.MsgFontName, s.MsgFontSize, s.MsgFontBold, s.MsgFontItalic);
}

QFont ListFont(const SettingsValues& s)
{
    return MakeFont(s.ListFontName, s.ListFontSize, s.ListFontBold, s.ListFontItalic);
}

QFont TreeFont(const SettingsValues& s)
{
    return MakeFont(s.TreeFontName, s.TreeFontSize, s.TreeFontBold, s.TreeFontItalic);
}

QString MainWindowCaption(bool snoopMode)
{
    return QStringLiteral("WrenMessage ") +
           (snoopMode ? QStringLiteral("- Message Client (Snoop ON)") : QStringLiteral("- Message Client (Snoop OFF)"));
}

std::vector<SettingPair> FirstRunDefaults(const QString& myName, double treePaneWidth, double listPaneHeight)
{
    return {
        {QStringLiteral("SysopName"), myName.trimmed()},
        {QStringLiteral("SaveSettings"), QStringLiteral("1")},
        {QStringLiteral("TagLine"), QString()},
        {QStringLiteral("WINS"), QStringLiteral("True")},
        {QStringLiteral("WrenMSG"), QStringLiteral("False")},
        {QStringLiteral("Explorer"), QStringLiteral("False")},
        {QStringLiteral("NOQuote"), QStringLiteral("False")},
        {QStringLiteral("BMSGTop"), QStringLiteral("0")},
        {QStringLiteral("BMSGLeft"), QStringLiteral("0")},
        {QStringLiteral("BMSGHeight"), QStringLiteral("6645")},
        {QStringLiteral("BMSGWidth"), QStringLiteral("8955")},
        {QStringLiteral("MSGFont"), QStringLiteral("MS Sans Serif")},
        {QStringLiteral("MSGFontSize"), QStringLiteral("9")},
        {QStringLiteral("MSGReplyColor"), QStringLiteral("65280")},
        {QStringLiteral("MSGEnterColor"), QStringLiteral("16777215")},
        {QStringLiteral("MSGFontBold"), QStringLiteral("1")},
        {QStringLiteral("MSGFontItalic"), QStringLiteral("0")},
        {QStringLiteral("MSGBackground"), QStringLiteral("0")},
        {QStringLiteral("MSGHeader"), QStringLiteral("0")},
        {QStringLiteral("MSGSnoop"), QStringLiteral("-1")},
        {QStringLiteral("FolderSplit"), DecimalText(treePaneWidth)},
        {QStringLiteral("MSGSplit"), DecimalText(listPaneHeight)},
        {QStringLiteral("ListFont"), QStringLiteral("Arial")},
        {QStringLiteral("ListFontSize"), QStringLiteral("9")},
        {QStringLiteral("ListFontBold"), QStringLiteral("0")},
        {QStringLiteral("ListFontItalic"), QStringLiteral("0")},
        {QStringLiteral("ListTextColor"), QStringLiteral("0")},
        {QStringLiteral("ListBackColor"), QStringLiteral("16777215")},
        {QStringLiteral("Dictionary"), QStringLiteral("0")},
    };
}

std::vector<SettingPair> ExitSettings(const MainState& state, const MainViewSettings& view)
{
    std::vector<SettingPair> out;
    const auto add = [&out](const char* name, const QString& text) { out.push_back({QString::fromLatin1(name), text}); };

    for (int i = 0; i < 7; ++i) {
        if (view.ColumnWidths[i])
            add(kColumnNames[i], DecimalText(*view.ColumnWidths[i]));
    }
    add("MSGHeader", OneZero(state.Settings.HideHeaders));
    add("MSGSnoop", OneZero(state.Settings.SnoopMode));
    add("LastGroup", view.SelectedGroupText.trimmed());
    for (int i = FilterToMe; i <= FilterNewOnly; ++i)
        add(kFilterNames[i], QString::number(view.FilterChecks[i]));
    add("ViewToolBar", BoolText(view.ToolBarVisible));
    add("ViewToFromBar", BoolText(view.ToFromBarVisible));
    add("PreviewPane", BoolText(view.PreviewPaneVisible));
    for (int i = FilterUsersOnly; i <= FilterTodayOnly; ++i)
        add(kFilterNames[i], QString::number(view.FilterChecks[i]));
    // A minimised window (or one moved off screen) has no position worth keeping.
    if (!view.Minimised && view.Top <= 40000) {
        add("BMSGTop", DecimalText(view.Top));
        add("BMSGLeft", DecimalText(view.Left));
        add("BMSGHeight", DecimalText(view.Height));
        add("BMSGWidth", DecimalText(view.Width));
        add("FolderSplit", DecimalText(view.TreePaneWidth));
        add("MSGSplit", DecimalText(view.ListPaneHeight));
    }
    return out;
}

void InitialINILoader(MainState& state, MainViewSettings& view, const QString& programDir)
{
    SettingsValues& s = state.Settings;
    view.FirstRun = false;
    view.ListFontLoaded = false;
    view.TreeFontLoaded = false;

    // Column widths only when the first one is stored.
    if (!Read(QStringLiteral("Column1")).isEmpty()) {
        for (int i = 0; i < 7; ++i) {
            if (const auto v = ParseDecimal(Read(QString::fromLatin1(kColumnNames[i]))); v && *v >= 0)
                view.ColumnWidths[i] = *v;
        }
    }

    if (Read(QStringLiteral("SysopName")).isEmpty()) {
        view.FirstRun = true;
        WriteSettings(kSettingsHive, kKey, FirstRunDefaults(state.MyName, view.TreePaneWidth, view.ListPaneHeight));
    }

    // The stored name, untrimmed. When the store could not keep it the name
    // taken from the server stays, so the client never acts as nobody.
    if (const QString sysop = Read(QStringLiteral("SysopName")); !sysop.isEmpty())
        state.MyName = sysop;

    s.SaveSettingsOnExit = Read(QStringLiteral("SaveSettings")) == QLatin1String("1");
    s.PackOnExit = Read(QStringLiteral("PackOnExit")) == QLatin1String("1");
    s.CloseOriginal = Read(QStringLiteral("CloseOriginal")) == QLatin1String("1");

    if (ParseBoolText(Read(QStringLiteral("ViewToolBar"))) == false)
        view.ToolBarVisible = false;
    if (ParseBoolText(Read(QStringLiteral("ViewToFromBar"))) == false)
        view.ToFromBarVisible = false;

    for (int i = 0; i < FilterCheckCount; ++i)
        LoadInt(QString::fromLatin1(kFilterNames[i]), view.FilterChecks[i]);

    s.SignatureText = Read(QStringLiteral("TagLine"));

    LoadBool(QStringLiteral("WINS"), s.QuoteWildcatStyle);
    LoadBool(QStringLiteral("WrenMSG"), s.QuoteWrenStyle);
    LoadBool(QStringLiteral("Explorer"), s.QuoteExchangeStyle);
    s.QuotingOn = true;
    LoadBool(QStringLiteral("NOQuote"), s.NoQuote);
    if (s.NoQuote)
        s.QuotingOn = false;

    LoadDouble(QStringLiteral("BMSGTop"), view.Top);
    LoadDouble(QStringLiteral("BMSGLeft"), view.Left);
    LoadSize(QStringLiteral("BMSGHeight"), view.Height);
    LoadSize(QStringLiteral("BMSGWidth"), view.Width);

    s.MsgFontName = Read(QStringLiteral("MSGFont"));
    LoadInt(QStringLiteral("MSGFontSize"), s.MsgFontSize);
    LoadColor(QStringLiteral("MSGReplyColor"), s.MsgTextColor);
    LoadColor(QStringLiteral("MSGEnterColor"), s.MsgEnterColor);
    LoadInt(QStringLiteral("MSGFontBold"), s.MsgFontBold);
    LoadInt(QStringLiteral("MSGFontItalic"), s.MsgFontItalic);
    LoadColor(QStringLiteral("MSGBackground"), s.MsgBackColor);
    LoadInt(QStringLiteral("Dictionary"), s.DictionaryIndex);

    s.PlainBackground = ParseInteger(Read(QStringLiteral("BackGround"))) == 1;

    LoadPaneSize(QStringLiteral("FolderSplit"), 5385, view.TreePaneWidth);
    LoadPaneSize(QStringLiteral("MSGSplit"), 2295, view.ListPaneHeight);

    s.HideHeaders = FlagOn(Read(QStringLiteral("MSGHeader")));
    s.SnoopMode = FlagOn(Read(QStringLiteral("MSGSnoop")));
    view.Caption = MainWindowCaption(s.SnoopMode);
    view.SnoopChecked = s.SnoopMode;

    // The list font: nothing after it is read until one is stored.
    LoadColor(QStringLiteral("ListBackColor"), s.ListBackColor);
    s.ListFontName = Read(QStringLiteral("ListFont"));
    if (s.ListFontName.trimmed().isEmpty())
        return;
    LoadInt(QStringLiteral("ListFontSize"), s.ListFontSize);
    LoadInt(QStringLiteral("ListFontBold"), s.ListFontBold);
    LoadInt(QStringLiteral("ListFontItalic"), s.ListFontItalic);
    LoadColor(QStringLiteral("ListTextColor"), s.ListTextColor);
    view.ListFontLoaded = true;

    s.DownloadDir = Read(QStringLiteral("DLDirectory"));
    if (s.DownloadDir.trimmed().isEmpty())
        s.DownloadDir = programDir;
    s.UploadDir = Read(QStringLiteral("ULDirectory"));
    if (s.UploadDir.trimmed().isEmpty())
        s.UploadDir = programDir;

    // The tree font: stored only by the preferences; the rest waits for it.
    s.TreeFontName = Read(QStringLiteral("TVFont"));
    if (s.TreeFontName.trimmed().isEmpty())
        return;
    LoadColor(QStringLiteral("TVBackColor"), s.TreeBackColor);
    LoadInt(QStringLiteral("TVFontSize"), s.TreeFontSize);
    LoadInt(QStringLiteral("TVFontBold"), s.TreeFontBold);
    LoadInt(QStringLiteral("TVFontItalic"), s.TreeFontItalic);
    LoadColor(QStringLiteral("TVTextColor"), s.TreeTextColor);
    view.TreeFontLoaded = true;

    s.KillConfName = Read(QStringLiteral("KillName"));
    LoadInt(QStringLiteral("KillNumber"), s.KillConfNumber);
    s.SentConfName = Read(QStringLiteral("SentName"));
    LoadInt(QStringLiteral("SentNumber"), s.SentConfNumber);

    if (ParseBoolText(Read(QStringLiteral("PreviewPane"))) == false)
        view.PreviewPaneVisible = false;

    s.LastGroupKey = Read(QStringLiteral("LastGroup"));
    if (s.LastGroupKey.trimmed().isEmpty())
        s.LastGroupKey = QStringLiteral("(All)");
}

bool CloseINILoader(const MainState& state, const MainViewSettings& view)
{
    if (!state.Settings.SaveSettingsOnExit)
        return true;
    return WriteSettings(kSettingsHive, kKey, ExitSettings(state, view));
}

}  // namespace wren
