// The link scan over message texts, the gate that alone hands links to the
// system, and the highlighting and lists in the windows.
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include "client/reader/linkscan.h"
#include "client/reader/linkviews.h"
#include "tests/support/scriptedprompts.h"

using namespace wren;
using namespace wren::test;

// Each slot is one Qt Test case, and each _data slot supplies the rows for its same-named test.
class TestLinks : public QObject {
    Q_OBJECT
private slots:
    void scanListsCleanedLinks_data();
    void scanListsCleanedLinks();
    void positionsPointAtTheLinksInTheText();
    void onlyTheLinkSchemesReachTheSystem_data();
    void onlyTheLinkSchemesReachTheSystem();
    void paneIsHighlightedAndListFollows();
    void openingFromTheList();
    void urlWindowHidesInsteadOfClosing();
};

// Brackets, quotes, a trailing comma, full stop or "..." are cut from a link, but a final slash
// and inner dots stay. Results are grouped by scheme in the order http, https, mailto, ftp,
// telnet; within one scheme they keep text order and duplicates.
void TestLinks::scanListsCleanedLinks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("links");
    QTest::newRow("parenthesis and full stop") << "see (http://x/y). now" << QStringList{"http://x/y"};
    QTest::newRow("angle brackets and comma") << "<mailto:x>," << QStringList{"mailto:x"};
    // The line break and the punctuation before the link are not taken into it.
    QTest::newRow("line break before") << "Visit:,\r\nhttp://x" << QStringList{"http://x"};
    QTest::newRow("quoted in markup") << "href=\"http://x/y\">" << QStringList{"http://x/y"};
    // A scheme with nothing after it yields no link.
    QTest::newRow("scheme alone") << "http:// and ftp://" << QStringList{};
    QTest::newRow("mixed case keeps its case") << "FTP://x Mailto:Me@Here" << QStringList{"Mailto:Me@Here", "FTP://x"};
    QTest::newRow("three dots") << "go to http://x/y..." << QStringList{"http://x/y"};
    QTest::newRow("final slash kept") << "http://x/y/ and (ftp://f/), http://z/." << QStringList{"http://x/y/", "http://z/", "ftp://f/"};
    QTest::newRow("inner dot stays") << "http://x/a.b http://x/a." << QStringList{"http://x/a.b", "http://x/a"};
    QTest::newRow("duplicates in text order") << "http://a http://b http://a"
                                              << QStringList{"http://a", "http://b", "http://a"};
    QTest::newRow("schemes in scan order") << "telnet:bbs ftp://f mailto:m http://h"
                                           << QStringList{"http://h", "mailto:m", "ftp://f", "telnet:bbs"};
    // When only a line break separates two links, just the first one is listed.
    QTest::newRow("two joined by a line break give the first") << "http://a\nhttp://b" << QStringList{"http://a"};
    QTest::newRow("line feed ends a link") << "http://a/b\nnext line" << QStringList{"http://a/b"};
    // Only the five link schemes are scanned, so script, file and gopher addresses give nothing.
    QTest::newRow("other schemes ignored") << "javascript:alert(1) file:///etc/passwd gopher://x"
                                           << QStringList{};
    QTest::newRow("no links") << "plain text\r\nwith lines" << QStringList{};
    // https follows the rules of http, scanned right after it.
    QTest::newRow("https cleaned as http") << "(HTTPS://x/y). https://a/b... https:// <https://q>,"
                                           << QStringList{"HTTPS://x/y", "https://a/b", "https://q"};
    QTest::newRow("https after http, before mailto") << "mailto:m https://s http://h"
                                                    << QStringList{"http://h", "https://s", "mailto:m"};
    QTest::newRow("https quoted in markup") << "href=\"https://x/y\">" << QStringList{"https://x/y"};
}

void TestLinks::scanListsCleanedLinks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, links);
    QStringList got;
    for (const FoundLink& link : ScanLinks(text))
        got << link.text;
    QCOMPARE(got, links);
}

void TestLinks::positionsPointAtTheLinksInTheText()
{
    // In the expected order the three http links come first (indices 0 to 2) and then the two
    // https links (3 and 4). So indices 2 and 4 are the second occurrences.
    const QString text = QStringLiteral("A (HTTP://one/a). b https://s/t http://two\nc http://one/a https://s/t");
    const std::vector<FoundLink> links = ScanLinks(text);
    QCOMPARE(links.size(), std::size_t(5));
    // Each link's position and length must cover its cleaned text and not the ")." after it. The
    // comparison ignores case.
    for (const FoundLink& link : links)
        QCOMPARE(text.mid(link.position, link.length).toLower(), link.text.toLower());
    // The duplicate is placed at its own occurrence, not the first one.
    QCOMPARE(links[2].position, text.lastIndexOf(QLatin1String("http://one/a")));
    QCOMPARE(links[4].position, text.lastIndexOf(QLatin1String("https://s/t")));
}

