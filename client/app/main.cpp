// WrenMSG: the start-up, then the main window until it closes.
#include <QApplication>

#include "client/app/startupsequence.h"
#include "client/browser/pictures.h"
#include "client/startup/version.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("WrenMSG"));
    QApplication::setOrganizationName(QStringLiteral("Vantrix"));
    QApplication::setApplicationVersion(wren::ProgramVersionText());
    QApplication::setWindowIcon(wren::ProgramIcon());

    wren::RunningProgram program;
    if (const auto code = wren::StartProgram(QApplication::arguments().mid(1), program))
        return *code;
    return QApplication::exec();
}
