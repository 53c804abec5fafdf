// The message list's column widths and the tree pane's width as the list and
// tree fonts ask: the classic widths, made wide enough for what a column
// shows (a date, a sort date, a number) at the font the user chose, and told
// apart from widths the user set by dragging.
#pragma once

#include <QFont>

class QHeaderView;

namespace wren {

inline constexpr int kListColumns = 8;
// The classic widths in pixels (number, conference, date and time, size, To,
// From, Subject, sort date).
inline constexpr int kClassicColumnWidths[kListColumns] = {70, 30, 100, 60, 140, 140, 260, 130};
// The classic width of the tree pane.
inline constexpr int kClassicTreeWidth = 250;

// The width the program gives a column at a font: its classic width, or more
// when its caption or a typical entry needs more.
int FittedColumnWidth(int column, const QFont& font);
// Whether a width is the program's choice for the font (within a pixel, as
// stored widths come back through twips), or the classic one.
bool IsProgramColumnWidth(int column, int width, const QFont& font);
// After the list font changed from oldFont to the header's font now: every
// column at the program's width for oldFont takes the width for the new
// font; a column the user sized keeps its width.
void RefitColumns(QHeaderView* header, const QFont& oldFont);

// The tree pane's width at the tree font: the classic width, or more when
// the widest caption of the tree's own nodes needs more (its indentation
// below a root, icon, margins, frame and a scroll bar included).
int FittedTreeWidth(const QFont& font, int indentation, int iconWidth);

}  // namespace wren
