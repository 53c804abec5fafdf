// The host's side of WSTools: finding the plugin, checking that it carries the
// class and interface identifiers of WINSTools, attaching the host and
// creating objects. A missing or foreign plugin is reported, never loaded.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "usertools/api/winstools.h"

class QPluginLoader;

namespace wren {

// The plugin's file name without prefix and suffix ("libwstools.so").
inline constexpr char WSToolsPluginName[] = "wstools";

// Where a program in programFolder looks for the plugin, in order: the plugin
// folder of the install's library folder (<program folder>/../lib/wrenmsg/plugins),
// then, only for a program of the build tree (one with the build's marker
// beside it), the build's plugin folder. Without an argument, for the
// running program; empty before the application object exists.
QStringList WSToolsPluginDirs(const QString& programFolder);
QStringList WSToolsPluginDirs();

// True when a plugin's metadata (QPluginLoader::metaData()) names the class
// factory interface and carries the class and interface identifiers of
// WINSTools.
bool HasWINSToolsIdentity(const QJsonObject& pluginMetaData);

// The library as one host uses it. The plugin is looked for on first use and
// stays loaded; its windows' code lives in it. A plugin is used only when its
// metadata carries the identifiers of WINSTools and the version of the class
// factory interface, and its root object is of the factory's C++ type; any
// other is refused before anything of it is called.
class WSToolsLibrary {
public:
    explicit WSToolsLibrary(QStringList pluginDirs = WSToolsPluginDirs());
    ~WSToolsLibrary();  // takes the host's prompts back from the library
    WSToolsLibrary(const WSToolsLibrary&) = delete;
    WSToolsLibrary& operator=(const WSToolsLibrary&) = delete;

    // The class factory, attached to this host's prompts and default base;
    // nullptr when no plugin with the identifiers of WINSTools was found.
    WINSToolsClassFactory* factory();
    // A new WINSTools object (connecting to the server); nullptr when the
    // plugin is missing.
    std::unique_ptr<IWINSTools> CreateInstance();

    QString fileName() const;     // the plugin file used, empty until found
    QString errorString() const;  // why no plugin was found

private:
    QStringList dirs_;
    std::unique_ptr<QPluginLoader> loader_;
    WINSToolsClassFactory* factory_ = nullptr;
    bool tried_ = false;
    QString error_;
};

}  // namespace wren
