// Where the search criteria come from besides typing: the server's user
// names ("&Populate"), the e-mail addresses of an address book group, and the
// two hand-offs that fill the criteria before the search window is shown.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "client/core/mainstate.h"
#include "wcsrv/wcsrv.h"

namespace wren {

// Every user name of the server in name order (trimmed); nothing when the
// first user cannot be read.
std::optional<QStringList> SearchUserNames(wcsrv::Server& server);

// The e-mail addresses of an address book group's live contacts, in file
// order, trimmed; blank addresses are left out. Nothing when the group's file
// does not exist.
std::optional<QStringList> GroupAddresses(const QString& programDir, const QString& group);
// The box text when a group's file is missing.
QString MissingGroupText(const QString& group);

// "Search on these addresses": the message's recipient as To and its sender
// as From on the "WINS Users" tab.
void SetMessageAddressCriteria(SearchCriteria& criteria, const QString& to, const QString& from);

// The group the address book shows for the server's users.
inline constexpr char WinsUsersGroup[] = "WINS Users";

// "&Search on this Address" of the address book: a contact's e-mail address
// as To on the "PAB Users" tab with its group, or, for the "WINS Users"
// group, the user's name (first name first) as To on the "WINS Users" tab.
void SetAddressBookCriteria(SearchCriteria& criteria, const QString& group, const QString& name,
                            const QString& email);

// "Last, First" as "First Last" (each part trimmed); other names trimmed.
QString FirstNameFirst(const QString& name);

}  // namespace wren
