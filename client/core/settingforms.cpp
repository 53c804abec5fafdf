#include "client/core/settingforms.h"

#include <cmath>
#include <limits>

#include "client/core/mainstate.h"

namespace wren {

namespace {

QFont MakeFont(const QString& name, int size, int bold, int italic)
{
    QFont font(name);
    if (size > 0)
        font.setPointSize(size);
    font.setBold(bold != 0);
    font.setItalic(italic != 0);
    return font;
}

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

}  // namespace wren
