// The command-line conventions every program keeps: --help and --version
// answer without a display, a bad argument ends with exit code 2 and a line
// on standard error, and each program has its manual page.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

// A data-driven Qt test: each *_data function adds rows, and the slot of the same name without the
// suffix runs once per row with its columns fetched by name.
class TestCommandLines : public QObject {
    Q_OBJECT
private slots:
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
    void everyProgramHasAManualPage_data();
    void everyProgramHasAManualPage();
};

void TestCommandLines::answersWithoutADisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");  // what standard output starts with; "Usage:" also needs the program's name
    QTest::addColumn<QString>("err");  // what standard error starts with

    // The version rows expect the program's prefix followed by this string, for example "wcadmin "
    // plus the project version and a newline, so the whole first line must match up to its end.
    const QString version = QStringLiteral(WREN_PROJECT_VERSION "\n");
    const struct {
        const char* name;
        const char* path;
        const char* versionLine;
    } programs[] = {{"wrenmsg", WRENMSG_EXE, "WrenMSG "},
                    {"wcadmin", WCADMIN_EXE, "wcadmin "},
                    {"wstools-send", WSTOOLS_SEND_EXE, "wstools-send "}};
    // Each program gets five rows: --version, --help and -h must exit 0 with nothing on standard
    // error, while --bogus and -x must exit 2 with empty standard output and an error line
    // starting with the bare program name, a colon and a space.
    for (const auto& p : programs) {
        const QString name = QString::fromLatin1(p.name);
        const QString path = QString::fromLatin1(p.path);
        const QString usage = QStringLiteral("Usage: ");
        QTest::addRow("%s --version", p.name) << path << QStringList{"--version"} << 0
                                              << QString::fromLatin1(p.versionLine) + version << QString();
        QTest::addRow("%s --help", p.name) << path << QStringList{"--help"} << 0 << usage << QString();
        QTest::addRow("%s -h", p.name) << path << QStringList{"-h"} << 0 << usage << QString();
        QTest::addRow("%s --bogus", p.name) << path << QStringList{"--bogus"} << 2 << QString() << name + ": ";
        QTest::addRow("%s -x", p.name) << path << QStringList{"-x"} << 2 << QString() << name + ": ";
    }
    // The classic switches stay arguments, not options.
    QTest::newRow("wrenmsg /N --help") << QStringLiteral(WRENMSG_EXE) << QStringList{"/N", "--help"} << 0
                                       << QStringLiteral("Usage: ") << QString();
    // Only a leading slash is checked on the printed plugin line, so any absolute path passes.
    QTest::newRow("wstools-send --show-plugin") << QStringLiteral(WSTOOLS_SEND_EXE) << QStringList{"--show-plugin"} << 0
                                                << QStringLiteral("/") << QString();
    // Three bare names must be refused like an unknown option, with exit code 2.
    QTest::newRow("wstools-send three names") << QStringLiteral(WSTOOLS_SEND_EXE) << QStringList{"A", "B", "C"} << 2
                                              << QString() << QStringLiteral("wstools-send: ");
    // An option that takes a value but is given none counts as a bad argument.
    QTest::newRow("wstools-send --server without a value")
        << QStringLiteral(WSTOOLS_SEND_EXE) << QStringList{"--server"} << 2 << QString()
        << QStringLiteral("wstools-send: ");
}

void TestCommandLines::answersWithoutADisplay()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QProcess p;
    // Starting from the system environment keeps everything else, such as PATH, and changes only
    // the platform and display variables.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The X11 platform with no display aborts any program that makes a
    // window system connection.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    // A program that hangs fails the row after 20 seconds instead of stalling the suite.
    QVERIFY(p.waitForFinished(20000));
    const QString printed = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString said = QString::fromLocal8Bit(p.readAllStandardError());
    // The xcb abort with no display shows up here as a crash exit rather than as a wrong exit
    // code.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY2(p.exitCode() == exitCode, qPrintable(QStringLiteral("exit %1: %2").arg(p.exitCode()).arg(said)));
    // An empty expected prefix would match anything, so it instead demands that nothing at all was
    // printed. For usage rows the second space-separated word must end with the program's file
    // name, for example "Usage: /opt/bin/wcadmin [options]" gives "/opt/bin/wcadmin".
    if (out.isEmpty())
        QVERIFY2(printed.isEmpty(), qPrintable(printed));
    else
        QVERIFY2(printed.startsWith(out), qPrintable(printed));
    // The usage names the program (as it was called).
    if (out == QLatin1String("Usage: "))
        QVERIFY2(printed.section(u' ', 1, 1).endsWith(QFileInfo(program).fileName()), qPrintable(printed));
    // Standard error follows the same rule: an empty expectation means complete silence.
    if (err.isEmpty())
        QVERIFY2(said.isEmpty(), qPrintable(said));
    else
        QVERIFY2(said.startsWith(err), qPrintable(said));
}

void TestCommandLines::everyProgramHasAManualPage_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("wrenmsg") << "wrenmsg";
    QTest::newRow("wcadmin") << "wcadmin";
    QTest::newRow("wstools-send") << "wstools-send";
}

void TestCommandLines::everyProgramHasAManualPage()
{
    QFETCH(QString, program);
    // The page is read from the source tree, not from an installed location.
    QFile page(QStringLiteral(WREN_SOURCE_DIR "/docs/man/") + program + QStringLiteral(".1"));
    QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
    const QString text = QString::fromUtf8(page.readAll());
    // The page must open with a title line naming the program in upper case in section 1, for
    // example ".TH WCADMIN 1 ".
    QVERIFY(text.startsWith(QStringLiteral(".TH ") + program.toUpper() + QStringLiteral(" 1 ")));
    // The options are searched in their roff-escaped form, so a page that writes a plain "--help"
    // does not match.
    for (const char* option : {"\\-\\-help", "\\-\\-version"})
        QVERIFY2(text.contains(QLatin1String(option)), option);
}

// The test runs under QCoreApplication, so the test runner itself never needs a display.
QTEST_GUILESS_MAIN(TestCommandLines)
#include "tst_commandlines.moc"
