/*
 * Shows a fixed-size dialog listing the server's user names and puts the chosen one into a line
 * edit given by the caller. The list is filled once in the constructor, under a busy cursor. Both
 * the Okay button and a double-click call okay(), which copies the first selected name, or an
 * empty string, into the target and accepts.
 */
#include "usertools/forms/frmmailusers.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ui/windowhelpers.h"
#include "usertools/forms/sendmail.h"
#include "usertools/forms/userform.h"
#include "usertools/forms/windowplace.h"

namespace wren {

frmMailUsers::frmMailUsers(const std::shared_ptr<wcsrv::Server>& server, QLineEdit* target, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      target_(target)
{
    setObjectName(QStringLiteral("frmMailUsers"));
    setWindowTitle(QStringLiteral("List Users"));
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("lstUsers"));
    list_->setAccessibleName(QStringLiteral("Users"));
    auto* ok = new QPushButton(QStringLiteral("&Okay"));
    ok->setObjectName(QStringLiteral("cmdOkay"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &frmMailUsers::okay);
    connect(list_, &QListWidget::itemDoubleClicked, this, &frmMailUsers::okay);
    // Esc (the dialog's cancel) closes without choosing.
    auto* v = new QVBoxLayout(this);
    v->addWidget(list_, 1);
    v->addWidget(ok, 0, Qt::AlignHCenter);
    {
        BusyCursor busy;
        // With a null server the list stays empty, so okay() then clears the target box.
        if (server)
            list_->addItems(AllUserNames(*server, ServerPages(server.get())));
    }
    setFixedSize(TwipsToPixelsFor(this, 3600), TwipsToPixelsFor(this, 4200));
    CentreOnWindow(this, nullptr);
}

void frmMailUsers::okay()
{
    const QList<QListWidgetItem*> chosen = list_->selectedItems();
    // target_ is a QPointer, so the write is skipped if the box was destroyed while this dialog
    // was open.
    if (target_)
        target_->setText(chosen.isEmpty() ? QString() : chosen.first()->text());
    accept();
}

}  // namespace wren
