// wcadmin as the sysop uses it: exit codes and one-line errors, and a round
// trip through init, conferences, users, posting, listing and showing.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include "basehelpers.h"
#include "runwcadmin.h"
#include "tests/support/fixtures.h"
#include "wcsrv/codepage.h"

using wcadmintest::Result;
using wcadmintest::Run;

// QtTest runs these slots in the order declared, and they share one base:
// failedCommandsLeaveNothingBehind expects conference 0 from roundTrip to exist already, and
// importAndDemo imports a packet into conference 3, which only roundTrip creates.
class TestCli : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void wrongArguments_data();
    void wrongArguments();
    void helpForEveryCommand();
    void roundTrip();
    void failedCommandsLeaveNothingBehind();
    void importAndDemo();
    void newUsersFirstBase_data();
    void newUsersFirstBase();
    void progressOnATerminalAndInALog_data();
    void progressOnATerminalAndInALog();

private:
    // The temporary folder lives as long as the test object, so base_ stays valid across all
    // slots; base_ is a file path on a file store and a schema name on PostgreSQL, as BaseName
    // returns it.
    QTemporaryDir dir_;
    QString base_;
};

void TestCli::initTestCase() {
    WREN_REQUIRE_STORE();
    QVERIFY(dir_.isValid());
    base_ = QString::fromStdString(wcadmintest::BaseName(dir_.filePath("cli.wcdb")));
    // Every later command passes --base base_, so init has to succeed here and the base has to
    // exist before any other slot runs.
    const Result r = Run({"--base", base_, "init", "--sysop", "Sysop", "--bbs", "Wren Test"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(wcsrv::Server::BaseExists(base_.toStdString()));
}

// Each row is a command line the tool must refuse as a usage error, including checks on values
// rather than syntax: a code page other than 437, a name with a character outside it, out-of-range
// flags and modes.
void TestCli::wrongArguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"frobnicate"};
    QTest::newRow("missing subcommand") << QStringList{"user"};
    QTest::newRow("unknown subcommand") << QStringList{"conf", "remove", "3"};
    QTest::newRow("unknown option") << QStringList{"list", "--conf", "0", "--colour"};
    QTest::newRow("missing option") << QStringList{"list"};
    QTest::newRow("option without value") << QStringList{"list", "--conf"};
    QTest::newRow("not a number") << QStringList{"list", "--conf", "zero"};
    QTest::newRow("flags out of range") << QStringList{"flags", "set", "Sysop", "0", "7"};
    QTest::newRow("conference number") << QStringList{"conf", "add", "-1", "Negative"};
    QTest::newRow("mode out of range") << QStringList{"conf", "add", "8", "Eight", "--mode", "9"};
    QTest::newRow("extra argument") << QStringList{"user", "show", "Sysop", "extra"};
    QTest::newRow("init without bbs") << QStringList{"init", "--sysop", "S"};
    QTest::newRow("init code page") << QStringList{"init", "--sysop", "S", "--bbs", "B", "--codepage", "1252"};
    QTest::newRow("post without subject") << QStringList{"post", "--conf", "0", "--from", "A", "--to", "B"};
    QTest::newRow("name outside the code page") << QStringList{"user", "add", "€uro Man"};
    QTest::newRow("demo too small") << QStringList{"demo", "--conferences", "2"};
}

void TestCli::wrongArguments() {
    QFETCH(QStringList, args);
    const Result r = Run(QStringList{"--base", base_} + args);
    // A usage error is exit 2, which tells it apart from a runtime failure (exit 1); the message
    // is exactly one newline-terminated line with the tool's prefix, and nothing goes to standard
    // output.
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY(r.err.startsWith("wcadmin: "));
    QVERIFY(r.out.isEmpty());
}

