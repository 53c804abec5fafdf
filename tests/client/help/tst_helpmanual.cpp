// The help contexts and the manual that ships with the program: reading the
// context map, resolving a context to a page and anchor, and checking the
// manual itself (every context reaches a page and an anchor the help window
// can scroll to, every link inside the manual arrives, every page is linked).
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "client/help/helpmap.h"

using namespace wren;

namespace {

// The manual is read from the source tree's docs/help folder, so these checks cover the pages as
// they are kept there, not an installed copy; WREN_SOURCE_DIR must be defined by the build.
QString ManualFolder()
{
    return QDir(QStringLiteral(WREN_SOURCE_DIR)).filePath(QStringLiteral("docs/help"));
}

// A missing or unreadable file yields an empty string, not a failure, so callers see it as a page
// without title, anchors or links and report it that way.
QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A page as the help window sees it: its title and the anchors a URL
// fragment can scroll to.
struct Page {
    // Taken from the page's title element through QTextDocument's DocumentTitle meta information;
    // empty when the page has none.
    QString Title;
    // Anchor names as QTextDocument records them on character formats, the same document model the
    // help browser renders, so a name found here is one a URL fragment can reach.
    QSet<QString> Anchors;
    // Kept in file order with duplicates, unresolved, so each one can later be resolved against
    // the URL of the page it came from.
    QStringList Hrefs;  // every href attribute of the page, as written
};

// The page is read twice: QTextDocument gives the title and anchors as the help window would see
// them, while a regular expression over the raw text gives each href exactly as written.
Page ReadPage(const QString& path)
{
    Page page;
    const QString html = ReadText(path);
    QTextDocument doc;
    doc.setHtml(html);
    page.Title = doc.metaInformation(QTextDocument::DocumentTitle);
    // Anchor names sit on the character formats of fragments, so every fragment of every block is
    // visited, and one fragment can carry several names.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            for (const QString& name : it.fragment().charFormat().anchorNames())
                page.Anchors.insert(name);
        }
    }
    // Only double-quoted values are captured, case-insensitively, with blanks allowed around "=":
    // for `<a HREF = "index.html#contents">` the capture is index.html#contents. Static, so it is
    // compiled once for all pages.
    static const QRegularExpression href(QStringLiteral("href\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto m = href.globalMatch(html); m.hasNext();)
        page.Hrefs << m.next().captured(1);
    return page;
}

// Regular files ending in .html directly in the manual folder, sorted by name; a missing folder
// gives an empty list.
QStringList ManualPages()
{
    return QDir(ManualFolder()).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

}  // namespace

class TestHelpManual : public QObject {
    Q_OBJECT
private slots:
    void parsesMapLines_data();
    void parsesMapLines();
    void mapSkipsCommentsAndRefusesDuplicates();
    void resolvesContextWithFallback();
    void buildsFolderAndTopicUrl();

    void everyContextReachesPageAndAnchor();
    void everyLinkInsideTheManualArrives();
    void everyPageHasTitleAndIsLinked();
};

// For rows whose ok is false the remaining columns are placeholders that parsesMapLines never
// fetches.
void TestHelpManual::parsesMapLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("title");

    // A line is a number, then the page with an optional "#anchor", then the rest of the line as
    // the title.
    QTest::newRow("full") << "1530  preferences.html#preferences  Preferences" << true << 1530
                          << "preferences.html" << "preferences" << "Preferences";
    QTest::newRow("no anchor, no title") << "10 index.html" << true << 10 << "index.html" << "" << "";
    // Tabs and blanks both separate fields, outer blanks are trimmed, and the title keeps its
    // inner blanks.
    QTest::newRow("tabs, title of words") << "  20\tpage.html#a-b \t Two words here  " << true << 20 << "page.html"
                                          << "a-b" << "Two words here";
    QTest::newRow("not a number") << "ten index.html Contents" << false << 0 << "" << "" << "";
    QTest::newRow("number alone") << "30" << false << 0 << "" << "" << "";
    QTest::newRow("anchor without page") << "40 #top Top" << false << 0 << "" << "" << "";
}

void TestHelpManual::parsesMapLines()
{
    QFETCH(QString, line);
    QFETCH(bool, ok);
    // One line of text: a good line gives exactly one topic and no errors, a bad one gives at
    // least one error and no topic.
    const HelpMap map = ParseHelpMap(line);
    QCOMPARE(map.Errors.isEmpty(), ok);
    QCOMPARE(map.Topics.size(), ok ? 1 : 0);
    if (!ok)
        return;
    // Fetched only after the early return, as failing rows carry no meaningful values.
    QFETCH(int, number);
    QFETCH(QString, page);
    QFETCH(QString, anchor);
    QFETCH(QString, title);
    QCOMPARE(map.Topics.value(number), (HelpTopic{page, anchor, title}));
}

