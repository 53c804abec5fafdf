#include "client/help/aboutbox.h"

#include <QPointer>

#include "common/ui/windowhelpers.h"
#include "client/startup/splashwindow.h"

namespace wren {

frmSplash* ShowAboutBox(QWidget* owner)
{
    static QPointer<frmSplash> open;
    if (!open) {
        open = new frmSplash(owner);
        // A dialog of its own rather than a splash screen, so that it has a
        // title bar with the caption and stays with its owner.
        open->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint);
        open->setAttribute(Qt::WA_DeleteOnClose);
        open->setWindowTitle(QStringLiteral("About WrenMSG"));
        open->setAccessibleName(open->windowTitle());
        open->setStatusVisible(false);
        open->setCloseButtonVisible(true);
        CentreForm(open);
    }
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

}  // namespace wren
