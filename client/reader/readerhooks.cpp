#include "client/reader/readerhooks.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "client/browser/messagelistmodel.h"
#include "client/browser/wrenmessage.h"
#include "client/compose/runmaintool.h"
#include "client/core/commandnames.h"
#include "client/reader/attachmentactions.h"
#include "client/reader/attachments.h"
#include "client/reader/linkviews.h"
#include "client/reader/messageoutput.h"
#include "client/reader/msgread.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {

namespace {

ShownAttachment MainAttachment(WrenMessage& w)
{
    const MainState& st = w.state();
    return {st.CurrentMsgConf, st.CurrentMsgId, st.Preview.PreviewAttachment};
}

// The save dialog belongs to the read window while it runs a command.
QWidget* SaveOwner(WrenMessage& w, const ProgramHooks& hooks)
{
    msgREAD* read = hooks.ReadWindow.data();
    return w.state().FromReadWindow && read ? static_cast<QWidget*>(read) : &w;
}

void DeleteShownAttachment(WrenMessage& w)
{
    if (!DeleteAttachment(&w, w.server(), MainAttachment(w)))
        return;
    w.state().Preview.PreviewAttachment = QStringLiteral("None");
    if (auto* field = w.findChild<QLabel*>(QStringLiteral("PreviewAttach")))
        ShowValue(field, w.state().Preview.PreviewAttachment);
}

}  // namespace

PrintedMessage SelectedForPrint(WrenMessage& w, const QString& body)
{
    PrintedMessage printed;
    const int row = w.firstSelectedRow();
    if (row >= 0 && row < w.model()->rowCount()) {
        const MessageRow& item = w.model()->row(row);
        printed.to = MessageListModel::cellText(item, MessageListModel::ColTo);
        printed.from = MessageListModel::cellText(item, MessageListModel::ColFrom);
        printed.subject = MessageListModel::cellText(item, MessageListModel::ColSubject);
        printed.date = MessageListModel::cellText(item, MessageListModel::ColDateTime);
    }
    printed.body = body;
    return printed;
}

namespace {

void Connect(WrenMessage& w, QLatin1StringView item, std::function<void()> run)
{
    if (QAction* a = w.menuItem(item))
        QObject::connect(a, &QAction::triggered, &w, std::move(run));
}

QToolButton* HeaderButton(WrenMessage& w, const char* tip)
{
    for (QToolButton* b : w.previewHeaderPanel()->findChildren<QToolButton*>())
        if (b->toolTip() == QLatin1String(tip))
            return b;
    return nullptr;
}

// The preview's attachment menu, standing hidden in the menu bar.
QMenu* BuildAttachmentMenu(WrenMessage& w, ProgramHooks& hooks)
{
    QMenu* menu = w.menuBar()->addMenu(QStringLiteral("Attachments"));
    menu->setObjectName(CommandName::mnuAttach);
    menu->setAccessibleName(menu->title());
    menu->menuAction()->setVisible(false);
    QAction* open = menu->addAction(QStringLiteral("Open Attachment"));
    open->setObjectName(CommandName::mnu_OpenAttach);
    QObject::connect(open, &QAction::triggered, &w,
                     [&w] { OpenAttachment(&w, w.server(), MainAttachment(w), w.workDir()); });
    QAction* save = menu->addAction(QStringLiteral("Save Attachment"));
    save->setObjectName(CommandName::mnu_SaveAttach);
    QObject::connect(save, &QAction::triggered, &w, [&w, &hooks] {
        if (AttachmentAbsent(w.state().Preview.PreviewAttachment))
            InfoBox(QStringLiteral("There isn't an attachment to download"), QStringLiteral("Nothing to do"), &w);
        else
            RunMainTool(w, hooks, WrenMessage::ABDownload);
    });
    return menu;
}

// The preview's To and From buttons are the main window's own; the
// attachment button is wired here.
void WireHeaderButtons(WrenMessage& w, QMenu* attachments)
{
    if (QToolButton* b = HeaderButton(w, "Download Attachment")) {
        b->setEnabled(true);
        QObject::connect(b, &QToolButton::clicked, &w, [attachments] { attachments->exec(QCursor::pos()); });
    }
}

// Every text the preview shows is scanned for links into the URL window.
void WirePreviewLinks(WrenMessage& w, frmURL* urls)
{
    QTextEdit* preview = w.previewText();
    auto* button = w.previewHeaderPanel()->findChild<QPushButton*>(QStringLiteral("URLButton"));
    auto scanning = std::make_shared<bool>(false);
    QObject::connect(preview, &QTextEdit::textChanged, urls, [&w, preview, urls, button, scanning] {
        if (*scanning)
            return;
        *scanning = true;
        ScanLinks(preview, w.previewPlainText(), urls->list(), button);
        urls->list()->setVisible(true);  // the window shows its list, even an empty one
        *scanning = false;
    });
    const auto showWindow = [urls] {
        urls->show();
        urls->raise();
    };
    if (button) {
        button->setToolTip(QStringLiteral("URL's in this message"));
        QObject::connect(button, &QPushButton::clicked, urls, showWindow);
    }
    Connect(w, CommandName::mnuToolsURLList, showWindow);
}

}  // namespace

frmURL* UrlListWindow(WrenMessage& main)
{
    return main.findChild<frmURL*>(QStringLiteral("frmURL"));
}

void InstallReader(WrenMessage& w, ProgramHooks& hooks)
{
    hooks.MainTools.OpenReadWindow = [&hooks](WrenMessage& main) { OpenReadWindow(main, hooks); };
    hooks.MainTools.SaveAttachment = [&hooks](WrenMessage& main) {
        SaveAttachment(SaveOwner(main, hooks), main.server(), MainAttachment(main), main.state().Settings.DownloadDir,
                       SaveFrom::MainWindow);
    };
    hooks.MainTools.DeleteAttachment = DeleteShownAttachment;
    // The attachment tools wait for a shown message that has one.
    for (MainTool tool : {WrenMessage::ABKilla, WrenMessage::ABDownload})
        if (QAction* a = w.tool(tool))
            a->setEnabled(false);

    Connect(w, CommandName::mnuMSGPrint, [&w] { PrintMessage(&w, SelectedForPrint(w, w.previewText()->toPlainText())); });
    Connect(w, CommandName::mnuMSGSave, [&w] {
        SaveMessageAsText(&w, w.previewPlainText(), w.headerFieldText(QStringLiteral("To")),
                          w.headerFieldText(QStringLiteral("From")), w.state().Settings.DownloadDir, w.pages().ansi);
    });
    WireHeaderButtons(w, BuildAttachmentMenu(w, hooks));
    WirePreviewLinks(w, new frmURL(&w));
}

}  // namespace wren
