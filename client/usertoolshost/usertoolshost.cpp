/*
 * Decides, for each kind of window, whether a shown name is passed to the WINSTools user editor,
 * and keeps the program's single UserToolsHost. CheckUserInfoName trims and upper-cases the name
 * and applies the caller's refusal rules. Except for the address book, it also asks the server
 * whether the user exists, with the name converted to the server's OEM code page. OpenUserEditor
 * runs that check under a busy cursor and then either shows the refusal box or calls UserEdit on
 * the object that the host creates on first use. The three window functions only fix the caller
 * kind.
 */
#include "client/usertoolshost/usertoolshost.h"

#include <QCoreApplication>
#include <QWidget>

#include "common/text/textutil.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {

namespace {

bool NoWinsUser(const QString& name)
{
    // An "@" marks an address and a "(" a name with a comment; callers refuse both as WINS users.
    return name.contains(u'@') || name.contains(u'(');
}

bool KnownUser(wcsrv::Server& server, const QString& name, const CodePages& pages)
{
    wcsrv::TUser user;
    // An empty name is never sent to the server. Only the lookup's success counts, and the user
    // record it fills is not used.
    return !name.isEmpty() && server.vbGetUserByName(AnsiToOemText(name, pages).toStdString(), user);
}

// "Last, First" as "First Last".
QString AddressBookName(const QString& entry)
{
    // "Smith, John" becomes "John Smith". Only the first comma splits, so "A, B, C" becomes "B, C
    // A", and a text without a comma is only trimmed.
    const qsizetype comma = entry.indexOf(u',');
    if (comma < 0)
        return TrimBlanks(entry);
    return TrimBlanks(entry.mid(comma + 1)) + u' ' + TrimBlanks(entry.left(comma));
}

}  // namespace

UserInfoCheck CheckUserInfoName(wcsrv::Server& server, UserInfoCaller caller, const QString& shownName,
                                const CodePages& pages)
{
    UserInfoCheck check;
    if (caller == UserInfoCaller::AddressBook) {
        // No box and no lookup here; an address or a name with a comment is
        // ignored like an empty entry, so it never reaches the library.
        const QString name = TrimBlanks(AddressBookName(shownName)).toUpper();
        if (name.isEmpty() || NoWinsUser(name))
            return check;
        check.outcome = UserInfoCheck::Call;
        check.Name = name;
        return check;
    }
    const QString name = TrimBlanks(shownName).toUpper();
    // The read window skips the empty check, so an empty header name goes on to KnownUser, which
    // refuses it. That gives NotValid without MoveFocus.
    const bool refusedAtSight =
        caller == UserInfoCaller::ReadWindow ? NoWinsUser(name) : name.isEmpty() || NoWinsUser(name);
    if (refusedAtSight) {
        check.outcome = UserInfoCheck::NotValid;
        // MoveFocus is set only for names refused at sight by the main or read window, never for
        // names the server does not know.
        check.MoveFocus = caller == UserInfoCaller::MainWindow || caller == UserInfoCaller::ReadWindow;
        return check;
    }
    if (!KnownUser(server, name, pages)) {
        check.outcome = UserInfoCheck::NotValid;
        return check;
    }
    check.outcome = UserInfoCheck::Call;
    check.Name = name;
    return check;
}

UserToolsHost::UserToolsHost(QStringList pluginDirs) : library_(std::move(pluginDirs)) {}

UserToolsHost::~UserToolsHost() = default;

IWINSTools* UserToolsHost::object()
{
    // A failed creation leaves object_ null, so the next call tries again.
    if (!object_)
        object_ = library_.CreateInstance();
    return object_.get();
}

namespace {

UserToolsHost* g_programTools = nullptr;

void ReleaseProgramUserTools()
{
    delete g_programTools;
    g_programTools = nullptr;
}

}  // namespace

UserToolsHost& ProgramUserTools()
{
    // Released with the application object, not among the program's statics:
    // the plugin is loaded after this object is made, so its own statics
    // would be gone before a static of ours could release the object.
    if (!g_programTools) {
        g_programTools = new UserToolsHost;
        qAddPostRoutine(ReleaseProgramUserTools);
    }
    return *g_programTools;
}

bool OpenUserEditor(wcsrv::Server& server, UserInfoCaller caller, const QString& shownName, QWidget* owner,
                    QWidget* focusAfterRefusal, UserToolsHost& tools)
{
    UserInfoCheck check;
    {
        // The busy cursor covers only the check and its server lookup. It ends before any box is
        // shown.
        BusyCursor busy;
        check = CheckUserInfoName(server, caller, shownName, CodePages::forOem(server.GetServerCodePage()));
    }
    switch (check.outcome) {
    case UserInfoCheck::Ignore:
        return false;
    case UserInfoCheck::NotValid:
        InfoBox(QStringLiteral("This is not a valid WINS User"), QStringLiteral("Nothing to do"), owner);
        if (check.MoveFocus && focusAfterRefusal)
            focusAfterRefusal->setFocus(Qt::OtherFocusReason);
        return false;
    case UserInfoCheck::Call:
        break;
    }
    // A library that cannot be created or called opens nothing.
    try {
        IWINSTools* object = tools.object();
        if (!object)
            return false;
        object->UserEdit(check.Name, owner, true);
        return true;
    } catch (...) {
        return false;
    }
}

bool ComposeUserInformation(wcsrv::Server& server, const QString& fieldText, QWidget* window, UserToolsHost& tools)
{
    return OpenUserEditor(server, UserInfoCaller::ComposeWindow, fieldText, window, nullptr, tools);
}

bool ReadWindowUserInformation(wcsrv::Server& server, const QString& headerName, QWidget* window,
                               QWidget* messageText, UserToolsHost& tools)
{
    return OpenUserEditor(server, UserInfoCaller::ReadWindow, headerName, window, messageText, tools);
}

bool AddressBookUserInformation(wcsrv::Server& server, const QString& groupName, const QString& entryText,
                                QWidget* window, UserToolsHost& tools)
{
    // The group name must match exactly, case included. Any other group returns false without a
    // box.
    if (groupName != QLatin1String("WINS Users"))
        return false;
    return OpenUserEditor(server, UserInfoCaller::AddressBook, entryText, window, nullptr, tools);
}

}  // namespace wren
