/*
 * The plugin's entry object passes the host's prompts and default server on to the library and
 * creates WINSTools objects. It allows unloading only when none of those objects and no library
 * windows are left.
 */
#include "usertools/plugin/wstoolsplugin.h"

#include <QFile>

#include "common/ui/prompts.h"
#include "usertools/forms/librarywindows.h"
#include "usertools/plugin/winstools.h"
#include "wcsrv/wcsrv.h"

namespace wren {

WSToolsPlugin::~WSToolsPlugin()
{
    // Clears the prompts so nothing keeps pointing at the host's object.
    setPrompts(nullptr);
}

void WSToolsPlugin::AttachHost(Prompts* hostPrompts, const QString& defaultServer)
{
    setPrompts(hostPrompts);
    wcsrv::SetDefaultServerPath(QFile::encodeName(defaultServer).toStdString());
}

std::unique_ptr<IWINSTools> WSToolsPlugin::CreateInstance()
{
    return std::make_unique<WINSTools>();
}

bool WSToolsPlugin::CanUnloadNow() const
{
    // Both counts must be zero: a window can outlive the object that opened it.
    return WINSTools::liveObjects() == 0 && LiveLibraryWindows() == 0;
}

}  // namespace wren
