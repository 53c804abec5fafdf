// Runs the built wcadmin as the sysop would, and collects what it says.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace wcadmintest {

struct Result {
    int exitCode = -1;  // -1: did not finish in time; -2: crashed
    QString out, err;
};

struct RunOptions {
    QByteArray input;
    QStringList environment;  // extra "NAME=value" entries
    int timeoutMs = 300000;
    bool asNobody = false;  // drop root rights, so that file modes apply
    QString program = QStringLiteral(WCADMIN_PATH);
};

inline Result Run(const QStringList& args, const RunOptions& o = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& e : o.environment) env.insert(e.section('=', 0, 0), e.section('=', 1));
    p.setProcessEnvironment(env);
    if (o.asNobody && ::geteuid() == 0) {
        p.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(126);
        });
    }
    p.start(o.program, args);
    if (!p.waitForStarted()) return {};
    p.write(o.input);
    p.closeWriteChannel();
    if (!p.waitForFinished(o.timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    Result r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline Result Run(const QStringList& args, const QByteArray& input) {
    RunOptions o;
    o.input = input;
    return Run(args, o);
}

}  // namespace wcadmintest
