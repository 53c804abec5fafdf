// ListPane: the upper right of the main window. The filter bar (the filter
// boxes, "Snoop?" and the last-read label) above the message list and its
// model, with the list's selection in row numbers.
#pragma once

#include <QWidget>
#include <vector>

#include "client/core/mainstate.h"
#include "client/messages/messagerows.h"

class QCheckBox;
class QLabel;
class QTreeView;

namespace wren {

class MessageListModel;

class ListPane : public QWidget {
    Q_OBJECT
public:
    explicit ListPane(QWidget* parent = nullptr);

    MessageListModel* model() const { return model_; }
    QTreeView* view() const { return view_; }
    QWidget* filterBar() const { return filterBar_; }
    QCheckBox* filterBox(int filter) const;  // FilterToMe .. FilterTodayOnly
    QCheckBox* snoopBox() const { return snoop_; }
    // The boxes as a load takes them; "Today Only" is given (the menu's
    // toggle keeps it apart from its box).
    ListFilters filters(bool todayOnly) const;

    void setLastRead(const QString& text);
    QString lastReadText() const;

    // Selection, in rows of the list.
    int firstSelectedRow() const;  // -1: none
    std::vector<int> selectedRows() const;  // ascending
    int currentRow() const;  // -1: none
    bool isRowSelected(int row) const;
    void selectOnly(int row);  // also current, and scrolled to

    // The list's font and colours; columns the program sized follow the font.
    void applyLook(const SettingsValues& settings);

signals:
    void filterClicked(int filter);
    void snoopClicked();
    // A row chosen by a click or a keyboard move.
    void rowChosen(int row);
    // A double-click on a list that holds messages.
    void openRequested();

private:
    void buildFilterBar();

    MessageListModel* model_ = nullptr;
    QTreeView* view_ = nullptr;
    QWidget* filterBar_ = nullptr;
    QCheckBox* filters_[5] = {};
    QCheckBox* snoop_ = nullptr;
    QLabel* lastRead_ = nullptr;
};

}  // namespace wren
