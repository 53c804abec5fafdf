// The read window's toolbar actions and user buttons: each drives the main
// window's command for the shown message on behalf of this window, then
// copies the preview again.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QTextEdit>

#include "client/messages/mainview.h"
#include "client/compose/runmaintool.h"
#include "client/reader/messageoutput.h"
#include "client/reader/msgread.h"
#include "client/reader/readerhooks.h"
#include "client/reader/userinfo.h"
#include "common/text/textutil.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {

namespace {

const QString kNothingToDo = QStringLiteral("Nothing to do");

bool ToolEnabled(const MainView& main, MainTool tool)
{
    return main.toolEnabled(tool);
}

}  // namespace

void msgREAD::runTool(Tool tool)
{
    MainState& st = main_.state();
    if (!st.Settings.CloseOriginal)
        st.FromReadWindow = true;
    switch (tool) {
    case ABSave:
        SaveMessageAsText(this, messageText_, fieldText(QStringLiteral("To")),
                          fieldText(QStringLiteral("From")), st.Settings.DownloadDir, main_.pages().ansi);
        break;
    case ABPrint:
        PrintMessage(this, SelectedForPrint(main_, message_->toPlainText()));
        break;
    case ABEdit:
        if (runMainCommand(MainTool::ABEdit, "Can not EDIT a saved message"))
            return;
        break;
    case ABReply:
        if (runMainCommand(MainTool::ABReply, "Can not REPLY to a saved message"))
            return;
        break;
    case ABForward:
        if (runMainCommand(MainTool::ABForward, "Can not FORWARD a saved message"))
            return;
        break;
    case ABPab:
        if (hooks_.Compose.NewContact)
            hooks_.Compose.NewContact(this, TrimBlanks(fieldText(QStringLiteral("From"))));
        break;
    case ABPrev:
        stepMessage(MainTool::ABPrev);
        break;
    case ABNext:
        stepMessage(MainTool::ABNext);
        break;
    case ABKill:
        kill();
        break;
    case ToolCount:
        break;
    }
    // The window may have been closed by what ran (a deletion that emptied
    // the list closes it below).
    st.FromReadWindow = false;
    if (main_.rowCount() == 0) {
        close();
        return;
    }
    refreshFromMain();
    focusPane();
}

bool msgREAD::runMainCommand(MainTool mainTool, const char* refusal)
{
    MainState& st = main_.state();
    if (!ToolEnabled(main_, mainTool)) {
        InfoBox(QString::fromLatin1(refusal), kNothingToDo, this);
        return false;
    }
    RunMainTool(main_, hooks_, mainTool);
    st.FromReadWindow = false;
    if (st.Settings.CloseOriginal)
        close();
    return true;
}

void msgREAD::stepMessage(MainTool mainTool)
{
    if (ToolEnabled(main_, mainTool))
        RunMainTool(main_, hooks_, mainTool);
    copyPreview(true);
    show();
}

void msgREAD::kill()
{
    if (!ToolEnabled(main_, MainTool::ABKill)) {
        InfoBox(QStringLiteral("Can not delete this message"), QStringLiteral("Can't Delete"), this);
        return;
    }
    RunMainTool(main_, hooks_, MainTool::ABKill);
    copyPreview(false);
    show();
}

void msgREAD::showUser(bool to)
{
    focusPane();
    if (!ShowUserInformation(this, hooks_.Compose, main_.server(), main_.pages(),
                             fieldText(to ? QStringLiteral("To") : QStringLiteral("From"))))
        message_->setFocus();
}

}  // namespace wren
