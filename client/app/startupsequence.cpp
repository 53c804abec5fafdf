#include "client/app/startupsequence.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "client/addressbook/addressbooklauncher.h"
#include "client/addressbook/addressbookstore.h"
#include "client/addressbook/contactdialog.h"
#include "client/addressbook/groupchooser.h"
#include "client/addressbook/recipientpicker.h"
#include "client/compose/opencompose.h"
#include "client/compose/runmaintool.h"
#include "client/core/programdirs.h"
#include "client/core/version.h"
#include "client/browser/folderdragdrop.h"
#include "client/folders/personalfolders.h"
#include "client/preferences/wrenprefs.h"
#include "client/reader/readerhooks.h"
#include "client/search/searchcommands.h"
#include "client/startup/appdirs.h"
#include "client/startup/basecheck.h"
#include "client/startup/singleinstance.h"
#include "client/usertoolshost/usertoolshost.h"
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
    if (!startup.Tags.Warning.isEmpty())
        InfoBox(startup.Tags.Warning, QStringLiteral("Loading Taglines"));
    if (startup.StartupDone)
        return std::nullopt;
    startup.StartupDone = true;

    // The box keeps its classic text; the base's name and the reason are its
    // details and go to standard error, so a mistyped --server is found at once.
    // A PostgreSQL name is shown with its password masked.
    const std::string baseName = wcsrv::DefaultServerPath();
    const bool onPostgres = wcsrv::IsPostgresBaseName(baseName);
    const QString basePath = QFile::decodeName(baseName.c_str());
    const QString shownBase = QString::fromStdString(wcsrv::DisplayBaseName(baseName));
    // A missing file is a new user's case: the details tell how to make a base.
    auto cannotLogIn = [&](const QString& reason, bool noBaseYet = false) {
        program.server.reset();
        splash.hide();
        const QString advice = noBaseYet ? NewBaseAdvice(options.ServerPath) : QString();
        std::fprintf(stderr, "wrenmsg: cannot open the message base %s: %s\n%s%s", qPrintable(shownBase),
                     qPrintable(reason), qPrintable(advice), advice.isEmpty() ? "" : "\n");
        prompts().detailedInfoBox(QStringLiteral("Unable to log into Wildcat Server"), QStringLiteral("Ending"),
                                  shownBase + QLatin1Char('\n') + reason +
                                      (advice.isEmpty() ? QString() : QStringLiteral("\n\n") + advice));
        return 1;
    };
    std::string why;
    program.server = program.connect ? program.connect() : wcsrv::WildcatServerConnect(nullptr, &why);
    if (!program.server) {
        // A database server's own answer says why; a file is looked at.
        if (!onPostgres)
            return cannotLogIn(UnreachableBaseReason(basePath), !QFileInfo::exists(basePath));
        return cannotLogIn(why.empty() ? QStringLiteral("the database server could not be reached")
                                       : QString::fromStdString(why));
    }
    // A context or log-in that fails would leave every later call failing:
    // end as when the server cannot be reached.
    splash.setStatus(QStringLiteral("Creating Server Context..."));
    if (!program.server->WildcatServerCreateContext())
        return cannotLogIn(QStringLiteral("it opened, but no server context could be made"));
    splash.setStatus(QStringLiteral("Logging into the System..."));
    if (!program.server->LoginSystem())
        return cannotLogIn(QStringLiteral("it opened, but the system log-in failed"));
    splash.setStatus(QStringLiteral("Loading MakeWild Data..."));

    program.window = std::make_unique<WrenMessage>(*program.server, startup);
    WrenMessage* main = program.window.get();
    ProgramHooks& hooks = program.hooks;
    // A drop without a modifier key moves: Kill, without its question.
    new PersonalFolders(*main, [main] { return PackAddressBooks(main->programDir()); });
    (new FolderDragDrop(*main))->setMoveKill([main, &hooks] { RunSilentKill(*main, hooks); });
    AddressBookHooks book;
    book.SendMail = [main, &hooks](const MailRecipients& recipients) {
        main->state().Handover.To = recipients.To;
        main->state().Handover.CC = recipients.CC;
        RunMainTool(*main, hooks, ABNew);
    };
    book.SearchOnAddress = [main](const AddressSearch& search) {
        if (search.OnWinsTab)
            SearchOnAddress(*main, WinsUsersEntry, search.WinsTo, {});
        else
            SearchOnAddress(*main, search.PabGroup, {}, search.PabTo);
    };
    book.UserEdit = [main](const QString& userName, QWidget* owner) {
        OpenUserEditor(main->server(), UserInfoCaller::AddressBook, userName, owner);
    };
    new AddressBookLauncher(*main, std::move(book));
    hooks.Compose.PickRecipients = [main](QWidget* owner,
                                          const RecipientChoice& current) -> std::optional<RecipientChoice> {
        const auto picked =
            PickRecipients(main->server(), main->programDir(), owner, current.To, current.CC, current.BlindCopies);
        if (!picked)
            return std::nullopt;
        return RecipientChoice{picked->To, picked->CC, picked->BlindCopies};
    };
    hooks.Compose.NewContact = [main](QWidget* owner, const QString& email) {
        frmProps dialog(main->programDir(), owner);
        dialog.prepareNew(DefaultGroupName, email);
        dialog.exec();
    };
    InstallSearch(*program.window);
    InstallPreferences(*program.window);
    InstallMainCommands(*program.window, hooks);
    InstallReader(*program.window, hooks, {main->menuBar(), main->previewHeaderPanel(), main->previewText()});
    // The user editor behind the WINS user buttons of the compose and read
    // windows, with the compose windows' checks of the name.
    hooks.Compose.ShowWinsUser = [server = program.server.get()](QWidget* owner, const QString& name) {
        ComposeUserInformation(*server, name, owner);
    };
    if (!program.window->load(&splash)) {
        program.window.reset();
        return 1;
    }
    // A mailto start shows only the new message; the main window stays hidden.
    if (options.MailtoMode)
        OpenMailtoCompose(*program.window, hooks.Compose);
    return std::nullopt;
}

}  // namespace wren