// No --base is passed, so help for every command has to work without a base.
void TestCli::helpForEveryCommand() {
    const Result overview = Run({"--help"});
    QCOMPARE(overview.exitCode, 0);
    int commands = 0;
    for (const QString& line : overview.out.split('\n')) {
        // Only lines indented by two spaces in the overview are command entries; everything else
        // is prose.
        if (!line.startsWith("  ")) continue;
        // "  user add NAME [...]": the command words are the lower-case ones.
        QStringList words;
        for (const QString& w : line.trimmed().split(' ')) {
            // Command words end at the first word that does not start with a lower-case letter,
            // e.g. "  user add NAME [...]" gives {user, add}, which is then run as "user add
            // --help".
            if (w.isEmpty() || !w.at(0).isLower()) break;
            words << w;
        }
        const Result help = Run(words + QStringList{"--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY2(help.out.startsWith("Usage: wcadmin [--base PATH] " + words.join(' ')), qPrintable(words.join(' ')));
        ++commands;
    }
    // The floor stops the test from passing if a change to the help layout leaves the parse
    // finding no commands.
    QVERIFY(commands >= 20);
}

void TestCli::roundTrip() {
    // The lambda only logs stderr on failure; each caller's own comparison is what fails the test.
    auto ok = [this](const QStringList& args, const QByteArray& input = {}) {
        const Result r = Run(QStringList{"--base", base_} + args, input);
        if (r.exitCode != 0) qWarning("%s: %s", qPrintable(args.join(' ')), qPrintable(r.err));
        return r;
    };
    // On a fresh base the first group gets number 1.
    QCOMPARE(ok({"group", "add", "Local"}).out, QString("group 1 Local\n"));
    QCOMPARE(ok({"conf", "add", "0", "Main Board", "--group", "Local", "--receipts", "1"}).exitCode, 0);
    QCOMPARE(ok({"conf", "add", "3", "Netmail", "--mode", "3", "--attachments", "0"}).exitCode, 0);
    // Only conference 0 was put in group Local, so exactly one line is expected.
    QCOMPARE(ok({"conf", "list", "--group", "Local"}).out.count('\n'), 1);
    QVERIFY(ok({"conf", "list"}).out.contains("3\tNetmail\tmode 3\treceipts 0\tattachments 0"));
    QCOMPARE(ok({"conf", "set", "3", "--name", "FidoNet Netmail"}).exitCode, 0);
    QVERIFY(ok({"conf", "list"}).out.contains("3\tFidoNet Netmail\tmode 3"));

    // A name with code page 437 letters, given and shown in UTF-8.
    QCOMPARE(ok({"profile", "add-security", "Normal"}).exitCode, 0);
    // "--password -" reads the password from standard input, with the newline not part of it.
    QCOMPARE(ok({"user", "add", "Zoë Müller", "--password", "-", "--from", "Zoe", "--security", "Normal"},
                "s3cret\n").exitCode, 0);
    QVERIFY(ok({"user", "list"}).out.contains("\tZoë Müller\tNormal\n"));
    const Result shown = ok({"user", "show", "Zoë Müller"});
    QVERIFY(shown.out.contains("From: Zoe\n"));
    // The password must not appear in any letter case in what "user show" prints.
    QVERIFY(!shown.out.contains("s3cret", Qt::CaseInsensitive));
    // The check with "S3CRET" must pass for a password stored as "s3cret", so the check ignores
    // case.
    QCOMPARE(Run({"--base", base_, "user", "check-password", "Zoë Müller", "S3CRET"}).exitCode, 0);
    // A wrong password is a runtime outcome (exit 1), not a usage error (exit 2).
    QCOMPARE(Run({"--base", base_, "user", "check-password", "Zoë Müller", "wrong"}).exitCode, 1);
    QCOMPARE(ok({"user", "passwd", "Zoë Müller", "-"}, "other\n").exitCode, 0);
    QCOMPARE(Run({"--base", base_, "user", "check-password", "Zoë Müller", "other"}).exitCode, 0);

    // Posting: UTF-8 in, code page 437 and LF line ends stored.
    const Result posted = ok({"post", "--conf", "0", "--from", "Zoë Müller", "--to", "Sysop", "--subject",
                              "Café ½ price", "--private", "--receipt", "--file", "-"},
                             "Line one\r\nLine two ░▒▓\rLast\n");
    QVERIFY2(posted.out.startsWith("message id "), qPrintable(posted.out));
    // The third space-separated word of the reply is the message id, and the fifth is its number
    // in the conference: 1, as the first message of conference 0.
    const int id = posted.out.section(' ', 2, 2).toInt();
    QVERIFY(id > 0);
    QCOMPARE(posted.out.section(' ', 4, 4), QString("1"));

    {
        // Reads the base through the library instead of the tool, to see the stored bytes: code
        // page 437 maps é to 0x82, ½ to 0xAB and ░▒▓ to 0xB0–0xB2, and lone CR and CRLF both
        // became LF.
        auto server = wcsrv::WildcatServerConnect(base_.toStdString().c_str());
        QVERIFY(server);
        wcsrv::TMsgHeader h;
        QVERIFY(server->vbGetMessageById(0, id, h));
        QCOMPARE(h.Subject.str(), std::string("Caf\x82 \xAB price"));
        QCOMPARE(h.Private, 1);
        QCOMPARE(h.ReceiptRequested, 1);
        // The sender was added as a user above, so the header carries that user's non-zero id
        // instead of only a name.
        QVERIFY(h.From.Id != 0);  // a user of the base
        std::string text;
        QVERIFY(server->vbGetText(wcsrv::MessageTextPath(0, id), text));
        QCOMPARE(text, std::string("Line one\nLine two \xB0\xB1\xB2\nLast\n"));
    }

    const Result listed = ok({"list", "--conf", "0"});
    // A listing line starts with the message number, then the id, tab-separated, and later shows
    // names and subject converted back to UTF-8.
    QVERIFY(listed.out.startsWith("1\t" + QString::number(id) + "\t"));
    QVERIFY(listed.out.contains("\tZoë Müller\tSysop\tCafé ½ price\n"));
    const Result message = ok({"show", "--conf", "0", "--number", "1"});
    QVERIFY(message.out.contains("Subject: Café ½ price\n"));
    QVERIFY(message.out.contains("Flags: private receipt-requested\n"));
    // "show" prints the headers, a blank line and then the body back in UTF-8.
    QVERIFY(message.out.endsWith("\n\nLine one\nLine two ░▒▓\nLast\n"));

    // A reply counts on the original.
    const Result reply = ok({"post", "--conf", "0", "--from", "Sysop", "--to", "Zoë Müller", "--subject", "Re: Café",
                             "--reply-to", QString::number(id)},
                            "Thanks €5\n");
    // The euro sign has no code page 437 byte: the post still goes through, with a warning on
    // stderr, and "?" is stored in its place, as the check on message 2 below shows.
    QVERIFY(reply.err.contains("warning"));  // the euro sign is not in 437
    // Posting with --reply-to raises the original's reply count and stores the original's id as
    // the reply's reference.
    QVERIFY(ok({"show", "--conf", "0", "--number", "1"}).out.contains("Replies: 1\n"));
    const Result second = ok({"show", "--conf", "0", "--number", "2"});
    QVERIFY(second.out.contains("Reference: " + QString::number(id) + "\n"));
    QVERIFY(second.out.endsWith("Thanks ?5\n"));

    // Pointers and flags.
    QCOMPARE(ok({"lastread", "get", "Sysop", "0"}).out, QString("0\n"));
    QCOMPARE(ok({"lastread", "set", "Sysop", "0", QString::number(id)}).exitCode, 0);
    QCOMPARE(ok({"lastread", "get", "Sysop", "0"}).out, QString::number(id) + "\n");
    QCOMPARE(ok({"flags", "set", "Sysop", "3", "2"}).exitCode, 0);
    QCOMPARE(ok({"flags", "get", "Sysop", "3"}).out, QString("2\n"));
}

void TestCli::failedCommandsLeaveNothingBehind() {
    // A base that is not there: exit 1, one line.
    const std::string missing = wcadmintest::BaseName(dir_.filePath("missing.wcdb"));
    Result r = Run({"--base", QString::fromStdString(missing), "conf", "list"});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY(!wcsrv::Server::BaseExists(missing));

    // init never overwrites, and leaves nothing where it could not create a base.
    const std::string before = wren::test::BaseBytes(base_.toStdString());
    QVERIFY(!before.empty());
    r = Run({"--base", base_, "init", "--sysop", "S", "--bbs", "B"});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(wren::test::BaseBytes(base_.toStdString()), before);
    const std::string unreachable = wren::test::UnreachableBaseName(dir_.path().toStdString());
    r = Run({"--base", QString::fromStdString(unreachable), "init", "--sysop", "S", "--bbs", "B"});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY(!wcsrv::Server::BaseExists(unreachable));

    // Other failures: exit 1 with one line.
    for (const QStringList& args : {QStringList{"user", "show", "Nobody"}, QStringList{"show", "--conf", "0", "--number", "99"},
                                     QStringList{"list", "--conf", "77"}, QStringList{"conf", "add", "0", "Again"},
                                     QStringList{"post", "--conf", "0", "--from", "A", "--to", "B", "--subject", "S",
                                                 "--reply-to", "99999", "--file", "-"}}) {
        r = Run(QStringList{"--base", base_} + args);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err.count('\n'), 1);
    }
}

void TestCli::importAndDemo() {
    WREN_REQUIRE_FIXTURES();
    // The fixture path has no extension: the importer is given both the bare name ("cut") and the
    // .sqd file.
    const QString squish = wren::test::fixturePath("squish/ru.linux.chainik");
    QVERIFY(Run({"--base", base_, "conf", "add", "20", "RU.LINUX.CHAINIK", "--echotag", "RU.LINUX.CHAINIK"}).exitCode == 0);

    // A cut copy fails as a whole.
    QFile whole(squish + ".sqd");
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QFile cut(dir_.filePath("cut.sqd"));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    // The copy is the fixture's data file minus its last 1000 bytes.
    cut.write(whole.read(whole.size() - 1000));
    cut.close();
    Result r = Run({"--base", base_, "import", "squish", "--conf", "20", dir_.filePath("cut")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err.count('\n'), 1);
    QVERIFY(r.err.contains("truncated"));
    // Because a cut import fails as a whole, the conference listing stays empty, with no messages
    // from before the cut.
    QCOMPARE(Run({"--base", base_, "list", "--conf", "20"}).out, QString());

    r = Run({"--base", base_, "import", "squish", "--conf", "20", squish + ".sqd"});
    QCOMPARE(r.exitCode, 0);
    // The fixture holds 1834 messages, none of them damaged.
    QVERIFY(r.out.startsWith("imported 1834 messages, skipped 0 damaged, "));
    QCOMPARE(Run({"--base", base_, "list", "--conf", "20"}).out.count('\n'), 1834);

    r = Run({"--base", base_, "import", "pkt", "--conf", "3", wren::test::fixturePath("ftn/sample.pkt")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(Run({"--base", base_, "show", "--conf", "3", "--number", "1"}).out.contains("From: Lars (1:322/761)\n"));

    // The demo wants a base of its own.
    r = Run({"--base", base_, "demo", "--messages", "10"});
    QCOMPARE(r.exitCode, 1);
    const QString demo = QString::fromStdString(wcadmintest::BaseName(dir_.filePath("demo.wcdb")));
    // --base is accepted after the command as well as before it.
    r = Run({"demo", "--messages", "40", "--seed", "3", "--base", demo});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains("40 messages"));
    QVERIFY(Run({"--base", demo, "conf", "list"}).out.contains("1\tFidoNet Netmail\tmode 3"));
}

// A new user's first command, in a fresh home: the default base's folders
// are made (private, as a user's data folders are), and a base that still
// cannot be made says why once.
void TestCli::newUsersFirstBase_data() {
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("xdgDataHome");  // relative to the home; empty: unset
    QTest::addColumn<QString>("made");         // the folders made, relative to the home
    QTest::newRow("demo") << QStringList{"demo", "--messages", "20"} << QString() << ".local/share/wcsrv";
    QTest::newRow("init") << QStringList{"init", "--sysop", "S", "--bbs", "B"} << QString() << ".local/share/wcsrv";
    QTest::newRow("demo under XDG_DATA_HOME") << QStringList{"demo", "--messages", "20"} << "xdg/data"
                                              << "xdg/data/wcsrv";
}

void TestCli::newUsersFirstBase() {
    // On PostgreSQL there is no default base file or folder to check.
    if (wren::test::OnPostgres()) QSKIP("The default base is a file");
    QFETCH(QStringList, command);
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, made);
    QTemporaryDir home;
    wcadmintest::RunOptions fresh;
    // HOME points to an empty temporary folder; WCSRV_SERVER is set to empty so no value from the
    // test's own environment carries over; an empty XDG_DATA_HOME has to be treated as unset, as
    // the XDG base directory rules require.
    fresh.environment = {"HOME=" + home.path(), "WCSRV_SERVER=",
                         "XDG_DATA_HOME=" + (xdgDataHome.isEmpty() ? QString() : home.filePath(xdgDataHome))};
    const Result r = Run(command, fresh);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // The base is made as default.wcdb in the made folder, and the tool's output must name its
    // full path.
    const QString base = home.filePath(made + "/default.wcdb");
    QVERIFY2(r.out.contains(base), qPrintable(r.out));
    QVERIFY(wcsrv::Server::BaseExists(base.toStdString()));
    // Walks from the deepest made folder up to the home, e.g. ".local/share/wcsrv",
    // ".local/share", ".local", and then stops at "."; each one has to have mode 0700, with the
    // setuid, setgid and sticky bits clear too.
    for (QString folder = made; folder != "."; folder = QFileInfo(folder).path()) {
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(home.filePath(folder)).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
    }

    // A base named with --base gets no folders made; where it cannot be
    // made, the name and the reason are said once.
    const QString missing = home.filePath("missing/x.wcdb");
    // With --base in a folder that does not exist, no folders are made: exit 1, the path named
    // exactly once, and the system's "No such file or directory" reason at the end.
    const Result refused = Run(QStringList{"--base", missing} + command, fresh);
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.err.count('\n'), 1);
    QCOMPARE(refused.err.count(missing), 1);
    QVERIFY2(refused.err.endsWith("cannot create " + missing + ": No such file or directory\n"), qPrintable(refused.err));
    QVERIFY(!QFileInfo::exists(home.filePath("missing")));
}

namespace {

// Runs wcadmin with its standard error on a pseudo-terminal, as a sysop at a
// terminal sees it; err is what the terminal got.
Result RunOnATerminal(const QStringList& args) {
    int master = -1, slave = -1;
    // If no pseudo-terminal can be opened, the default Result (exit -1) makes the caller's check
    // fail.
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {};
    QProcess p;
    // Only standard error goes to the terminal side in the child; standard output stays a pipe, so
    // the summary can be compared with the logged run.
    p.setChildProcessModifier([slave] { ::dup2(slave, 2); });
    p.start(QStringLiteral(WCADMIN_PATH), args);
    Result r;
    if (p.waitForStarted() && p.waitForFinished(300000)) {
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
    }
    ::close(slave);
    char buffer[4096];
    QByteArray said;
    // A read of 0 or an error both end the loop; after the last slave is closed, Linux reports an
    // error here instead of an end of file.
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) said.append(buffer, n);
    ::close(master);
    r.err = QString::fromUtf8(said);
    return r;
}

}  // namespace

