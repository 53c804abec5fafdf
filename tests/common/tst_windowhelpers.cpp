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

QTEST_MAIN(TestWindowHelpers)
#include "tst_windowhelpers.moc"
