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

// Where hosts look for the plugin, in order: the plugin folder of the
// install's library folder (<program folder>/../lib/wrenmsg/plugins), then the
// build tree's folder.
QStringList WSToolsPluginDirs();

// True when a plugin's metadata (QPluginLoader::metaData()) names the class
// factory interface and carries the class and interface identifiers of
// WINSTools.
bool HasWINSToolsIdentity(const QJsonObject& pluginMetaData);

// The library as one host uses it. The plugin is looked for on first use and
// stays loaded; its windows' code lives in it.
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
