// A plugin that carries every identifier of WSTools but implements another
// interface under the class factory's id: its slots are not the factory's.
// Each of them leaves a mark, so a host that calls any of them shows.
#include <QObject>
#include <QtPlugin>

#include "usertools/api/winstools.h"

namespace other {

class ToolFactory {
public:
    virtual ~ToolFactory() = default;
    virtual void Launch(int how) = 0;
    virtual void* Make() = 0;
    virtual int Count() const = 0;
};

}  // namespace other

Q_DECLARE_INTERFACE(other::ToolFactory, WINSToolsClassFactory_iid)

class WrongInterfacePlugin : public QObject, public other::ToolFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID WINSToolsClassFactory_iid FILE "wronginterfaceplugin.json")
    Q_INTERFACES(other::ToolFactory)
public:
    void Launch(int) override { qputenv("WSTOOLS_WRONG_INTERFACE_CALLED", "Launch"); }
    void* Make() override
    {
        qputenv("WSTOOLS_WRONG_INTERFACE_CALLED", "Make");
        return nullptr;
    }
    int Count() const override
    {
        qputenv("WSTOOLS_WRONG_INTERFACE_CALLED", "Count");
        return 0;
    }
};

#include "wronginterfaceplugin.moc"
