// Drag and drop between the main window's message list and its folder nodes:
// selected server or folder messages dropped on a folder node are copied into
// that folder, and moved (the source messages killed) when no modifier key is
// held at the drop. The drag data carries the private format "WrenMSG"; the
// messages themselves are captured when the drag starts.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

#include "client/folders/folderops.h"

class QDropEvent;
class QMimeData;
class QTreeWidgetItem;

namespace wren {

class WrenMessage;

// The private drag format.
inline constexpr char FolderDragFormat[] = "WrenMSG";

class FolderDragDrop : public QObject {
    Q_OBJECT
public:
    // Makes the window's list a drag source and its tree a drop target.
    explicit FolderDragDrop(WrenMessage& window);

    // The main window's Kill on the list's selection, without its question;
    // a drop without a modifier key runs it on the messages it copied. Until
    // one is set every drop copies.
    using KillHook = std::function<void()>;
    void setMoveKill(KillHook kill) { moveKill_ = std::move(kill); }

    // The drag data of a drag starting on the list's selection; the selected
    // messages are captured (server messages whose text cannot be fetched are
    // reported and left out).
    QMimeData* startDrag();
    // Whether a drag of data over tree node item may drop there; item becomes
    // the drop highlight.
    bool dragOver(QTreeWidgetItem* item, const QMimeData* data);
    // Copies (or moves) the selection into the highlighted folder.
    void drop(const QMimeData* data, Qt::KeyboardModifiers modifiers);
    void clearHighlight();

    QTreeWidgetItem* highlighted() const;
    const std::vector<DraggedServerMessage>& draggedServerMessages() const { return serverMessages_; }
    const std::vector<DraggedFolderMessage>& draggedFolderMessages() const { return folderMessages_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<int> selectedRows() const;  // in list order
    void collectDraggedMessages();
    void selectOnlyRows(const std::vector<int>& rows);

    WrenMessage& window_;
    // The tree's viewport, compared by address: events still arrive while the
    // main window is being destroyed, when it can no longer be asked for it.
    QObject* viewport_ = nullptr;
    KillHook moveKill_;
    std::vector<DraggedServerMessage> serverMessages_;
    std::vector<DraggedFolderMessage> folderMessages_;
    QString highlightKey_;  // the drop-highlight node (by key: the tree may be rebuilt)
};

}  // namespace wren
