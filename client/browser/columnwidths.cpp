#include "client/browser/columnwidths.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>

#include <cmath>

namespace wren {

namespace {

// Room around a cell's text (the style's margins) and for a caption's sort arrow.
constexpr int kCellMargins = 14;
constexpr int kSortArrow = 18;
// The first column shows the row's picture before the number.
constexpr int kPictureRoom = 22;

// A caption, and a typical entry in the widest characters it takes; for the
// name and subject columns, a number of average characters.
struct ColumnSample {
    const char* caption;
    const char* entry;
    int averageCharacters;
};
constexpr ColumnSample kSamples[kListColumns] = {
    {"Msg #", " 888888", 0},  {"C ", " 88888", 0},       {"Date/Time", "12/28/28 20:58", 0},
    {"Size", "888888", 0},    {"To", nullptr, 20},       {"From", nullptr, 20},
    {"Subject", nullptr, 36}, {"Sort Date", "2028/12/28 20:58:58", 0}};

// The widest caption of the tree's own nodes.
constexpr char kWidestTreeNode[] = "Selected Conferences (All)";

}  // namespace

int FittedColumnWidth(int column, const QFont& font)
{
    if (column < 0 || column >= kListColumns)
        return 0;
    const QFontMetrics fm(font);
    const ColumnSample& s = kSamples[column];
    int entry = s.entry ? fm.horizontalAdvance(QLatin1String(s.entry)) : fm.averageCharWidth() * s.averageCharacters;
    entry += kCellMargins + (column == 0 ? kPictureRoom : 0);
    const int caption = fm.horizontalAdvance(QLatin1String(s.caption)) + kCellMargins + kSortArrow;
    return std::max({kClassicColumnWidths[column], entry, caption});
}

bool IsProgramColumnWidth(int column, int width, const QFont& font)
{
    return std::abs(width - FittedColumnWidth(column, font)) <= 1 ||
           (column >= 0 && column < kListColumns && std::abs(width - kClassicColumnWidths[column]) <= 1);
}

void RefitColumns(QHeaderView* header, const QFont& oldFont)
{
    const QFont font = header->font();
    for (int c = 0; c < kListColumns && c < header->count(); ++c)
        if (IsProgramColumnWidth(c, header->sectionSize(c), oldFont))
            header->resizeSection(c, FittedColumnWidth(c, font));
}

int FittedTreeWidth(const QFont& font, int indentation, int iconWidth)
{
    const QFontMetrics fm(font);
    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The node stands one level below a root, and the roots have their
    // decoration: two indentations; then the frame.
    const int frame = 2 * QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int needed = fm.horizontalAdvance(QLatin1String(kWidestTreeNode)) + 2 * indentation + iconWidth +
                       2 * kCellMargins + scrollBar + frame;
    return std::max(kClassicTreeWidth, needed);
}

}  // namespace wren
