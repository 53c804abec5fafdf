// Searching message bodies through the text index: words of real texts in
// code pages 437 and 866, phrases, prefixes, transport lines, and the index
// following posts, edits and deletes, a rebuild and a copy of the base.
#include "tests/support/fixtures.h"
#include "wcsrv/basecopy.h"
#include "wcsrv/store.h"
#include "wcsrv_testbase.h"

#include <algorithm>

#include <QFile>

#include <sqlite3.h>

using namespace wcsrv;

namespace {

std::vector<int32_t> Hits(Server& s, std::string_view query, std::vector<int32_t> confs = {1}, int32_t limit = 100,
                          const TextSearchCursor& after = {}) {
    std::vector<TMsgHeader> hits;
    if (!s.TextSearch(confs, query, after, limit, hits)) return {-static_cast<int32_t>(s.GetLastError())};
    std::vector<int32_t> ids;
    for (const TMsgHeader& h : hits) ids.push_back(h.Id);
    return ids;
}

// Every hit of the query in pages of pageSize, each asked for after the
// last hit of the one before, as the search window fetches them.
std::vector<int32_t> PagedHits(Server& s, std::string_view query, const std::vector<int32_t>& confs, int32_t pageSize) {
    std::vector<int32_t> ids;
    std::vector<TMsgHeader> page;
    for (TextSearchCursor after; ids.size() < 1000; after = TextSearchCursor::After(page.back())) {
        if (!s.TextSearch(confs, query, after, pageSize, page)) return {-static_cast<int32_t>(s.GetLastError())};
        for (const TMsgHeader& h : page) ids.push_back(h.Id);
        if (page.size() < std::size_t(pageSize)) break;
    }
    return ids;
}

// A file time: seconds (and ticks of 100 ns) after midnight of 19 April 2012, UTC.
uint64_t At(int64_t seconds, int64_t ticks = 0) {
    return (11644473600ull + 1334793600ull + uint64_t(seconds)) * 10'000'000ull + uint64_t(ticks);
}

TMsgHeader PostAt(Server& s, int32_t conf, uint64_t when, std::string_view text) {
    TMsgHeader h;
    h.Conference = conf;
    h.From.Name.set("A");
    h.To.Name.set("B");
    h.Subject.set("s");
    h.MsgTime = when;
    if (!s.vbAddMessage(h, text)) h.Id = 0;
    return h;
}

QByteArray ReadFixture(const char* relative) {
    QFile f(wren::test::fixturePath(QString::fromLatin1(relative)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

uint32_t U32(const QByteArray& d, int at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(d[at + i]);
    return v;
}

// The first message of the Squish base as it is stored after an import:
// its control block as kludge lines, then the body (CR line ends).
std::string FirstSquishText(const QByteArray& sqd) {
    const int frame = static_cast<int>(U32(sqd, 104));
    const int msgLength = static_cast<int>(U32(sqd, frame + 16));
    const int ctrlLength = static_cast<int>(U32(sqd, frame + 20));
    const int ctrl = frame + 28 + 238;
    std::string text;
    for (char c : sqd.mid(ctrl, ctrlLength).toStdString()) {
        if (c == '\0') break;
        if (c == '\x01' && !text.empty()) text += '\r';
        text += c;
    }
    text += '\r';
    return text + sqd.mid(ctrl + ctrlLength, msgLength - 238 - ctrlLength).toStdString();
}

}  // namespace

class TestWcsrvFulltext : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WREN_REQUIRE_STORE(); }
    void realTextsInTheirCodePages_data();
    void realTextsInTheirCodePages();
    void wordsPhrasesPrefixesAndTransportLines_data();
    void wordsPhrasesPrefixesAndTransportLines();
    void followsEditsAndDeletesInTheirTransaction();
    void conferencesLimitAndPaging();
    void newestFirstByDateOverPages();
    void upgradedIndexListsByDate();
    void badQueriesAreRefused();
    void rebuildInSlicesResumes();
    void copyLeavesTheIndexComplete();
    void upgradedBaseWaitsForItsIndex();
    void longTextsAreIndexed();
    void textsBeyondWhatOneIndexEntryHolds();
    void wholeEntriesOfEarlierVersionsGoWhole();
};

void TestWcsrvFulltext::realTextsInTheirCodePages_data() {
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("found");
    // test.ans holds every glyph of code page 437 and the words "fONT tEST".
    QTest::newRow("437 word in any case") << 437 << "Font" << true;
    QTest::newRow("437 Greek capital found in lower case") << 437 << "γ" << true;
    QTest::newRow("437 sigma is no Latin-1 a-ring") << 437 << "σ" << true;
    QTest::newRow("437 accented letter found plain") << 437 << "N" << true;
    QTest::newRow("437 absent word") << 437 << "fonts" << false;
    // The first message of the RU.LINUX.CHAINIK Squish base.
    QTest::newRow("866 lower-case word found in capitals") << 866 << "ЗАСЛУШАТЬ" << true;
    QTest::newRow("866 yo found as ye") << 866 << "течет" << true;
    QTest::newRow("866 phrase") << 866 << "\"под виндой\"" << true;
    QTest::newRow("866 phrase out of order") << 866 << "\"виндой под\"" << false;
    QTest::newRow("866 prefix") << 866 << "заслуш*" << true;
    QTest::newRow("866 word only in SEEN-BY") << 866 << "4614" << false;
    QTest::newRow("866 word only in a kludge") << 866 << "hpt" << false;
    QTest::newRow("866 word only in the PATH kludge") << 866 << "12000" << false;
}

void TestWcsrvFulltext::realTextsInTheirCodePages() {
    WREN_REQUIRE_FIXTURES();
    QFETCH(int, codePage);
    QFETCH(QString, query);
    QFETCH(bool, found);
    const std::string text = codePage == 437 ? ReadFixture("cp437/test.ans").toStdString()
                                             : FirstSquishText(ReadFixture("squish/ru.linux.chainik.sqd"));
    QVERIFY(!text.empty());
    TempBase b(codePage);
    QVERIFY(b.server && AddConf(*b.server, 1));
    Post(*b.server, 1, "A", "B", "other", "a text with other words");
    const int32_t id = Post(*b.server, 1, "A", "B", "real", text).Id;
    QVERIFY(id);
    QCOMPARE(Hits(*b.server, query.toStdString()), found ? Ids({id}) : Ids({}));
}

void TestWcsrvFulltext::wordsPhrasesPrefixesAndTransportLines_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<int>>("hits");  // indexes of the texts, newest first
    QTest::newRow("every word, in any order") << "fox QUICK" << QList<int>{1, 0};
    QTest::newRow("a word of one only") << "brown" << QList<int>{0};
    QTest::newRow("words of different texts") << "brown afternoon" << QList<int>{};
    QTest::newRow("phrase") << "\"quick brown\"" << QList<int>{0};
    QTest::newRow("phrase in the wrong order") << "\"brown quick\"" << QList<int>{};
    QTest::newRow("phrase with a word") << "\"lazy dog\" jumps" << QList<int>{0};
    QTest::newRow("prefix") << "laz*" << QList<int>{1, 0};
    QTest::newRow("no prefix without a star") << "laz" << QList<int>{};
    QTest::newRow("phrase ending in a prefix") << "\"lazy after*\"" << QList<int>{1};
    QTest::newRow("punctuation splits words") << "e-mail" << QList<int>{2};
    QTest::newRow("accents and case do not matter") << "CAFE" << QList<int>{2};
    QTest::newRow("kludge line") << "secretkludge" << QList<int>{};
    QTest::newRow("SEEN-BY line") << "seenbyword" << QList<int>{};
    QTest::newRow("AREA line") << "areaword" << QList<int>{};
    QTest::newRow("SEEN-BY not at a line start is text") << "midline" << QList<int>{2};
    QTest::newRow("text after the transport lines") << "signature" << QList<int>{2};
    QTest::newRow("user query syntax is only text") << "quick OR nothing" << QList<int>{};
    QTest::newRow("column filter syntax is only text") << "words:quick" << QList<int>{};
}

