// The mailto: registration: the desktop entry's Exec line read back by the
// desktop-entry rules (and by GLib's launcher when it is there) for program
// paths with blanks and reserved characters, the entry written to the user's
// applications folder, and xdg-mime run (scripted, and for real in temporary
// folders when it is installed) with every failure said as it is.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include "client/preferences/mailtoregistration.h"
#include "tests/support/testenvironment.h"

using namespace wren;
using namespace wren::test;

namespace {

// The value of a key in a desktop entry's text ("" when missing).
QString EntryValue(const QString& entry, const QString& key)
{
    for (const QString& line : entry.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    return {};
}

// An Exec value split into arguments as the desktop-entry rules say: first
// the escapes of a string value, then the quoting (inside double quotes \",
// \`, \$ and \\ stand for the character), then "%%" is a percent sign.
// Nothing when a quote is left open.
std::optional<QStringList> ParseExec(const QString& value)
{
    QString s;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            s += next == u's' ? QChar(u' ') : next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t')
                 : next == u'r' ? QChar(u'\r') : next;
        } else {
            s += value[i];
        }
    }
    QStringList args;
    QString current;
    bool quoted = false, have = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else if (c == u'\\' && i + 1 < s.size() && QStringLiteral("\"`$\\").contains(s[i + 1]))
                current += s[++i];
            else
                current += c;
        } else if (c == u' ') {
            if (have)
                args << current;
            current.clear();
            have = false;
        } else {
            if (c == u'"')
                quoted = true;
            else
                current += c;
            have = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (have)
        args << current;
    for (QString& a : args)
        if (a != QLatin1String("%u"))
            a.replace(QLatin1String("%%"), QLatin1String("%"));
    return args;
}

QString ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct Recorded {
    QString program;
    QStringList arguments;
};

}  // namespace

class TestMailtoRegistration : public QObject {
    Q_OBJECT
private slots:
    void execLineKeepsTheProgramPath_data();
    void execLineKeepsTheProgramPath();
    void launcherStartsAProgramWithABlankInItsPath();
    void registrationWritesTheEntryAndMakesItTheDefault();
    void failuresSayWhatFailed();
    void realXdgMimeTakesTheEntry();
};

void TestMailtoRegistration::execLineKeepsTheProgramPath_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("plain") << "/usr/bin/wrenmsg";
    QTest::newRow("blank") << "/opt/Wren MSG/bin/wrenmsg";
    QTest::newRow("quote and backslash") << "/home/a\"b/c\\d/wrenmsg";
    QTest::newRow("backslash before a quote") << "/home/a\\\"b\\$c/wrenmsg";
    QTest::newRow("dollar, backtick, percent") << "/tmp/$HOME `x` 100%u/wrenmsg";
    QTest::newRow("tab and semicolon") << "/tmp/a\tb;c/wrenmsg";
}

void TestMailtoRegistration::execLineKeepsTheProgramPath()
{
    QFETCH(QString, program);
    const QString entry = MailtoDesktopEntry(program);
    QVERIFY(entry.startsWith(QLatin1String("[Desktop Entry]\n")));
    QCOMPARE(EntryValue(entry, QStringLiteral("MimeType")), QStringLiteral("x-scheme-handler/mailto;"));
    QCOMPARE(EntryValue(entry, QStringLiteral("Type")), QStringLiteral("Application"));
    // It hides the installed launcher of the same name, so it keeps its icon.
    QCOMPARE(EntryValue(entry, QStringLiteral("Icon")), QStringLiteral("wrenmsg"));
    const QString exec = EntryValue(entry, QStringLiteral("Exec"));
    QVERIFY(exec.startsWith(u'"'));  // the program path is always quoted
    const auto args = ParseExec(exec);
    QVERIFY2(args, qPrintable(exec));
    QCOMPARE(*args, (QStringList{program, QStringLiteral("%u")}));
}

void TestMailtoRegistration::launcherStartsAProgramWithABlankInItsPath()
{
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        QSKIP("GLib's gio launcher is not installed");
    TestEnvironment env;
    // A stand-in program in a folder with a blank, a dollar, a backslash and a
    // quote in its names, writing the arguments it was started with.
    const QString dir = env.path(QStringLiteral("Wren MSG $bin\\\"x"));
    QVERIFY(QDir().mkpath(dir));
    const QString program = dir + QStringLiteral("/wren msg");
    const QString out = env.path(QStringLiteral("args.txt"));
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.part'\nmv '%1.part' '%1'\n")
                     .arg(out)
                     .toUtf8());
    script.close();
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QString entry = env.path(QStringLiteral("wrenmsg.desktop"));
    QFile file(entry);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(MailtoDesktopEntry(program).toUtf8());
    file.close();

    QProcess launch;
    launch.start(gio, {QStringLiteral("launch"), entry, QStringLiteral("mailto:bob@example.org")});
    QVERIFY(launch.waitForFinished(30000));
    QCOMPARE(launch.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 30000);
    QCOMPARE(ReadText(out), QStringLiteral("mailto:bob@example.org\n"));
}

