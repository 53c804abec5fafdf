#include "client/help/contextids.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include "client/help/helpwindow.h"
#include "client/core/programdirs.h"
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

// Moves the help window under another parent, keeping it open where it was.
void Reparent(HelpWindow* window, QWidget* parent)
{
    if (window->parentWidget() == parent)
        return;
    const bool shown = window->isVisible();
    const QRect place = window->geometry();
    window->setParent(parent, window->windowFlags());
    window->setGeometry(place);
    if (shown)
        window->show();
}

// While a modal dialog runs (the preferences, asking for help) every other
// window is blocked, so the help window lives under the dialog meanwhile and
// goes back to the owner when the dialog is hidden.
class ModalWatch : public QObject {
public:
    static constexpr char Name[] = "helpModalWatch";

    explicit ModalWatch(QWidget* modal) : QObject(modal)
    {
        setObjectName(QLatin1String(Name));
        modal->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched == parent()) {
            HelpState& s = State();
            if (s.Window && s.Window->parentWidget() == watched)
                Reparent(s.Window, s.Owner);
            deleteLater();
        }
        return false;
    }
};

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
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* parent = modal ? modal : s.Owner.data();
    const QString page = folder.isEmpty() ? QString() : QDir(folder).filePath(topic.Page);
    if (page.isEmpty() || !QFileInfo(page).isFile()) {
        const QString where = folder.isEmpty() ? QString() : QStringLiteral(" in ") + QDir::toNativeSeparators(folder);
        InfoBox(QStringLiteral("The WrenMSG help pages were not found%1.").arg(where), QStringLiteral("WrenMSG Help"),
                parent);
        return;
    }
    if (!s.Window) {
        const QUrl contents = HelpTopicUrl(folder, ResolveHelpContext(map, HelpContextContents));
        s.Window = new HelpWindow(contents, parent);
    } else {
        Reparent(s.Window, parent);
    }
    if (modal && !modal->findChild<QObject*>(QLatin1String(ModalWatch::Name), Qt::FindDirectChildrenOnly))
        new ModalWatch(modal);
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
