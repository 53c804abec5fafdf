/*
 * Reads and writes a window's stored place as four decimal twip values under the program's
 * settings key, converting between twips and pixels at a given DPI. StoredPlace reads the four
 * values back, and StoredPlaceOrFirst falls back to a first-run place, which it also stores.
 * PlaceValues decides whether a live geometry is worth keeping and builds its four values.
 * KeepPlace hands those values to WriteSettings in a single call.
 */
#include "client/core/windowplace.h"

#include <QPaintDevice>

#include "client/core/settingforms.h"

namespace wren {

namespace {

// The highest top kept, in twips: lower places are taken for a window parked off screen.
constexpr double kHighestKeptTop = 40000;

// Reads from the settings hive at kSettingsKey, which maps to the top level of the settings file;
// the result is "" when the value is missing.
QString Stored(QLatin1StringView name)
{
    return ReadSetting(kSettingsHive, QString::fromLatin1(kSettingsKey), name);
}

}  // namespace

double LogicalDpi(const QPaintDevice& device)
{
    // A logicalDpiX of zero or less falls back to 96, so the twip conversions always get a
    // positive DPI.
    return device.logicalDpiX() > 0 ? device.logicalDpiX() : 96;
}

std::optional<QRect> StoredPlace(const SettingName::WindowPlacement& placement, double dpi)
{
    // Only Left is tested for presence. Once Left is stored, a missing or unparsable Top, Width or
    // Height reads as 0 twips.
    if (Stored(placement.Left).isEmpty())
        return std::nullopt;
    const auto pixels = [&](QLatin1StringView name) {
        return TwipsToPixels(ParseDecimal(Stored(name)).value_or(0), dpi);
    };
    return QRect(pixels(placement.Left), pixels(placement.Top), pixels(placement.Width), pixels(placement.Height));
}

QRect StoredPlaceOrFirst(const SettingName::WindowPlacement& placement, const TwipsPlace& first, double dpi)
{
    if (const std::optional<QRect> stored = StoredPlace(placement, dpi))
        return *stored;
    // The write's result is ignored, because the returned rectangle comes from `first` either way.
    // If the store cannot be written, the next run simply falls back to `first` again.
    WriteSettings(kSettingsHive, QString::fromLatin1(kSettingsKey),
                  {{placement.Left, DecimalText(first.Left)},
                   {placement.Top, DecimalText(first.Top)},
                   {placement.Width, DecimalText(first.Width)},
                   {placement.Height, DecimalText(first.Height)}});
    return QRect(TwipsToPixels(first.Left, dpi), TwipsToPixels(first.Top, dpi), TwipsToPixels(first.Width, dpi),
                 TwipsToPixels(first.Height, dpi));
}

std::vector<SettingPair> PlaceValues(const SettingName::WindowPlacement& placement, const QRect& geometry,
                                     bool minimized, double dpi)
{
    // The top is tested in twips rather than pixels, so the kHighestKeptTop limit does not move
    // with the DPI.
    const double top = PixelsToTwips(geometry.top(), dpi);
    // A minimised window, a negative top or a top beyond kHighestKeptTop twips yields no values,
    // so the place stored earlier stays as it was.
    if (minimized || top < 0 || top > kHighestKeptTop)
        return {};
    return {{placement.Left, DecimalText(PixelsToTwips(geometry.left(), dpi))},
            {placement.Top, DecimalText(top)},
            {placement.Width, DecimalText(PixelsToTwips(geometry.width(), dpi))},
            {placement.Height, DecimalText(PixelsToTwips(geometry.height(), dpi))}};
}

bool KeepPlace(const SettingName::WindowPlacement& placement, const QRect& geometry, bool minimized, double dpi)
{
    const std::vector<SettingPair> values = PlaceValues(placement, geometry, minimized, dpi);
    // Empty values short-circuit to true, so a place that was skipped is not reported as a failed
    // write.
    return values.empty() || WriteSettings(kSettingsHive, QString::fromLatin1(kSettingsKey), values);
}

}  // namespace wren
