// msgContacts: the "Address Book" window. One group of the personal address
// book at a time, or the server's user list ("WINS Users"): find, add, edit,
// delete and print contacts, make groups, start a new message to the
// selected contacts or a search on one's address, convert the old address
// book. Modeless; one at a time (see AddressBookLauncher).
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <functional>

#include "common/server/servertext.h"
#include "wcsrv/wcsrv.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QToolBar;
class QTreeWidget;

namespace wren {

// The pending recipients a new message starts with: one To address and at
// most 100 CC addresses.
struct MailRecipients {
    QString To;
    QStringList CC;
};
inline constexpr int MaxHandedOverCC = 100;

// What "&Search on this Address" hands to the search.
struct AddressSearch {
    bool OnWinsTab = false;
    QString PabTo;     // a group's row: its e-mail address
    QString PabGroup;  // and the group
    QString WinsTo;    // a server user's name, in first-name order
};

// What the window needs of the rest of the program. An empty hook leaves its
// command without effect ("&Search on this Address" stays disabled).
struct AddressBookHooks {
    // The main window's "New" message command is enabled.
    std::function<bool()> NewMessageAvailable;
    // Hands the recipients over and runs the main window's "New" command.
    std::function<void(const MailRecipients&)> SendMail;
    std::function<void(const AddressSearch&)> SearchOnAddress;
    // The user editor for a server user's name (upper case, first-name order).
    std::function<void(const QString& userName, QWidget* owner)> UserEdit;
    // The print dialog; the default shows Qt's. False: cancelled.
    std::function<bool(QPrinter& printer, QWidget* owner)> PrintDialog;
};

class msgContacts : public QMainWindow {
    Q_OBJECT
public:
    // Tool positions of the toolbar.
    enum Tool { ABNewContact, ABNewGroup, ABProperties, ABDelete, ABPrint, ABSendMail, ToolCount };
    enum Column { ColName, ColEmail, ColData, ColHome, ColId };

    msgContacts(wcsrv::Server& server, const QString& programDir, AddressBookHooks hooks, QWidget* parent = nullptr);

    // Shows the named chooser entry ("(None)", "WINS Users" or a group).
    void showGroup(const QString& text);
    QString shownGroup() const;
    void reloadList();  // the chooser's selection action; also "&Refresh List"
    void findName(const QString& typed);

    void newContact();
    void newGroup();
    void showProperties();
    void deleteContact();
    void printList();
    void sendMail();
    void searchOnAddress();
    void convertOldAddressBook();

    QComboBox* groupChooser() const { return chooser_; }
    QLineEdit* searchBox() const { return search_; }
    QTreeWidget* list() const { return list_; }
    QAction* tool(int tool) const { return tools_[tool]; }
    QAction* menuItem(const QString& name) const;
    QString statusText() const;
    QPushButton* cancelButton() const { return cancel_; }

signals:
    // A contact dialog is about to be shown (tests fill it in).
    void contactDialogOpened(QDialog* dialog);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void refillChooser();
    void placeWindow();
    void setToolsFor(bool none, bool wins, bool empty);
    void listWinsUsers();
    void listGroup(const QString& group);
    bool runContactDialog(QDialog& dialog);
    QString rowAddress(int row) const;
    bool winsShown() const;

    wcsrv::Server& server_;
    CodePages pages_;
    QString programDir_;
    AddressBookHooks hooks_;
    bool refilling_ = false;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;

    QToolBar* toolBar_ = nullptr;
    QAction* tools_[ToolCount] = {};
    QMenu* toolsMenu_ = nullptr;
    QComboBox* chooser_ = nullptr;
    QLineEdit* search_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace wren
