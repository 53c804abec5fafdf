// wstools-send: opens the send-a-message form of WSTools, so that programs
// other than WrenMSG can offer it.
//   wstools-send [--server BASE] [TO [FROM]]
//   wstools-send [--server BASE] --user NAME
//   wstools-send --show-plugin | --help | --version
// Without FROM the form is sent from the system operator. --user opens the
// user editor for NAME instead, with its Mail button. --show-plugin
// prints the plugin file the program would use and ends.
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <cstdio>
#include <optional>

#include "common/ui/widgetprompts.h"
#include "usertools/api/winstoolsloader.h"
#include "wcsrv/wcsrv.h"

namespace {

struct Options {
    QCommandLineOption server{QStringLiteral("server"),
                              QStringLiteral("The message base (else $WCSRV_SERVER, else the default base)."),
                              QStringLiteral("BASE")};
    QCommandLineOption showPlugin{QStringLiteral("show-plugin"),
                                  QStringLiteral("Prints the WSTools plugin file used, and ends.")};
    QCommandLineOption user{QStringLiteral("user"), QStringLiteral("Opens the user editor for NAME."),
                            QStringLiteral("NAME")};
};

void Describe(QCommandLineParser& parser, const Options& o)
{
    parser.setApplicationDescription(QStringLiteral("Opens the WSTools send-a-message form."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(o.server);
    parser.addOption(o.showPlugin);
    parser.addOption(o.user);
    parser.addPositionalArgument(QStringLiteral("to"), QStringLiteral("The recipient."), QStringLiteral("[TO"));
    parser.addPositionalArgument(QStringLiteral("from"), QStringLiteral("The sender (default: the system operator)."),
                                 QStringLiteral("[FROM]]"));
}

// What needs no window: the help, the version, a wrong command line and the
// plugin's file. Nothing when the form is to open.
std::optional<int> AnswerWithoutWindows(const QCommandLineParser& parser, const Options& o)
{
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("wstools-send %s\n", qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    if (parser.positionalArguments().size() > 2) {
        std::fprintf(stderr, "wstools-send: at most two names, TO and FROM (wstools-send --help)\n");
        return 2;
    }
    if (parser.isSet(o.showPlugin)) {
        wren::WSToolsLibrary library;
        if (!library.factory()) {
            std::fprintf(stderr, "wstools-send: %s\n", qPrintable(library.errorString()));
            return 1;
        }
        std::printf("%s\n", qPrintable(library.fileName()));
        return 0;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("WSTools"));
    QCoreApplication::setOrganizationName(QStringLiteral("Vantrix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WSTOOLS_VERSION));
    Options o;
    QCommandLineParser parser;
    Describe(parser, o);
    // The command line is read before any window system is needed.
    {
        QCoreApplication core(argc, argv);
        if (!parser.parse(QCoreApplication::arguments())) {
            std::fprintf(stderr, "wstools-send: %s (wstools-send --help)\n", qPrintable(parser.errorText()));
            return 2;
        }
        if (parser.isSet(o.server))
            wcsrv::SetDefaultServerPath(QFile::encodeName(parser.value(o.server)).toStdString());
        if (const auto code = AnswerWithoutWindows(parser, o))
            return *code;
    }

    QApplication app(argc, argv);
    wren::WidgetPrompts boxes;
    wren::InstalledPrompts installed(boxes);
    wren::WSToolsLibrary library;
    std::unique_ptr<wren::IWINSTools> tools = library.CreateInstance();
    if (!tools) {
        std::fprintf(stderr, "wstools-send: %s\n", qPrintable(library.errorString()));
        return 1;
    }
    const QStringList names = parser.positionalArguments();
    if (parser.isSet(o.user))
        tools->UserEdit(parser.value(o.user), nullptr);
    else
        tools->UserMail(names.value(0), names.value(1), nullptr);
    const int code = QApplication::exec();
    tools.reset();
    return code;
}
