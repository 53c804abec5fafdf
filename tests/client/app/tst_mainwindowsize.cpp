// The size the main window opens at, on two screens: a wide one where the
// whole layout fits, and a small one it must stay inside.
#include <QCheckBox>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "client/browser/wrenmessage.h"
#include "client/core/settingnames.h"
#include "client/core/settingsstore.h"
#include "tests/support/fixturebase.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"

using namespace wren;
using namespace wren::test;

namespace {

// Returns null when no screen has that name, which initTestCase uses to skip.
QScreen* screenNamed(const QString& name)
{
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == name)
            return s;
    return nullptr;
}

// Every caption of the filter bar and every tool of the toolbar shows whole.
QStringList clipped(WrenMessage& w)
{
    QStringList out;
    // A filter check box narrower than its size hint has its caption cut.
    for (int f = 0; f < FilterCheckCount; ++f) {
        QCheckBox* box = w.filterBox(f);
        if (box->width() < box->sizeHint().width())
            out << box->text();
    }
    // The snoop box and the LastReadLabel label are checked the same way but reported by object
    // name.
    for (QWidget* other : {static_cast<QWidget*>(w.snoopBox()), static_cast<QWidget*>(w.findChild<QLabel*>("LastReadLabel"))})
        if (other->width() < other->sizeHint().width())
            out << other->objectName();
    // A toolbar moves tools that do not fit into its extension menu and hides their buttons, so an
    // invisible button means that tool did not fit.
    for (QAction* a : w.toolBar()->actions()) {
        QWidget* button = w.toolBar()->widgetForAction(a);
        if (button && !button->isVisible())
            out << a->objectName();
    }
    return out;
}

}  // namespace

// Each test loads the main window from a fresh fixture base and checks its frame against one of
// the two offscreen screens.
class TestMainWindowSize : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void firstRunShowsEveryCaption();
    void staysInsideASmallScreen();
};

void TestMainWindowSize::initTestCase()
{
    // Both screens come from the offscreen platform's screen configuration; without them the
    // geometry checks below have nothing to measure against, so the whole test is skipped.
    if (!screenNamed("wide") || !screenNamed("small"))
        QSKIP("needs the two offscreen screens of two-screens.json");
}

void TestMainWindowSize::firstRunShowsEveryCaption()
{
    TestEnvironment env;
    PromptsScope prompts;
    FixtureBase base(env.basePath());
    QVERIFY(base.isValid());
    auto server = wcsrv::WildcatServerConnect(env.basePath().toUtf8().constData());
    StartupState startup;
    WrenMessage w(*server, startup);
    QVERIFY(w.load());
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // With nothing stored yet, no caption or tool is clipped and the whole frame lies inside the
    // wide screen's available area.
    QCOMPARE(clipped(w), QStringList());
    const QRect available = screenNamed("wide")->availableGeometry();
    QVERIFY(available.contains(w.frameGeometry()));
    QCOMPARE(w.frameGeometry().topLeft(), QPoint(0, 0));  // the first-run place
    // The stored first-run values are the classic ones.
    const QString key = QString::fromLatin1(kSettingsKey);
    QCOMPARE(ReadSetting(kSettingsHive, key, SettingName::BMSGWidth), QStringLiteral("8955"));
    QCOMPARE(ReadSetting(kSettingsHive, key, SettingName::BMSGHeight), QStringLiteral("6645"));
}

void TestMainWindowSize::staysInsideASmallScreen()
{
    TestEnvironment env;
    PromptsScope prompts;
    FixtureBase base(env.basePath());
    QVERIFY(base.isValid());
    // A window stored on the small screen, as wide as the wide one.
    QVERIFY(WriteSettings(kSettingsHive, QString::fromLatin1(kSettingsKey),
                          {{SettingName::SysopName, "SYSOP"}, {SettingName::BMSGLeft, "28950"},
                           {SettingName::BMSGTop, "150"}, {SettingName::BMSGWidth, "28800"},
                           {SettingName::BMSGHeight, "9000"}}));
    auto server = wcsrv::WildcatServerConnect(env.basePath().toUtf8().constData());
    StartupState startup;
    WrenMessage w(*server, startup);
    QVERIFY(w.load());
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect available = screenNamed("small")->availableGeometry();
    const QRect frame = w.frameGeometry();
    // On failure the message gives the frame's position and size, showing which way it spilled
    // out.
    QVERIFY2(available.contains(frame),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
}

QTEST_MAIN(TestMainWindowSize)
#include "tst_mainwindowsize.moc"
