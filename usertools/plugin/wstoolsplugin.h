// The plugin's root object: the class factory of WINSTools. Its metadata
// (wstools.json) carries the identifiers that hosts check.
#pragma once

#include <QObject>

#include "usertools/api/winstools.h"

namespace wren {

class WSToolsPlugin : public QObject, public WINSToolsClassFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID WINSToolsClassFactory_iid FILE "wstools.json")
    Q_INTERFACES(wren::WINSToolsClassFactory)
public:
    ~WSToolsPlugin() override;

    void AttachHost(Prompts* hostPrompts, const QString& defaultServer) override;
    std::unique_ptr<IWINSTools> CreateInstance() override;
    bool CanUnloadNow() const override;
};

}  // namespace wren
