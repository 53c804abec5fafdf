// The server's user list as the address book window and the recipient picker
// show it ("WINS Users"), and the name forms they use: "Q SMITH, JOHN" for
// the server name JOHN Q SMITH, and back.
#pragma once

#include <QString>
#include <vector>

#include "common/server/servertext.h"
#include "wcsrv/wcsrv.h"

namespace wren {

struct WinsUserRow {
    QString Name;        // the display form (WinsDisplayName)
    QString Security;    // the first security profile name
    QString DataNumber;  // user variable "DataNumber" of section "Profile"
    QString Phone;       // the voice phone number
    quint32 Id = 0;
};

struct WinsUserList {
    bool FirstFailed = false;  // the first enumeration call failed: "Error getting User information"
    std::vector<WinsUserRow> Rows;
};

// Every user in the server's name order (key 2), until a call fails.
WinsUserList ListWinsUsers(wcsrv::Server& server, const CodePages& pages);

// A server name with a blank as the text after its first blank, ", " and the
// text before it (each trimmed); a name without a blank as it is.
QString WinsDisplayName(const QString& serverName);
// The display form turned back: the text after the first comma, a blank and
// the text before it (both trimmed); a text without a comma trimmed.
QString FirstNameOrder(const QString& displayName);

}  // namespace wren
