// The mailto: registration: the desktop entry's Exec line read back by the
// desktop-entry rules (and by GLib's launcher when it is there) for program
// paths with blanks and reserved characters, the entry written to the user's
// applications folder, and xdg-mime run (scripted, and for real in temporary
// folders when it is installed) with every failure said as it is.
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
// \`, \$ and \\ stand for the character), then "%%" is a percent sign and an
// unquoted "%u" alone the link. Nothing when a quote is left open, or for a
// "%" that is neither (a field code inside an argument, a lone percent).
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
    struct Word {
        QString text;
        bool quoted = false;
    };
    QList<Word> words;
    Word current;
    bool quoted = false, have = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else if (c == u'\\' && i + 1 < s.size() && QStringLiteral("\"`$\\").contains(s[i + 1]))
                current.text += s[++i];
            else
                current.text += c;
        } else if (c == u' ') {
            if (have)
                words << current;
            current = {};
            have = false;
        } else {
            if (c == u'"')
                quoted = current.quoted = true;
            else
                current.text += c;
            have = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (have)
        words << current;
    QStringList args;
    for (const Word& w : words) {
        if (w.text == QLatin1String("%u") && !w.quoted) {
            args << w.text;
            continue;
        }
        QString arg;
        for (qsizetype i = 0; i < w.text.size(); ++i) {
            if (w.text[i] != u'%') {
                arg += w.text[i];
            } else if (i + 1 < w.text.size() && w.text[i + 1] == u'%') {
                arg += u'%';
                ++i;
            } else {
                return std::nullopt;
            }
        }
        args << arg;
    }
    return args;
}

QString ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Writes a stand-in program at path that writes the arguments it was started
// with, one a line, to out.
bool WriteRecordingProgram(const QString& path, const QString& out)
{
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.part'\nmv '%1.part' '%1'\n")
                     .arg(out)
                     .toUtf8());
    script.close();
    return script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool WriteText(const QString& path, const QString& text)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}

// Sets and unsets environment variables, and puts them back when it ends.
class EnvironmentScope {
public:
    ~EnvironmentScope()
    {
        for (auto it = saved_.crbegin(); it != saved_.crend(); ++it)
            it->second ? qputenv(it->first.constData(), *it->second) : qunsetenv(it->first.constData());
    }
    void set(const char* name, const QByteArray& value)
    {
        keep(name);
        qputenv(name, value);
    }
    void unset(const char* name)
    {
        keep(name);
        qunsetenv(name);
    }

private:
    void keep(const char* name)
    {
        saved_.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
    }
    QList<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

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
    void installedEntryIsRegisteredNotCopied();
    void realXdgMimeTakesTheEntry();
    void realXdgOpenStartsTheRegisteredEntry_data();
    void realXdgOpenStartsTheRegisteredEntry();
};

void TestMailtoRegistration::execLineKeepsTheProgramPath_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");  // the whole Exec value, when the case fixes it
    QTest::newRow("plain") << "/usr/bin/wrenmsg" << "/usr/bin/wrenmsg %u";
    QTest::newRow("percent alone") << "/opt/100%/wrenmsg" << "/opt/100%%/wrenmsg %u";
    QTest::newRow("field code in a name") << "/opt/a%ub/wrenmsg" << "/opt/a%%ub/wrenmsg %u";
    QTest::newRow("blank") << "/opt/Wren MSG/bin/wrenmsg" << "\"/opt/Wren MSG/bin/wrenmsg\" %u";
    QTest::newRow("quote and backslash") << "/home/a\"b/c\\d/wrenmsg" << QString();
    QTest::newRow("backslash before a quote") << "/home/a\\\"b\\$c/wrenmsg" << QString();
    QTest::newRow("dollar, backtick, percent") << "/tmp/$HOME `x` 100%u/wrenmsg" << QString();
    QTest::newRow("tab and semicolon") << "/tmp/a\tb;c/wrenmsg" << QString();
    QTest::newRow("tilde and hash") << "/tmp/~x#y/wrenmsg" << "\"/tmp/~x#y/wrenmsg\" %u";
}

