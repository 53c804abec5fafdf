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
};

void TestCommandLine::classicSwitches_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("personal");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<bool>("mailto");
    QTest::addColumn<QString>("address");

    QTest::newRow("empty") << QStringList{} << false << false << false << "";
    QTest::newRow("blanks only") << QStringList{"  ", ""} << false << false << false << "";
    QTest::newRow("/n lower case") << QStringList{"/n"} << true << false << false << "";
    QTest::newRow("/O") << QStringList{"/O"} << false << true << false << "";
    QTest::newRow("both, run together") << QStringList{"x/o/N"} << true << true << false << "";
    QTest::newRow("mailto url") << QStringList{"mailto:john@x.org"} << false << false << true << "JOHN@X.ORG";
    QTest::newRow("mailto then /N") << QStringList{"MAILTO:a@b", "/N"} << true << false << true << "A@B";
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
    QTest::newRow("server=, home later") << QStringList{"/n", "--server=/Data/Base.wcdb", "--home", "/Home/Wren"}
                                         << "/Data/Base.wcdb" << "/Home/Wren" << false << false << true << false;
    QTest::newRow("help and version") << QStringList{"--help", "--version"} << "" << "" << true << true << false
                                      << false;
    QTest::newRow("unknown option") << QStringList{"--frobnicate", "/N"} << "" << "" << false << false << false
                                    << true;
    QTest::newRow("server without path") << QStringList{"--server"} << "" << "" << false << false << false << true;
    QTest::newRow("home with empty value") << QStringList{"--home="} << "" << "" << false << false << false << true;
    QTest::newRow("-- ends options") << QStringList{"--", "--help"} << "" << "" << false << false << false << false;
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
    QCOMPARE(!o.Error.isEmpty(), error);
    if (error)
        return;
    QTEST(o.ServerPath, "server");
    QTEST(o.HomeDir, "home");
    QTEST(o.ShowHelp, "help");
    QTEST(o.ShowVersion, "version");
    QTEST(o.PersonalOnlyMode, "personal");
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