void TestWcsrvFulltext::wordsPhrasesPrefixesAndTransportLines() {
    QFETCH(QString, query);
    QFETCH(QList<int>, hits);
    TempBase b;
    QVERIFY(b.server && AddConf(*b.server, 1));
    const char* texts[] = {
        "The quick brown fox jumps over the lazy dog.\r\n",
        "A lazy afternoon; the fox was QUICK to sleep.\r\n",
        "AREA:AREAWORD\r\x01MSGID: 1:2/3 secretkludge\rSend an e-mail to the caf\x82.\r"
        "Not transport: SEEN-BY: midline\rSEEN-BY: 1/2 seenbyword\r\x01PATH: 1/2\rsignature\r",
    };
    std::vector<int32_t> ids;
    for (const char* t : texts) ids.push_back(Post(*b.server, 1, "A", "B", "s", t).Id);
    std::vector<int32_t> expected;
    for (int i : hits) expected.push_back(ids[static_cast<std::size_t>(i)]);
    QCOMPARE(Hits(*b.server, query.toStdString()), expected);
}

void TestWcsrvFulltext::followsEditsAndDeletesInTheirTransaction() {
    TempBase b;
    QVERIFY(b.server && AddConf(*b.server, 1));
    Server& s = *b.server;
    const TMsgHeader h = Post(s, 1, "A", "B", "s", "original shared words");
    const TMsgHeader other = Post(s, 1, "A", "B", "s", "other shared words");
    const std::string path = MessageTextPath(1, h.Id);

    QVERIFY(WriteServerFile(s, path, "replaced shared words"));
    QCOMPARE(Hits(s, "original"), Ids({}));
    QCOMPARE(Hits(s, "replaced"), Ids({h.Id}));
    QCOMPARE(Hits(s, "shared words"), Ids({other.Id, h.Id}));

    {  // an edit whose batch is not committed leaves the index as it was
        Server::Batch batch(s);
        QVERIFY(batch.ok());
        QVERIFY(WriteServerFile(s, path, "abandoned"));
        QCOMPARE(Hits(s, "abandoned"), Ids({h.Id}));
    }
    QCOMPARE(Hits(s, "abandoned"), Ids({}));
    QCOMPARE(Hits(s, "replaced"), Ids({h.Id}));

    // A file at a text path of a message the base does not have is no text.
    QVERIFY(WriteServerFile(s, MessageTextPath(2, h.Id), "stray"));
    QCOMPARE(Hits(s, "stray", {1, 2}), Ids({}));

    QVERIFY(s.WcDeleteFile(path));
    QCOMPARE(Hits(s, "replaced"), Ids({}));
    QVERIFY(WriteServerFile(s, path, "rewritten", OPEN_ALWAYS));
    QCOMPARE(Hits(s, "rewritten"), Ids({h.Id}));

    QVERIFY(s.vbDeleteMessage(h));
    QCOMPARE(Hits(s, "rewritten"), Ids({}));
    QCOMPARE(Hits(s, "shared"), Ids({other.Id}));
    // Another connection sees the same.
    auto again = b.connect();
    QCOMPARE(Hits(*again, "shared words"), Ids({other.Id}));
}

