/*
 * Turns the server's user records into display rows, and converts names between the server's
 * "first ... last" form and the "last, first" display form. ListWinsUsers walks the users in
 * name-key order with one first call and then next calls, converting each text field through the
 * code pages.
 */
#include "client/addressbook/winsusers.h"

#include "client/messages/messagerows.h"
#include "common/text/textutil.h"

namespace wren {

QString WinsDisplayName(const QString& serverName)
{
    const QString name = TrimBlanks(serverName);
    const qsizetype blank = name.indexOf(u' ');
    if (blank < 0)
        return name;
    // Example: "JOHN Q SMITH" has its first blank at index 4, so it becomes "Q SMITH" + ", " +
    // "JOHN".
    return TrimBlanks(QStringView(name).mid(blank + 1)) + QStringLiteral(", ") + TrimBlanks(QStringView(name).left(blank));
}

QString FirstNameOrder(const QString& displayName)
{
    const qsizetype comma = displayName.indexOf(u',');
    if (comma < 0)
        return TrimBlanks(displayName);
    return TrimBlanks(QStringView(displayName).mid(comma + 1)) + u' ' +
           TrimBlanks(QStringView(displayName).left(comma));
}

WinsUserList ListWinsUsers(wcsrv::Server& server, const CodePages& pages)
{
    WinsUserList list;
    wcsrv::TUser user;
    // Only a failing first call sets FirstFailed; a next call that fails later just ends the loop,
    // leaving a shorter list with no flag.
    if (!server.vbGetFirstUser(wcsrv::UserKeyName, user)) {
        list.FirstFailed = true;
        return list;
    }
    do {
        WinsUserRow row;
        row.Name = WinsDisplayName(FieldText(user.Name, pages));
        row.Security = FieldText(user.Security[0], pages);
        const std::string data = server.vbGetUserVariable(user.Id, "Profile", "DataNumber", "");
        row.DataNumber = TrimBlanks(OemToAnsiText(QByteArrayView(data.data(), qsizetype(data.size())), pages));
        row.Phone = FieldText(user.Phone, pages);
        row.Id = user.Id;
        list.Rows.push_back(std::move(row));
    } while (server.vbGetNextUser(wcsrv::UserKeyName, user));
    return list;
}

}  // namespace wren
