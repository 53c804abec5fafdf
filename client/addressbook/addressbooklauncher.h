// The address book's ways in from the main window: "Open address book"
// (Ctrl+A, also the tool "ABAddress") shows the one address book window, and
// "Add (Personal Address)" opens the contact dialog for the sender of the
// selected message.
#pragma once

#include <QObject>
#include <QPointer>

#include "client/addressbook/addressbookwindow.h"

namespace wren {

class MainView;

class AddressBookLauncher : public QObject {
    Q_OBJECT
public:
    // Connects the window's menu items; owned by the window. Hooks left empty
    // get the main window's: NewMessageAvailable reads its "New" tool.
    AddressBookLauncher(MainView& window, AddressBookHooks hooks = {});

    // Shows the address book window, or brings the open one to the front.
    msgContacts* open();
    msgContacts* addressBook() const { return book_; }
    // The address book is a window of its own: it goes with the main window.
    ~AddressBookLauncher() override;
    void addPersonalAddress();

    AddressBookHooks& hooks() { return hooks_; }

signals:
    void contactDialogOpened(QDialog* dialog);

private:
    MainView& window_;
    AddressBookHooks hooks_;
    QPointer<msgContacts> book_;
};

}  // namespace wren
