// frmAddUser: the user editor. One WINS user record on five tabs
// (Information, Security, Preferences, Statistics, Extras), saved back to the
// server with its user variables; the user can be deleted, all users listed
// beside the tabs (">>") and a message started to the user ("&Mail").
//
// The window shows what UserFormFromRecord gives and saves what
// ApplyUserForm makes of its controls; it holds no server resource between
// events. Passwords are never shown: the Password box starts empty, a new
// password typed there (and confirmed) replaces the stored one, an empty box
// keeps it.
#pragma once

#include <QDialog>
#include <QHash>
#include <memory>

#include "usertools/forms/librarywindows.h"
#include "usertools/forms/userform.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace wren {

class frmAddUser : public QDialog {
    Q_OBJECT
public:
    // server may be null (no connection): every server step then fails with
    // its box. owner: the calling window, which the editor is centred on.
    explicit frmAddUser(std::shared_ptr<wcsrv::Server> server, QWidget* owner = nullptr);
    ~frmAddUser() override;

    // The load step: profile lists, Mail Headers by server version, then the
    // user editUserName (trimmed, upper-cased) when the server knows it.
    void load(const QString& editUserName);
    void setMailButtonVisible(bool visible);

    // The user list's selection: loads that user and shows it in the caption.
    void selectUser(const QString& name);
    // Loads a user into the tabs; false (after its box) when it cannot be read.
    bool loadUser(const QString& name);
    void save();           // "&Save"
    void deleteUser();     // "&Delete"
    void loadAllUsers();   // "&Load All Users"
    void toggleWidth();    // ">>" / "<<"
    void openMail();       // "&Mail"

    // The controls' values, and showing values in them.
    UserFormValues values() const;
    void showValues(const UserFormValues& values);
    bool mailHeadersSupported() const { return mailHeaders_; }
    bool isWide() const;

    QTabWidget* tabs() const { return tabs_; }
    QListWidget* userList() const { return users_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanels();
    QWidget* buildInformation();
    QWidget* buildSecurity();
    QWidget* buildPreferences();
    QWidget* buildStatistics();
    QWidget* buildExtras();
    QLineEdit* addBox(QGridLayout* grid, int row, int column, const QString& label, const char* name, int limit);
    QComboBox* addList(QGridLayout* grid, int row, int column, const QString& label, const char* name,
                       const QStringList& entries);
    QPushButton* addButton(const QString& caption, const char* name);
    void applyWidth();
    bool saveUser(const QString& name, bool askPassword, const UserFormValues& values);
    UserFormContext context() const;

    std::shared_ptr<wcsrv::Server> server_;
    LibraryWindowCount counted_;
    CodePages pages_;
    QString datePattern_;
    bool mailHeaders_ = false;
    bool wide_ = false;
    int narrowWidth_ = 0;
    int wideWidth_ = 0;

    QTabWidget* tabs_ = nullptr;
    QWidget* listPanel_ = nullptr;
    QListWidget* users_ = nullptr;
    QPushButton* mail_ = nullptr;
    QPushButton* widen_ = nullptr;
    QHash<QString, QLineEdit*> boxes_;
    QHash<QString, QComboBox*> lists_;
    QCheckBox* lockedOut_ = nullptr;
    QCheckBox* neverDelete_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QList<QWidget*> mailHeadersRow_;
};

}  // namespace wren
