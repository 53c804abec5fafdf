// The address book window's commands: new contact and group, properties,
// delete, print, send mail, search on an address, converting the old book.
#include <QAction>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTreeWidget>

#include "client/addressbook/addressbookstore.h"
#include "client/addressbook/addressbookwindow.h"
#include "client/addressbook/contactdialog.h"
#include "client/addressbook/contactprint.h"
#include "client/addressbook/winsusers.h"
#include "common/text/textutil.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {

bool msgContacts::runContactDialog(QDialog& dialog)
{
    // The signal goes out before exec, so whatever is connected can reach the dialog while it is
    // open. Both callers pass a frmProps, which the static_cast relies on.
    emit contactDialogOpened(&dialog);
    dialog.exec();
    return static_cast<frmProps&>(dialog).ContactSaved;
}

void msgContacts::newContact()
{
    frmProps dialog(programDir_, this);
    dialog.prepareNew(shownGroup());
    // The list is reloaded whatever the dialog's outcome. showProperties reloads only when a
    // contact was saved.
    runContactDialog(dialog);
    reloadList();
}

void msgContacts::newGroup()
{
    const auto answer = prompts().inputBox(QStringLiteral("What do you want to call this group?"),
                                           QStringLiteral("New Group"), QString(), this);
    // A cancelled box or an empty answer ends here. The name is trimmed only after this check.
    if (!answer || answer->isEmpty())
        return;
    const QString name = TrimBlanks(*answer);
    // An existing group is reported without trying to create it. CreateGroup can still answer
    // AlreadyExists, and that case shows the same message.
    if (GroupExists(programDir_, name)) {
        InfoBox(QStringLiteral("You already have a group named ") + name, QStringLiteral("Nothing to do!"), this);
        return;
    }
    switch (CreateGroup(programDir_, name)) {
    case CreateGroupOutcome::Created:
        break;
    case CreateGroupOutcome::AlreadyExists:
        InfoBox(QStringLiteral("You already have a group named ") + name, QStringLiteral("Nothing to do!"), this);
        return;
    case CreateGroupOutcome::BadName:
        InfoBox(QStringLiteral("A group can not be named \"") + name +
                    QStringLiteral("\": its name must be a plain file name, without \"/\" or \"\\\"."),
                QStringLiteral("New Group"), this);
        return;
    case CreateGroupOutcome::Failed:
        InfoBox(QStringLiteral("The group ") + name + QStringLiteral(" could not be created."),
                QStringLiteral("New Group"), this);
        return;
    }
    // The chooser is refilled only after Created, because every other outcome returns.
    refillChooser();
}

void msgContacts::showProperties()
{
    QTreeWidgetItem* row = list_->currentItem();
    // Nothing happens with an empty list, no current row, or a row with no name.
    if (list_->topLevelItemCount() == 0 || !row || row->text(ColName).isEmpty())
        return;
    // When winsShown(), the user is edited through the hook by the upper-cased name in first-name
    // order. No dialog opens and the list is not reloaded.
    if (winsShown()) {
        BusyCursor busy;
        if (hooks_.UserEdit)
            hooks_.UserEdit(FirstNameOrder(row->text(ColName)).toUpper(), this);
        return;
    }
    frmProps dialog(programDir_, this);
    // The contact is looked up by the 64-bit id in its ColId column. If prepareExisting fails, no
    // dialog is shown.
    if (!dialog.prepareExisting(shownGroup(), row->text(ColId).toLongLong()))
        return;
    if (runContactDialog(dialog))
        reloadList();
}

void msgContacts::deleteContact()
{
    QTreeWidgetItem* row = list_->currentItem();
    if (list_->topLevelItemCount() == 0 || !row)
        return;
    if (!AskYesNo(QStringLiteral("Are you sure you want to delete this address?"), QStringLiteral("Confirm Delete"),
                  this))
        return;
    // The group is checked only after the user confirms the delete.
    if (!GroupExists(programDir_, shownGroup())) {
        InfoBox(QStringLiteral("Could not locate your address file!"), QStringLiteral("File not found"), this);
        return;
    }
    DeleteContact(programDir_, shownGroup(), row->text(ColId).toLongLong());
    reloadList();
}