void TestHelpManual::mapSkipsCommentsAndRefusesDuplicates()
{
    // A comment line, a blank line, CRLF line ends and a context number given twice, in one map.
    const HelpMap map = ParseHelpMap(QStringLiteral("# 99 comment.html Comment\r\n"
                                                    "\r\n"
                                                    "10 index.html#contents Contents\r\n"
                                                    "10 other.html#x Other\r\n"
                                                    "1530 preferences.html#preferences Preferences\r\n"));
    // The list expects ascending order: the comment and blank line add no topics and the second
    // line numbered 10 adds no entry.
    QCOMPARE(map.Topics.keys(), (QList<int>{10, 1530}));
    // The first line of a number counts; CR line ends do not reach the title.
    QCOMPARE(map.Topics.value(10), (HelpTopic{"index.html", "contents", "Contents"}));
    QCOMPARE(map.Topics.value(1530).Title, QStringLiteral("Preferences"));
    QCOMPARE(map.Errors.size(), 1);
    QVERIFY2(map.Errors.first().startsWith(QStringLiteral("line 4:")), qPrintable(map.Errors.first()));
}

void TestHelpManual::resolvesContextWithFallback()
{
    const HelpMap map = ParseHelpMap(QStringLiteral("10 index.html#contents Contents\n"
                                                    "1530 preferences.html#preferences Preferences\n"));
    QCOMPARE(ResolveHelpContext(map, 1530), (HelpTopic{"preferences.html", "preferences", "Preferences"}));
    QCOMPARE(ResolveHelpContext(map, 10), (HelpTopic{"index.html", "contents", "Contents"}));
    // Numbers without a line, unknown or negative, fall back to the contents line numbered 10.
    QCOMPARE(ResolveHelpContext(map, 4242), (HelpTopic{"index.html", "contents", "Contents"}));
    QCOMPARE(ResolveHelpContext(map, -1), (HelpTopic{"index.html", "contents", "Contents"}));

    // Without a map (or without a contents line) the index page's top.
    QCOMPARE(ResolveHelpContext(HelpMap{}, 1530), (HelpTopic{"index.html", "", ""}));
    // A map that parses but lacks the contents line falls back the same way as no map at all: the
    // top of index.html, empty anchor and title.
    const HelpMap noContents = ParseHelpMap(QStringLiteral("1530 preferences.html#preferences Preferences\n"));
    QCOMPARE(ResolveHelpContext(noContents, 20), (HelpTopic{"index.html", "", ""}));
}

void TestHelpManual::buildsFolderAndTopicUrl()
{
    // A root folder gets no doubled separator.
    QCOMPARE(HelpFolderIn(QStringLiteral("/")), QStringLiteral("/help"));
    QCOMPARE(HelpFolderIn(QStringLiteral("/usr/share/wrenmsg/")), QStringLiteral("/usr/share/wrenmsg/help"));
    QCOMPARE(HelpFolderIn(QString()), QString());

    // A "#" in the folder's path stays part of the path, the anchor is the fragment.
    const QUrl url = HelpTopicUrl(QStringLiteral("/opt/wren#2/help"), {"preferences.html", "general", ""});
    // The "#2" survives because it stays part of the local path, as the checks below show, not the
    // fragment.
    QVERIFY(url.isLocalFile());
    QCOMPARE(url.toLocalFile(), QStringLiteral("/opt/wren#2/help/preferences.html"));
    QCOMPARE(url.fragment(), QStringLiteral("general"));
    // An empty anchor gives no fragment at all rather than an empty one.
    QVERIFY(!HelpTopicUrl(QStringLiteral("/h"), {"index.html", "", ""}).hasFragment());

    // The map file of a folder; a folder without one gives an empty map.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A folder without a map file gives no topics.
    QVERIFY(LoadHelpMap(dir.path()).Topics.isEmpty());
    // The file name comes from the same constant the loader uses, so the test writes exactly where
    // LoadHelpMap reads.
    QFile file(QDir(dir.path()).filePath(QLatin1String(HelpMapFileName)));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("10 index.html#contents Contents\n");
    file.close();
    QCOMPARE(LoadHelpMap(dir.path()).Topics.value(10).Anchor, QStringLiteral("contents"));
}