void TestWcsrvFulltext::conferencesLimitAndPaging() {
    TempBase b;
    QVERIFY(b.server && AddConf(*b.server, 1) && AddConf(*b.server, 2) && AddConf(*b.server, 3));
    Server& s = *b.server;
    std::vector<int32_t> in1, in2;
    TextSearchCursor afterIn2At3;
    for (int i = 0; i < 5; ++i) {
        in1.push_back(Post(s, 1, "A", "B", "s", "needle one").Id);
        const TMsgHeader h = Post(s, 2, "A", "B", "s", "needle two");
        in2.push_back(h.Id);
        if (i == 3) afterIn2At3 = TextSearchCursor::After(h);
    }
    Post(s, 3, "A", "B", "s", "needle three");
    QCOMPARE(Hits(s, "needle", {2}), Ids({in2[4], in2[3], in2[2], in2[1], in2[0]}));
    QCOMPARE(Hits(s, "needle", {1, 2}, 3), Ids({in2[4], in1[4], in2[3]}));
    QCOMPARE(Hits(s, "needle", {1, 2}, 3, afterIn2At3), Ids({in1[3], in2[2], in1[2]}));
    QCOMPARE(Hits(s, "needle", {}), Ids({}));
    QCOMPARE(Hits(s, "needle", {9}), Ids({}));
    // Asked for, each hit's number in its conference comes with it.
    std::vector<TMsgHeader> hits;
    std::vector<int32_t> numbers;
    QVERIFY(s.TextSearch({1, 2}, "needle", afterIn2At3, 3, hits, &numbers));
    QCOMPARE(numbers, (std::vector<int32_t>{4, 3, 3}));
}

