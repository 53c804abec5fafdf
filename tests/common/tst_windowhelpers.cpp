#include <QtTest>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "common/ui/windowhelpers.h"

using namespace wren;

class TestWindowHelpers : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ShowIdle(); }
    void busyPointerIsBalanced();
    void centreFormCentresOnTheScreen();
    void centreOnOwnerStaysOnTheScreen();
    void fitWindow_data();
    void fitWindow();
};

void TestWindowHelpers::busyPointerIsBalanced()
{
    QVERIFY(!QGuiApplication::overrideCursor());
    ShowBusy();
    ShowBusy();
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ShowIdle();
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!IsBusy());

    {
        BusyCursor outer;
        {
            BusyCursor inner;
        }
        QVERIFY(QGuiApplication::overrideCursor());  // the outer one still holds it
    }
    QVERIFY(!QGuiApplication::overrideCursor());

    // A routine that ends with ShowIdle inside a BusyCursor: the guard must
    // not pop a pointer that someone else set afterwards.
    {
        BusyCursor guard;
        ShowIdle();
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    }
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
}

void TestWindowHelpers::centreFormCentresOnTheScreen()
{
    QWidget form;
    form.setFixedSize(300, 200);
    form.move(0, 0);
    CentreForm(&form);
    const QRect screen = form.screen()->geometry();
    QVERIFY(qAbs(form.frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(form.frameGeometry().center().y() - screen.center().y()) <= 1);
    CentreForm(nullptr);  // tolerated
}

void TestWindowHelpers::centreOnOwnerStaysOnTheScreen()
{
    QWidget owner;
    const QRect screen = owner.screen()->availableGeometry();
    owner.setGeometry(screen.left() + 100, screen.top(), 400, 300);
    QWidget form(&owner, Qt::Dialog);

    // Smaller than its owner: centred on it.
    form.setFixedSize(200, 100);
    CentreOnOwner(&form);
    QVERIFY((form.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength() <= 2);

    // Taller than its owner at the top of the screen: its top stays on the
    // screen, its middle is still the owner's horizontally.
    form.setFixedSize(300, 600);
    CentreOnOwner(&form);
    QCOMPARE(form.frameGeometry().top(), screen.top());
    QVERIFY(qAbs(form.frameGeometry().center().x() - owner.frameGeometry().center().x()) <= 1);
}

void TestWindowHelpers::fitWindow_data()
{
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QSize>("needed");
    QTest::addColumn<QRect>("fitted");
    const QRect screen(0, 0, 1000, 700);
    QTest::newRow("fits as it is") << QRect(10, 20, 600, 400) << QSize(500, 300) << QRect(10, 20, 600, 400);
    QTest::newRow("grows to what it needs") << QRect(0, 0, 597, 443) << QSize(900, 500) << QRect(0, 0, 900, 500);
    QTest::newRow("grows, then moves back onto the screen")
        << QRect(300, 100, 597, 443) << QSize(900, 443) << QRect(100, 100, 900, 443);
    QTest::newRow("never larger than the screen") << QRect(0, 0, 600, 400) << QSize(1400, 900) << screen;
    QTest::newRow("off the top-left corner") << QRect(-50, -30, 400, 300) << QSize() << QRect(0, 0, 400, 300);
}

void TestWindowHelpers::fitWindow()
{
    QFETCH(QRect, wanted);
    QFETCH(QSize, needed);
    QFETCH(QRect, fitted);
    QCOMPARE(FitWindow(wanted, needed, QRect(0, 0, 1000, 700)), fitted);
}

QTEST_MAIN(TestWindowHelpers)
#include "tst_windowhelpers.moc"