// ShellOpen accepts the five link schemes in any case, but only when the scheme starts the text
// and something follows it. Other schemes, plain paths and control characters are refused.
void TestLinks::onlyTheLinkSchemesReachTheSystem_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << "http://example.org/a" << true;
    QTest::newRow("mailto any case") << "MAILTO:sysop@bbs" << true;
    QTest::newRow("ftp") << "ftp://f" << true;
    QTest::newRow("telnet") << "Telnet:bbs.example" << true;
    QTest::newRow("scheme alone") << "http://" << false;
    QTest::newRow("https") << "HTTPS://example.org/a" << true;
    QTest::newRow("https scheme alone") << "https://" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("local path") << "/usr/bin/xterm" << false;
    QTest::newRow("scheme later in text") << "x http://y" << false;
    QTest::newRow("control character") << QStringLiteral("http://x\u0001y") << false;
}

void TestLinks::onlyTheLinkSchemesReachTheSystem()
{
    QFETCH(QString, link);
    QFETCH(bool, opened);
    // PromptsScope records shell opens instead of passing them to the system. The test checks both
    // the return value and that a refused link never reached the recorder.
    PromptsScope prompts;
    QCOMPARE(ShellOpen(link), opened);
    QCOMPARE(prompts->shellOpened(), opened ? QStringList{link} : QStringList{});
}

void TestLinks::paneIsHighlightedAndListFollows()
{
    QWidget host;
    QTextEdit pane(&host);
    QListWidget list(&host);
    QPushButton button(&host);
    host.show();
    const QString shown = QStringLiteral("first line\nsee http://x/y. and ftp://z\nend");
    pane.setPlainText(shown);
    // The widget overload fills the list and shows the list and the button when links are found.
    // It leaves the cursor at 0 with no selection.
    ScanLinks(&pane, shown, &list, &button);
    QCOMPARE(list.count(), 2);
    QVERIFY(list.isVisible());
    QVERIFY(button.isVisible());
    QCOMPARE(pane.textCursor().position(), 0);
    QVERIFY(!pane.textCursor().hasSelection());

    // The link's characters are blue, the full stop after it is not.
    const QString text = pane.toPlainText();
    // A cursor's charFormat describes the character before its position, so the position is moved
    // one past "at" to read the character at "at" itself.
    const auto colourAt = [&pane](qsizetype at) {
        QTextCursor c(pane.document());
        c.setPosition(static_cast<int>(at) + 1);
        return c.charFormat().foreground().color();
    };
    const qsizetype start = text.indexOf(QLatin1String("http"));
    QCOMPARE(colourAt(start), QColor(0, 0, 255));
    QCOMPARE(colourAt(start + 9), QColor(0, 0, 255));  // the final "y"
    QVERIFY(colourAt(start + 10) != QColor(0, 0, 255));
    QVERIFY(colourAt(text.indexOf(QLatin1String("first"))) != QColor(0, 0, 255));

    pane.setPlainText(QStringLiteral("nothing here"));
    // Scanning a text without links clears the list and hides the list and the button again, so
    // nothing from the previous scan remains.
    ScanLinks(&pane, pane.toPlainText(), &list, &button);
    QCOMPARE(list.count(), 0);
    QVERIFY(!list.isVisible());
    QVERIFY(!button.isVisible());
}

void TestLinks::openingFromTheList()
{
    PromptsScope prompts;
    QListWidget list;
    // The calls run in turn: an empty list, no selection, a gopher link, a failing shell and a
    // working shell. Only the empty list stays completely silent.
    OpenSelectedLink(&list, nullptr);  // empty: nothing at all
    QCOMPARE(prompts->calls().size(), 0);

    list.addItems({QStringLiteral("http://a"), QStringLiteral("gopher://b")});
    OpenSelectedLink(&list, nullptr);  // nothing selected
    list.setCurrentRow(1);
    OpenSelectedLink(&list, nullptr);  // not one of the link schemes
    list.setCurrentRow(0);
    // Sets what the recorder reports back for the next shell open.
    prompts->setShellOpenResult(false);
    OpenSelectedLink(&list, nullptr);  // the system failed
    prompts->setShellOpenResult(true);
    OpenSelectedLink(&list, nullptr);
    // Both the failed and the successful attempt reached the shell, while the gopher link never
    // did.
    QCOMPARE(prompts->shellOpened(), (QStringList{"http://a", "http://a"}));
    QStringList boxes;
    for (const RecordedPrompt& p : prompts->boxes())
        boxes << p.text + QLatin1Char('|') + p.title;
    // Each of the three problem cases shows the same error box: no selection, a scheme that is not
    // a link scheme, and a failed shell open.
    QCOMPARE(boxes, QStringList(3, QStringLiteral("Error launching the URL.|Lauch Error")));
}

void TestLinks::urlWindowHidesInsteadOfClosing()
{
    QWidget owner;
    // The owner is the parent, so it deletes the window at the end of the test.
    auto* window = new frmURL(&owner);
    window->list()->addItem(QStringLiteral("http://a"));
    window->show();
    // Closing only hides the window: it stays a child of the owner and keeps its list. The
    // cmdClose button behaves the same way.
    window->close();
    QVERIFY(!window->isVisible());
    QVERIFY(owner.findChild<frmURL*>());
    window->show();
    QCOMPARE(window->list()->count(), 1);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
    QVERIFY(!window->isVisible());
    QCOMPARE(window->list()->count(), 1);
}

QTEST_MAIN(TestLinks)
#include "tst_links.moc"
