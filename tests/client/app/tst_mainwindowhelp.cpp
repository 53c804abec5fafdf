// The main window's Help menu, offscreen: F1 opens the manual's contents
// (even when the preferences were never opened), About shows the about box,
// Whats New the what's-new window, and closing the main window closes the help.
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "client/browser/wrenmessage.h"
#include "client/core/commandnames.h"
#include "client/help/contextids.h"
#include "client/help/helpwindow.h"
#include "client/help/whatsnew.h"
#include "client/startup/splashwindow.h"
#include "tests/support/fixturebase.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"

using namespace wren;
using namespace wren::test;

// Runs the main window against a fixture base and drives its Help menu through a key press and
// menu actions.
class TestMainWindowHelp : public QObject {
    Q_OBJECT
private slots:
    void helpMenu();
};

void TestMainWindowHelp::helpMenu()
{
    TestEnvironment env;
    PromptsScope prompts;
    FixtureBase base(env.basePath());
    QVERIFY(base.isValid());
    auto server = wcsrv::WildcatServerConnect(env.basePath().toUtf8().constData());
    QVERIFY(server);
    StartupState startup;
    WrenMessage window(*server, startup);
    QVERIFY(window.load());
    // No help window exists before F1, so the one found afterwards was opened by the key.
    QVERIFY(!CurrentHelpWindow());

    window.activateWindow();
    // The window must be active for the F1 key click to be handled by it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F1);
    QPointer<HelpWindow> help = CurrentHelpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->source().fileName(), QStringLiteral("index.html"));
    QCOMPARE(help->source().fragment(), QStringLiteral("contents"));
    // Opening help shows no prompt box on the way.
    QCOMPARE(prompts->boxes().size(), 0);

    window.menuItem(CommandName::mnuHelpAbout)->trigger();
    auto* about = window.findChild<frmSplash*>();
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QCOMPARE(about->windowTitle(), QStringLiteral("About WrenMSG"));

    QString whatsNewTitle;
    // The what's-new window is modal, so trigger() does not return until it closes; the zero-delay
    // timer, queued first, runs inside that window's event loop, reads its title and closes it so
    // the test can go on.
    QTimer::singleShot(0, this, [&] {
        if (auto* box = qobject_cast<WhatsNew*>(QApplication::activeModalWidget())) {
            whatsNewTitle = box->windowTitle();
            box->close();
        }
    });
    window.menuItem(CommandName::mnuHelpWhatsNew)->trigger();
    QCOMPARE(whatsNewTitle, QStringLiteral("Whats New"));

    window.close();
    QVERIFY(!CurrentHelpWindow());
    // QTRY_VERIFY processes events until the QPointer clears, which lets the help window be
    // deleted later rather than at once.
    QTRY_VERIFY(!help);
}

QTEST_MAIN(TestMainWindowHelp)
#include "tst_mainwindowhelp.moc"
