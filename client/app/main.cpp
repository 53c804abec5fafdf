// WrenMSG: the start-up, then the main window until it closes.
#include <QApplication>

#include <cstdio>

#include "client/app/startupsequence.h"
#include "client/browser/pictures.h"
#include "client/startup/version.h"

int main(int argc, char* argv[])
{
    // --help, --version and bad options are answered before any window system is needed.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const wren::StartupOptions options = wren::ParseCommandLine(arguments);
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

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("WrenMSG"));
    QApplication::setOrganizationName(QStringLiteral("Vantrix"));
    QApplication::setApplicationVersion(wren::ProgramVersionText());
    QApplication::setWindowIcon(wren::ProgramIcon());

    wren::RunningProgram program;
    if (const auto code = wren::StartProgram(arguments, program))
        return *code;
    return QApplication::exec();
}
