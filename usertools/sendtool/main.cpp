// wstools-send: opens the send-a-message form of WSTools, so that programs
// other than WrenMSG can offer it.
//   wstools-send [--server BASE] [TO [FROM]]
//   wstools-send [--server BASE] --user NAME
//   wstools-send --show-plugin
// Without FROM the form is sent from the system operator. --user opens the
// user editor for NAME instead, with its Mail button. --show-plugin
// prints the plugin file the program would use and ends.
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <cstdio>

#include "common/ui/widgetprompts.h"
#include "usertools/api/winstoolsloader.h"
#include "wcsrv/wcsrv.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("WSTools"));
    QApplication::setOrganizationName(QStringLiteral("Vantrix"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Opens the WSTools send-a-message form."));
    parser.addHelpOption();
    const QCommandLineOption server(QStringLiteral("server"),
                                    QStringLiteral("The message base (else $WCSRV_SERVER, else the default base)."),
                                    QStringLiteral("BASE"));
    parser.addOption(server);
    const QCommandLineOption showPlugin(QStringLiteral("show-plugin"),
                                        QStringLiteral("Prints the WSTools plugin file used, and ends."));
    parser.addOption(showPlugin);
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("Opens the user editor for NAME."),
                                  QStringLiteral("NAME"));
    parser.addOption(user);
    parser.addPositionalArgument(QStringLiteral("to"), QStringLiteral("The recipient."), QStringLiteral("[TO"));
    parser.addPositionalArgument(QStringLiteral("from"), QStringLiteral("The sender (default: the system operator)."),
                                 QStringLiteral("[FROM]]"));
    parser.process(app);
    const QStringList names = parser.positionalArguments();
    if (names.size() > 2) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }
    if (parser.isSet(server))
        wcsrv::SetDefaultServerPath(QFile::encodeName(parser.value(server)).toStdString());

    if (parser.isSet(showPlugin)) {
        wren::WSToolsLibrary library;
        if (!library.factory()) {
            std::fprintf(stderr, "wstools-send: %s\n", qPrintable(library.errorString()));
            return 1;
        }
        std::printf("%s\n", qPrintable(library.fileName()));
        return 0;
    }

    wren::WidgetPrompts boxes;
    wren::InstalledPrompts installed(boxes);
    wren::WSToolsLibrary library;
    std::unique_ptr<wren::IWINSTools> tools = library.CreateInstance();
    if (!tools) {
        std::fprintf(stderr, "wstools-send: %s\n", qPrintable(library.errorString()));
        return 1;
    }
    if (parser.isSet(user))
        tools->UserEdit(parser.value(user), nullptr);
    else
        tools->UserMail(names.value(0), names.value(1), nullptr);
    const int code = QApplication::exec();
    tools.reset();
    return code;
}
