/*
 * Builds the recipient picker. On the left it lists the entries of the chosen group, either
 * contacts read from its group file or WINS users fetched from the server. Buttons and
 * double-clicks move entries into the To list, which holds one entry, and the CC list; a CC can
 * also be typed in. New Contact and Properties open frmProps and reload the list afterwards. ok
 * copies the address column into PickedTo and PickedCC, and done clears them unless accepted and
 * remembers the group in the settings; PickRecipients wraps the whole run.
 */
#include "client/addressbook/recipientpicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/addressbook/addressbookstore.h"
#include "client/addressbook/contactdialog.h"
#include "client/addressbook/groupchooser.h"
#include "client/addressbook/winsusers.h"
#include "client/messages/messagerows.h"
#include "client/core/settingforms.h"
#include "client/core/settingnames.h"
#include "client/core/settingsstore.h"
#include "common/text/textutil.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {

namespace {

// Column 0 holds the shown name and column 1 the address that ok hands out.
QTreeWidget* RecipientList(const QString& name, const QString& accessible, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setAccessibleName(accessible);
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Email")});
    return list;
}

void AddEntry(QTreeWidget* list, const QString& name, const QString& address)
{
    list->addTopLevelItem(new QTreeWidgetItem({name, address}));
}

}  // namespace

