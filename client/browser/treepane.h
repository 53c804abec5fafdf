// TreePane: the left of the main window. The group selector above the tree
// of places; each node carries its key, kind and number, and the nodes that
// show a count keep their plain text apart from it.
#pragma once

#include <QHash>
#include <QWidget>
#include <vector>

#include "client/core/mainstate.h"
#include "client/messages/conferencetree.h"

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace wren {

struct NewCounts;

class TreePane : public QWidget {
    Q_OBJECT
public:
    explicit TreePane(QWidget* parent = nullptr);

    QComboBox* groupSelector() const { return groups_; }
    QTreeWidget* tree() const { return tree_; }

    // The group selector's items, and what the one shown chooses.
    void setGroups(const std::vector<GroupItem>& groups);
    GroupChoice chosenGroup() const;

    // The whole tree: roots expanded, "Personal Folders" current.
    void setNodes(const std::vector<TreeNode>& nodes);
    // Adds a node under parent (a root without one; a folder under
    // "Personal"), in alphabetical order among the sorted children.
    QTreeWidgetItem* addNode(const TreeNode& node, QTreeWidgetItem* parent);
    void removeNode(const QString& key);
    QTreeWidgetItem* node(const QString& key) const { return nodes_.value(key); }
    static QString keyOf(const QTreeWidgetItem* item);
    static NodeKind kindOf(const QTreeWidgetItem* item);
    static int numberOf(const QTreeWidgetItem* item);

    QTreeWidgetItem* selected() const;  // the first selected node, else the current one
    void selectNode(const QString& key);  // also current, and scrolled to
    // Selects only the node of key, the first root opened.
    void selectOnly(const QString& key);

    // The counts after the conference and inbox texts and in their
    // accessible names; without counts the plain texts.
    void showCounts(const NewCounts& counts);
    void showConferencePictures(const SettingsValues& settings, bool configuredOnly);
    // The tree's font and background; the pane's width that fits the font
    // before and after the change.
    std::pair<int, int> applyLook(const SettingsValues& settings);

signals:
    void groupChosen();
    // A node chosen by a left click or a keyboard move.
    void nodeChosen(QTreeWidgetItem* item);

private:
    QComboBox* groups_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QHash<QString, QTreeWidgetItem*> nodes_;
};

}  // namespace wren
