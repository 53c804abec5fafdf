#include "client/help/contextids.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include "client/help/helpwindow.h"
#include "client/startup/appdirs.h"
#include "common/ui/prompts.h"

namespace wren {

namespace {

// The help is program-wide by design: one owner, one folder, one window.
struct HelpState {
    QPointer<QWidget> Owner;
    QString Folder;
    bool SetUp = false;
    QPointer<HelpWindow> Window;
};

HelpState& State()
{
    static HelpState state;
    return state;
}

}  // namespace

void SetupHelp(QWidget* owner, const QString& helpFolder)
{
    CloseHelp();
    HelpState& s = State();
    s.Owner = owner;
    s.Folder = helpFolder.isEmpty() ? HelpFolderIn(InstallDataDir()) : QDir::cleanPath(helpFolder);
    s.SetUp = true;
}

QString HelpFolder()
{
    const HelpState& s = State();
    return s.SetUp ? s.Folder : HelpFolderIn(InstallDataDir());
}

void ShowHelpContext(int context)
{
    HelpState& s = State();
    const QString folder = HelpFolder();
    const HelpMap map = LoadHelpMap(folder);
    const HelpTopic topic = ResolveHelpContext(map, context);
    const QString page = folder.isEmpty() ? QString() : QDir(folder).filePath(topic.Page);
    if (page.isEmpty() || !QFileInfo(page).isFile()) {
        const QString where = folder.isEmpty() ? QString() : QStringLiteral(" in ") + QDir::toNativeSeparators(folder);
        InfoBox(QStringLiteral("The WrenMSG help pages were not found%1.").arg(where), QStringLiteral("WrenMSG Help"),
                s.Owner);
        return;
    }
    if (!s.Window) {
        const QUrl contents = HelpTopicUrl(folder, ResolveHelpContext(map, HelpContextContents));
        s.Window = new HelpWindow(contents, s.Owner);
    }
    HelpWindow* window = s.Window;
    window->showTopic(HelpTopicUrl(folder, topic));
    window->show();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

void CloseHelp()
{
    // Deleted at once: the owner may be going away right after.
    delete State().Window.data();
}

HelpWindow* CurrentHelpWindow()
{
    return State().Window;
}

}  // namespace wren
