/*
 * Reads the configuration record and, only if that succeeds, returns its names with the program
 * folder after making that folder ready.
 */
#include "client/browser/mainstart.h"

#include <QDir>

#include "client/addressbook/addressbookstore.h"
#include "client/core/programdirs.h"
#include "client/messages/messagerows.h"
#include "client/startup/appdirs.h"

namespace wren {

std::optional<MainStart> ReadMainStart(wcsrv::Server& server, const CodePages& pages)
{
    wcsrv::TMakewild mw;
    // A failed read returns before any folder is touched.
    if (!server.vbGetMakewild(mw))
        return std::nullopt;
    MainStart start{FieldText(mw.SysopName, pages), FieldText(mw.BBSName, pages), ProgramDir()};
    QDir::setCurrent(start.ProgramDir);
    PrepareProgramDirs(start.ProgramDir);
    EnsureDefaultGroup(start.ProgramDir);
    return start;
}

}  // namespace wren
