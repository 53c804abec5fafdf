/*
 * Builds the `--check` report. Each part adds one line, and any problem clears Ok. The help check
 * opens the help window at its contents and the plugin check goes through the program's user tools
 * host, so the check has side effects; the help window is closed at the end.
 */
#include "client/app/startupcheck.h"

#include <QDir>
#include <QFileInfo>

#include "client/app/startupsequence.h"
#include "client/help/contextids.h"
#include "client/help/helpwindow.h"
#include "client/usertoolshost/usertoolshost.h"

namespace wren {

namespace {

// A help folder with its index page and a map that leads to an existing
// contents page.
QString HelpPagesProblem(const QString& folder)
{
    if (folder.isEmpty())
        return QStringLiteral("no folder of shipped files");
    if (!QFileInfo(QDir(folder).filePath(QLatin1String(HelpIndexPage))).isFile())
        return QStringLiteral("no %1 in %2").arg(QLatin1String(HelpIndexPage), folder);
    // The contents topic is looked up through the folder's help map, so a map that points at a
    // page missing from the folder is reported too.
    const HelpTopic contents = ResolveHelpContext(LoadHelpMap(folder), HelpContextContents);
    if (!QFileInfo(QDir(folder).filePath(contents.Page)).isFile())
        return QStringLiteral("the contents page %1 is missing").arg(contents.Page);
    return {};
}

}  // namespace

StartupCheck CheckRunningProgram(RunningProgram& program)
{
    StartupCheck check;
    const auto add = [&check](const QString& what, const QString& found, const QString& problem) {
        // Example: ("main window", "WrenMSG", "") gives "main window: WrenMSG", while the problem
        // "not shown" gives "main window: MISSING (not shown)" and sets Ok to false for good.
        check.Lines << what + QStringLiteral(": ") +
                           (problem.isEmpty() ? found : QStringLiteral("MISSING (%1)").arg(problem));
        check.Ok = check.Ok && problem.isEmpty();
    };

    wcsrv::Server* server = program.server.get();
    // With no server the count is 0, and the base name still comes from the default path, so the
    // line names what was tried.
    const int conferences = server ? server->GetConferenceCount() : 0;
    add(QStringLiteral("message base"),
        QStringLiteral("%1 (%2 conferences)")
            .arg(QString::fromStdString(wcsrv::DisplayBaseName(wcsrv::DefaultServerPath())))
            .arg(conferences),
        server ? QString() : QStringLiteral("not opened"));

    WrenMessage* main = program.window.get();
    add(QStringLiteral("main window"), main ? main->windowTitle() : QString(),
        main && main->isVisible() ? QString() : QStringLiteral("not shown"));

    const QString helpFolder = HelpFolder();
    QString helpProblem = HelpPagesProblem(helpFolder);
    QString helpShown;
    // The help window is opened only when the files check out. It must then show an existing local
    // file.
    if (helpProblem.isEmpty()) {
        ShowHelpContext(HelpContextContents);
        const HelpWindow* help = CurrentHelpWindow();
        helpShown = help ? help->source().toLocalFile() : QString();
        if (helpShown.isEmpty() || !QFileInfo(helpShown).isFile())
            helpProblem = QStringLiteral("the help window did not open its contents");
    }
    add(QStringLiteral("help pages"), helpShown, helpProblem);

    UserToolsHost& tools = ProgramUserTools();
    add(QStringLiteral("plugin"), tools.library().fileName(),
        tools.object() ? QString()
                       : (tools.library().errorString().isEmpty() ? QStringLiteral("no WINSTools object")
                                                                   : tools.library().errorString()));
    // Runs whether or not the help window was opened above.
    CloseHelp();
    return check;
}

}  // namespace wren
