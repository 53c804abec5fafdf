// WrenMSG: the start-up, then the main window until it closes.
#include <QApplication>

#include "client/app/startupsequence.h"
#include "client/browser/pictures.h"
#include "client/core/version.h"
#include "common/ui/widgetprompts.h"

int main(int argc, char* argv[])
{
    // --help, --version and bad options are answered before any window system is needed.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const auto code = wren::AnswerWithoutWindows(wren::ParseCommandLine(arguments)))
        return *code;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("WrenMSG"));
    QApplication::setOrganizationName(QStringLiteral("Vantrix"));
    QApplication::setApplicationVersion(wren::ProgramVersionText());
    QApplication::setWindowIcon(wren::ProgramIcon());

    // Every box of the program is a message box.
    wren::WidgetPrompts messageBoxes;
    wren::InstalledPrompts installed(messageBoxes);

    wren::RunningProgram program;
    if (const auto code = wren::StartProgram(arguments, program))
        return *code;
    return QApplication::exec();
}
