// The panels with a tint of their own read under a dark desktop palette as
// under a light one: the preview header's values, the scan window's status and
// the compose window's captions, grabbed as drawn, keep a contrast of at least
// 4.5 with the background they stand on.
#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include "client/messages/waitinbox.h"
#include "client/browser/wrenmessage.h"
#include "client/compose/msgadd.h"
#include "client/compose/opencompose.h"
#include "common/ui/windowhelpers.h"
#include "tests/support/mainwindowharness.h"

using namespace wren;
using namespace wren::test;

namespace {

QPalette DarkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(Qt::white);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    return p;
}

struct Drawn {
    QColor background;  // the most frequent colour of the area
    QColor text;        // the colour that stands out most from it
    double contrast = 1;
};

// What a widget looks like where it stands in panel: the panel grabbed, cut
// to the widget's place.
Drawn Look(QWidget* panel, QWidget* widget)
{
    const QImage image = panel->grab().toImage();
    const qreal dpr = image.devicePixelRatio();
    const QRect area(QRectF(QRectF(widget->mapTo(panel, QPoint(0, 0)), widget->size()).topLeft() * dpr,
                            QSizeF(widget->size()) * dpr)
                         .toRect()
                         .intersected(image.rect()));
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    Drawn d;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), d.background = QColor(it.key());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (const double c = ContrastRatio(QColor(it.key()), d.background); c > d.contrast)
            d.contrast = c, d.text = QColor(it.key());
    return d;
}

}  // namespace

class TestPalettes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void contrastRatio_data();
    void contrastRatio();
    void panelsRead_data();
    void panelsRead();
};

void TestPalettes::initTestCase()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

void TestPalettes::contrastRatio_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("either way round") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("the same") << QColor(236, 233, 216) << QColor(236, 233, 216) << 1.0;
    QTest::newRow("mid grey on white") << QColor(118, 118, 118) << QColor(Qt::white) << 4.54;
    QTest::newRow("white on the beige tint") << QColor(Qt::white) << QColor(236, 233, 216) << 1.22;
}

void TestPalettes::contrastRatio()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(ContrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(ContrastRatio(a, b))));
}

void TestPalettes::panelsRead_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light palette") << false;
    QTest::newRow("dark palette") << true;
}

void TestPalettes::panelsRead()
{
    QFETCH(bool, dark);
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(dark ? DarkPalette() : QApplication::style()->standardPalette());
    {
        ComposeHooks hooks;
        MainWindowHarness h;
        h.base->post(FixtureBase::General, "JOHN DOE", "JANE ROE", "Greetings", "Hello");
        QVERIFY(h.makeWindow());
        QVERIFY(h.window->load());
        WrenMessage& w = *h.window;
        w.selectNode(QStringLiteral("A1"));
        w.nodeClick(w.node(QStringLiteral("A1")));
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        QWidget* header = w.previewHeaderPanel();
        for (const char* name : {"PreviewTo", "PreviewFrom", "PreviewAttach"}) {
            auto* value = header->findChild<QLabel*>(QLatin1String(name));
            QVERIFY2(value && !value->text().isEmpty(), name);
            const Drawn d = Look(header, value);
            QVERIFY2(d.contrast >= 4.5, qPrintable(QStringLiteral("%1: %2 on %3, %4").arg(QLatin1String(name),
                                                                                          d.text.name(),
                                                                                          d.background.name())
                                                        .arg(d.contrast)));
        }
        // A light desktop keeps the classic tint.
        if (!dark)
            QCOMPARE(Look(header, header->findChild<QLabel*>(QStringLiteral("PreviewTo"))).background,
                     QColor(236, 233, 216));

        WaitInbox scan(&w, false);
        scan.show();
        scan.start(3, QStringLiteral("Searching for New Mail"));
        scan.conference(1, QStringLiteral("General"));
        QVERIFY(QTest::qWaitForWindowExposed(&scan));
        auto* status = scan.findChild<QLabel*>(QStringLiteral("StatusLabel"));
        QVERIFY(status);
        QVERIFY2(Look(&scan, status).contrast >= 4.5, qPrintable(Look(&scan, status).text.name()));

        MSGAdd* compose = OpenNewMessage(w, hooks, 1, QStringLiteral("SYSOP"));
        QVERIFY(compose);
        QVERIFY(QTest::qWaitForWindowExposed(compose));
        QWidget* panel = compose->findChild<QWidget*>(QStringLiteral("Picture1"));
        QVERIFY(panel);
        int captions = 0;
        for (QLabel* caption : panel->findChildren<QLabel*>())
            if (caption->text() == QLatin1String("To:") || caption->text() == QLatin1String("Subject:")) {
                QVERIFY2(Look(panel, caption).contrast >= 4.5, qPrintable(Look(panel, caption).text.name()));
                ++captions;
            }
        QCOMPARE(captions, 2);
        compose->close();
    }
    QApplication::setPalette(saved);
}

QTEST_MAIN(TestPalettes)
#include "tst_palettes.moc"
