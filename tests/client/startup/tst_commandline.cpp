/*
 * Checks ParseCommandLine against tables of arguments: classic slash switches and mailto targets,
 * then the dashed platform options and their errors, then the Exec lines of the desktop entry's
 * actions. Each data function feeds rows to its slot, which parses the row's arguments and
 * compares StartupOptions fields with the row's columns. The desktop test reads the desktop file
 * from the source tree, so the menu actions and the parser are checked against each other.
 */
#include <QtTest>

#include "client/startup/commandline.h"

using wren::ParseCommandLine;
using wren::StartupOptions;

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void classicSwitches_data();
    void classicSwitches();
    void platformOptions_data();
    void platformOptions();
    void desktopEntryActions();
};

void TestCommandLine::classicSwitches_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("personal");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<bool>("mailto");
    QTest::addColumn<QString>("address");

    // Across these rows, switches and the mailto prefix match in any case, and switches are found
    // inside a longer word. The mailto address is upper-cased and loses everything from '?' on.
    QTest::newRow("empty") << QStringList{} << false << false << false << "";
    QTest::newRow("blanks only") << QStringList{"  ", ""} << false << false << false << "";
    QTest::newRow("/n lower case") << QStringList{"/n"} << true << false << false << "";
    QTest::newRow("/O") << QStringList{"/O"} << false << true << false << "";
    QTest::newRow("both, run together") << QStringList{"x/o/N"} << true << true << false << "";
    QTest::newRow("mailto url") << QStringList{"mailto:john@x.org"} << false << false << true << "JOHN@X.ORG";
    QTest::newRow("mailto then /N") << QStringList{"MAILTO:a@b", "/N"} << true << false << true << "A@B";
    // A blank inside one argument ends the address, so the /o after it is still read as a switch.
    QTest::newRow("mailto in one argument with blank")
        << QStringList{"mailto:a@b /o"} << false << true << true << "A@B";
    QTest::newRow("mailto after other words") << QStringList{"junk", "Mailto:Me@Here"} << false << false << true
                                              << "ME@HERE";
    QTest::newRow("mailto url with subject") << QStringList{"mailto:ann@x.org?subject=Hi%20there"} << false
                                             << false << true << "ANN@X.ORG";
    QTest::newRow("mailto without address") << QStringList{"mailto:"} << false << false << true << "";
    QTest::newRow("other words ignored") << QStringList{"hello", "world"} << false << false << false << "";
}

void TestCommandLine::classicSwitches()
{
    QFETCH(QStringList, args);
    const StartupOptions o = ParseCommandLine(args);
    // Classic rows must never produce an error, and if one does, its text is printed with the
    // failure.
    QVERIFY2(o.Error.isEmpty(), qPrintable(o.Error));
    QTEST(o.PersonalOnlyMode, "personal");
    QTEST(o.ConfiguredOnlyMode, "configured");
    QTEST(o.MailtoMode, "mailto");
    QTEST(o.MailtoAddress, "address");
}

void TestCommandLine::platformOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("home");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("version");
    QTest::addColumn<bool>("personal");
    QTest::addColumn<bool>("error");

    // Paths keep their case; the classic part is still upper-cased and read.
    QTest::newRow("server then /N") << QStringList{"--server", "/p/x.wcdb", "/N"} << "/p/x.wcdb" << "" << false
                                    << false << true << false;
    // The two value forms both appear here: after '=' and as the next argument.
    QTest::newRow("server=, home later") << QStringList{"/n", "--server=/Data/Base.wcdb", "--home", "/Home/Wren"}
                                         << "/Data/Base.wcdb" << "/Home/Wren" << false << false << true << false;
    QTest::newRow("help and version") << QStringList{"--help", "--version"} << "" << "" << true << true << false
                                      << false;
    // An unknown dashed option is an error even when a valid switch follows it.
    QTest::newRow("unknown option") << QStringList{"--frobnicate", "/N"} << "" << "" << false << false << false
                                    << true;
    QTest::newRow("server without path") << QStringList{"--server"} << "" << "" << false << false << false << true;
    QTest::newRow("home with empty value") << QStringList{"--home="} << "" << "" << false << false << false << true;
    // After '--' each argument is a plain word, so --help and -h set nothing, yet a later /N is
    // still read as a classic switch.
    QTest::newRow("-- ends options") << QStringList{"--", "--help"} << "" << "" << false << false << false << false;
    // -h is accepted as the short help option, while other single-dash letters such as -n are
    // errors.
    QTest::newRow("-h") << QStringList{"/N", "-h"} << "" << "" << true << false << true << false;
    QTest::newRow("unknown short option") << QStringList{"-n"} << "" << "" << false << false << false << true;
    QTest::newRow("after --, a dash is a word") << QStringList{"--", "-h", "/N"} << "" << "" << false << false << true
                                                 << false;
}

