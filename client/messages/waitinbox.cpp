/*
 * Builds the non-modal "Receive Mail" window and drives it through the ScanProgress calls: start
 * sizes, centres and shows it; conference moves the bar and the status and runs pending events so
 * that Cancel can be clicked; finish hides it. Cancel only sets ScanCancelled, which cancelled()
 * reports to the scan, and both the constructor and finish clear it.
 */
#include "client/messages/waitinbox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/messages/pictures.h"
#include "common/text/textutil.h"
#include "common/ui/windowhelpers.h"

namespace wren {

WaitInbox::WaitInbox(QWidget* owner, bool plainBackground)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("WaitInbox"));
    setWindowTitle(QStringLiteral("Receive Mail"));
    setModal(false);

    auto* picture = new QLabel(this);
    picture->setPixmap(TreePicture(TreePic::Inbox).pixmap(32, 32));
    picture->setAccessibleName(QStringLiteral("Inbox"));

    panelCaption_ = new QLabel(this);
    panelCaption_->setObjectName(QStringLiteral("PanelCaption"));
    QFont bold = panelCaption_->font();
    bold.setBold(true);
    panelCaption_->setFont(bold);
    panelCaption_->hide();

    status_ = new QLabel(QStringLiteral("Scanning Conferece:  "), this);
    status_->setObjectName(QStringLiteral("StatusLabel"));
    status_->setMinimumWidth(320);
    NameValueLabel(status_, QStringLiteral("Scan status"));

    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    progress_->setAccessibleName(QStringLiteral("Scan progress"));

    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    connect(cancel_, &QPushButton::clicked, this, [this] { ScanCancelled = true; });

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel"));
    if (!plainBackground)
        TintPanel(panel, QColor(228, 236, 248));
    auto* text = new QVBoxLayout;
    text->setSpacing(6);
    text->addWidget(panelCaption_);
    text->addWidget(status_);
    text->addWidget(progress_);
    auto* top = new QHBoxLayout(panel);
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(text, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    // The window keeps the size of its first layout; start resizes it when the caption line is
    // shown.
    setFixedSize(sizeHint());
    ScanCancelled = false;
}

void WaitInbox::start(int maximum, const QString& panelCaption)
{
    if (!panelCaption.isEmpty()) {
        panelCaption_->setText(panelCaption);
        panelCaption_->show();
        // The window was sized without the caption line; make room for it.
        layout()->activate();
        setFixedSize(sizeHint());
    }
    // A maximum of at least 1 keeps a scan of no conferences from turning the bar into Qt's busy
    // indicator, which a 0 to 0 range gives.
    progress_->setRange(0, std::max(1, maximum));
    progress_->setValue(0);
    if (parentWidget()) {
        const QRect owner = parentWidget()->frameGeometry();
        // Centred on the owner's frame; without an owner the window manager places it.
        move(owner.center() - rect().center());
    }
    show();
    repaint();
    // Painting and running events here lets the window appear before the scan's first search holds
    // up the event loop.
    QApplication::processEvents();
}

void WaitInbox::conference(int number, const QString& name)
{
    // Conference numbers may exceed the count; the bar grows to fit.
    if (number > progress_->maximum())
        progress_->setMaximum(number);
    progress_->setValue(number);
    ShowValue(status_, QStringLiteral("Scanning Conference:  ") + TrimBlanks(name));
    status_->repaint();
    QApplication::processEvents();
    // Emitted after the events have run, so a handler sees the new value and status already shown.
    emit conferenceShown(number);
}

void WaitInbox::finish()
{
    hide();
    // Cleared so that the next scan using this window does not start out cancelled.
    ScanCancelled = false;
}

QString WaitInbox::statusText() const
{
    return status_->text();
}

}  // namespace wren
