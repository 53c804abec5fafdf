// The text forms of stored setting values: decimal numbers, "True"/"False",
// colours as red + 256 x green + 65536 x blue, twips; and the fonts the
// loaded values describe.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

namespace wren {

struct SettingsValues;

// Conversions of the stored text forms. Each gives nullopt when the text
// cannot be converted, so the target keeps its value.
std::optional<double> ParseDecimal(const QString& text);
std::optional<int> ParseInteger(const QString& text);      // decimal text rounded to the nearest integer
std::optional<bool> ParseBoolText(const QString& text);    // "True"/"False" in any case
std::optional<QColor> ParseVbColor(const QString& text);   // red + 256 green + 65536 blue
QString VbColorText(const QColor& color);
// Decimal text without leading blank: "6645", "-1", "1234.5" (at most two decimals).
QString DecimalText(double value);

// Twips are 1/1440 inch; pass the screen's logical DPI (96 is used for a DPI of 0 or less).
double PixelsToTwips(int px, double dpi);
int TwipsToPixels(double twips, double dpi);

// The fonts the loaded values describe (sizes in points).
QFont MessageFont(const SettingsValues& settings);
QFont ListFont(const SettingsValues& settings);
QFont TreeFont(const SettingsValues& settings);

}  // namespace wren