void TestMailtoRegistration::execLineKeepsTheProgramPath()
{
    QFETCH(QString, program);
    QFETCH(QString, exec);
    const QString entry = MailtoDesktopEntry(program);
    QVERIFY(entry.startsWith(QLatin1String("[Desktop Entry]\n")));
    QCOMPARE(EntryValue(entry, QStringLiteral("MimeType")), QStringLiteral("x-scheme-handler/mailto;"));
    QCOMPARE(EntryValue(entry, QStringLiteral("Type")), QStringLiteral("Application"));
    // It hides the installed launcher of the same name, so it keeps its icon.
    QCOMPARE(EntryValue(entry, QStringLiteral("Icon")), QStringLiteral("wrenmsg"));
    const QString written = EntryValue(entry, QStringLiteral("Exec"));
    // Quotes only where the path needs them: some launchers keep them as part
    // of the program's name.
    if (!exec.isEmpty())
        QCOMPARE(written, exec);
    const auto args = ParseExec(written);
    QVERIFY2(args, qPrintable(written));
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
    QVERIFY(WriteRecordingProgram(program, out));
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

namespace {

// A program installed under prefix with its desktop entry (Exec names the
// program as the packaged entry does: by name, found on the PATH), the
// program recording its arguments to out.
bool InstallStandIn(const QString& prefix, const QString& out)
{
    return QDir().mkpath(prefix + QStringLiteral("/bin")) &&
           WriteRecordingProgram(prefix + QStringLiteral("/bin/wrenmsg"), out) &&
           WriteText(prefix + QStringLiteral("/share/applications/wrenmsg.desktop"),
                     QStringLiteral("[Desktop Entry]\nType=Application\nName=WrenMSG\nExec=wrenmsg %u\n"
                                    "MimeType=x-scheme-handler/mailto;\nKeywords=BBS;\n"));
}

}  // namespace

// An installed program registers the entry it was installed with: no copy
// that would hide it (and a copy an earlier registration wrote goes), and
// xdg-mime makes it the default.
void TestMailtoRegistration::installedEntryIsRegisteredNotCopied()
{
    TestEnvironment env;
    EnvironmentScope vars;
    const QString prefix = env.path(QStringLiteral("usr"));
    QVERIFY(InstallStandIn(prefix, env.path(QStringLiteral("args.txt"))));
    vars.set("XDG_DATA_DIRS", QFile::encodeName(env.path(QStringLiteral("elsewhere")) + u':' + prefix + "/share/"));
    const QString userEntry = env.dataHome() + QStringLiteral("/applications/wrenmsg.desktop");
    QList<Recorded> runs;
    const auto runner = [&runs](const QString& program, const QStringList& arguments) {
        runs.append({program, arguments});
        return CommandResult{true, 0, {}};
    };

    // A copy written by an earlier version (quoted Exec, no mark) is removed.
    QVERIFY(WriteText(userEntry, QStringLiteral("[Desktop Entry]\nType=Application\nName=WrenMSG\n"
                                                "Comment=Read and write the messages of a Wildcat! BBS\n"
                                                "Exec=\"/usr/bin/wrenmsg\" %u\nMimeType=x-scheme-handler/mailto;\n")));
    MailtoRegistration result = RegisterMailtoHandler(prefix + QStringLiteral("/bin/wrenmsg"), runner);
    QVERIFY2(result.Ok, qPrintable(result.Failure));
    QCOMPARE(result.DesktopFile, prefix + QStringLiteral("/share/applications/wrenmsg.desktop"));
    QVERIFY(!QFile::exists(userEntry));
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].arguments, (QStringList{"default", "wrenmsg.desktop", "x-scheme-handler/mailto"}));

    // So is a copy this version wrote (a build tree registered first); an
    // entry the user made is the user's and stays.
    QVERIFY(WriteText(userEntry, MailtoDesktopEntry(QStringLiteral("/src/build/wrenmsg"))));
    QVERIFY(RegisterMailtoHandler(prefix + QStringLiteral("/bin/wrenmsg"), runner).Ok);
    QVERIFY(!QFile::exists(userEntry));
    const QString own = QStringLiteral("[Desktop Entry]\nType=Application\nName=Mine\nExec=wrenmsg --home /x %u\n");
    QVERIFY(WriteText(userEntry, own));
    QVERIFY(RegisterMailtoHandler(prefix + QStringLiteral("/bin/wrenmsg"), runner).Ok);
    QCOMPARE(ReadText(userEntry), own);

    // An entry beside the program that the desktop does not search, or that
    // takes no mailto: links, is not registered: a copy is written.
    QVERIFY(QFile::remove(userEntry));
    vars.set("XDG_DATA_DIRS", QFile::encodeName(env.path(QStringLiteral("elsewhere"))));
    result = RegisterMailtoHandler(prefix + QStringLiteral("/bin/wrenmsg"), runner);
    QVERIFY(result.Ok);
    QCOMPARE(result.DesktopFile, userEntry);
    QCOMPARE(ReadText(userEntry), MailtoDesktopEntry(prefix + QStringLiteral("/bin/wrenmsg")));
    vars.set("XDG_DATA_DIRS", QFile::encodeName(prefix + "/share"));
    QVERIFY(WriteText(prefix + QStringLiteral("/share/applications/wrenmsg.desktop"),
                      QStringLiteral("[Desktop Entry]\nType=Application\nName=WrenMSG\nExec=wrenmsg\n")));
    QCOMPARE(RegisterMailtoHandler(prefix + QStringLiteral("/bin/wrenmsg"), runner).DesktopFile, userEntry);
}

