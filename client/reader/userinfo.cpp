/*
 * Decides whether a To or From text can name a server user and, if it can, looks it up under its
 * upper-cased name before handing that name to the compose hooks' user editor.
 */
#include "client/reader/userinfo.h"

#include "common/text/textutil.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {

bool MayBeServerUser(const QString& text)
{
    const QString name = TrimBlanks(text);
    return !name.isEmpty() && !name.contains(u'(') && !name.contains(u'@');
}

bool ShowUserInformation(QWidget* owner, const ComposeHooks& hooks, wcsrv::Server& server, const CodePages& pages,
                         const QString& text)
{
    // The name is trimmed and upper-cased before both the check and the lookup. It is converted to
    // the server's OEM code page only for the call, and BusyCursor lasts only for the lookup.
    const QString name = TrimBlanks(text).toUpper();
    bool found = false;
    if (MayBeServerUser(name)) {
        BusyCursor busy;
        wcsrv::TUser user;
        found = server.vbGetUserByName(AnsiToOemText(name, pages).toStdString(), user);
    }
    if (!found) {
        InfoBox(QStringLiteral("This is not a valid WINS User"), QStringLiteral("Nothing to do"), owner);
        return false;
    }
    if (hooks.ShowWinsUser)
        hooks.ShowWinsUser(owner, name);
    return true;
}

}  // namespace wren
