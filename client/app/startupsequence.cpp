#include "client/app/startupsequence.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "client/addressbook/addressbooklauncher.h"
#include "client/addressbook/groupchooser.h"
#include "client/core/programdirs.h"
#include "client/core/version.h"
#include "client/folders/personalfolders.h"
#include "client/preferences/wrenprefs.h"
#include "client/search/searchcommands.h"
#include "client/startup/appdirs.h"
#include "client/startup/basecheck.h"
#include "client/startup/singleinstance.h"
#include "client/startup/splashwindow.h"
#include "common/ui/prompts.h"

namespace wren {

std::optional<int> AnswerWithoutWindows(const StartupOptions& options)
{
    if (!options.Error.isEmpty()) {
        std::fprintf(stderr, "wrenmsg: %s\n%s", qPrintable(options.Error), qPrintable(UsageText()));
        return 2;
    }
    if (options.ShowHelp) {
        std::fputs(qPrintable(UsageText()), stdout);
        return 0;
    }
    if (options.ShowVersion) {
        std::printf("WrenMSG %s\n", qPrintable(ProgramVersionText()));
        return 0;
    }
    return std::nullopt;
}

std::optional<int> StartProgram(const QStringList& arguments, RunningProgram& program)
{
    StartupState& startup = program.startup;
    startup.Options = ParseCommandLine(arguments);
    const StartupOptions& options = startup.Options;
    if (const auto code = AnswerWithoutWindows(options))
        return code;
    ApplyStartupOptions(options);

    frmSplash splash;
    if (!options.MailtoMode) {
        splash.show();
        splash.repaint();
    }
    // A mailto start may run beside a running instance.
    if (!options.MailtoMode && AnotherInstanceRunning()) {
        InfoBox(QStringLiteral("WrenMSG is already running!"), QStringLiteral("WrenMSG Status"));
        return 0;
    }
    QApplication::processEvents();

    const QString tagPath = TagLinesPath(ProgramDir());
    if (QFileInfo::exists(tagPath))
        splash.setStatus(QStringLiteral("Loading Taglines..."));
    startup.Tags = LoadTagLines(tagPath);
    if (startup.StartupDone)
        return std::nullopt;
    startup.StartupDone = true;

    // The box keeps its classic text; the base's path and the reason are its
    // details and go to standard error, so a mistyped --server is found at once.
    const QString basePath = QFile::decodeName(wcsrv::DefaultServerPath().c_str());
    auto cannotLogIn = [&](const QString& reason) {
        program.server.reset();
        splash.hide();
        std::fprintf(stderr, "wrenmsg: cannot open the message base %s: %s\n", qPrintable(basePath),
                     qPrintable(reason));
        prompts().detailedInfoBox(QStringLiteral("Unable to log into Wildcat Server"), QStringLiteral("Ending"),
                                  basePath + QLatin1Char('\n') + reason);
        return 1;
    };
    program.server = program.connect ? program.connect() : wcsrv::WildcatServerConnect(nullptr);
    if (!program.server)
        return cannotLogIn(UnreachableBaseReason(basePath));
    // A context or log-in that fails would leave every later call failing:
    // end as when the server cannot be reached.
    splash.setStatus(QStringLiteral("Creating Server Context..."));
    if (!program.server->WildcatServerCreateContext())
        return cannotLogIn(QStringLiteral("it opened, but no server context could be made"));
    splash.setStatus(QStringLiteral("Logging into the System..."));
    if (!program.server->LoginSystem())
        return cannotLogIn(QStringLiteral("it opened, but the system log-in failed"));
    splash.setStatus(QStringLiteral("Loading MakeWild Data..."));

    if (options.MailtoMode) {
        // Writing messages comes with the compose windows; until then a mailto
        // start says so and ends.
        InfoBox(QStringLiteral("Writing a new message to %1 is not available in this version of WrenMSG.")
                    .arg(options.MailtoAddress.trimmed()),
                QStringLiteral("WrenMSG"));
        return 0;
    }

    program.window = std::make_unique<WrenMessage>(*program.server, startup);
    // Still to connect to the compose windows' commands: the drag move's Kill
    // (FolderDragDrop::setMoveKill; until then a drop copies), the address
    // book's "Send Mail" (AddressBookHooks::SendMail) and the compose windows'
    // recipient picker and new contact (PickRecipients, frmProps::prepareNew).
    new PersonalFolders(*program.window);
    AddressBookHooks book;
    book.SearchOnAddress = [main = program.window.get()](const AddressSearch& search) {
        if (search.OnWinsTab)
            SearchOnAddress(*main, WinsUsersEntry, search.WinsTo, {});
        else
            SearchOnAddress(*main, search.PabGroup, {}, search.PabTo);
    };
    new AddressBookLauncher(*program.window, std::move(book));
    InstallSearch(*program.window);
    InstallPreferences(*program.window);
    if (!program.window->load(&splash)) {
        program.window.reset();
        return 1;
    }
    return std::nullopt;
}

}  // namespace wren
