/*
 * Checks the startup splash window: its title and splash-screen flag, the text of each named
 * label, each label's accessible name and description, the logo pixmap, and a status line that can
 * be changed once the window is shown. A second test shows that a mouse click hides the window,
 * even when the click lands on a child label. The version label is compared with the build's
 * version macro and also with ProgramVersion(), so the two must agree.
 */
#include <QtTest>

#include <QAccessible>
#include <QLabel>

#include "client/startup/splashwindow.h"
#include "client/core/version.h"

using namespace wren;

class TestSplash : public QObject {
    Q_OBJECT
private slots:
    void showsNameVersionAndStatus();
    void clickClosesIt();
};

void TestSplash::showsNameVersionAndStatus()
{
    frmSplash splash;
    QCOMPARE(splash.windowTitle(), "Starting Please Wait...");
    QVERIFY(splash.windowFlags().testFlag(Qt::SplashScreen));

    // Looks a label up by object name; a label that isn't found yields a "<missing name>" text, so
    // the comparison fails with a readable value instead of a null dereference.
    const auto text = [&](const char* name) {
        auto* label = splash.findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    };
    QCOMPARE(text("lblTitle"), "WrenMSG");
    QCOMPARE(text("lblVersion"), "Version " WREN_PROJECT_VERSION);
    QCOMPARE(text("lblPlatform"), "Platform: Linux");
    QCOMPARE(splash.status(), "Starting up WrenMessage...");
    QVERIFY(!splash.findChild<QLabel*>("imgLogo")->pixmap().isNull());

    // A screen reader hears what each text is and what it says.
    const auto announced = [&](const char* name) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(splash.findChild<QLabel*>(name));
        return iface->text(QAccessible::Name) + QLatin1Char('|') + iface->text(QAccessible::Description);
    };
    // Expected form is Name|Description: the title label's accessible name is Program and its
    // description repeats the shown text.
    QCOMPARE(announced("lblTitle"), "Program|WrenMSG");
    QCOMPARE(announced("lblVersion"), "Version|Version " WREN_PROJECT_VERSION);
    QCOMPARE(announced("lblPlatform"), "Platform|Platform: Linux");

    const VersionNumber v = ProgramVersion();
    // Builds Major.Minor.Revision, for example 1.2.3, which must equal the project's version
    // string.
    QCOMPARE(QStringLiteral("%1.%2.%3").arg(v.Major).arg(v.Minor).arg(v.Revision), WREN_PROJECT_VERSION);

    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    splash.setStatus("Loading Taglines...");
    QCOMPARE(splash.status(), "Loading Taglines...");
}

void TestSplash::clickClosesIt()
{
    frmSplash splash;
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    // On a label too: the click reaches the window.
    QTest::mouseClick(splash.findChild<QLabel*>("lblVersion"), Qt::LeftButton);
    // QTRY_VERIFY polls, because the window may hide only after the click has been processed.
    QTRY_VERIFY(!splash.isVisible());
}

QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
