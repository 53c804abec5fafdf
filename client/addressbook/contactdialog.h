// frmProps: one contact of the address book for editing, or an empty one to
// add, written back into a group file by "&Save". Always shown modal; the
// caller fills the inputs, shows it and reads ContactSaved afterwards.
#pragma once

#include <QDialog>
#include <array>

#include "client/addressbook/contactrecords.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace wren {

class frmProps : public QDialog {
    Q_OBJECT
public:
    frmProps(const QString& programDir, QWidget* owner);

    // Inputs.
    bool ContactIsNew = true;
    qint64 ContactRecordNumber = 0;
    QString ContactGroup;
    // Output: true when the dialog closed by a successful Save.
    bool ContactSaved = false;

    // Fills the sixteen boxes (each trimmed).
    void setContact(const ContactRecord& record);
    // The boxes as a record, each value trimmed.
    ContactRecord contact() const;
    void showGroupChooser(bool shown);

    // A new contact of group, or record n of group (caption and boxes filled).
    void prepareNew(const QString& group, const QString& email = {});
    bool prepareExisting(const QString& group, qint64 n);

    QLineEdit* box(ContactField field) const;   // the single-line boxes
    QPlainTextEdit* addressBox() const { return address_; }
    QPlainTextEdit* notesBox() const { return notes_; }
    QComboBox* groupChooser() const { return groups_; }
    QGroupBox* groupFrame() const { return groupFrame_; }
    QTabWidget* tabs() const { return tabs_; }
    QToolButton* wwwButton() const { return www_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

    void openWebSite();  // the WWW button
    void save();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString programDir_;
    bool loading_ = true;
    std::array<QLineEdit*, ContactFieldCount> boxes_{};
    QPlainTextEdit* address_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QComboBox* groups_ = nullptr;
    QGroupBox* groupFrame_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QToolButton* www_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// The caption of an existing contact: "Properties for: " + Last + ", " +
// First, or + Description when Last is empty.
QString ContactCaption(const ContactRecord& record);

// The address the WWW button opens: the text as typed when it starts with
// "http://" in any case, else "http://" + the trimmed text; "" for no text.
QString WebSiteAddress(const QString& typed);

}  // namespace wren

namespace wren {

// Opens the dialog modal for a new contact of group with the e-mail address
// filled in (the "Add (Personal Address)" command, the compose windows' PAB
// tool); true when it saved.
bool OpenNewContactDialog(QWidget* owner, const QString& programDir, const QString& group, const QString& email);

}  // namespace wren
