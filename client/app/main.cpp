// WrenMSG: the start-up, then the main window until it closes.
#include <QApplication>

#include <cstdio>
#include <optional>

#include "client/app/startupcheck.h"
#include "client/app/startupsequence.h"
#include "client/messages/pictures.h"
#include "client/core/version.h"
#include "client/preferences/mailtoregistration.h"
#include "common/ui/widgetprompts.h"

namespace {

// --register-mailto: what the preferences' button does, without a window.
int RegisterMailto(int argc, char* argv[])
{
    QCoreApplication core(argc, argv);
    const wren::MailtoRegistration result = wren::RegisterMailtoHandler(QCoreApplication::applicationFilePath());
    if (!result.Ok) {
        std::fprintf(stderr, "wrenmsg: %s\n", qPrintable(result.Failure));
        return 1;
    }
    std::printf("mailto: links open with %s\n", qPrintable(result.DesktopFile));
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    // --help, --version and bad options are answered before any window system is needed.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const wren::StartupOptions options = wren::ParseCommandLine(arguments);
    if (const auto code = wren::AnswerWithoutWindows(options))
        return *code;
    if (options.RegisterMailto)
        return RegisterMailto(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("WrenMSG"));
    QApplication::setOrganizationName(QStringLiteral("Vantrix"));
    QApplication::setApplicationVersion(wren::ProgramVersionText());
    QApplication::setWindowIcon(wren::ProgramIcon());

    // Every box of the program is a message box; a check asks nothing and
    // its boxes go to standard error.
    wren::WidgetPrompts messageBoxes;
    std::optional<wren::InstalledPrompts> installed;
    if (!options.Check)
        installed.emplace(messageBoxes);

    wren::RunningProgram program;
    if (const auto code = wren::StartProgram(arguments, program))
        return *code;
    if (options.Check) {
        QApplication::processEvents();
        const wren::StartupCheck check = wren::CheckRunningProgram(program);
        for (const QString& line : check.Lines)
            std::printf("%s\n", qPrintable(line));
        return check.Ok ? 0 : 1;
    }
    return QApplication::exec();
}