frmSendTo::frmSendTo(wcsrv::Server& server, const QString& programDir, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      server_(server), programDir_(programDir)
{
    setObjectName(QStringLiteral("frmSendTo"));
    setWindowTitle(QStringLiteral("Select Recipients"));
    pages_ = ServerCodePages(server_);
    EnsureDefaultGroup(programDir_);

    // Each button is stored in buttons_ under its Button index. Auto-default is off, so Enter in
    // the manual CC box only adds the CC and never presses OK.
    auto button = [this](Button b, const char* name, const char* caption, const char* tip) {
        auto* pb = new QPushButton(QString::fromLatin1(caption), this);
        pb->setObjectName(QString::fromLatin1(name));
        if (tip)
            pb->setToolTip(QString::fromLatin1(tip));
        pb->setAutoDefault(false);
        buttons_[b] = pb;
        return pb;
    };

    auto* label = new QLabel(QStringLiteral("From Group:"), this);
    groups_ = new QComboBox(this);
    groups_->setObjectName(QStringLiteral("Combo1"));
    label->setBuddy(groups_);
    source_ = new QTreeWidget(this);
    source_->setObjectName(QStringLiteral("ListView1"));
    source_->setAccessibleName(QStringLiteral("Addresses"));
    source_->setRootIsDecorated(false);
    source_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The hidden third column holds the contact's record number, which showProperties reads.
    source_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Email"), QStringLiteral("ID")});
    source_->setColumnHidden(2, true);
    source_->header()->setSectionsClickable(true);
    source_->header()->resizeSection(0, 150);

    to_ = RecipientList(QStringLiteral("ListView3"), QStringLiteral("To"), this);
    cc_ = RecipientList(QStringLiteral("ListView2"), QStringLiteral("CC"), this);
    // Tall enough for the header and one row, since the To list holds at most one entry.
    to_->setFixedHeight(to_->header()->sizeHint().height() + to_->fontMetrics().height() + 12);
    manual_ = new QLineEdit(this);
    manual_->setObjectName(QStringLiteral("Text1"));
    manual_->setAccessibleName(QStringLiteral("CC address"));
    auto* plus = button(CCButton, "Command1_1", "CC: ->", "Add CC's");
    Q_UNUSED(plus);
    button(ToButton, "Command1_0", "To: ->", "Add addresses");
    button(RemoveCCButton, "Command1_6", "<- CC:", "Remove CC's");
    auto* add = new QPushButton(QStringLiteral("+"), this);
    add->setObjectName(QStringLiteral("Command2"));
    add->setToolTip(QStringLiteral("Add a CC to the list (Manual)"));
    add->setAccessibleName(QStringLiteral("Add a CC to the list (Manual)"));
    add->setAutoDefault(false);
    bcc_ = new QCheckBox(QStringLiteral("Send as Blind Carbon Copies"), this);
    bcc_->setObjectName(QStringLiteral("BCCheck"));
    button(NewContactButton, "Command1_2", "&New Contact", "Add a new contact");
    button(PropertiesButton, "Command1_3", "&Properties", "Contact properties");
    button(OkButton, "Command1_4", "&OK", nullptr);
    button(CancelButton, "Command1_5", "&Cancel", nullptr);

    // Left: the source; middle: the moving buttons; right: To and CC.
    auto* left = new QVBoxLayout;
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(label);
    groupRow->addWidget(groups_, 1);
    left->addLayout(groupRow);
    left->addWidget(source_, 1);
    auto* contactRow = new QHBoxLayout;
    contactRow->addWidget(buttons_[NewContactButton]);
    contactRow->addWidget(buttons_[PropertiesButton]);
    contactRow->addStretch();
    left->addLayout(contactRow);
    auto* middle = new QVBoxLayout;
    middle->addSpacing(30);
    middle->addWidget(buttons_[ToButton]);
    middle->addSpacing(20);
    middle->addWidget(buttons_[CCButton]);
    middle->addWidget(buttons_[RemoveCCButton]);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("To:"), this));
    right->addWidget(to_);
    right->addWidget(new QLabel(QStringLiteral("CC:"), this));
    right->addWidget(cc_, 1);
    auto* manualRow = new QHBoxLayout;
    manualRow->addWidget(manual_, 1);
    manualRow->addWidget(add);
    right->addLayout(manualRow);
    right->addWidget(bcc_);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(buttons_[OkButton]);
    okRow->addWidget(buttons_[CancelButton]);
    right->addLayout(okRow);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(middle);
    layout->addLayout(right, 1);

    // refilling_ suppresses reloads while the constructor puts in the first entry.
    connect(groups_, &QComboBox::currentIndexChanged, this, [this] {
        if (!refilling_)
            reloadSource();
    });
    connect(source_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { addSourceEntry(source_->indexOfTopLevelItem(item)); });
    connect(source_->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The order flips on every header click, whichever column is clicked.
        sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        source_->sortItems(column, sortOrder_);
    });
    connect(to_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Double-clicking the named To entry empties the To list.
        if (!item->text(0).isEmpty())
            to_->clear();
    });
    connect(cc_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Deleting the item also removes it from the CC list.
        if (!item->text(0).isEmpty())
            delete item;
    });
    connect(buttons_[ToButton], &QPushButton::clicked, this, &frmSendTo::addTo);
    connect(buttons_[CCButton], &QPushButton::clicked, this, &frmSendTo::addCC);
    connect(buttons_[RemoveCCButton], &QPushButton::clicked, this, &frmSendTo::removeCCs);
    connect(add, &QPushButton::clicked, this, &frmSendTo::addManualCC);
    connect(manual_, &QLineEdit::returnPressed, this, &frmSendTo::addManualCC);
    connect(buttons_[NewContactButton], &QPushButton::clicked, this, &frmSendTo::newContact);
    connect(buttons_[PropertiesButton], &QPushButton::clicked, this, &frmSendTo::showProperties);
    connect(buttons_[OkButton], &QPushButton::clicked, this, &frmSendTo::ok);
    connect(buttons_[CancelButton], &QPushButton::clicked, this, &QDialog::reject);

    // The first "(None)" entry is added under refilling_, and the list is loaded explicitly.
    // refillGroups then keeps "(None)" selected with the signals blocked. showGroup selects the
    // last group saved by done; that change does fire reloadSource. When the saved name is not in
    // the list, "(None)" stays.
    refilling_ = true;
    groups_->addItem(NoGroupEntry);
    refilling_ = false;
    reloadSource();
    refillGroups();
    showGroup(ReadSetting(kSettingsHive, QString::fromLatin1(kSettingsKey), SettingName::STLastPAB));

    // 8760 x 6090 twips, or what the captions need when that is more.
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // The fixed size is the twips size or the layout's size hint, whichever is larger in each
    // direction.
    setFixedSize(QSize(TwipsToPixels(8760, dpi), TwipsToPixels(6090, dpi)).expandedTo(sizeHint()));
    CentreOnOwner(this);
}

