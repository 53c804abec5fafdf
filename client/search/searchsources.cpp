/*
 * Gathers the search window's choice lists from the server's users and from address book group
 * files. It also writes the criteria that the hand-offs from the main list and from the address
 * book leave in SearchCriteria, for the search window to take up on its next activation.
 */
#include "client/search/searchsources.h"

#include "client/addressbook/addressbookstore.h"
#include "client/messages/messagerows.h"

namespace wren {

std::optional<QStringList> SearchUserNames(wcsrv::Server& server)
{
    const CodePages pages = ServerCodePages(server);
    wcsrv::TUser user;
    // Users are read in name-key order, first and then next, until the server returns no more.
    if (!server.vbGetFirstUser(wcsrv::UserKeyName, user))
        return std::nullopt;
    QStringList names;
    do {
        names << FieldText(user.Name, pages);
    } while (server.vbGetNextUser(wcsrv::UserKeyName, user));
    return names;
}

std::optional<QStringList> GroupAddresses(const QString& programDir, const QString& group)
{
    const auto contacts = ReadContacts(programDir, group.trimmed());
    if (!contacts)
        return std::nullopt;
    QStringList addresses;
    for (const ContactEntry& entry : *contacts) {
        // Blank addresses are dropped after trimming, so the list can be shorter than the group.
        const QString address = entry.Record.Email.trimmed();
        if (!address.isEmpty())
            addresses << address;
    }
    return addresses;
}

QString MissingGroupText(const QString& group)
{
    // The group is upper-cased and given a .PAB ending; for example, "Staff" gives "STAFF.PAB".
    return QStringLiteral("Unable to locate your address book: ") + group.toUpper() + QStringLiteral(".PAB");
}

void SetMessageAddressCriteria(SearchCriteria& criteria, const QString& to, const QString& from)
{
    // Setting DidClose makes the search window put these criteria back on its next activation; the
    // PAB fields are left as they were.
    criteria.DidClose = true;
    criteria.SearchWinsTo = to.trimmed();
    criteria.SearchWinsFrom = from.trimmed();
    criteria.SearchOnWinsTab = true;
}

void SetAddressBookCriteria(SearchCriteria& criteria, const QString& group, const QString& name,
                            const QString& email)
{
    // The window must show the new criteria even when it stayed open meanwhile.
    criteria.DidClose = true;
    // The trimmed group is compared with "WINS Users". For that group the entry's name is used;
    // for any other group, its e-mail address is used.
    if (group.trimmed() == QLatin1String(WinsUsersGroup)) {
        criteria.SearchWinsTo = FirstNameFirst(name);
        criteria.SearchOnWinsTab = true;
    } else {
        criteria.SearchPabTo = email.trimmed();
        criteria.SearchOnWinsTab = false;
        criteria.SearchPabGroup = group.trimmed();
    }
}

QString FirstNameFirst(const QString& name)
{
    // Only the first comma splits the name: "Smith, John" becomes "John Smith", and "a, b, c"
    // becomes "b, c a".
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    if (comma < 0)
        return name.trimmed();
    return (name.mid(comma + 1).trimmed() + QLatin1Char(' ') + name.left(comma).trimmed()).trimmed();
}

}  // namespace wren
