// The user information buttons beside To and From: a name that holds "(" or
// "@" (a network or e-mail address) is no server user and is refused without
// a lookup; any other is looked up and opened in the user editor.
#pragma once

#include <QString>

#include "client/compose/composehooks.h"
#include "common/server/servertext.h"
#include "wcsrv/wcsrv.h"

class QWidget;

namespace wren {

// True when the text may name a server user: not empty, no "(" and no "@".
bool MayBeServerUser(const QString& text);

// Checks and looks up the name (trimmed, upper-cased) and opens the user
// editor hook over owner; otherwise says "This is not a valid WINS User".
// False when refused.
bool ShowUserInformation(QWidget* owner, const ComposeHooks& hooks, wcsrv::Server& server, const CodePages& pages,
                         const QString& text);

}  // namespace wren
