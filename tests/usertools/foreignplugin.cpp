// A plugin with the class factory interface of WSTools but another class
// identifier. A host that used it anyway would get a factory whose objects
// are all missing.
#include <QObject>

#include "usertools/api/winstools.h"

class ForeignPlugin : public QObject, public wren::WINSToolsClassFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID WINSToolsClassFactory_iid FILE "foreignplugin.json")
    Q_INTERFACES(wren::WINSToolsClassFactory)
public:
    void AttachHost(wren::Prompts*, const QString&) override {}
    std::unique_ptr<wren::IWINSTools> CreateInstance() override { return nullptr; }
    bool CanUnloadNow() const override { return true; }
};

#include "foreignplugin.moc"
