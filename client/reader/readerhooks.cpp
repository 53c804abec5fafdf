/*
 * Wires reading into the main window. InstallReader fills the main-tool slots of ProgramHooks for
 * opening the read window and for saving or deleting the shown attachment. It connects the Print
 * and Save commands to the preview, adds a hidden Attachments menu that the preview header's
 * download button pops up, and creates the URL list window that each change of the preview's text
 * refills. The shown message's conference, id and attachment are read from MainState each time an
 * action runs, not when it is wired. SelectedForPrint and UrlListWindow are also exported for
 * other windows.
 */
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
#include <functional>
#include <memory>

#include "client/messages/mainview.h"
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

// Built afresh on each call from MainState, so it describes whatever message is shown at that
// moment.
ShownAttachment MainAttachment(MainView& w)
{
    const MainState& st = w.state();
    return {st.CurrentMsgConf, st.CurrentMsgId, st.Preview.PreviewAttachment};
}

// The save dialog belongs to the read window while it runs a command.
QWidget* SaveOwner(MainView& w, const ProgramHooks& hooks)
{
    // Falls back to the main window when the hooks hold no read window, even if FromReadWindow is
    // still set.
    msgREAD* read = hooks.ReadWindow.data();
    return w.state().FromReadWindow && read ? static_cast<QWidget*>(read) : w.widget();
}

void DeleteShownAttachment(MainView& w)
{
    // The header's attachment name becomes "None" only when the deletion succeeded; a refused
    // deletion leaves it as it was.
    if (DeleteAttachment(w.widget(), w.server(), MainAttachment(w)))
        w.showAttachmentName(QStringLiteral("None"));
}

}  // namespace

PrintedMessage SelectedForPrint(MainView& w, const QString& body)
{
    // Only the first selected row's columns are taken. With nothing selected, the header fields
    // stay empty and only the body is printed.
    PrintedMessage printed;
    const std::vector<int> selected = w.selectedRows();
    if (!selected.empty()) {
        const MessageRow& item = w.row(selected.front());
        printed.to = CellText(item, ColTo);
        printed.from = CellText(item, ColFrom);
        printed.subject = CellText(item, ColSubject);
        printed.date = CellText(item, ColDateTime);
    }
    printed.body = body;
    return printed;
}

namespace {

void Connect(MainView& w, QLatin1StringView item, std::function<void()> run)
{
    // Every command wired through this helper uses the main widget as its context object.
    w.onCommand(item, w.widget(), std::move(run));
}

QToolButton* HeaderButton(QWidget* header, const char* tip)
{
    // The first header button whose tooltip matches exactly is returned. When none matches,
    // nullptr is returned and the caller wires nothing.
    for (QToolButton* b : header->findChildren<QToolButton*>())
        if (b->toolTip() == QLatin1String(tip))
            return b;
    return nullptr;
}

// The preview's attachment menu, standing hidden in the menu bar.
QMenu* BuildAttachmentMenu(MainView& w, ProgramHooks& hooks, QMenuBar* bar)
{
    QMenu* menu = bar->addMenu(QStringLiteral("Attachments"));
    menu->setObjectName(CommandName::mnuAttach);
    menu->setAccessibleName(menu->title());
    // Only the menu's action in the bar is hidden; the menu itself can still be popped up with
    // exec from the header button.
    menu->menuAction()->setVisible(false);
    QAction* open = menu->addAction(QStringLiteral("Open Attachment"));
    open->setObjectName(CommandName::mnu_OpenAttach);
    // Both lambdas capture w and hooks by reference, so both must outlive the menu.
    QObject::connect(open, &QAction::triggered, w.widget(),
                     [&w] { OpenAttachment(w.widget(), w.server(), MainAttachment(w), w.workDir()); });
    QAction* save = menu->addAction(QStringLiteral("Save Attachment"));
    save->setObjectName(CommandName::mnu_SaveAttach);
    QObject::connect(save, &QAction::triggered, w.widget(), [&w, &hooks] {
        // Save checks for an attachment before running the download tool, while Open passes the
        // shown attachment straight on.
        if (AttachmentAbsent(w.state().Preview.PreviewAttachment))
            InfoBox(QStringLiteral("There isn't an attachment to download"), QStringLiteral("Nothing to do"),
                    w.widget());
        else
            RunMainTool(w, hooks, MainTool::ABDownload);
    });
    return menu;
}

// The preview's To and From buttons are the main window's own; the
// attachment button is wired here.
void WireHeaderButtons(QWidget* header, QMenu* attachments)
{
    if (QToolButton* b = HeaderButton(header, "Download Attachment")) {
        b->setEnabled(true);
        // The menu is parented to the menu bar by addMenu, and it pops up at the mouse position.
        QObject::connect(b, &QToolButton::clicked, header, [attachments] { attachments->exec(QCursor::pos()); });
    }
}

// Every text the preview shows is scanned for links into the URL window.
void WirePreviewLinks(MainView& w, const PreviewParts& parts, frmURL* urls)
{
    QTextEdit* preview = parts.text;
    auto* button = parts.header->findChild<QPushButton*>(QStringLiteral("URLButton"));
    // The shared flag blocks re-entry: if the scan itself changes the preview's text, the
    // textChanged it emits returns at once instead of scanning again.
    auto scanning = std::make_shared<bool>(false);
    QObject::connect(preview, &QTextEdit::textChanged, urls, [&w, preview, urls, button, scanning] {
        if (*scanning)
            return;
        *scanning = true;
        ScanLinks(preview, w.previewPlainText(), urls->list(), button);
        urls->list()->setVisible(true);  // the window shows its list, even an empty one
        *scanning = false;
    });
    // The header's URL button and the Tools menu's URL list command both show and raise the same
    // window.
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

frmURL* UrlListWindow(MainView& main)
{
    return main.widget()->findChild<frmURL*>(QStringLiteral("frmURL"));
}

void InstallReader(MainView& w, ProgramHooks& hooks, const PreviewParts& preview)
{
    hooks.MainTools.OpenReadWindow = [&hooks](MainView& main) { OpenReadWindow(main, hooks); };
    // SaveOwner makes the read window the dialog's parent while that window is running a command.
    hooks.MainTools.SaveAttachment = [&hooks](MainView& main) {
        SaveAttachment(SaveOwner(main, hooks), main.server(), MainAttachment(main), main.state().Settings.DownloadDir,
                       SaveFrom::MainWindow);
    };
    hooks.MainTools.DeleteAttachment = DeleteShownAttachment;
    // The attachment tools wait for a shown message that has one.
    for (MainTool tool : {MainTool::ABKilla, MainTool::ABDownload})
        w.setToolEnabled(tool, false);

    QTextEdit* text = preview.text;
    Connect(w, CommandName::mnuMSGPrint,
            [&w, text] { PrintMessage(w.widget(), SelectedForPrint(w, text->toPlainText())); });
    Connect(w, CommandName::mnuMSGSave, [&w] {
        SaveMessageAsText(w.widget(), w.previewPlainText(), w.headerFieldText(QStringLiteral("To")),
                          w.headerFieldText(QStringLiteral("From")), w.state().Settings.DownloadDir, w.pages().ansi);
    });
    WireHeaderButtons(preview.header, BuildAttachmentMenu(w, hooks, preview.menuBar));
    // The URL window is parented to the main widget; UrlListWindow later finds it there by the
    // object name "frmURL".
    WirePreviewLinks(w, preview, new frmURL(w.widget()));
}

}  // namespace wren
