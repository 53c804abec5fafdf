#include "client/folders/personalfolders.h"

#include <QAction>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "client/browser/conferencetree.h"
#include "client/browser/waitinbox.h"
#include "client/browser/wrenmessage.h"
#include "client/core/commandnames.h"
#include "client/folders/folderdragdrop.h"
#include "client/folders/folderops.h"
#include "client/folders/foldersetdialog.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {

PersonalFolders::PersonalFolders(WrenMessage& window) : QObject(&window), window_(window)
{
    dragDrop_ = new FolderDragDrop(window_);
    auto connectItem = [this](QLatin1StringView name, auto slot) {
        if (QAction* a = window_.menuItem(name))
            connect(a, &QAction::triggered, this, slot);
    };
    connectItem(CommandName::mnuToolsAddPF, [this] { addFolder(); });
    connectItem(CommandName::mnuToolsPack, [this] { pack(true); });
    connectItem(CommandName::mnuPFDelete, [this] { deleteFolder(); });
    connectItem(CommandName::mnuPFProperties, [this] { showFolderProperties(); });
    connect(&window_, &WrenMessage::shuttingDown, this, [this] {
        // A mailto start's hidden window does not pack.
        if (window_.state().Settings.PackOnExit && !window_.startup().Options.MailtoMode)
            pack(false);
    });
}

void PersonalFolders::addFolder()
{
    const auto answer = prompts().inputBox(QStringLiteral("Enter the Folder Name"), QStringLiteral("Add new Folder"),
                                           QString(), &window_);
    if (!answer || answer->isEmpty())
        return;
    if (const QString missing = UnstorableCharacters(*answer); !missing.isEmpty()) {
        InfoBox(UnstorableTextMessage(QStringLiteral("The folder name \"%1\"").arg(answer->trimmed()), missing),
                QString::fromLatin1(UnstorableTextTitle), &window_);
        return;
    }
    const auto folder = AddFolder(window_.programDir(), *answer);
    if (!folder) {
        InfoBox(QStringLiteral("The folder could not be added to the folder index."), QStringLiteral("Folder Error"),
                &window_);
        return;
    }
    TreeNode node{NodeKind::Folder, int(folder->FolderId), folder->Key, folder->Text, TreePic::Conference,
                  TreePic::ConferenceOpen, true};
    window_.addTreeNode(node);
}

void PersonalFolders::deleteFolder()
{
    if (!AskYesNo(QStringLiteral("Are you sure you want to delete this Personal folder and any messages that go with it?"),
                  QStringLiteral("Confirm Delete"), &window_))
        return;
    const QString key = window_.selectedNodeKey();
    const qint64 n = FolderNumberFromKey(key);
    const DeleteFolderOutcome outcome = DeleteFolder(window_.programDir(), n);
    if (outcome == DeleteFolderOutcome::BadNumber) {
        InfoBox(QStringLiteral("Error accessing the Folder's Item Number"), QStringLiteral("Unexpected Error"),
                &window_);
        return;
    }
    window_.removeTreeNode(key);
    const QString personal = NodeKey(NodeKind::PersonalRoot);
    window_.tree()->clearSelection();
    window_.selectNode(personal);
    window_.nodeClick(window_.node(personal));
}

void PersonalFolders::showFolderProperties()
{
    QTreeWidgetItem* node = window_.selectedNode();
    if (!node || WrenMessage::nodeKind(node) != NodeKind::Folder)
        return;
    FolderSet dialog(window_.programDir(), node->text(0), WrenMessage::nodeKey(node), &window_);
    if (dialog.exec() == QDialog::Accepted && dialog.saved())
        node->setText(0, dialog.saved()->FolderName);
}

void PersonalFolders::pack(bool reloadTree)
{
    WaitInbox progress(&window_, window_.state().Settings.PlainBackground);
    progress.cancelButton()->hide();
    // The scan's "Scanning Conference" line means nothing here.
    if (auto* status = progress.findChild<QLabel*>(QStringLiteral("StatusLabel")))
        status->clear();
    PackPersonalFolders(window_.programDir(), [&](int percent, const QString& caption) {
        progress.start(100, caption);
        progress.progressBar()->setValue(percent);
        progress.repaint();
        emit packProgress(&progress, percent, caption);
    });
    if (packPause_ > 0) {
        QEventLoop pause;
        QTimer::singleShot(packPause_, &pause, &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    }
    progress.finish();
    if (reloadTree)
        window_.groupSelectorClick();
}

}  // namespace wren