// The registered entry opened by the real xdg-open, as a desktop without a
// session of its own does it (generic mode), in private folders: the program
// gets the link as its one argument.
void TestMailtoRegistration::realXdgOpenStartsTheRegisteredEntry_data()
{
    QTest::addColumn<bool>("installed");
    QTest::newRow("copy for a program without an installed entry") << false;
    QTest::newRow("installed entry") << true;
}

void TestMailtoRegistration::realXdgOpenStartsTheRegisteredEntry()
{
    QFETCH(bool, installed);
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
        QSKIP("xdg-open and xdg-mime (xdg-utils) are not installed");
    TestEnvironment env;
    EnvironmentScope vars;
    vars.set("HOME", QFile::encodeName(env.homeDir()));
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "MATE_DESKTOP_SESSION_ID", "BROWSER", "WAYLAND_DISPLAY"})
        vars.unset(name);
    // Generic mode opens links only for a graphical session; the stand-in
    // needs no display.
    vars.set("DISPLAY", ":97");
    vars.set("XDG_DATA_DIRS", QFile::encodeName(env.path(QStringLiteral("usr/share"))));
    const QString out = env.path(QStringLiteral("args.txt"));
    QString program = env.path(QStringLiteral("build/wrenmsg"));
    if (installed) {
        QVERIFY(InstallStandIn(env.path(QStringLiteral("usr")), out));
        program = env.path(QStringLiteral("usr/bin/wrenmsg"));
        vars.set("PATH", QFile::encodeName(env.path(QStringLiteral("usr/bin"))) + ":" + qgetenv("PATH"));
    } else {
        QVERIFY(QDir().mkpath(env.path(QStringLiteral("build"))));
        QVERIFY(WriteRecordingProgram(program, out));
    }
    const MailtoRegistration result = RegisterMailtoHandler(program);
    QVERIFY2(result.Ok, qPrintable(result.Failure));
    QCOMPARE(QFile::exists(env.dataHome() + QStringLiteral("/applications/wrenmsg.desktop")), !installed);

    QProcess open;
    open.start(xdgOpen, {QStringLiteral("mailto:x@y.example")});
    QVERIFY(open.waitForFinished(30000));
    QVERIFY2(open.exitCode() == 0, open.readAllStandardError().constData());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 30000);
    QCOMPARE(ReadText(out), QStringLiteral("mailto:x@y.example\n"));
}

QTEST_GUILESS_MAIN(TestMailtoRegistration)
#include "tst_mailtoregistration.moc"
