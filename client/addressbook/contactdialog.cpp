/*
 * Builds the contact properties dialog: sixteen fields spread over three tabs, plus a group
 * chooser on the first tab that is shown only for new contacts. A caller first runs prepareNew or
 * prepareExisting. These set ContactIsNew, ContactRecordNumber and ContactGroup and fill the
 * boxes, and then the caller runs exec. On the first show, showEvent selects ContactGroup in the
 * chooser and clears loading_; only after that do chooser changes write back into ContactGroup.
 * save checks the record, writes it with AddContact or WriteContact, and sets ContactSaved. The
 * address and notes boxes show LF line breaks, while the record stores CR LF.
 */
#include "client/addressbook/contactdialog.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/addressbook/addressbookstore.h"
#include "client/core/settingforms.h"
#include "common/text/textutil.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {

namespace {

// A multi-line box that takes no more than its field holds.
void LimitLength(QPlainTextEdit* edit, int maximum)
{
    // On each change, text longer than maximum is cut to its first maximum characters, and the
    // cursor is put back at its old position, clamped to maximum. Example: with maximum 150,
    // pasting until the text is 160 characters with the cursor at 160 leaves 150 characters and
    // the cursor at 150.
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maximum] {
        const QString text = edit->toPlainText();
        if (text.size() <= maximum)
            return;
        QTextCursor cursor = edit->textCursor();
        const int at = std::min<int>(cursor.position(), maximum);
        // The blocker keeps setPlainText from emitting textChanged again, to this handler and to
        // any other listener, while the text is replaced.
        QSignalBlocker block(edit);
        edit->setPlainText(text.left(maximum));
        // setPlainText moves the cursor, so it is fetched again before being repositioned.
        cursor = edit->textCursor();
        cursor.setPosition(at);
        edit->setTextCursor(cursor);
    });
}

// Line breaks of the address are stored as CR LF; the box shows LF.
QString StoredLines(const QString& boxText)
{
    QString text = boxText;
    // Existing CR LF pairs are first made plain LF so they do not become CR CR LF. Example:
    // "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\n', QStringLiteral("\r\n"));
    return text;
}

// The reverse of StoredLines, for display: only CR LF pairs are changed, and a lone CR is kept as
// it is.
QString BoxLines(const QString& stored)
{
    QString text = stored;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

}  // namespace

QString ContactCaption(const ContactRecord& record)
{
    // Last is trimmed before the empty test, so a Last made only of blanks falls back to
    // Description.
    const QString last = TrimBlanks(record.Last);
    if (last.isEmpty())
        return QStringLiteral("Properties for: ") + TrimBlanks(record.Description);
    return QStringLiteral("Properties for: ") + last + QStringLiteral(", ") + TrimBlanks(record.First);
}

QString WebSiteAddress(const QString& typed)
{
    const QString trimmed = TrimBlanks(typed);
    if (trimmed.isEmpty())
        return {};
    if (typed.left(7).toUpper() == QLatin1String("HTTP://"))
        return typed;
    return QStringLiteral("http://") + trimmed;
}