void msgContacts::printList()
{
    if (!AskYesNo(QStringLiteral("Are you sure you want to print the entire list?"), QStringLiteral("Confirm Print"),
                  this))
        return;
    QPrinter printer;
    // When the PrintDialog hook is set, it takes the place of the real print dialog.
    const bool chosen = hooks_.PrintDialog ? hooks_.PrintDialog(printer, this)
                                           : QPrintDialog(&printer, this).exec() == QDialog::Accepted;
    if (!chosen)
        return;
    std::vector<PrintedContact> rows;
    // Rows are printed in list order with four columns, under the group name the chooser shows.
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list_->topLevelItem(i);
        rows.push_back({item->text(ColName), item->text(ColEmail), item->text(ColData), item->text(ColHome)});
    }
    if (!PrintContactList(printer, chooser_->currentText(), rows))
        InfoBox(QStringLiteral("The list could not be printed."), QStringLiteral("Print List"), this);
}

QString msgContacts::rowAddress(int row) const
{
    const QTreeWidgetItem* item = list_->topLevelItem(row);
    // On the WINS view the address is the name in first-name order; otherwise it is the e-mail
    // column as shown.
    return winsShown() ? FirstNameOrder(item->text(ColName)) : item->text(ColEmail);
}

void msgContacts::sendMail()
{
    // An unset hook is treated the same as a hook that answers false.
    if (!hooks_.NewMessageAvailable || !hooks_.NewMessageAvailable()) {
        InfoBox(QStringLiteral("You do not have a coneference selected\nin the main WrenMSG form"),
                QStringLiteral("Nothing to do!"), this);
        return;
    }
    MailRecipients recipients;
    {
        BusyCursor busy;
        bool first = true;
        // The first selected row becomes To and up to MaxHandedOverCC more rows become CC;
        // selected rows past that are left out. With no row selected, To stays empty and the
        // recipients are still handed over.
        for (int i = 0; i < list_->topLevelItemCount(); ++i) {
            if (!list_->topLevelItem(i)->isSelected())
                continue;
            if (first) {
                recipients.To = rowAddress(i);
                first = false;
            } else if (recipients.CC.size() < MaxHandedOverCC) {
                recipients.CC << rowAddress(i);
            } else {
                break;
            }
        }
    }
    if (hooks_.SendMail)
        hooks_.SendMail(recipients);
    // The window closes after the hand-over, even when SendMail is unset.
    close();
}

void msgContacts::searchOnAddress()
{
    QTreeWidgetItem* row = list_->currentItem();
    if (!hooks_.SearchOnAddress || !row)
        return;
    AddressSearch search;
    // The WINS search uses the name in first-name order; the address book search uses the trimmed
    // e-mail and the group's name.
    if (winsShown()) {
        search.OnWinsTab = true;
        search.WinsTo = FirstNameOrder(row->text(ColName));
    } else {
        search.PabTo = TrimBlanks(row->text(ColEmail));
        search.PabGroup = chooser_->currentText();
    }
    hooks_.SearchOnAddress(search);
    close();
}

void msgContacts::convertOldAddressBook()
{
    const QString group = shownGroup();
    // Both the old book and the current group must be found before the user is asked anything.
    if (OldAddressBookPath(programDir_).isEmpty()) {
        InfoBox(QStringLiteral("Error locating your OLD Personal Address Book"), QStringLiteral("File Not Found"), this);
        return;
    }
    if (!GroupExists(programDir_, group)) {
        InfoBox(QStringLiteral("Error locating your NEW Personal address bool"), QStringLiteral("File Not found"), this);
        return;
    }
    if (!AskYesNo(QStringLiteral("Are you sure you want to convert your old PAB in the current folder?"),
                  QStringLiteral("Confirm Convert!"), this))
        return;
    BusyCursor busy;
    const ConvertResult result = ConvertOldAddressBook(programDir_, group);
    // Any outcome other than Converted reports how many addresses were added and keeps the old
    // book. Only a full conversion offers to delete it.
    if (result.Outcome != ConvertOutcome::Converted) {
        InfoBox(QStringLiteral("Your old personal address book could not be read completely; %1 addresses were "
                               "converted and it was kept.")
                    .arg(result.Added),
                QStringLiteral("Convert"), this);
    } else if (AskYesNo(QStringLiteral("Your old personal address book has been converted.\nWould you like to delete it?"),
                        QStringLiteral("Confirm Delete"), this)) {
        DeleteOldAddressBook(programDir_);
    }
    // The list is reloaded once the conversion has run, whatever its outcome.
    reloadList();
}

}  // namespace wren
