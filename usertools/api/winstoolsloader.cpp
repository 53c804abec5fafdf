/*
 * Finds the WSTools plugin, checks it and hands objects to the host. WSToolsPluginDirs supplies
 * the folders to search. WSToolsLibrary::factory walks them once, in order: it reads each
 * candidate's metadata, tests it with HasWINSToolsIdentity, then loads the code and checks the
 * root object's type. It then attaches the process-wide HostPrompts forwarder and the default
 * server path. The loader and factory are kept until the WSToolsLibrary is destroyed, and the
 * destructor detaches the host again. CreateInstance and the accessors only read what factory()
 * left behind.
 */
#include "usertools/api/winstoolsloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPluginLoader>

#include "common/buildtree/buildtree.h"
#include "common/ui/prompts.h"
#include "wcsrv/wcsrv.h"

namespace wren {

namespace {

// What the library is handed as the host's prompts: it answers with whatever
// the host has installed at the time of each box, so the library never holds
// on to prompts that the host has since replaced.
class HostPrompts final : public Prompts {
public:
    // Each override calls prompts() at the moment of the box, so the library always reaches
    // whatever prompts the host has installed by then.
    PromptAnswer messageBox(const QString& text, const QString& title, PromptIcon icon, PromptButtons buttons,
                            QWidget* parent) override
    {
        return prompts().messageBox(text, title, icon, buttons, parent);
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                    QWidget* parent) override
    {
        return prompts().inputBox(prompt, title, defaultText, parent);
    }
    std::optional<QString> secretInputBox(const QString& prompt, const QString& title, QWidget* parent) override
    {
        return prompts().secretInputBox(prompt, title, parent);
    }
    QString openFileName(const QString& title, const QString& directory, const QString& filter,
                         QWidget* parent) override
    {
        return prompts().openFileName(title, directory, filter, parent);
    }
    QString saveFileName(const QString& title, const QString& suggested, const QString& filter,
                         QWidget* parent) override
    {
        return prompts().saveFileName(title, suggested, filter, parent);
    }
    QString directory(const QString& title, const QString& start, QWidget* parent) override
    {
        return prompts().directory(title, start, parent);
    }
    std::optional<QColor> color(const QColor& initial, QWidget* parent) override
    {
        return prompts().color(initial, parent);
    }
    std::optional<QFont> font(const QFont& initial, QWidget* parent) override
    {
        return prompts().font(initial, parent);
    }
    bool shellOpen(const QString& urlOrPath) override { return prompts().shellOpen(urlOrPath); }
};

// A function-local static: one forwarder for the whole process, built on first use, whose address
// stays valid for the plugin for as long as the program runs.
HostPrompts& TheHostPrompts()
{
    static HostPrompts forwarder;
    return forwarder;
}

}  // namespace

// Each form is resolved against the program folder and cleaned, so two forms naming the same
// folder are kept only once. The first form comes from the WSTOOLS_BIN_TO_PLUGINS build setting.
// The build tree's plugin folder is appended only when BuildTreeOf recognises the folder and gives
// a non-empty PluginDir.
QStringList WSToolsPluginDirs(const QString& programFolder)
{
    QStringList dirs;
    const QDir bin(programFolder);
    for (const QString& form : {QStringLiteral(WSTOOLS_BIN_TO_PLUGINS), QStringLiteral("../lib/wrenmsg/plugins")}) {
        const QString dir = QDir::cleanPath(bin.filePath(form));
        if (!dirs.contains(dir))
            dirs << dir;
    }
    const auto tree = BuildTreeOf(programFolder);
    if (tree && !tree->PluginDir.isEmpty() && !dirs.contains(tree->PluginDir))
        dirs << tree->PluginDir;
    return dirs;
}

QStringList WSToolsPluginDirs()
{
    // applicationDirPath needs the application object; without one the list is empty, so factory()
    // searches nothing and reports "not found".
    return QCoreApplication::instance() ? WSToolsPluginDirs(QCoreApplication::applicationDirPath()) : QStringList();
}

// A missing key reads as an empty object or string, so metadata lacking any of the three values
// fails the comparison rather than erroring. The IID is at the top level, while the class and
// interface ids sit under the plugin's own "MetaData" object.
bool HasWINSToolsIdentity(const QJsonObject& pluginMetaData)
{
    const QJsonObject ours = pluginMetaData.value(QStringLiteral("MetaData")).toObject();
    const QJsonObject klass = ours.value(QStringLiteral("Class")).toObject();
    const QJsonObject iface = ours.value(QStringLiteral("Interface")).toObject();
    return pluginMetaData.value(QStringLiteral("IID")).toString() == QLatin1String(WINSToolsClassFactory_iid) &&
           klass.value(QStringLiteral("ClassId")).toString() == QLatin1String(WINSToolsClassId) &&
           iface.value(QStringLiteral("InterfaceId")).toString() == QLatin1String(WINSToolsInterfaceId);
}

WSToolsLibrary::WSToolsLibrary(QStringList pluginDirs) : dirs_(std::move(pluginDirs)) {}

WSToolsLibrary::~WSToolsLibrary()
{
    // Passing nullptr and an empty base detaches this host from the plugin, which stays loaded
    // while loader_ is destroyed with this object.
    if (factory_)
        factory_->AttachHost(nullptr, {});
}

WINSToolsClassFactory* WSToolsLibrary::factory()
{
    // The search runs only once per WSToolsLibrary. A failed search keeps returning nullptr with
    // the same error_, even if a plugin appears later.
    if (tried_)
        return factory_;
    tried_ = true;
    QStringList refused;
    for (const QString& dir : std::as_const(dirs_)) {
        auto loader = std::make_unique<QPluginLoader>(QDir(dir).filePath(QLatin1String(WSToolsPluginName)));
        // The metadata is read without loading the code; a plugin of another
        // class is never loaded.
        const QJsonObject meta = loader->metaData();
        // An empty result means the file is missing or not a plugin. Such a folder is skipped
        // without being listed as refused, so it only shows up in the "not found" message.
        if (meta.isEmpty())
            continue;
        if (!HasWINSToolsIdentity(meta)) {
            refused << loader->fileName();
            continue;
        }
        QObject* root = loader->instance();
        if (!root) {
            refused << loader->fileName() + QStringLiteral(": ") + loader->errorString();
            continue;
        }
        // qobject_cast goes by the interface's id alone, which another
        // interface may claim; the object must also be of the factory's C++
        // type (its run-time type, read without calling into the plugin).
        auto* factory = qobject_cast<WINSToolsClassFactory*>(root);
        if (!factory || dynamic_cast<WINSToolsClassFactory*>(root) != factory) {
            refused << loader->fileName() + QStringLiteral(": not the WINSTools class factory");
            // The code was loaded to reach the root object, so it is unloaded again before the
            // next folder is tried.
            loader->unload();
            continue;
        }
        // Attached before the factory is returned, which keeps AttachHost ahead of any
        // CreateInstance as the interface requires.
        factory->AttachHost(&TheHostPrompts(), QFile::decodeName(wcsrv::DefaultServerPath().c_str()));
        loader_ = std::move(loader);
        factory_ = factory;
        return factory_;
    }
    // If no folder held a plugin file, the message names the plugin and every folder searched.
    // Otherwise it lists each refused file with its reason, separated by semicolons.
    error_ = refused.isEmpty()
                 ? QStringLiteral("WSTools (%1) was not found in %2")
                       .arg(QLatin1String(WSToolsPluginName), dirs_.join(QStringLiteral(", ")))
                 : QStringLiteral("No usable WSTools: %1").arg(refused.join(QStringLiteral("; ")));
    return nullptr;
}

std::unique_ptr<IWINSTools> WSToolsLibrary::CreateInstance()
{
    WINSToolsClassFactory* f = factory();
    return f ? f->CreateInstance() : nullptr;
}

QString WSToolsLibrary::fileName() const
{
    return loader_ ? loader_->fileName() : QString();
}

QString WSToolsLibrary::errorString() const
{
    return error_;
}

}  // namespace wren