// Imported mail arrives out of date order: the hits come newest first by
// date all the same, equal dates (to the second) by id, and paged in any
// size each page starts where the last one ended, with no hit twice and
// none left out.
void TestWcsrvFulltext::newestFirstByDateOverPages() {
    TempBase b;
    QVERIFY(b.server && AddConf(*b.server, 1) && AddConf(*b.server, 2) && AddConf(*b.server, 3));
    Server& s = *b.server;
    const struct {
        uint64_t when;
        int32_t conf;
        const char* text;
    } posts[] = {
        {At(600), 1, "needle"},                // 0
        {At(100), 1, "needle"},                // 1
        {At(300, 5'000'000), 2, "needle"},     // 2: half a second after 3 and 7, the same second
        {At(300), 1, "needle"},                // 3
        {At(900), 1, "haystack"},              // 4: the newest, no hit
        {At(700), 1, "needle"},                // 5
        {At(100), 2, "needle"},                // 6
        {At(300), 1, "a needle"},              // 7
        {At(-86400 * 365), 1, "needle"},       // 8: the oldest, a year before
        {At(700), 3, "needle"},                // 9: a conference not searched
        {At(800), 1, "needle"},                // 10
    };
    std::vector<int32_t> ids;
    for (const auto& p : posts) ids.push_back(PostAt(s, p.conf, p.when, p.text).Id);
    QVERIFY(std::find(ids.begin(), ids.end(), 0) == ids.end());
    std::vector<int32_t> expected;
    for (int i : {10, 5, 0, 7, 3, 2, 6, 1, 8}) expected.push_back(ids[std::size_t(i)]);

    for (int32_t pageSize : {1, 2, 3, 4, 100})
        QVERIFY2(PagedHits(s, "needle", {1, 2}, pageSize) == expected, qPrintable(QString::number(pageSize)));
    // Another connection, and a hit deleted between two pages.
    auto other = b.connect();
    std::vector<TMsgHeader> page;
    QVERIFY(other->TextSearch({1, 2}, "needle", {}, 4, page) && page.size() == 4);
    QVERIFY(s.vbDeleteMessage(page[1]));
    QCOMPARE(Hits(*other, "needle", {1, 2}, 100, TextSearchCursor::After(page.back())),
             std::vector<int32_t>(expected.begin() + 4, expected.end()));
    QCOMPARE(Hits(*other, "needle", {1, 2}), Ids({expected[0], expected[2], expected[3], expected[4], expected[5],
                                                  expected[6], expected[7], expected[8]}));
}