void frmSendTo::refillGroups()
{
    RefillGroupChooser(groups_, programDir_);
}

void frmSendTo::showGroup(const QString& text)
{
    ChooseGroupEntry(groups_, text);
}

bool frmSendTo::winsShown() const
{
    return groups_->currentText() == WinsUsersEntry;
}

void frmSendTo::setRecipients(const QString& to, const QStringList& cc, bool blindCopies)
{
    to_->clear();
    cc_->clear();
    const QString trimmed = TrimBlanks(to);
    if (!trimmed.isEmpty())
        AddEntry(to_, trimmed, trimmed);
    for (const QString& c : cc)
        AddEntry(cc_, c, c);
    bcc_->setChecked(blindCopies);
}

void frmSendTo::reloadSource()
{
    // Both contact buttons are enabled first and then disabled for "(None)", an empty choice, WINS
    // users, or a list that ends up empty.
    buttons_[NewContactButton]->setEnabled(true);
    buttons_[PropertiesButton]->setEnabled(true);
    source_->clear();
    const QString text = groups_->currentText();
    if (text == NoGroupEntry || text.isEmpty()) {
        buttons_[NewContactButton]->setEnabled(false);
        buttons_[PropertiesButton]->setEnabled(false);
    } else if (text == WinsUsersEntry) {
        BusyCursor busy;
        buttons_[NewContactButton]->setEnabled(false);
        buttons_[PropertiesButton]->setEnabled(false);
        // For WINS users column 1 shows security, so sourceAddress builds the address from the
        // name instead.
        source_->headerItem()->setText(1, QStringLiteral("Security"));
        const WinsUserList users = ListWinsUsers(server_, pages_);
        // A failed first lookup shows a message, but any rows that were returned are still listed.
        if (users.FirstFailed)
            InfoBox(QStringLiteral("Error getting User information"), QStringLiteral("Database Error"), this);
        for (const WinsUserRow& u : users.Rows)
            source_->addTopLevelItem(new QTreeWidgetItem({u.Name, u.Security, QString()}));
        if (source_->topLevelItemCount() > 0)
            source_->setCurrentItem(source_->topLevelItem(0));
    } else {
        source_->headerItem()->setText(1, QStringLiteral("Email"));
        const auto contacts = ReadContacts(programDir_, text);
        if (!contacts) {
            // The message names the file as the trimmed group name in upper case plus ".PAB".
            InfoBox(QStringLiteral("Unable to locate your address book: ") + TrimBlanks(text).toUpper() +
                        QStringLiteral(".PAB"),
                    QStringLiteral("Missing file"), this);
        } else {
            for (const ContactEntry& c : *contacts)
                source_->addTopLevelItem(new QTreeWidgetItem(
                    {ContactDisplayName(c.Record), TrimBlanks(c.Record.Email), QString::number(c.Number)}));
        }
    }
    if (source_->topLevelItemCount() == 0) {
        buttons_[NewContactButton]->setEnabled(false);
        buttons_[PropertiesButton]->setEnabled(false);
    }
}

QString frmSendTo::sourceAddress(int row) const
{
    const QTreeWidgetItem* item = source_->topLevelItem(row);
    // Contacts give the Email column; WINS users give FirstNameOrder applied to the shown name.
    return winsShown() ? FirstNameOrder(item->text(0)) : item->text(1);
}

