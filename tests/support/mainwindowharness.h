// The main window over a fresh program folder and message base, with
// scripted boxes: the common part of the tests that drive the windows hanging
// off the main window. Test programs including this link wren_browser_ui.
#pragma once

#include <memory>

#include "client/browser/wrenmessage.h"
#include "client/startup/startupstate.h"
#include "tests/support/fixturebase.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"

namespace wren::test {

struct MainWindowHarness {
    TestEnvironment env;
    PromptsScope prompts;
    std::unique_ptr<FixtureBase> base;
    std::unique_ptr<wcsrv::Server> server;
    StartupState startup;
    std::unique_ptr<WrenMessage> window;

    explicit MainWindowHarness(const FixtureOptions& options = {})
    {
        base = std::make_unique<FixtureBase>(env.basePath(), options);
    }

    // Connects to the base and makes the main window, not yet loaded; false
    // when the base or the connection is missing.
    bool makeWindow()
    {
        if (!base->isValid())
            return false;
        server = wcsrv::WildcatServerConnect(env.basePath().toUtf8().constData());
        if (!server)
            return false;
        window = std::make_unique<WrenMessage>(*server, startup);
        return true;
    }
    ScriptedPrompts& boxes() { return prompts.script(); }
    QString file(const QString& relative) const { return env.homeDir() + u'/' + relative; }
};

}  // namespace wren::test
