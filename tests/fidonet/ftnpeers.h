// Real FidoNet software as test peers: Debian's crashmail (a tosser with
// JAM areas) and binkd (the binkp mailer), each in a temporary folder of its
// own, run with a time limit and killed whatever happens; and wcadmin as the
// sysop runs it.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace ftntest {

// The program's path, also from the sbin folders a user's PATH may lack;
// empty when it is not installed.
inline QString Program(const QString& name) {
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty()) found = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/local/sbin"});
    return found;
}

// A TCP port of 127.0.0.1 that nothing listens on at the moment.
inline int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

struct Ran {
    int exitCode = -1;  // -1: killed after the time limit, -2: crashed or did not start
    QString output;     // standard output and error together
    QString describe(const QString& what) const {
        const QString how = exitCode == -1 ? "did not finish in time" : exitCode == -2 ? "crashed or did not start"
                                                                                      : "exited with " + QString::number(exitCode);
        return what + " " + how + ":\n" + output.right(3000);
    }
};

inline Ran RunProgram(const QString& program, const QStringList& args, int timeoutMs, const QByteArray& input = {},
                      const QString& workingDir = {}) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
    p.start(program, args);
    Ran r;
    if (!p.waitForStarted(10000)) {
        r.exitCode = -2;
        return r;
    }
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        r.output = QString::fromUtf8(p.readAll());
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

inline QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

inline bool WriteText(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A crashmail system: its configuration, inbound, outbound, JAM areas and
// log under root. Links are "address password"; every echo area is fed to
// and from all of them.
class Crashmail {
public:
    Crashmail(const QString& root, const QString& aka, const QStringList& links, const QStringList& areas)
        : root_(root) {
        for (const char* d : {"in", "out", "msg", "tmp"}) QDir().mkpath(root + "/" + d);
        QByteArray c = "SYSOP \"Hub Sysop\"\nLOGFILE \"" + path("crashmail.log") + "\"\nLOGLEVEL 5\n" +
                       "DUPEFILE \"" + path("dupes") + "\" 1000\nDUPEMODE BAD\nINBOUND \"" + path("in") +
                       "\"\nOUTBOUND \"" + path("out") + "\"\nTEMPDIR \"" + path("tmp") + "\"\nCREATEPKTDIR \"" +
                       path("tmp") + "\"\nPACKETDIR \"" + path("out") + "\"\nSTATSFILE \"" + path("stats") +
                       "\"\nDEFAULTZONE 2\nIMPORTSEENBY\nJAM_LINK\nAKA " + aka.toLatin1() + "\nDOMAIN \"fidonet\"\n";
        QByteArray exports;
        for (const QString& link : links) {
            c += "NODE " + link.section(' ', 0, 0).toLatin1() + " \"\" \"" + link.section(' ', 1, 1).toLatin1() + "\"\n";
            exports += " " + link.section(' ', 0, 0).toLatin1();
        }
        c += "AREA \"BAD\" " + aka.toLatin1() + " JAM \"" + path("msg/BAD") + "\"\n";
        for (const QString& area : areas)
            c += "AREA \"" + area.toLatin1() + "\" " + aka.toLatin1() + " JAM \"" + path("msg/" + area) + "\"\nEXPORT" +
                 exports + "\n";
        ok_ = WriteText(root + "/crashmail.prefs", c);
    }
    bool ok() const { return ok_; }
    QByteArray path(const QString& relative) const { return (root_ + "/" + relative).toLatin1(); }
    QString folder(const QString& relative) const { return root_ + "/" + relative; }
    QString jam(const QString& area) const { return folder("msg/" + area); }
    Ran run(const QStringList& args) const {
        return RunProgram(Program("crashmail"), QStringList{"SETTINGS", folder("crashmail.prefs")} + args, 60000, {},
                          root_);
    }
    Ran toss() const { return run({"TOSS"}); }
    Ran scan() const { return run({"SCAN"}); }
    QString log() const { return ReadText(folder("crashmail.log")); }

private:
    QString root_;
    bool ok_ = false;
};

// A binkd system: configuration, inbound and the outbound of zone 2 under
// root. nodes are binkd "node" lines.
class Binkd {
public:
    Binkd(const QString& root, const QString& address, int port, const QStringList& nodes) : root_(root) {
        for (const char* d : {"in", "out", "tmp"}) QDir().mkpath(root + "/" + d);
        QByteArray c = "domain fidonet " + folder("out").toLatin1() + " 2\naddress " + address.toLatin1() +
                       "@fidonet\nsysname \"Test\"\nsysop \"Sysop\"\nlocation \"Test\"\nnodeinfo 115200,TCP,BINKP\n"
                       "log " + folder("binkd.log").toLatin1() + "\nloglevel 4\nconlog 4\npid-file " +
                       folder("binkd.pid").toLatin1() + "\ninbound " + folder("in").toLatin1() +
                       "\ninbound-nonsecure " + folder("in").toLatin1() + "\ntemp-inbound " + folder("tmp").toLatin1() +
                       "\ntimeout 30s\nconnect-timeout 10s\ncall-delay 1\nrescan-delay 1\n";
        if (port > 0) c += "listen 127.0.0.1:" + QByteArray::number(port) + "\n";
        for (const QString& n : nodes) c += "node " + n.toLatin1() + "\n";
        ok_ = WriteText(config(), c);
    }
    ~Binkd() { stop(); }
    bool ok() const { return ok_; }
    QString folder(const QString& relative) const { return root_ + "/" + relative; }
    QString config() const { return folder("binkd.cfg"); }
    QString log() const { return ReadText(folder("binkd.log")); }

    // As the answering side, in the background until stop().
    bool serve() {
        server_ = std::make_unique<QProcess>();
        server_->setProcessChannelMode(QProcess::MergedChannels);
        server_->start(Program("binkd"), {"-s", config()});
        return server_->waitForStarted(10000);
    }
    bool serving() const { return server_ && server_->state() == QProcess::Running; }
    void stop() {
        if (!server_) return;
        server_->terminate();
        if (!server_->waitForFinished(5000)) {
            server_->kill();
            server_->waitForFinished(5000);
        }
        server_.reset();
    }
    // Calls node, sends what waits for it, takes what it has, and ends.
    Ran poll(const QString& node) const { return RunProgram(Program("binkd"), {"-p", "-P", node, config()}, 60000); }

private:
    QString root_;
    bool ok_ = false;
    std::unique_ptr<QProcess> server_;
};

}  // namespace ftntest
