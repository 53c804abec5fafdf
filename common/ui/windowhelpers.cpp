#include "common/ui/windowhelpers.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace wren {

namespace {

// The busy pointer: how many ShowBusy calls are outstanding, whether we put
// an override cursor up, and a count of ShowIdle calls so a BusyCursor can
// tell that its pointer was already restored.
int busyDepth = 0;
bool cursorPushed = false;
unsigned idleGeneration = 0;

bool HaveGuiApp()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void RestoreIfPushed()
{
    if (cursorPushed && HaveGuiApp())
        QGuiApplication::restoreOverrideCursor();
    cursorPushed = false;
}

}  // namespace

void CentreForm(QWidget* form)
{
    if (!form)
        return;
    QScreen* screen = form->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = form->frameGeometry().size();
    form->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

void CentreOnOwner(QWidget* form)
{
    if (!form)
        return;
    QWidget* owner = form->parentWidget();
    if (!owner) {
        CentreForm(form);
        return;
    }
    const QRect area = owner->window()->frameGeometry();
    const QSize size = form->frameGeometry().size();
    form->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void ShowBusy()
{
    ++busyDepth;
    if (!cursorPushed && HaveGuiApp()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        cursorPushed = true;
    }
}

void ShowIdle()
{
    busyDepth = 0;
    ++idleGeneration;
    RestoreIfPushed();
}

bool IsBusy()
{
    return busyDepth > 0;
}

BusyCursor::BusyCursor()
{
    ShowBusy();
    generation_ = idleGeneration;
}

BusyCursor::~BusyCursor()
{
    if (generation_ != idleGeneration || busyDepth == 0)
        return;
    if (--busyDepth == 0)
        RestoreIfPushed();
}

}  // namespace wren
