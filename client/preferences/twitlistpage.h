// The "Twit List" page of the preferences: one row per entry (what it looks
// at, the name or subject, what it does), with Add and Remove.
#pragma once

#include <QWidget>

#include "client/twit/twitlist.h"

class QPushButton;
class QTableWidget;

namespace wren {

class TwitListPage : public QWidget {
    Q_OBJECT
public:
    enum Column { ColField, ColText, ColAction, ColumnCount };

    explicit TwitListPage(QWidget* parent = nullptr);

    void setEntries(const TwitList& list);
    // The entries as edited; rows without text are left out, and a repeated
    // field and text is kept once (the first).
    TwitList entries() const;

    // Adds an author entry that hides, and starts editing its text.
    void addEntry();
    // Removes the selected rows.
    void removeSelected();

    QTableWidget* table() const { return table_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }

private:
    void appendRow(const TwitEntry& entry);

    QTableWidget* table_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
};

}  // namespace wren
