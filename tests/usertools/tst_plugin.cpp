// WSTools as hosts use it: the real plugin file found and checked by its
// identifiers, a foreign one refused, UserEdit and UserMail opening windows
// of their own, the host's prompts and default base reaching the library, and
// the connection error of an object that cannot reach the server.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPluginLoader>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/fixturebase.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"
#include "usertools/api/winstoolsloader.h"

using namespace wren;
using namespace wren::test;

namespace {

// Only visible windows count, so a window that is closed but not yet deleted drops out of the
// result.
QList<QWidget*> LibraryWindows(const QString& name)
{
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            out << w;
    return out;
}

// Closes every window of the library and lets them go.
void CloseLibraryWindows()
{
    for (const QString& name : {QStringLiteral("frmAddUser"), QStringLiteral("frmSendMail")})
        for (QWidget* w : LibraryWindows(name))
            w->close();
    // Delivering the pending deferred deletions now destroys the closed windows before the next
    // check runs, instead of waiting for a later event loop pass.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class TestPlugin : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function, so windows left by one test never show up in another test's
    // LibraryWindows counts.
    void cleanup() { CloseLibraryWindows(); }
    void realPluginIsFoundAndCarriesItsIdentity();
    void foreignOrMissingPluginIsNeverUsed();
    void anotherInterfaceUnderTheFactoryIdIsNeverCalled();
    void buildTreeIsSearchedOnlyFromTheBuildTree();
    void eachUserEditOpensAnEditor();
    void userMailFillsItsNames();
    void unreachableServerIsReportedThroughTheHost();
};

void TestPlugin::realPluginIsFoundAndCarriesItsIdentity()
{
    WSToolsLibrary library;
    WINSToolsClassFactory* factory = library.factory();
    QVERIFY2(factory, qPrintable(library.errorString()));
    QVERIFY(library.fileName().endsWith(QLatin1String("libwstools.so")));
    // The loaded file must sit directly in one of the folders that WSToolsPluginDirs returns, not
    // merely have the right file name.
    QVERIFY(WSToolsPluginDirs().contains(QFileInfo(library.fileName()).absolutePath()));

    // The metadata is read again from the file through a separate loader, so the test checks what
    // the plugin file itself carries.
    const QJsonObject meta = QPluginLoader(library.fileName()).metaData();
    QVERIFY(HasWINSToolsIdentity(meta));
    const QJsonObject ours = meta.value(QStringLiteral("MetaData")).toObject();
    QCOMPARE(ours.value(QStringLiteral("FileVersion")).toString(), QStringLiteral("1.00.0006"));
    QCOMPARE(ours.value(QStringLiteral("FileDescription")).toString(), QStringLiteral("WrenStats Tools Library"));
    QCOMPARE(ours[QStringLiteral("Class")][QStringLiteral("ProgId")].toString(), QStringLiteral("WSTools.WINSTools"));
    QCOMPARE(ours[QStringLiteral("TypeLibrary")][QStringLiteral("Id")].toString(),
             QLatin1String(WSToolsTypeLibraryId));
    // A library with no objects and no windows yet has nothing keeping it loaded.
    QVERIFY(factory->CanUnloadNow());
}

void TestPlugin::foreignOrMissingPluginIsNeverUsed()
{
    QTemporaryDir empty;
    // A folder with no plugin in it gives neither a factory nor an instance, and the error text
    // says not found.
    WSToolsLibrary missing({empty.path()});
    QVERIFY(!missing.factory());
    QVERIFY(!missing.CreateInstance());
    QVERIFY(missing.errorString().contains(QLatin1String("not found")));

    WSToolsLibrary foreign({QStringLiteral(FOREIGN_PLUGIN_DIR)});
    QVERIFY(!foreign.factory());
    // The foreign plugin shares the interface id but has another class identifier. It is refused,
    // and the error names its folder.
    QVERIFY(foreign.errorString().contains(QLatin1String(FOREIGN_PLUGIN_DIR)));

    // Refused in one folder, the real plugin is taken from the next.
    QStringList dirs{QStringLiteral(FOREIGN_PLUGIN_DIR)};
    dirs << WSToolsPluginDirs();
    // The foreign folder is searched first. Its refusal must not end the search, and the file that
    // is finally loaded lies outside that folder.
    WSToolsLibrary next(dirs);
    QVERIFY(next.factory());
    QVERIFY(!next.fileName().startsWith(QLatin1String(FOREIGN_PLUGIN_DIR)));
}

void TestPlugin::anotherInterfaceUnderTheFactoryIdIsNeverCalled()
{
    // The variable is cleared first, so an empty value after the load attempt shows the plugin's
    // code was never run.
    qunsetenv("WSTOOLS_WRONG_INTERFACE_CALLED");
    WSToolsLibrary wrong({QStringLiteral(WRONG_INTERFACE_PLUGIN_DIR)});
    QVERIFY(!wrong.factory());
    QVERIFY(!wrong.CreateInstance());
    QCOMPARE(qgetenv("WSTOOLS_WRONG_INTERFACE_CALLED"), QByteArray());
    QVERIFY2(wrong.errorString().contains(QLatin1String(WRONG_INTERFACE_PLUGIN_DIR)), qPrintable(wrong.errorString()));
}

void TestPlugin::buildTreeIsSearchedOnlyFromTheBuildTree()
{
    // This test runs from the build tree: the build's plugin folder comes
    // after the install's.
    QCOMPARE(WSToolsPluginDirs().last(), QDir::cleanPath(QStringLiteral(WSTOOLS_PLUGIN_DIR)));

    // An installed program neither searches nor names the build tree.
    QTemporaryDir installed;
    QVERIFY(QDir(installed.path()).mkpath(QStringLiteral("bin")));
    // Given a bin folder that looks installed, the search list is built as an installed program
    // would build it. Every entry must lie inside that tree.
    const QStringList dirs = WSToolsPluginDirs(installed.filePath(QStringLiteral("bin")));
    QVERIFY(!dirs.isEmpty());
    for (const QString& dir : dirs)
        QVERIFY2(dir.startsWith(installed.path() + u'/'), qPrintable(dir));
    WSToolsLibrary library(dirs);
    QVERIFY(!library.factory());
    // The failed search must not name the build output folder anywhere in its error text either.
    QVERIFY2(!library.errorString().contains(QLatin1String(WREN_BINARY_DIR)), qPrintable(library.errorString()));
}

void TestPlugin::eachUserEditOpensAnEditor()
{
    TestEnvironment env;
    PromptsScope prompts;
    FixtureBase base(env.basePath());
    QVERIFY(base.isValid());
    WSToolsLibrary library;
    std::unique_ptr<IWINSTools> tools = library.CreateInstance();
    QVERIFY(tools);

    // Lower case and the spaces around the name still give the caption JOHN DOE, as the sorted
    // caption list below shows.
    QVERIFY(tools->UserEdit(QStringLiteral(" john doe "), nullptr).isNull());
    // The extra true argument hides the Mail button, which the loop checks on the JANE ROE window
    // only.
    tools->UserEdit(QStringLiteral("JANE ROE"), nullptr, true);
    const QList<QWidget*> editors = LibraryWindows(QStringLiteral("frmAddUser"));
    QCOMPARE(editors.size(), 2);
    QStringList captions;
    for (QWidget* e : editors)
        captions << e->windowTitle();
    captions.sort();
    QCOMPARE(captions, (QStringList{"Editing user [JANE ROE]", "Editing user [JOHN DOE]"}));
    for (QWidget* e : editors) {
        const bool jane = e->windowTitle().contains(QLatin1String("JANE"));
        // The Mail button shows unless the caller hides it.
        QCOMPARE(e->findChild<QPushButton*>(QStringLiteral("cmdMail"))->isVisible(), !jane);
    }
    // Opening editors for users the base knows shows no box through the host's prompts.
    QCOMPARE(prompts->boxes().size(), 0);

    // Windows keep the library loaded, even after the object is gone.
    QVERIFY(!library.factory()->CanUnloadNow());
    // Dropping the tools object still leaves two open editors, so the library stays unloadable
    // until CloseLibraryWindows destroys them.
    tools.reset();
    QVERIFY(!library.factory()->CanUnloadNow());
    CloseLibraryWindows();
    QVERIFY(library.factory()->CanUnloadNow());
}

void TestPlugin::userMailFillsItsNames()
{
    TestEnvironment env;
    PromptsScope prompts;
    FixtureBase base(env.basePath());
    QVERIFY(base.isValid());
    WSToolsLibrary library;
    std::unique_ptr<IWINSTools> tools = library.CreateInstance();
    QVERIFY(tools);

    // A From that is blank after trimming becomes SYSOP. Both names are trimmed and upper-cased,
    // so the two forms differ only in their From.
    tools->UserMail(QStringLiteral("  john doe "), QStringLiteral("   "), nullptr);
    tools->UserMail(QStringLiteral("JOHN DOE"), QStringLiteral(" jane roe"), nullptr);
    QList<QWidget*> forms = LibraryWindows(QStringLiteral("frmSendMail"));
    QCOMPARE(forms.size(), 2);
    QStringList names;
    for (QWidget* f : forms)
        names << f->findChild<QLineEdit*>(QStringLiteral("To"))->text() + QStringLiteral(" from ") +
                     f->findChild<QLineEdit*>(QStringLiteral("From"))->text();
    // Sorting makes the comparison independent of the order of the top-level windows.
    names.sort();
    QCOMPARE(names, (QStringList{"JOHN DOE from JANE ROE", "JOHN DOE from SYSOP"}));
}

void TestPlugin::unreachableServerIsReportedThroughTheHost()
{
    TestEnvironment env;  // its base is never created
    PromptsScope prompts;
    WSToolsLibrary library;
    std::unique_ptr<IWINSTools> tools = library.CreateInstance();
    QVERIFY(tools);
    // Creating the object already tries to reach the server. With no base file, exactly one error
    // box reaches the host's prompts.
    QCOMPARE(prompts->boxTexts(), QStringList{"Error accessing the WIN Server"});
    QCOMPARE(prompts->last().title, QStringLiteral("WIN Connection Error"));

    // The object still opens its windows; their server calls fail with their own boxes.
    tools->UserEdit(QStringLiteral("JOHN DOE"), nullptr, true);
    QCOMPARE(prompts->last().text, QStringLiteral("Error accessing the users information! [JOHN DOE]"));
    // The editor window still opens after its failed user lookup.
    QCOMPARE(LibraryWindows(QStringLiteral("frmAddUser")).size(), 1);
}

QTEST_MAIN(TestPlugin)
#include "tst_plugin.moc"
