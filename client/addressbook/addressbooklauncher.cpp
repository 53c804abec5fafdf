#include "client/addressbook/addressbooklauncher.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTreeView>

#include "client/addressbook/addressbookstore.h"
#include "client/addressbook/contactdialog.h"
#include "client/browser/messagelistmodel.h"
#include "client/browser/wrenmessage.h"
#include "client/core/commandnames.h"
#include "common/text/textutil.h"

namespace wren {

AddressBookLauncher::AddressBookLauncher(WrenMessage& window, AddressBookHooks hooks)
    : QObject(&window), window_(window), hooks_(std::move(hooks))
{
    if (!hooks_.NewMessageAvailable) {
        hooks_.NewMessageAvailable = [this] {
            QAction* add = window_.tool(WrenMessage::ABNew);
            return add && add->isEnabled();
        };
    }
    if (QAction* a = window_.menuItem(CommandName::mnu_Address))
        connect(a, &QAction::triggered, this, [this] { open(); });
    if (QAction* a = window_.menuItem(CommandName::mnuMSGAddPersonal))
        connect(a, &QAction::triggered, this, &AddressBookLauncher::addPersonalAddress);
}

AddressBookLauncher::~AddressBookLauncher()
{
    delete book_.data();
}

msgContacts* AddressBookLauncher::open()
{
    if (!book_) {
        book_ = new msgContacts(window_.server(), window_.programDir(), hooks_);
        connect(book_, &msgContacts::contactDialogOpened, this, &AddressBookLauncher::contactDialogOpened);
    }
    book_->show();
    book_->raise();
    book_->activateWindow();
    return book_;
}

void AddressBookLauncher::addPersonalAddress()
{
    const QModelIndexList selected = window_.list()->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const MessageRow& row = window_.model()->row(selected.front().row());
    frmProps dialog(window_.programDir(), nullptr);
    dialog.prepareNew(DefaultGroupName, TrimBlanks(row.from()));
    emit contactDialogOpened(&dialog);
    dialog.exec();
}

}  // namespace wren
