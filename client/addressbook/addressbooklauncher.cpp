/*
 * Connects the main window's address book commands to one address book window, which is created on
 * first use, and to a contact dialog for the sender of the selected message. The launcher is a
 * child of the main window's widget. The address book window is held through a QPointer, so a
 * window that closed and deleted itself is rebuilt by the next open().
 */
#include "client/addressbook/addressbooklauncher.h"

#include <QWidget>

#include "client/addressbook/addressbookstore.h"
#include "client/addressbook/contactdialog.h"
#include "client/browser/maincommands.h"
#include "client/core/commandnames.h"
#include "client/messages/mainview.h"
#include "common/text/textutil.h"

namespace wren {

AddressBookLauncher::AddressBookLauncher(MainView& window, AddressBookHooks hooks)
    : QObject(window.widget()), window_(window), hooks_(std::move(hooks))
{
    // This default applies only when the caller passed no hook. It reads the ABNew tool on every
    // call, so it follows the tool's current state.
    if (!hooks_.NewMessageAvailable) {
        hooks_.NewMessageAvailable = [this] { return window_.toolEnabled(MainTool::ABNew); };
    }
    window_.onCommand(CommandName::mnu_Address, this, [this] { open(); });
    window_.onCommand(CommandName::mnuMSGAddPersonal, this, [this] { addPersonalAddress(); });
}

AddressBookLauncher::~AddressBookLauncher()
{
    // The pointer is null when the window already closed and deleted itself, and deleting null
    // does nothing.
    delete book_.data();
}

msgContacts* AddressBookLauncher::open()
{
    if (!book_) {
        // No parent widget is given, so the address book is a top-level window of its own.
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
    // Only the first selected row is used, and with no selection nothing happens.
    const std::vector<int> selected = window_.selectedRows();
    if (selected.empty())
        return;
    const MessageRow& row = window_.row(selected.front());
    // The dialog lives on the stack and exec() blocks until it closes.
    frmProps dialog(window_.programDir(), nullptr);
    dialog.prepareNew(DefaultGroupName, TrimBlanks(row.from()));
    emit contactDialogOpened(&dialog);
    dialog.exec();
}

}  // namespace wren