void frmSendTo::addSourceEntry(int row)
{
    const QTreeWidgetItem* item = source_->topLevelItem(row);
    if (!item || item->text(0).isEmpty())
        return;
    // The first pick fills the empty To list and later ones go to CC. A missing row or an entry
    // with no name is skipped.
    AddEntry(to_->topLevelItemCount() == 0 ? to_ : cc_, item->text(0), sourceAddress(row));
}

void frmSendTo::addTo()
{
    // To is emptied first, so the current source entry always becomes the new To entry.
    to_->clear();
    if (QTreeWidgetItem* current = source_->currentItem())
        addSourceEntry(source_->indexOfTopLevelItem(current));
}

void frmSendTo::addCC()
{
    // Every selected row is appended to CC; entries already in CC are not checked for.
    for (int i = 0; i < source_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = source_->topLevelItem(i);
        if (item->isSelected())
            AddEntry(cc_, item->text(0), sourceAddress(i));
    }
}

void frmSendTo::removeCCs()
{
    cc_->clear();
}

void frmSendTo::addManualCC()
{
    const QString text = TrimBlanks(manual_->text());
    // The trimmed text serves as both name and address, and the box is cleared for the next one.
    AddEntry(cc_, text, text);
    manual_->clear();
}

void frmSendTo::newContact()
{
    frmProps dialog(programDir_, this);
    // The new contact goes into the shown group. contactDialogOpened is emitted before exec so a
    // listener can reach the dialog. The list is reloaded whether or not the contact was saved.
    dialog.prepareNew(groups_->currentText());
    emit contactDialogOpened(&dialog);
    dialog.exec();
    reloadSource();
}

void frmSendTo::showProperties()
{
    QTreeWidgetItem* item = source_->currentItem();
    if (!item || winsShown())
        return;
    frmProps dialog(programDir_, this);
    // The record number comes from the hidden ID column; when the record cannot be read, no dialog
    // is shown.
    if (!dialog.prepareExisting(groups_->currentText(), item->text(2).toLongLong()))
        return;
    emit contactDialogOpened(&dialog);
    dialog.exec();
    // The list is reloaded only when the contact was saved.
    if (dialog.ContactSaved)
        reloadSource();
}

void frmSendTo::ok()
{
    if (to_->topLevelItemCount() == 0) {
        InfoBox(QStringLiteral("You haven't selected anybody to send the message to!"), QStringLiteral("Nothing to do"),
                this);
        return;
    }
    // Only the address column goes out: the first To entry and every CC entry in list order.
    PickedTo = to_->topLevelItem(0)->text(1);
    PickedCC.clear();
    for (int i = 0; i < cc_->topLevelItemCount(); ++i)
        PickedCC << cc_->topLevelItem(i)->text(1);
    PickedBlindCopies = bcc_->isChecked();
    accept();
}

void frmSendTo::done(int result)
{
    // done runs for OK, Cancel and closing alike. Any result other than Accepted clears the picks,
    // and the shown group is always saved as STLastPAB, which the constructor reads back.
    if (result != QDialog::Accepted) {
        PickedTo.clear();
        PickedCC.clear();
    }
    WriteSetting(kSettingsHive, QString::fromLatin1(kSettingsKey), SettingName::STLastPAB,
                 TrimBlanks(groups_->currentText()));
    QDialog::done(result);
}

std::optional<PickedRecipients> PickRecipients(wcsrv::Server& server, const QString& programDir, QWidget* owner,
                                               const QString& to, const QStringList& cc, bool blindCopies)
{
    frmSendTo picker(server, programDir, owner);
    picker.setRecipients(to, cc, blindCopies);
    // Cancelling, or accepting with an empty To address, gives nullopt.
    if (picker.exec() != QDialog::Accepted || picker.PickedTo.isEmpty())
        return std::nullopt;
    return PickedRecipients{picker.PickedTo, picker.PickedCC, picker.PickedBlindCopies};
}

}  // namespace wren
