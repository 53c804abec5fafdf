// Stands in for a second WrenMSG: asks the single-instance guard, prints
// "running" or "first", and when first keeps the lock until its input closes
// or it is killed.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "client/startup/singleinstance.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool running = wren::AnotherInstanceRunning();
    std::fputs(running ? "running\n" : "first\n", stdout);
    std::fflush(stdout);
    if (running)
        return 0;
    char buffer[64];
    while (std::fgets(buffer, sizeof buffer, stdin)) {
    }
    return 0;
}
