// A plugin (shared library) linking the prompts library shows its boxes
// through the host's prompts once the host hands them over.
#include <QLibrary>
#include <QTest>

#include "tests/support/scriptedprompts.h"

using namespace wren;
using namespace wren::test;

class PromptsPluginTest : public QObject {
    Q_OBJECT
private slots:
    void hostHandsItsPromptsToThePlugin();
};

void PromptsPluginTest::hostHandsItsPromptsToThePlugin()
{
    QLibrary plugin(QStringLiteral(PROMPTS_PLUGIN));
    QVERIFY2(plugin.load(), qPrintable(plugin.errorString()));
    using UsePrompts = void (*)(Prompts*);
    using InfoBoxFn = void (*)(const char*);
    const auto usePrompts = reinterpret_cast<UsePrompts>(plugin.resolve("wren_plugin_use_prompts"));
    const auto infoBox = reinterpret_cast<InfoBoxFn>(plugin.resolve("wren_plugin_info_box"));
    QVERIFY(usePrompts && infoBox);

    PromptsScope host;
    // The plugin has a door of its own: before the hand-over its box does not
    // reach the host's prompts.
    infoBox("before");
    QCOMPARE(host->boxes().size(), 0);

    usePrompts(&prompts());
    infoBox("after");
    QCOMPARE(host->boxTexts(), QStringList{"after"});
    QCOMPARE(host->last().title, QStringLiteral("Plugin"));
    usePrompts(nullptr);
}

QTEST_GUILESS_MAIN(PromptsPluginTest)
#include "tst_prompts_plugin.moc"