void TestMailtoRegistration::registrationWritesTheEntryAndMakesItTheDefault()
{
    TestEnvironment env;
    QList<Recorded> runs;
    const auto runner = [&runs](const QString& program, const QStringList& arguments) {
        runs.append({program, arguments});
        return CommandResult{true, 0, {}};
    };
    const QString program = QStringLiteral("/opt/Wren MSG/wrenmsg");
    const MailtoRegistration result = RegisterMailtoHandler(program, runner);
    QVERIFY2(result.Ok, qPrintable(result.Failure));
    QVERIFY(result.Failure.isEmpty());

    const QString expected = env.dataHome() + QStringLiteral("/applications/wrenmsg.desktop");
    QCOMPARE(result.DesktopFile, expected);
    QCOMPARE(ReadText(expected), MailtoDesktopEntry(program));
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].program, QStringLiteral("xdg-mime"));
    QCOMPARE(runs[0].arguments,
             (QStringList{"default", "wrenmsg.desktop", "x-scheme-handler/mailto"}));

    // A second registration replaces the entry.
    QVERIFY(RegisterMailtoHandler(QStringLiteral("/usr/bin/wrenmsg"), runner).Ok);
    QCOMPARE(ReadText(expected), MailtoDesktopEntry(QStringLiteral("/usr/bin/wrenmsg")));
}

void TestMailtoRegistration::failuresSayWhatFailed()
{
    TestEnvironment env;
    const QString program = QStringLiteral("/usr/bin/wrenmsg");

    const MailtoRegistration notInstalled =
        RegisterMailtoHandler(program, [](const QString&, const QStringList&) { return CommandResult{}; });
    QVERIFY(!notInstalled.Ok);
    QVERIFY2(notInstalled.Failure.contains(QLatin1String("xdg-mime could not be run")), qPrintable(notInstalled.Failure));
    QVERIFY(notInstalled.Failure.contains(QLatin1String("xdg-utils")));

    const MailtoRegistration refused = RegisterMailtoHandler(program, [](const QString&, const QStringList&) {
        return CommandResult{true, 4, QStringLiteral("xdg-mime: no write permission")};
    });
    QVERIFY(!refused.Ok);
    QVERIFY2(refused.Failure.contains(QLatin1String("exit code 4")), qPrintable(refused.Failure));
    QVERIFY(refused.Failure.contains(QLatin1String("xdg-mime: no write permission")));

    // The applications folder cannot be made: xdg-mime is not run.
    QVERIFY(QDir(env.dataHome()).removeRecursively());
    QFile blocker(env.dataHome());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    bool ran = false;
    const MailtoRegistration noFolder = RegisterMailtoHandler(program, [&ran](const QString&, const QStringList&) {
        ran = true;
        return CommandResult{true, 0, {}};
    });
    QVERIFY(!noFolder.Ok);
    QVERIFY(!ran);
    QVERIFY2(noFolder.Failure.contains(env.dataHome() + QStringLiteral("/applications")), qPrintable(noFolder.Failure));
}

void TestMailtoRegistration::realXdgMimeTakesTheEntry()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        QSKIP("xdg-mime (xdg-utils) is not installed");
    TestEnvironment env;  // XDG_CONFIG_HOME and XDG_DATA_HOME point into it
    // A desktop session would make xdg-mime ask that desktop's own tools.
    qunsetenv("XDG_CURRENT_DESKTOP");
    qunsetenv("DESKTOP_SESSION");
    const MailtoRegistration result = RegisterMailtoHandler(QStringLiteral("/opt/Wren MSG/wrenmsg"));
    QVERIFY2(result.Ok, qPrintable(result.Failure));
    QVERIFY(ReadText(env.configHome() + QStringLiteral("/mimeapps.list"))
                .contains(QLatin1String("x-scheme-handler/mailto=wrenmsg.desktop")));
    const CommandResult query = RunCommand(QStringLiteral("xdg-mime"),
                                           {QStringLiteral("query"), QStringLiteral("default"),
                                            QStringLiteral("x-scheme-handler/mailto")});
    QCOMPARE(query.ExitCode, 0);
    QCOMPARE(query.Output, QStringLiteral("wrenmsg.desktop"));
}

QTEST_GUILESS_MAIN(TestMailtoRegistration)
#include "tst_mailtoregistration.moc"
