// WrenMSG's use of WSTools: the program's one WINSTools object, created on
// first use and kept until the program ends, and OpenUserEditor, which every
// window that shows a user's WINS information calls with the checks of its
// own kind of window.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "common/server/servertext.h"
#include "usertools/api/winstoolsloader.h"
#include "wcsrv/wcsrv.h"

class QWidget;

namespace wren {

// The kinds of window that open the user editor; each checks the name its own way.
enum class UserInfoCaller {
    MainWindow,     // Message menu "User Information (From)" and the preview's To/From buttons
    ReadWindow,     // the read window's To/From buttons
    ComposeWindow,  // the To/From buttons of the compose windows
    AddressBook,    // a double-click on a "WINS Users" entry of the address book
};

// What a caller does with a name.
struct UserInfoCheck {
    enum Outcome {
        Call,      // call UserEdit with Name
        NotValid,  // "This is not a valid WINS User"
        Ignore,    // nothing at all (the address book's empty entry)
    };
    Outcome outcome = Ignore;
    QString Name;             // for Call: trimmed and upper-cased
    bool MoveFocus = false;   // for NotValid: the caller's focus rule applies
};

// The check of one caller: a name that is empty or holds "@" or "(" is no
// WINS user, and a name the server does not know is none either; the read
// window tests only "@" and "(" before the lookup; the address book turns
// "Last, First" into "First Last", looks nothing up and shows no box, and
// ignores an empty name or one with "@" or "(".
UserInfoCheck CheckUserInfoName(wcsrv::Server& server, UserInfoCaller caller, const QString& shownName,
                                const CodePages& pages = {});

// The program's WSTools: the plugin and the one WINSTools object.
class UserToolsHost {
public:
    explicit UserToolsHost(QStringList pluginDirs = WSToolsPluginDirs());
    ~UserToolsHost();
    UserToolsHost(const UserToolsHost&) = delete;
    UserToolsHost& operator=(const UserToolsHost&) = delete;

    // The object, created (and so connected to the server) on first use;
    // nullptr when the plugin is missing.
    IWINSTools* object();
    bool objectCreated() const { return object_ != nullptr; }
    WSToolsLibrary& library() { return library_; }

private:
    WSToolsLibrary library_;
    std::unique_ptr<IWINSTools> object_;
};

// The one the program uses: made on first use, released when the application
// object ends.
UserToolsHost& ProgramUserTools();

// Opens the user editor for a name shown in a window of the given kind, with
// that kind's checks (the "not valid" box, title "Nothing to do", owned by
// owner). After that box, focusAfterRefusal gets the focus where the caller's
// rule says so. A missing plugin opens nothing and says nothing. Returns true
// when UserEdit was called.
bool OpenUserEditor(wcsrv::Server& server, UserInfoCaller caller, const QString& shownName, QWidget* owner,
                    QWidget* focusAfterRefusal = nullptr, UserToolsHost& tools = ProgramUserTools());

// The calls of the windows that show a user's name, each with its rules. The
// compose, read and address book windows call these from their buttons and
// double-click.

// A compose window's "View the TO/FROM users WINS information" buttons: the
// text of its To or From field.
bool ComposeUserInformation(wcsrv::Server& server, const QString& fieldText, QWidget* window,
                            UserToolsHost& tools = ProgramUserTools());
// The read window's To and From buttons: the name in its header. After the
// "not valid" box for an address or a name with a comment, the message text
// gets the focus.
bool ReadWindowUserInformation(wcsrv::Server& server, const QString& headerName, QWidget* window,
                               QWidget* messageText, UserToolsHost& tools = ProgramUserTools());
// A double-click on an address book entry: only while the group list shows
// "WINS Users".
bool AddressBookUserInformation(wcsrv::Server& server, const QString& groupName, const QString& entryText,
                                QWidget* window, UserToolsHost& tools = ProgramUserTools());

}  // namespace wren