frmProps::frmProps(const QString& programDir, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      programDir_(programDir)
{
    setObjectName(QStringLiteral("frmProps"));
    setWindowTitle(QStringLiteral("Properties For: "));
    EnsureDefaultGroup(programDir_);

    // Makes a single-line box capped at its field's width, watched by eventFilter so focus selects
    // its text, and stored in boxes_ at the field's index. Address and Notes never pass through
    // here, so their slots in boxes_ stay null and box() must not be asked for them.
    auto line = [this](ContactField field, const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(ContactLayout(field).Width);
        edit->installEventFilter(this);
        boxes_[std::size_t(field)] = edit;
        return edit;
    };

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("TabStrip1"));

    auto* personal = new QWidget;
    auto* pf = new QFormLayout;
    pf->addRow(QStringLiteral("Description:"), line(ContactField::Description, "txtDescription"));
    pf->addRow(QStringLiteral("First:"), line(ContactField::First, "txtFirst"));
    pf->addRow(QStringLiteral("Middle:"), line(ContactField::Middle, "txtMiddle"));
    pf->addRow(QStringLiteral("Last:"), line(ContactField::Last, "txtLast"));
    pf->addRow(QStringLiteral("Nickname:"), line(ContactField::Nickname, "txtNickname"));
    pf->addRow(QStringLiteral("Email:"), line(ContactField::Email, "txtEmail"));
    // The frame starts hidden; only prepareNew shows it, through showGroupChooser.
    groupFrame_ = new QGroupBox(QStringLiteral("Add to what \"Group\""), personal);
    groups_ = new QComboBox(groupFrame_);
    groups_->setObjectName(QStringLiteral("cboGroups"));
    groups_->setAccessibleName(QStringLiteral("Group"));
    auto* gl = new QVBoxLayout(groupFrame_);
    gl->addWidget(groups_);
    auto* pv = new QVBoxLayout(personal);
    pv->addLayout(pf);
    pv->addWidget(groupFrame_);
    pv->addStretch();
    groupFrame_->hide();

    auto* information = new QWidget;
    auto* inf = new QFormLayout(information);
    address_ = new QPlainTextEdit(information);
    address_->setObjectName(QStringLiteral("txtAddress"));
    address_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Room for three lines of the box's font plus 12 pixels of frame and margin.
    address_->setFixedHeight(address_->fontMetrics().lineSpacing() * 3 + 12);
    // Tab moves focus on instead of typing a tab into the address.
    address_->setTabChangesFocus(true);
    LimitLength(address_, ContactLayout(ContactField::Address).Width);
    inf->addRow(QStringLiteral("Address:"), address_);
    inf->addRow(QStringLiteral("City:"), line(ContactField::City, "txtCity"));
    inf->addRow(QStringLiteral("State:"), line(ContactField::State, "txtState"));
    auto* zipRow = new QHBoxLayout;
    zipRow->addWidget(line(ContactField::Zip, "txtZip"));
    auto* countryLabel = new QLabel(QStringLiteral("Country:"), information);
    zipRow->addWidget(countryLabel);
    QLineEdit* country = line(ContactField::Country, "txtCountry");
    countryLabel->setBuddy(country);
    zipRow->addWidget(country);
    inf->addRow(QStringLiteral("Zip:"), zipRow);
    inf->addRow(QStringLiteral("Phone:"), line(ContactField::Phone, "txtPhone"));
    inf->addRow(QStringLiteral("Data:"), line(ContactField::Data, "txtData"));
    inf->addRow(QStringLiteral("Fax:"), line(ContactField::Fax, "txtFax"));
    auto* wwwRow = new QHBoxLayout;
    wwwRow->addWidget(line(ContactField::WWW, "txtWWW"));
    www_ = new QToolButton(information);
    www_->setObjectName(QStringLiteral("cmdWWW"));
    www_->setText(QStringLiteral("…"));
    www_->setToolTip(QStringLiteral("Open contacts Web Site!"));
    www_->setAccessibleName(QStringLiteral("Open contacts Web Site!"));
    wwwRow->addWidget(www_);
    inf->addRow(QStringLiteral("WWW:"), wwwRow);
    connect(www_, &QToolButton::clicked, this, &frmProps::openWebSite);

    auto* notesPage = new QWidget;
    auto* nv = new QVBoxLayout(notesPage);
    notes_ = new QPlainTextEdit(notesPage);
    notes_->setObjectName(QStringLiteral("txtNotes"));
    notes_->setAccessibleName(QStringLiteral("Notes"));
    notes_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notes_->setTabChangesFocus(true);
    LimitLength(notes_, ContactLayout(ContactField::Notes).Width);
    nv->addWidget(notes_);

    tabs_->addTab(personal, QStringLiteral("Personal"));
    tabs_->addTab(information, QStringLiteral("Information"));
    tabs_->addTab(notesPage, QStringLiteral("Notes"));

    save_ = new QPushButton(QStringLiteral("&Save"), this);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    // Neither button is auto-default, so Enter in a box does not press Save or Cancel.
    save_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    connect(save_, &QPushButton::clicked, this, &frmProps::save);
    // Cancel clears ContactSaved explicitly, so the caller reads false whatever state the flag
    // held before.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        ContactSaved = false;
        reject();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);

    const QStringList groups = ListGroups(programDir_);
    QStringList sorted = groups;
    // The chooser shows the groups sorted without regard to case; the warning below tests the
    // unsorted list, which holds the same entries.
    sorted.sort(Qt::CaseInsensitive);
    groups_->addItems(sorted);
    groups_->setCurrentIndex(groups_->count() > 0 ? 0 : -1);
    if (groups.isEmpty())
        InfoBox(QStringLiteral("There are no groups to display!"), QStringLiteral("Group Error"), this);
    // Connected only after the chooser is filled, and ignored while loading_ is true, so neither
    // the fill nor the first selection overwrites the group given to prepareNew or
    // prepareExisting.
    connect(groups_, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            ContactGroup = TrimBlanks(groups_->currentText());
    });

    // 4800 x 5670 twips, or what the captions need when that is more.
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // The group frame is shown while sizeHint is taken, so the fixed size leaves room for it when
    // prepareNew shows it later; then it is hidden again.
    groupFrame_->show();
    const QSize wanted(TwipsToPixels(4800, dpi), TwipsToPixels(5670, dpi));
    setFixedSize(wanted.expandedTo(sizeHint()));
    groupFrame_->hide();
    CentreOnOwner(this);
}

QLineEdit* frmProps::box(ContactField field) const
{
    return boxes_[std::size_t(field)];
}

void frmProps::setContact(const ContactRecord& record)
{
    // Index i serves both as the layout entry and as the boxes_ slot, which relies on Layout being
    // in enum order. Address and Notes go to their plain-text boxes with CR LF turned into LF.
    for (int i = 0; i < ContactFieldCount; ++i) {
        const ContactFieldLayout& f = ContactLayout(ContactField(i));
        const QString value = TrimBlanks(record.*f.Member);
        if (f.Field == ContactField::Address)
            address_->setPlainText(BoxLines(value));
        else if (f.Field == ContactField::Notes)
            notes_->setPlainText(BoxLines(value));
        else
            boxes_[std::size_t(i)]->setText(value);
    }
}

