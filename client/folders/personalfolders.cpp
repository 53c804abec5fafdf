/*
 * Connects the personal-folder menu commands and the main window's shutdown event to adding,
 * deleting, editing and packing folders. Each action goes through the folder-store operations and
 * then updates the tree. Packing shows a WaitInbox progress window fed by PackPersonalFolders'
 * callback and, after a pack started from the menu, reloads the tree.
 */
#include "client/folders/personalfolders.h"

#include <QAction>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "client/core/commandnames.h"
#include "client/messages/conferencetree.h"
#include "client/messages/mainview.h"
#include "client/messages/waitinbox.h"
#include "client/startup/startupstate.h"
#include "client/folders/foldersetdialog.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {

PersonalFolders::PersonalFolders(MainView& window, PackMore addresses)
    : QObject(window.widget()), window_(window), addresses_(std::move(addresses))
{
    window_.onCommand(CommandName::mnuToolsAddPF, this, [this] { addFolder(); });
    window_.onCommand(CommandName::mnuToolsPack, this, [this] { pack(true); });
    window_.onCommand(CommandName::mnuPFDelete, this, [this] { deleteFolder(); });
    window_.onCommand(CommandName::mnuPFProperties, this, [this] { showFolderProperties(); });
    // At shutdown the pack runs without reloading the tree, and only when the PackOnExit setting
    // is on.
    window_.onEvent(MainEvent::ShuttingDown, this, [this] {
        // A mailto start's hidden window does not pack.
        if (window_.state().Settings.PackOnExit && !window_.startup().Options.MailtoMode)
            pack(false);
    });
}

void PersonalFolders::addFolder()
{
    const auto answer = prompts().inputBox(QStringLiteral("Enter the Folder Name"), QStringLiteral("Add new Folder"),
                                           QString(), window_.widget());
    // Cancel and an empty answer both end quietly; the name is then checked only for characters
    // the file cannot store.
    if (!answer || answer->isEmpty())
        return;
    if (const QString missing = UnstorableCharacters(*answer); !missing.isEmpty()) {
        InfoBox(UnstorableTextMessage(QStringLiteral("The folder name \"%1\"").arg(answer->trimmed()), missing),
                QString::fromLatin1(UnstorableTextTitle), window_.widget());
        return;
    }
    // AddFolder gives nothing when the index could not take the record, and then no tree node is
    // added.
    const auto folder = AddFolder(window_.programDir(), *answer);
    if (!folder) {
        InfoBox(QStringLiteral("The folder could not be added to the folder index."), QStringLiteral("Folder Error"),
                window_.widget());
        return;
    }
    // The folder number is narrowed to int for the tree node.
    TreeNode node{NodeKind::Folder, int(folder->FolderId), folder->Key, folder->Text, TreePic::Conference,
                  TreePic::ConferenceOpen, true};
    window_.addTreeNode(node);
}

void PersonalFolders::deleteFolder()
{
    // The question comes before the selection is read, so answering No changes nothing.
    if (!AskYesNo(QStringLiteral("Are you sure you want to delete this Personal folder and any messages that go with it?"),
                  QStringLiteral("Confirm Delete"), window_.widget()))
        return;
    const QString key = window_.selectedNodeKey();
    const qint64 n = FolderNumberFromKey(key);
    const DeleteFolderOutcome outcome = DeleteFolder(window_.programDir(), n);
    // Only a bad folder number stops here; every other outcome removes the node and shows the
    // Personal root.
    if (outcome == DeleteFolderOutcome::BadNumber) {
        InfoBox(QStringLiteral("Error accessing the Folder's Item Number"), QStringLiteral("Unexpected Error"),
                window_.widget());
        return;
    }
    window_.removeTreeNode(key);
    window_.showNode(NodeKey(NodeKind::PersonalRoot));
}

void PersonalFolders::showFolderProperties()
{
    // Any other kind of selected node, such as Personal itself, opens no dialog.
    if (window_.selectedNodeKind() != NodeKind::Folder)
        return;
    const QString key = window_.selectedNodeKey();
    FolderSet dialog(window_.programDir(), window_.selectedNodeText(), key, window_.widget());
    // saved() is checked as well, so the node is renamed only with the name that was actually
    // stored.
    if (dialog.exec() == QDialog::Accepted && dialog.saved())
        window_.setNodeText(key, dialog.saved()->FolderName);
}

void PersonalFolders::pack(bool reloadTree)
{
    WaitInbox progress(window_.widget(), window_.state().Settings.PlainBackground);
    // A pack cannot be cancelled, so the cancel button is hidden.
    progress.cancelButton()->hide();
    // The scan's "Scanning Conference" line means nothing here.
    if (auto* status = progress.findChild<QLabel*>(QStringLiteral("StatusLabel")))
        status->clear();
    PackPersonalFolders(window_.programDir(), [&](int percent, const QString& caption) {
        // Each step restarts the bar with a maximum of 100 and the new caption before setting the
        // percent.
        progress.start(100, caption);
        progress.progressBar()->setValue(percent);
        // repaint draws the window at once rather than waiting for a later paint event.
        progress.repaint();
        // packProgress passes the window, the percent and the caption to listeners while the
        // window is shown.
        emit packProgress(&progress, percent, caption);
    }, addresses_);
    // A positive packPause_ keeps the finished progress window up for that many milliseconds,
    // ignoring user input meanwhile.
    if (packPause_ > 0) {
        QEventLoop pause;
        QTimer::singleShot(packPause_, &pause, &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    }
    progress.finish();
    // Only a pack from the menu reloads the tree; the shutdown pack leaves it as it is.
    if (reloadTree)
        window_.groupSelectorClick();
}

}  // namespace wren
