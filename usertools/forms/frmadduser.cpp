// The user editor's steps: load, user load, save, delete, load all, widen and
// mail. Its controls are built in frmadduser_panels.cpp.
#include "usertools/forms/frmadduser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include "common/text/textutil.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"
#include "usertools/forms/frmsendmail.h"
#include "usertools/forms/sendmail.h"
#include "usertools/forms/windowplace.h"

namespace wren {

namespace {

// The text boxes and the form values they show.
const struct {
    const char* name;
    QString UserFormValues::*field;
} TextBoxes[] = {
    {"UsersName", &UserFormValues::UsersName},
    {"FromField", &UserFormValues::FromField},
    {"RealName", &UserFormValues::RealName},
    {"PhoneNumber", &UserFormValues::PhoneNumber},
    {"DataNumber", &UserFormValues::DataNumber},
    {"Company", &UserFormValues::Company},
    {"Address1", &UserFormValues::Address1},
    {"Address2", &UserFormValues::Address2},
    {"City", &UserFormValues::City},
    {"State", &UserFormValues::State},
    {"Zip", &UserFormValues::Zip},
    {"Country", &UserFormValues::Country},
    {"Birthday", &UserFormValues::Birthday},
    {"Age", &UserFormValues::Age},
    {"Password", &UserFormValues::Password},
    {"LinesPerPage", &UserFormValues::LinesPerPage},
    {"Language", &UserFormValues::Language},
    {"FirstCall", &UserFormValues::FirstCall},
    {"LastCall", &UserFormValues::LastCall},
    {"ExpireDate", &UserFormValues::ExpireDate},
    {"NewFiles", &UserFormValues::NewFiles},
    {"Conference", &UserFormValues::Conference},
    {"Messages", &UserFormValues::Messages},
    {"UploadKbytes", &UserFormValues::UploadKbytes},
    {"TotalUploads", &UserFormValues::TotalUploads},
    {"DownloadKbToday", &UserFormValues::DownloadKbToday},
    {"DownloadKbTotal", &UserFormValues::DownloadKbTotal},
    {"DownloadsToday", &UserFormValues::DownloadsToday},
    {"DownloadsTotal", &UserFormValues::DownloadsTotal},
    {"TimesOn", &UserFormValues::TimesOn},
    {"TimeLeft", &UserFormValues::TimeLeft},
    {"TotalMinutes", &UserFormValues::TotalMinutes},
    {"SubBalance", &UserFormValues::SubBalance},
    {"NetmailBalance", &UserFormValues::NetmailBalance},
};

// The lists that store their index, by control name.
const char* const ListNames[UserListCount] = {"Sex",        "MultipleLogins", "Editor",       "HelpLevel",
                                              "TerminalType", "FileDisplay",  "MsgDisplay",   "PacketType",
                                              "HotKeys",    "QuoteOnReply",   "Sorted",       "PagingAvailable",
                                              "EraseMore",  "MailHeaders"};

// k counts from 0, so k = 0 gives "AccessLevel1" and k = 9 gives "AccessLevel10", the names that
// buildSecurity gives the ten lists.
QString AccessName(std::size_t k)
{
    return QStringLiteral("AccessLevel%1").arg(k + 1);
}

QString CommentName(std::size_t i)
{
    return QStringLiteral("Comment%1").arg(i + 1);
}

// Window widths in twips, turned into pixels for this window by TwipsToPixelsFor; the wide width
// adds the user list's column to the narrow one.
constexpr int NarrowTwips = 5175;
constexpr int WideTwips = 8085;

}  // namespace

frmAddUser::frmAddUser(std::shared_ptr<wcsrv::Server> server, QWidget* owner)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      server_(std::move(server)),
      pages_(ServerPages(server_.get())),
      datePattern_(ShortDatePattern())
{
    setObjectName(QStringLiteral("frmAddUser"));
    // The editor is a top-level window with no Qt parent (owner only places it), and it deletes
    // itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Add a new user"));
    buildPanels();

    // The narrow window shows the tabs, the wide one the user list beside them.
    listPanel_->hide();
    narrowWidth_ = std::max(TwipsToPixelsFor(this, NarrowTwips), sizeHint().width());
    // The wide width adds either the converted twips difference or the list panel's own width plus
    // spacing, whichever is larger. For example, if the conversion gives 194 pixels and the panel
    // needs 180 with a spacing of 6, the extra is max(194, 186) = 194.
    wideWidth_ = narrowWidth_ + std::max(TwipsToPixelsFor(this, WideTwips - NarrowTwips),
                                         listPanel_->sizeHint().width() + layout()->spacing());
    applyWidth();
    CentreOnWindow(this, owner);
}

frmAddUser::~frmAddUser() = default;

UserFormContext frmAddUser::context() const
{
    // Today's date is taken at each call, so values derived from it (such as the age) follow the
    // day on which they are shown or saved.
    return {pages_, datePattern_, QDate::currentDate(), mailHeaders_};
}

void frmAddUser::setMailButtonVisible(bool visible)
{
    mail_->setVisible(visible);
}

bool frmAddUser::isWide() const
{
    return wide_;
}

void frmAddUser::applyWidth()
{
    listPanel_->setVisible(wide_);
    const int height = sizeHint().height();
    // The panel's visibility is changed first so that sizeHint gives the height for the new
    // layout; the window is then fixed at that size.
    setFixedSize(wide_ ? wideWidth_ : narrowWidth_, std::max(height, minimumSizeHint().height()));
}

void frmAddUser::toggleWidth()
{
    // The caption says which way the button goes: ">>" means the window is narrow now and is
    // widened, and the caption then flips to "<<".
    wide_ = widen_->text() == QLatin1String(">>");
    widen_->setText(wide_ ? QStringLiteral("<<") : QStringLiteral(">>"));
    widen_->setAccessibleName(wide_ ? QStringLiteral("Hide the user list") : QStringLiteral("Show the user list"));
    applyWidth();
}

// --- Load -------------------------------------------------------------------------

void frmAddUser::load(const QString& editUserName)
{
    BusyCursor busy;
    wcsrv::Server* s = server_.get();
    if (s) {
        // The first access list gets the security profiles and lists 2 to 10 the access profiles.
        // Both are appended after the entry each list was built with.
        lists_.value(AccessName(0))->addItems(SecurityProfileNames(*s, pages_));
        const QStringList access = AccessProfileNames(*s, pages_);
        for (std::size_t k = 1; k < 10; ++k)
            lists_.value(AccessName(k))->addItems(access);
    }
    // No server means no Mail Headers row; otherwise the server's version and build decide.
    mailHeaders_ = s && MailHeadersSupported(s->GetWildcatVersion(), s->GetWildcatBuild());
    for (QWidget* w : std::as_const(mailHeadersRow_))
        w->setVisible(mailHeaders_);

    const QString name = TrimBlanks(editUserName).toUpper();
    wcsrv::TUser user;
    // Selecting the new row emits currentRowChanged, whose handler in buildPanels calls selectUser
    // and so loads the user into the tabs; load itself shows nothing.
    if (s && ReadUser(*s, name, pages_, user)) {
        users_->addItem(name);
        users_->setCurrentRow(users_->count() - 1);
    } else {
        InfoBox(QStringLiteral("Error accessing the users information! [") + name + QStringLiteral("]"),
                QStringLiteral("User DB Error"), this);
    }
}

void frmAddUser::selectUser(const QString& entry)
{
    BusyCursor busy;
    const QString name = TrimBlanks(entry).toUpper();
    loadUser(name);
    // Set after loadUser, this caption replaces the bare name that loadUser puts there; it is set
    // even when the user could not be read.
    setWindowTitle(QStringLiteral("Editing user [") + name + QStringLiteral("]"));
}

bool frmAddUser::loadUser(const QString& name)
{
    BusyCursor busy;
    // The notes are cleared before the read, so a failed read leaves the notes box empty while the
    // other boxes keep the previous user's values.
    notes_->clear();
    wcsrv::TUser user;
    if (!server_ || !ReadUser(*server_, name, pages_, user)) {
        InfoBox(QStringLiteral("Unable to get ") + name + QStringLiteral("'s information!"),
                QStringLiteral("Find Error"), this);
        return false;
    }
    const UserVariables variables = ReadUserVariables(*server_, user.Id, pages_);
    showValues(UserFormFromRecord(user, variables, context()));
    setWindowTitle(name);
    return true;
}

void frmAddUser::showValues(const UserFormValues& v)
{
    // TextBoxes pairs each box's object name with its field, so a box must be registered under the
    // same name in boxes_ (by addBox or by hand) for showValues and values to reach it.
    for (const auto& t : TextBoxes)
        boxes_.value(QString::fromLatin1(t.name))->setText(v.*(t.field));
    for (std::size_t i = 0; i < v.Comment.size(); ++i)
        boxes_.value(CommentName(i))->setText(v.Comment[i]);
    notes_->setPlainText(v.Notes);
    lockedOut_->setChecked(v.LockedOut);
    neverDelete_->setChecked(v.NeverDelete);

    // A value without an entry leaves the list as it was.
    for (int i = 0; i < UserListCount; ++i) {
        QComboBox* list = lists_.value(QString::fromLatin1(ListNames[i]));
        const int value = v.Lists[std::size_t(i)];
        // An index of -1 or past the end (for example a stored value this list has no entry for)
        // leaves the list's current entry unchanged.
        if (value >= 0 && value < list->count())
            list->setCurrentIndex(value);
    }
    // Protocol is set directly, without the range check of the other lists.
    lists_.value(QStringLiteral("Protocol"))->setCurrentIndex(v.Protocol);
    for (std::size_t k = 0; k < v.AccessLevel.size(); ++k) {
        QComboBox* list = lists_.value(AccessName(k));
        // Access levels are matched by text; a profile name absent from the list keeps the current
        // entry, which after construction is the no-access entry.
        const int entry = list->findText(v.AccessLevel[k]);
        if (entry >= 0)
            list->setCurrentIndex(entry);
    }
}

UserFormValues frmAddUser::values() const
{
    UserFormValues v;
    for (const auto& t : TextBoxes)
        v.*(t.field) = boxes_.value(QString::fromLatin1(t.name))->text();
    for (std::size_t i = 0; i < v.Comment.size(); ++i)
        v.Comment[i] = boxes_.value(CommentName(i))->text();
    v.Notes = notes_->toPlainText();
    v.LockedOut = lockedOut_->isChecked();
    v.NeverDelete = neverDelete_->isChecked();
    for (int i = 0; i < UserListCount; ++i)
        v.Lists[std::size_t(i)] = lists_.value(QString::fromLatin1(ListNames[i]))->currentIndex();
    v.Protocol = lists_.value(QStringLiteral("Protocol"))->currentIndex();
    for (std::size_t k = 0; k < v.AccessLevel.size(); ++k)
        v.AccessLevel[k] = lists_.value(AccessName(k))->currentText();
    return v;
}

// --- Save ----------------------------------------------------------------------------

void frmAddUser::save()
{
    const UserFormValues v = values();
    // A non-empty result names the field whose date does not match datePattern_; nothing is
    // written in that case.
    const QString badDate = InvalidDateTitle(v, datePattern_);
    if (!badDate.isEmpty()) {
        InfoBox(QStringLiteral("Not a valid date!"), badDate, this);
        return;
    }
    // The confirmation is asked only when the Password box holds something other than blanks.
    if (saveUser(TrimBlanks(v.UsersName), !TrimBlanks(v.Password).isEmpty(), v))
        InfoBox(QStringLiteral("User information has been saved"), QStringLiteral("Success"), this);
}

bool frmAddUser::saveUser(const QString& name, bool askPassword, const UserFormValues& v)
{
    BusyCursor busy;
    wcsrv::TUser user;
    // The record is read afresh by name, so the save starts from the stored record rather than
    // from anything kept by the window.
    if (!server_ || !ReadUser(*server_, name, pages_, user)) {
        InfoBox(QStringLiteral("Unable to get ") + name + QStringLiteral("'s information!"),
                QStringLiteral("Saving Error"), this);
        return false;
    }
    // The variables are written at once and stay written whatever follows.
    WriteUserVariables(*server_, user.Id, UserVariablesFromForm(v), pages_);
    ApplyUserForm(v, context(), user);

    // The record as read carries no password: left empty, the stored one stays.
    user.Password.clear();
    if (askPassword) {
        const std::optional<QString> answer = prompts().secretInputBox(
            QStringLiteral("Please re-enter the users password to verify the password change.  To cancel the "
                           "password change make sure the box is blank and hit OK!"),
            QStringLiteral("Confirm Password"), this);
        switch (DecidePasswordChange(v.Password, answer)) {
        case PasswordChange::Keep:
            break;
        case PasswordChange::Cancelled:
            InfoBox(QStringLiteral("Password change canceled!"), QStringLiteral("PW Canceled"), this);
            break;
        case PasswordChange::Mismatch:
            InfoBox(QStringLiteral("Password change INVALID (Doesn't Match)!\nPassword change has been canceled"),
                    QStringLiteral("PW Canceled"), this);
            break;
        case PasswordChange::Change:
            // Only a confirmed change puts a password into the record, upper-cased. Keep,
            // Cancelled and Mismatch leave it empty, so the stored password stays.
            SetField(user.Password, v.Password.toUpper(), pages_);
            break;
        }
    }

    if (!server_->vbUpdateUser(user)) {
        InfoBox(QStringLiteral("Error Updating ") + name + QStringLiteral("'s information!"),
                QStringLiteral("Saving Error"), this);
        return false;
    }
    // Reloading shows the record as stored after the update, and the reload's own box appears if
    // it cannot be read.
    loadUser(name);
    return true;
}

// --- Delete, list, mail ---------------------------------------------------------------------

void frmAddUser::deleteUser()
{
    const int row = users_->currentRow();
    // With no selected row the name is empty, and the lookup below fails with its box.
    const QString entry = row >= 0 ? users_->item(row)->text().toUpper() : QString();
    wcsrv::TUser user;
    if (!server_ || !ReadUser(*server_, entry, pages_, user)) {
        InfoBox(QStringLiteral("Unable to locate ") + entry, QStringLiteral("Error"), this);
        return;
    }
    if (!AskYesNo(QStringLiteral("Are you sure you want to delete \nWho: ") + entry + QStringLiteral("\nFrom: ") +
                      TrimBlanks(FieldText(user.From, pages_).toUpper()) + QStringLiteral("?"),
                  QStringLiteral("Delete User"), this))
        return;
    // A user marked Never Delete needs a second yes; the checkbox read here is the one on the
    // tabs, which shows the user last loaded.
    if (neverDelete_->isChecked() &&
        !AskYesNo(QStringLiteral("This user's Never Delete flag is set!\nAre you sure you want to delete them!"),
                  QStringLiteral("Confirm Delete"), this))
        return;
    if (!server_->DeleteOtherUser(user)) {
        InfoBox(QStringLiteral("Error deleting ") + entry, QStringLiteral("Error"), this);
        return;
    }
    {
        // Signals are blocked so that removing the row and clearing the selection do not load a
        // neighbouring user while the list is being changed.
        const QSignalBlocker quiet(users_);
        delete users_->takeItem(row);
        users_->setCurrentRow(-1);
    }
    // With the last entry gone, the window closes and, being WA_DeleteOnClose, deletes itself.
    if (users_->count() == 0) {
        close();
        return;
    }
    // Selecting outside the blocker loads a neighbour: deleting row 3 selects row 2, and deleting
    // row 0 selects the new row 0.
    users_->setCurrentRow(row > 0 ? row - 1 : 0);
}

void frmAddUser::loadAllUsers()
{
    BusyCursor busy;
    {
        // The refill is silent, so adding the names does not load each one in turn; the selection
        // is cleared inside the blocker for the same reason.
        const QSignalBlocker quiet(users_);
        users_->clear();
        if (server_)
            users_->addItems(AllUserNames(*server_, pages_));
        users_->setCurrentRow(-1);
    }
    const QString current = boxes_.value(QStringLiteral("UsersName"))->text();
    // The name must match exactly, including case. Selecting it emits currentRowChanged, which
    // reloads that user and sets the caption.
    const QList<QListWidgetItem*> found = users_->findItems(current, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (!current.isEmpty() && !found.isEmpty())
        users_->setCurrentItem(found.first());
}

void frmAddUser::openMail()
{
    // The mail form gets this editor as its owner and shares the same server connection, with the
    // To field taken from the Users Name box.
    auto* form = new frmSendMail(server_, this);
    form->setTo(boxes_.value(QStringLiteral("UsersName"))->text());
    form->show();
}

bool frmAddUser::eventFilter(QObject* watched, QEvent* event)
{
    // Enter does nothing in the notes box.
    if (watched == notes_ && event->type() == QEvent::KeyPress) {
        // Return and Enter are consumed before the notes box sees them, so they neither break the
        // line nor reach the dialog's default Close button.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace wren