ContactRecord frmProps::contact() const
{
    ContactRecord record;
    for (int i = 0; i < ContactFieldCount; ++i) {
        const ContactFieldLayout& f = ContactLayout(ContactField(i));
        QString value;
        if (f.Field == ContactField::Address)
            value = StoredLines(address_->toPlainText());
        else if (f.Field == ContactField::Notes)
            value = StoredLines(notes_->toPlainText());
        else
            value = boxes_[std::size_t(i)]->text();
        // Each value is trimmed and then cut to its field width. Address and notes are cut after
        // the CR LF conversion, which adds one character per line break. Example: an address box
        // at its 150-character limit holding 2 breaks gives 152 characters, and the last 2 are
        // dropped.
        record.*f.Member = TrimBlanks(value).left(f.Width);
    }
    return record;
}

void frmProps::showGroupChooser(bool shown)
{
    groupFrame_->setVisible(shown);
}

void frmProps::prepareNew(const QString& group, const QString& email)
{
    // A new contact has record number 0 until AddContact stores it; showEvent later selects the
    // trimmed group in the chooser.
    ContactIsNew = true;
    ContactRecordNumber = 0;
    ContactGroup = TrimBlanks(group);
    box(ContactField::Email)->setText(TrimBlanks(email));
    showGroupChooser(true);
    setWindowTitle(QStringLiteral("New Address"));
}

bool frmProps::prepareExisting(const QString& group, qint64 n)
{
    // When the record cannot be read, false is returned before any member changes, and the dialog
    // should not be shown.
    const auto record = ReadContact(programDir_, group, n);
    if (!record)
        return false;
    ContactIsNew = false;
    ContactRecordNumber = n;
    ContactGroup = TrimBlanks(group);
    setContact(*record);
    showGroupChooser(false);
    setWindowTitle(ContactCaption(*record));
    return true;
}

void frmProps::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on the first show only. MatchFixedString compares without regard to case. When
    // ContactGroup is not in the list, the chooser keeps its first entry and ContactGroup stays as
    // given. Clearing loading_ then lets later chooser changes update ContactGroup.
    if (loading_) {
        const int i = groups_->findText(ContactGroup, Qt::MatchFixedString);
        if (i >= 0)
            groups_->setCurrentIndex(i);
        loading_ = false;
    }
}

bool frmProps::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    }
    // The event is passed on and never consumed here.
    return QDialog::eventFilter(watched, event);
}

void frmProps::openWebSite()
{
    const QString address = WebSiteAddress(box(ContactField::WWW)->text());
    if (address.isEmpty())
        return;
    if (!prompts().shellOpen(address))
        InfoBox(QStringLiteral("Error launching the users site.  Did you add an HTTP:// in from of the URL?"),
                QStringLiteral("Home page error"), this);
}

void frmProps::save()
{
    const ContactRecord record = contact();
    // A record is complete with an Email plus either a Description or both First and Last.
    // contact() has already trimmed every field, so blank-only fields count as empty. Example:
    // Email "a@b" with First "Ann", no Last and no Description is refused.
    const bool complete =
        !record.Email.isEmpty() && (!record.Description.isEmpty() || (!record.First.isEmpty() && !record.Last.isEmpty()));
    if (!complete) {
        InfoBox(QStringLiteral("You must fill out First Name, Last Name and Email\nOR Description and Email\nto complete this entry!"),
                QStringLiteral("Incomplete Entry"), this);
        return;
    }
    // Checked before writing, so a contact with characters the code page cannot hold is never
    // stored.
    if (const QString missing = ContactUnstorableCharacters(record); !missing.isEmpty()) {
        InfoBox(UnstorableTextMessage(QStringLiteral("The contact \"%1\"").arg(ContactDisplayName(record)), missing),
                QString::fromLatin1(UnstorableTextTitle), this);
        return;
    }
    // A new contact is appended to ContactGroup, which is the chooser's trimmed text or the group
    // given to prepareNew; a nonzero result from AddContact means success. An existing contact
    // overwrites record ContactRecordNumber of its group.
    const bool written = ContactIsNew ? AddContact(programDir_, ContactGroup, record) != 0
                                      : WriteContact(programDir_, ContactGroup, ContactRecordNumber, record);
    if (!written) {
        InfoBox(QStringLiteral("The contact could not be saved in the group ") + ContactGroup + u'.',
                QStringLiteral("Save Error"), this);
        return;
    }
    // The only place ContactSaved becomes true; every failure above returns with the dialog still
    // open.
    ContactSaved = true;
    accept();
}

}  // namespace wren

namespace wren {

bool OpenNewContactDialog(QWidget* owner, const QString& programDir, const QString& group, const QString& email)
{
    frmProps dialog(programDir, owner);
    dialog.prepareNew(group, email);
    // The exec result is not used; ContactSaved alone tells whether the contact was saved.
    dialog.exec();
    return dialog.ContactSaved;
}

}  // namespace wren
