// frmSendTo: the "Select Recipients" dialog of the compose windows. The user
// picks the To recipient and the CC list from an address book group or the
// server's users, or types CC addresses. Modal; the compose window fills it
// with its To, CC list and blind-copy choice and takes the result on OK.
#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>

#include "common/server/servertext.h"
#include "wcsrv/wcsrv.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace wren {

class frmSendTo : public QDialog {
    Q_OBJECT
public:
    enum Button { ToButton, CCButton, NewContactButton, PropertiesButton, OkButton, CancelButton, RemoveCCButton };

    frmSendTo(wcsrv::Server& server, const QString& programDir, QWidget* owner);

    // Pre-filling by the compose window: its To text (empty: none), its CC
    // items and its blind-copy box.
    void setRecipients(const QString& to, const QStringList& cc, bool blindCopies);

    // The result. PickedTo is "" after Cancel; CC and BlindCopies are meant
    // for the owner only when PickedTo is not empty.
    QString PickedTo;
    QStringList PickedCC;
    bool PickedBlindCopies = false;

    void showGroup(const QString& text);
    void reloadSource();   // the group list's click
    void addSourceEntry(int row);  // the double-click on a source entry
    void addTo();          // "To: ->"
    void addCC();          // "CC: ->"
    void removeCCs();      // "<- CC:"
    void addManualCC();    // "+" and Enter in the text box
    void newContact();
    void showProperties();
    void ok();

    QComboBox* groupList() const { return groups_; }
    QTreeWidget* sourceList() const { return source_; }
    QTreeWidget* toList() const { return to_; }
    QTreeWidget* ccList() const { return cc_; }
    QLineEdit* manualBox() const { return manual_; }
    QCheckBox* blindCopyBox() const { return bcc_; }
    QPushButton* button(Button b) const { return buttons_[b]; }

signals:
    void contactDialogOpened(QDialog* dialog);

protected:
    void done(int result) override;

private:
    QString sourceAddress(int row) const;
    bool winsShown() const;
    void refillGroups();

    wcsrv::Server& server_;
    CodePages pages_;
    QString programDir_;
    bool refilling_ = false;
    Qt::SortOrder sortOrder_ = Qt::DescendingOrder;

    QComboBox* groups_ = nullptr;
    QTreeWidget* source_ = nullptr;
    QTreeWidget* to_ = nullptr;
    QTreeWidget* cc_ = nullptr;
    QLineEdit* manual_ = nullptr;
    QCheckBox* bcc_ = nullptr;
    QPushButton* buttons_[7] = {};
};

// The picker's answer to a compose window.
struct PickedRecipients {
    QString To;
    QStringList CC;  // replaces the window's CC list
    bool BlindCopies = false;
};

// Shows the picker modal over owner, filled with the window's recipients;
// nothing after Cancel.
std::optional<PickedRecipients> PickRecipients(wcsrv::Server& server, const QString& programDir, QWidget* owner,
                                               const QString& to, const QStringList& cc, bool blindCopies);

}  // namespace wren