// A base whose index an earlier version keyed by message id lists by date
// once upgraded: the file store rebuilds its index (the old entries would
// be found again under their ids), PostgreSQL gives its entries their
// dates in place.
void TestWcsrvFulltext::upgradedIndexListsByDate() {
    TempBase b;
    QVERIFY(b.server && AddConf(*b.server, 1));
    const int32_t later = PostAt(*b.server, 1, At(200), "needle").Id;
    const int32_t earlier = PostAt(*b.server, 1, At(100), "needle").Id;
    QVERIFY(later && earlier);
    b.server.reset();
    if (wren::test::OnPostgres()) {
        std::string error;
        QVERIFY2(wren::test::RunSql(b.path,
                                    "ALTER TABLE text_index DROP COLUMN at; "
                                    "UPDATE meta SET value = '5' WHERE key = 'schema_version'",
                                    &error),
                 error.c_str());
    } else {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(b.path.c_str(), &db), SQLITE_OK);
        const std::string old = "INSERT INTO text_index(text_index) VALUES('delete-all');"
                                "INSERT INTO text_index(rowid, words) VALUES(" + std::to_string(later) + ", 'needle'), (" +
                                std::to_string(earlier) + ", 'needle');"
                                "UPDATE meta SET value = value - 1 WHERE key = 'schema_version';";
        QCOMPARE(sqlite3_exec(db, old.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    b.server = b.connect();
    QVERIFY(b.server);
    if (!wren::test::OnPostgres()) {
        QCOMPARE(Hits(*b.server, "needle"), Ids({-static_cast<int32_t>(WC_INDEX_INCOMPLETE)}));
        std::string error;
        auto store = OpenStore(b.path, &error);
        QVERIFY2(store, error.c_str());
        while (store->indexTextSlice(1) > 0) {
        }
    } else {
        // The planner knows the new order column at once: without its
        // statistics a common word's hits were sorted whole, not walked
        // down the order's index.
        std::string error;
        QVERIFY2(wren::test::RunSql(b.path,
                                    "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_stats WHERE schemaname = "
                                    "current_schema() AND tablename = 'text_index' AND attname = 'at') THEN "
                                    "RAISE EXCEPTION 'no statistics of text_index.at'; END IF; END $$",
                                    &error),
                 error.c_str());
    }
    QCOMPARE(Hits(*b.server, "needle"), Ids({later, earlier}));
    QCOMPARE(PagedHits(*b.server, "needle", {1}, 1), Ids({later, earlier}));
}

void TestWcsrvFulltext::badQueriesAreRefused() {
    TempBase b;
    QVERIFY(b.server && AddConf(*b.server, 1));
    const int32_t id = Post(*b.server, 1, "A", "B", "s", "text").Id;
    const int32_t refused = -static_cast<int32_t>(WC_INVALID_PARAMETER);
    for (const char* q : {"", "   ", "\"unclosed", "*", "a*b", "--", "\"\"*", "░▒▓"})
        QVERIFY2(Hits(*b.server, q) == Ids({refused}), q);
    QCOMPARE(Hits(*b.server, "text", {1}, 0), Ids({refused}));

    // Too much asked at once: refused as that, at once, with a sentence that
    // says which bound. At the bounds a query runs on either store.
    std::string many;
    for (int i = 0; i < 2000; ++i) many += "ab" + std::to_string(i) + "* ";
    QCOMPARE(Hits(*b.server, many), Ids({-static_cast<int32_t>(WC_QUERY_TOO_LARGE)}));
    QVERIFY2(TextSearchErrorText(WC_QUERY_TOO_LARGE, many).find("at most 256 characters") != std::string::npos,
             TextSearchErrorText(WC_QUERY_TOO_LARGE, many).c_str());
    QVERIFY(TextSearchErrorText(WC_INVALID_PARAMETER, "\"unclosed").find("not closed") != std::string::npos);
    QCOMPARE(TextSearchErrorText(WC_BASE_LOCKED, "text"), ErrorText(WC_BASE_LOCKED));
    const std::string atBounds = "\"text a b c d e f g h\" \"i j k l m n o p\" \"q r s t u v w x\" y z te* tex* text* tt*";
    QCOMPARE(Hits(*b.server, atBounds), Ids({}));
    QCOMPARE(Hits(*b.server, "te* tex* text*"), Ids({id}));
}

void TestWcsrvFulltext::rebuildInSlicesResumes() {
    TempBase b;
    QVERIFY(b.server && AddConf(*b.server, 1));
    Server& s = *b.server;
    std::vector<int32_t> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(Post(s, 1, "A", "B", "s", "word " + std::to_string(i)).Id);
    std::string error;
    auto store = OpenStore(b.path, &error);
    QVERIFY2(store, error.c_str());
    // As an upgraded base starts: every message waiting.
    QVERIFY(store->resetTextIndex());
    QCOMPARE(Hits(s, "word"), Ids({-static_cast<int32_t>(WC_INDEX_INCOMPLETE)}));

    QCOMPARE(store->indexTextSlice(2), int64_t(2));
    // A post and an edit meanwhile are indexed at once; the slices pass them by.
    const int32_t late = Post(s, 1, "A", "B", "s", "word late").Id;
    QVERIFY(WriteServerFile(s, MessageTextPath(1, ids[3]), "word edited"));
    // A second connection resumes where the first stopped.
    store.reset();
    store = OpenStore(b.path, &error);
    QVERIFY(store);
    QCOMPARE(store->indexTextSlice(2), int64_t(2));
    QCOMPARE(Hits(s, "word").front(), -static_cast<int32_t>(WC_INDEX_INCOMPLETE));
    QCOMPARE(store->indexTextSlice(2), int64_t(1));
    QCOMPARE(store->indexTextSlice(2), int64_t(0));

    QCOMPARE(Hits(s, "word"), Ids({late, ids[4], ids[3], ids[2], ids[1], ids[0]}));
    QCOMPARE(Hits(s, "edited"), Ids({ids[3]}));
    QCOMPARE(Hits(s, "3"), Ids({}));
    // The words are in once: taking them out once leaves none.
    QVERIFY(s.WcDeleteFile(MessageTextPath(1, ids[3])));
    QCOMPARE(Hits(s, "edited"), Ids({}));
    QCOMPARE(Hits(s, "late"), Ids({late}));
}

void TestWcsrvFulltext::copyLeavesTheIndexComplete() {
    TempBase b;
    QVERIFY(b.server && AddConf(*b.server, 1));
    const int32_t id = Post(*b.server, 1, "A", "B", "s", "copied words").Id;
    const std::string to = b.dir.filePath("copy.wcdb").toStdString();
    BaseCounts counts;
    std::string error;
    QVERIFY2(CopyBase(b.path, to, counts, error), error.c_str());
    auto copy = WildcatServerConnect(to.c_str());
    QVERIFY(copy);
    QCOMPARE(Hits(*copy, "copied"), Ids({id}));
    // And it keeps in step there.
    QVERIFY(WriteServerFile(*copy, MessageTextPath(1, id), "changed"));
    QCOMPARE(Hits(*copy, "copied"), Ids({}));
    QCOMPARE(Hits(*copy, "changed"), Ids({id}));
}

void TestWcsrvFulltext::upgradedBaseWaitsForItsIndex() {
    TempBase b;
    QVERIFY(b.server && AddConf(*b.server, 1));
    const int32_t id = Post(*b.server, 1, "A", "B", "s", "older words").Id;
    b.server.reset();
    // The base as version 1, before the text index and the counts' runs, left it.
    if (wren::test::OnPostgres()) {
        std::string error;
        QVERIFY2(wren::test::RunSql(b.path,
                                    "DROP TABLE text_index; DELETE FROM meta WHERE key LIKE 'text_index%'; "
                                    "DROP TRIGGER message_runs_keep ON messages; DROP TABLE message_runs; "
                                    "DROP INDEX IF EXISTS messages_to_unread; DROP FUNCTION wcsrv_message_runs(); "
                                    "UPDATE meta SET value = '1' WHERE key = 'schema_version'",
                                    &error),
                 error.c_str());
    } else {
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(b.path.c_str(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db,
                              "DROP TABLE text_index; DELETE FROM meta WHERE key LIKE 'text_index%';"
                              "DROP TABLE message_runs; DROP INDEX messages_to_unread;"
                              "UPDATE meta SET value = 1 WHERE key = 'schema_version';",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    }

    b.server = b.connect();
    QVERIFY(b.server);
    QCOMPARE(Hits(*b.server, "older"), Ids({-static_cast<int32_t>(WC_INDEX_INCOMPLETE)}));
    const int32_t newer = Post(*b.server, 1, "A", "B", "s", "newer words").Id;
    std::string error;
    auto store = OpenStore(b.path, &error);
    QVERIFY(store);
    while (store->indexTextSlice(1) > 0) {
    }
    QCOMPARE(Hits(*b.server, "words"), Ids({newer, id}));
}

void TestWcsrvFulltext::longTextsAreIndexed() {
    TempBase b;
    QVERIFY(b.server && AddConf(*b.server, 1));
    // Past the word positions and the positions per word PostgreSQL keeps,
    // with a different word for each of many lines.
    std::string text;
    for (int i = 0; i < 40000; ++i) text += "again and again w" + std::to_string(i) + "\r\n";
    text += "lastword";
    const int32_t id = Post(*b.server, 1, "A", "B", "s", text).Id;
    QVERIFY(id);
    QCOMPARE(Hits(*b.server, "again"), Ids({id}));
    QCOMPARE(Hits(*b.server, "w39999 lastword"), Ids({id}));
    QVERIFY(WriteServerFile(*b.server, MessageTextPath(1, id), "short now"));
    QCOMPARE(Hits(*b.server, "again"), Ids({}));
}

// 1.6 MB of base64 lines, almost every piece between its '+' and '/' a word
// of its own: the message is stored whole on both stores, and both index the
// same first part of it.
void TestWcsrvFulltext::textsBeyondWhatOneIndexEntryHolds() {
    TempBase b;
    QVERIFY(b.server && AddConf(*b.server, 1));
    std::string text = wren::test::EncodedAttachmentText(1600000);
    const int32_t id = Post(*b.server, 1, "A", "B", "attachment", text).Id;
    QVERIFY2(id, qPrintable(ErrorText(b.server->GetLastError()).c_str()));
    std::string stored;
    QVERIFY(b.server->vbGetText(MessageTextPath(1, id), stored));
    QVERIFY(stored == text);
    QCOMPARE(Hits(*b.server, "prologue attachment"), Ids({id}));
    QCOMPARE(Hits(*b.server, "finalword"), Ids({}));  // past what one message's index entry holds

    // Replaced by another such text and deleted, as any message is.
    std::reverse(text.begin(), text.end());
    QVERIFY(WriteServerFile(*b.server, MessageTextPath(1, id), "The epilogue\r\n" + text));
    QCOMPARE(Hits(*b.server, "prologue"), Ids({}));
    QCOMPARE(Hits(*b.server, "epilogue"), Ids({id}));
    TMsgHeader h;
    QVERIFY(b.server->vbGetMessageById(1, id, h) && b.server->vbDeleteMessage(h));
    QCOMPARE(Hits(*b.server, "epilogue"), Ids({}));

    // Four megabytes of a few words said over and over: indexed whole.
    std::string repeated;
    for (int i = 0; i < 250000; ++i) repeated += "again and again\r\n";
    const int32_t whole = Post(*b.server, 1, "A", "B", "repeated", repeated + "lastword").Id;
    QVERIFY(whole);
    QCOMPARE(Hits(*b.server, "again lastword"), Ids({whole}));
}

// A file base indexed before texts were cut holds every word of a long text
// in its entry; taken out again (the text replaced, the message deleted),
// all of them go, or the old words would still find the message.
void TestWcsrvFulltext::wholeEntriesOfEarlierVersionsGoWhole() {
    if (wren::test::OnPostgres()) QSKIP("PostgreSQL drops a message's index entry by its id, whatever it holds");
    TempBase b;
    QVERIFY(b.server && AddConf(*b.server, 1));
    const std::string text = wren::test::EncodedAttachmentText(1600000);
    const TMsgHeader posted = Post(*b.server, 1, "A", "B", "attachment", text);
    const int32_t id = posted.Id;
    const int32_t other = Post(*b.server, 1, "A", "B", "other", "another prologue").Id;
    QVERIFY(id && other);
    // The entry as an earlier version made it: every word of the text.
    auto sql = [&](const std::string& statement, const std::string& words) {
        sqlite3* db = nullptr;
        sqlite3_stmt* s = nullptr;
        const bool ok = sqlite3_open(b.path.c_str(), &db) == SQLITE_OK &&
                        sqlite3_prepare_v2(db, statement.c_str(), -1, &s, nullptr) == SQLITE_OK &&
                        sqlite3_bind_int64(s, 1, TextOrderKey(posted.MsgTime, id)) == SQLITE_OK &&
                        (words.empty() || sqlite3_bind_text(s, 2, words.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK) &&
                        sqlite3_step(s) == SQLITE_DONE;
        sqlite3_finalize(s);
        sqlite3_close(db);
        return ok;
    };
    QVERIFY(sql("INSERT INTO text_index(text_index, rowid, words) VALUES('delete', ?1, ?2)", IndexWords(text, 437)));
    QVERIFY(sql("INSERT INTO text_index(rowid, words) VALUES(?1, ?2)", IndexWords(text, 437, false)));
    QCOMPARE(Hits(*b.server, "finalword"), Ids({id}));

    QVERIFY(WriteServerFile(*b.server, MessageTextPath(1, id), "short now"));
    QCOMPARE(Hits(*b.server, "finalword"), Ids({}));
    QCOMPARE(Hits(*b.server, "prologue"), Ids({other}));
    QCOMPARE(Hits(*b.server, "short"), Ids({id}));
    QVERIFY(sql("INSERT INTO text_index(text_index, rank) SELECT 'integrity-check', ?1", ""));
}

QTEST_GUILESS_MAIN(TestWcsrvFulltext)
#include "tst_wcsrv_fulltext.moc"