void TestHelpManual::everyContextReachesPageAndAnchor()
{
    const HelpMap map = LoadHelpMap(ManualFolder());
    // The shipped map must parse cleanly; all errors are joined one per line into the failure
    // message.
    QVERIFY2(map.Errors.isEmpty(), qPrintable(map.Errors.join('\n')));
    // The two contexts the program asks for.
    QCOMPARE(map.Topics.value(HelpContextContents).Page, QStringLiteral("index.html"));
    QCOMPARE(map.Topics.value(HelpContextPreferences).Page, QStringLiteral("preferences.html"));

    // Problems are collected rather than failing on the first, so one run lists every broken
    // context.
    QStringList broken;
    // Parsed pages cached by file name, since several contexts point into the same page.
    QHash<QString, Page> pages;
    for (auto it = map.Topics.cbegin(); it != map.Topics.cend(); ++it) {
        const HelpTopic& t = it.value();
        const QString path = QDir(ManualFolder()).filePath(t.Page);
        // A context naming a missing page is reported once and its anchor and title are not
        // checked.
        if (!QFileInfo(path).isFile()) {
            broken << QStringLiteral("%1: no page %2").arg(it.key()).arg(t.Page);
            continue;
        }
        if (!pages.contains(t.Page))
            pages.insert(t.Page, ReadPage(path));
        // An empty anchor is reported too: every shipped context must name a place on its page.
        if (t.Anchor.isEmpty() || !pages[t.Page].Anchors.contains(t.Anchor))
            broken << QStringLiteral("%1: no anchor \"%2\" in %3").arg(it.key()).arg(t.Anchor, t.Page);
        if (t.Title.isEmpty())
            broken << QStringLiteral("%1: no title").arg(it.key());
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
}

void TestHelpManual::everyLinkInsideTheManualArrives()
{
    const QDir folder(ManualFolder());
    const QStringList names = ManualPages();
    // Guards against a wrong or empty folder letting the link check pass with nothing to check.
    QVERIFY(names.size() > 5);
    QHash<QString, Page> pages;
    for (const QString& name : names)
        pages.insert(name, ReadPage(folder.filePath(name)));

    QStringList broken;
    int checked = 0;
    for (const QString& name : names) {
        const QUrl base = QUrl::fromLocalFile(folder.filePath(name));
        for (const QString& href : pages[name].Hrefs) {
            const QUrl link(href);
            // Relative links have no scheme and are checked; file: links are checked too; any
            // other scheme, such as mailto:, is skipped.
            if (!link.scheme().isEmpty() && link.scheme() != QLatin1String("file"))
                continue;  // web and mail links leave the manual
            ++checked;
            // Resolved against the page's own file URL, so "x.html" and "../x.html" land where the
            // browser would send them.
            const QUrl target = base.resolved(link);
            const QString file = target.toLocalFile();
            const QString targetName = QFileInfo(file).fileName();
            // The target must exist and sit directly in the manual folder; "../README" resolves
            // outside it and is reported.
            if (QFileInfo(file).absolutePath() != folder.absolutePath() || !QFileInfo(file).isFile()) {
                broken << QStringLiteral("%1: \"%2\" leads to no file of the manual").arg(name, href);
                continue;
            }
            // A fragment must be an anchor of the target page; "#top" alone resolves to the
            // linking page itself.
            if (!target.fragment().isEmpty() &&
                !(pages.contains(targetName) && pages[targetName].Anchors.contains(target.fragment())))
                broken << QStringLiteral("%1: \"%2\" has no anchor \"%3\"").arg(name, href, target.fragment());
        }
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
    // At least 100 internal links must have been checked, so a broken href pattern cannot make the
    // test pass empty.
    QVERIFY(checked > 100);
}

void TestHelpManual::everyPageHasTitleAndIsLinked()
{
    const QDir folder(ManualFolder());
    const QStringList names = ManualPages();
    QStringList problems;
    for (const QString& name : names) {
        const Page page = ReadPage(folder.filePath(name));
        if (page.Title.trimmed().isEmpty())
            problems << name + QStringLiteral(": no title");
        // The help window applies only a style sheet linked with its type.
        if (!ReadText(folder.filePath(name))
                 .contains(QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"help.css\">")))
            problems << name + QStringLiteral(": help.css not linked as a text/css style sheet");
        // The link back must be written exactly "index.html#contents"; "./index.html#contents"
        // would not count.
        if (name != QLatin1String(HelpIndexPage) && !page.Hrefs.contains(QStringLiteral("index.html#contents")))
            problems << name + QStringLiteral(": no way back to the contents");
    }
    // Every page can be reached from the contents page itself.
    const Page index = ReadPage(folder.filePath(QLatin1String(HelpIndexPage)));
    // Each href's path without its fragment, so "preferences.html#general" lists preferences.html;
    // only hrefs written as bare file names match the names in the folder.
    QSet<QString> fromIndex;
    for (const QString& href : index.Hrefs)
        fromIndex.insert(QUrl(href).path());
    for (const QString& name : names) {
        if (name != QLatin1String(HelpIndexPage) && !fromIndex.contains(name))
            problems << name + QStringLiteral(": not in the contents");
    }
    // Every problem of every page is reported together, one per line.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

QTEST_MAIN(TestHelpManual)
#include "tst_helpmanual.moc"