void TestCommandLine::platformOptions()
{
    QFETCH(QStringList, args);
    QFETCH(bool, error);
    const StartupOptions o = ParseCommandLine(args);
    // Only the presence of an error is compared for error rows, and the slot returns before the
    // other fields.
    QCOMPARE(!o.Error.isEmpty(), error);
    if (error)
        return;
    QTEST(o.ServerPath, "server");
    QTEST(o.HomeDir, "home");
    QTEST(o.ShowHelp, "help");
    QTEST(o.ShowVersion, "version");
    QTEST(o.PersonalOnlyMode, "personal");
}

// The menu entry's actions start the program with switches it knows: New
// Message opens only a new message, Check New Mail opens the new-mail inbox.
void TestCommandLine::desktopEntryActions()
{
    QFile file(QStringLiteral(WREN_SOURCE_DIR "/data/wrenmsg.desktop"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QMap<QString, QMap<QString, QString>> groups;
    QString group;
    // A minimal desktop file reader: a bracketed line starts a group, and each key=value line is
    // stored under the current group. A line with no '=' or with '=' first is skipped.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u'[') && line.endsWith(u']'))
            group = line.mid(1, line.size() - 2);
        else if (const qsizetype eq = line.indexOf(u'='); eq > 0)
            groups[group][line.left(eq)] = line.mid(eq + 1);
    }
    // SkipEmptyParts drops the empty piece that a trailing ';' would leave.
    const QStringList actions = groups[QStringLiteral("Desktop Entry")][QStringLiteral("Actions")].split(
        u';', Qt::SkipEmptyParts);
    QMap<QString, StartupOptions> started;
    for (const QString& action : actions) {
        const QMap<QString, QString>& entry = groups[QStringLiteral("Desktop Action ") + action];
        // Exec is split on spaces and must begin with the program name, and the remaining words
        // are parsed as the command line the action gives.
        const QStringList exec = entry.value(QStringLiteral("Exec")).split(u' ', Qt::SkipEmptyParts);
        QVERIFY2(!exec.isEmpty() && exec.first() == QLatin1String("wrenmsg"), qPrintable(action));
        // Results are keyed by the action's Name rather than its id, so the checks below use the
        // names a user sees.
        started[entry.value(QStringLiteral("Name"))] = ParseCommandLine(exec.mid(1));
    }
    // QMap keys come back sorted, so this also asserts that there are exactly these two actions.
    QCOMPARE(started.keys(), (QStringList{"Check New Mail", "New Message"}));
    const StartupOptions newMessage = started.value(QStringLiteral("New Message"));
    QVERIFY(newMessage.Error.isEmpty());
    QVERIFY(newMessage.MailtoMode);
    QCOMPARE(newMessage.MailtoAddress, QString());
    const StartupOptions check = started.value(QStringLiteral("Check New Mail"));
    QVERIFY(check.Error.isEmpty());
    QVERIFY(check.PersonalOnlyMode);
    QVERIFY(!check.MailtoMode);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
