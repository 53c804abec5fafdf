// Prints where the program, run from this probe's folder, finds its shipped
// files and its plugins: the data folder on the first line, then one plugin
// folder a line. The install test copies it beside the installed programs.
#include <QCoreApplication>
#include <QTextStream>

#include "client/core/programdirs.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    out << wren::InstallDataDir() << '\n';
    for (const QString& dir : wren::PluginDirs())
        out << dir << '\n';
    return 0;
}
