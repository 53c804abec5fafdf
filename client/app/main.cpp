// WrenMSG: start-up (command line, single instance, tag lines, connection
// and system log-in), then the main window until it closes.
#include <QApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

#include "client/browser/pictures.h"
#include "client/browser/wrenmessage.h"
#include "client/startup/appdirs.h"
#include "client/startup/singleinstance.h"
#include "client/startup/splashwindow.h"
#include "client/startup/startupstate.h"
#include "client/startup/version.h"
#include "common/ui/prompts.h"
#include "wcsrv/wcsrv.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("WrenMSG"));
    QApplication::setOrganizationName(QStringLiteral("Vantrix"));
    QApplication::setApplicationVersion(wren::ProgramVersionText());
    QApplication::setWindowIcon(wren::ProgramIcon());

    wren::StartupState startup;
    startup.Options = wren::ParseCommandLine(QApplication::arguments().mid(1));
    const wren::StartupOptions& options = startup.Options;
    if (!options.Error.isEmpty()) {
        std::fprintf(stderr, "wrenmsg: %s\n%s", qPrintable(options.Error), qPrintable(wren::UsageText()));
        return 2;
    }
    if (options.ShowHelp) {
        std::fputs(qPrintable(wren::UsageText()), stdout);
        return 0;
    }
    if (options.ShowVersion) {
        std::printf("WrenMSG %s\n", qPrintable(wren::ProgramVersionText()));
        return 0;
    }
    wren::ApplyStartupOptions(options);

    wren::frmSplash splash;
    if (!options.MailtoMode) {
        splash.show();
        splash.repaint();
    }
    if (!options.MailtoMode && wren::AnotherInstanceRunning()) {
        wren::InfoBox(QStringLiteral("WrenMSG is already running!"), QStringLiteral("WrenMSG Status"));
        return 0;
    }
    QApplication::processEvents();

    const QString tagPath = wren::TagLinesPath(wren::ProgramDir());
    if (QFileInfo::exists(tagPath))
        splash.setStatus(QStringLiteral("Loading Taglines..."));
    startup.Tags = wren::LoadTagLines(tagPath);
    startup.StartupDone = true;

    std::unique_ptr<wcsrv::Server> server = wcsrv::WildcatServerConnect(nullptr);
    if (!server) {
        splash.hide();
        wren::InfoBox(QStringLiteral("Unable to log into Wildcat Server"), QStringLiteral("Ending"));
        return 1;
    }
    splash.setStatus(QStringLiteral("Creating Server Context..."));
    server->WildcatServerCreateContext();
    splash.setStatus(QStringLiteral("Logging into the System..."));
    server->LoginSystem();
    splash.setStatus(QStringLiteral("Loading MakeWild Data..."));

    if (options.MailtoMode) {
        // Writing messages comes with the compose windows; until then a mailto
        // start says so and ends.
        wren::InfoBox(QStringLiteral("Writing a new message to %1 is not available in this version of WrenMSG.")
                          .arg(options.MailtoAddress.trimmed()),
                      QStringLiteral("WrenMSG"));
        return 0;
    }

    wren::WrenMessage window(*server, startup);
    if (!window.load(&splash))
        return 1;
    return QApplication::exec();
}