// Long work shows how far it is: on a terminal one line redrawn in place, in
// a log a plain line at each tenth.
void TestCli::progressOnATerminalAndInALog_data() {
    QTest::addColumn<QString>("command");
    // total is written with a thousands separator, e.g. 1200 messages appear as "1,200".
    QTest::addColumn<QStringList>("whats");  // the progress lines, in order
    QTest::addColumn<QString>("total");
    QTest::newRow("demo") << "demo" << QStringList{"writing messages"} << "1,200";
    QTest::newRow("copy") << "copy" << QStringList{"copying messages", "indexing the copy's texts"} << "1,200";
    QTest::newRow("import squish") << "import" << QStringList{"importing messages"} << "1,834";
}

void TestCli::progressOnATerminalAndInALog() {
    QFETCH(QString, command);
    QFETCH(QStringList, whats);
    QFETCH(QString, total);
    QTemporaryDir dir;
    // Gives each name its place on the run's store: a file in dir, or a schema on PostgreSQL.
    const auto fresh = [&dir](const QString& name) {
        return QString::fromStdString(wcadmintest::BaseName(dir.filePath(name)));
    };
    const QString demo = dir.filePath("source.wcdb");
    // On PostgreSQL each name is a schema of its own, made once.
    const QString logBase = fresh("log.wcdb"), terminalBase = fresh("terminal.wcdb");
    QStringList log, terminal;
    if (command == "demo") {
        log = {"--base", logBase, "demo", "--messages", "1200"};
        terminal = {"--base", terminalBase, "demo", "--messages", "1200"};
    } else if (command == "copy") {
        // The copy row first builds a 1200-message source with demo, then copies it twice, once
        // per output mode.
        QCOMPARE(Run({"--base", demo, "demo", "--messages", "1200"}).exitCode, 0);
        log = {"copy", demo, logBase};
        terminal = {"copy", demo, terminalBase};
    } else {
        WREN_REQUIRE_FIXTURES();
        // Each import target gets its own init and empty conference 20, so both runs import the
        // same 1834 messages from scratch.
        for (const QString& base : {logBase, terminalBase}) {
            QCOMPARE(Run({"--base", base, "init", "--sysop", "S", "--bbs", "B"}).exitCode, 0);
            QCOMPARE(Run({"--base", base, "conf", "add", "20", "Chainik"}).exitCode, 0);
        }
        const QString squish = wren::test::fixturePath("squish/ru.linux.chainik");
        log = {"--base", logBase, "import", "squish", "--conf", "20", squish};
        terminal = {"--base", terminalBase, "import", "squish", "--conf", "20", squish};
    }

    // A log: plain lines of the count, the rate and the time left, the last one whole.
    const Result logged = Run(log);
    QVERIFY2(logged.exitCode == 0, qPrintable(logged.err));
    QVERIFY(!logged.err.contains('\r'));
    static const QRegularExpression shape(
        "^[^:]+: [0-9,]+ of [0-9,]+ \\([0-9]+%\\)(, [0-9,]+/s(, [0-9]+ (s|min [0-9]+ s) left)?)?$");
    for (const QString& what : whats) {
        QStringList lines;
        for (const QString& line : logged.err.split('\n', Qt::SkipEmptyParts))
            if (line.startsWith(what + ": ")) lines << line;
        // At most one line per tenth, so ten at most, and at least one for each label.
        QVERIFY2(!lines.isEmpty() && lines.size() <= 10, qPrintable(what + "\n" + logged.err));
        for (const QString& line : lines) QVERIFY2(shape.match(line).hasMatch(), qPrintable(line));
        // The last line for a label has to report the whole count at 100%.
        QVERIFY2(lines.last().startsWith(what + ": " + total + " of " + total + " (100%)"), qPrintable(lines.last()));
    }
    QVERIFY(!logged.out.isEmpty());

    // A terminal: each line is drawn over itself, then wiped for the summary.
    const Result shown = RunOnATerminal(terminal);
    QVERIFY2(shown.exitCode == 0, qPrintable(shown.err));
    for (const QString& what : whats)
        QVERIFY2(shown.err.contains("\r" + what + ": " + total + " of " + total + " (100%)"), qPrintable(shown.err));
    // No newline at all may reach the terminal: progress lines are redrawn in place and finally
    // wiped, so the output ends on "\r".
    QVERIFY2(!shown.err.contains('\n'), qPrintable(shown.err));
    QVERIFY(shown.err.endsWith('\r'));
    // The summary on standard output has the same number of lines whether or not standard error is
    // a terminal.
    QCOMPARE(shown.out.count('\n'), logged.out.count('\n'));
}

// QtTest's entry point with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
