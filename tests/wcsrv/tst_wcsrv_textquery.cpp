// The words the text index holds and the queries it is asked: folding,
// transport lines, query syntax and what reaches the databases.
#include "wcsrv/fulltext.h"

#include <QtTest>

using namespace wcsrv;

class TestWcsrvTextQuery : public QObject {
    Q_OBJECT

private slots:
    void indexWords_data();
    void indexWords();
    void parsedQueries_data();
    void parsedQueries();
    void refusedQueries_data();
    void refusedQueries();
    void queryBounds_data();
    void queryBounds();
    void tsVectorPositions();
    void indexOfAVeryLongText();
    void messageOfTextKey();
};

void TestWcsrvTextQuery::indexWords_data() {
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("words");
    QTest::newRow("case and punctuation") << 437 << QByteArray("Hello, WORLD! it's 2:5020/1042") << "hello world it s 2 5020 1042";
    // 437: 0x82 é, 0xA4 ñ, 0xE1 ß, 0xE2 Γ, 0xE4 Σ, 0xE6 µ; box drawing 0xC4, fraction 0xAB.
    QTest::newRow("437 letters") << 437 << QByteArray("caf\x82 se\xA4or Stra\xE1" "e \xE2\xE4 \xE6m") << "cafe senor straße γσ μm";
    QTest::newRow("437 symbols separate") << 437 << QByteArray("a\xC4\xC4" "b\xAB" "c") << "a b c";
    // 866: 0x8F П, 0xE0 р, 0xA8 и, 0xA2 в, 0xA5 е, 0xE2 т; 0xF0 Ё, 0xF1 ё, 0xA9 й.
    QTest::newRow("866 letters") << 866 << QByteArray("\x8F\xE0\xA8\xA2\xA5\xE2 \xF0\xF1 \xA9") << "привет ее й";
    QTest::newRow("transport lines") << 437
                                     << QByteArray("AREA:TAG\r\n\x01MSGID: x\rbody\nSEEN-BY: 1/2\n x SEEN-BY: y\r\x01PATH: 1")
                                     << "body x seen by y";
    QTest::newRow("too long a word") << 437 << QByteArray("a " + QByteArray(65, 'x') + " b " + QByteArray(64, 'y'))
                                     << "a b " + QString(64, 'y');
    QTest::newRow("a word per line end") << 437 << QByteArray("end\r\nnext") << "end next";
}

void TestWcsrvTextQuery::indexWords() {
    QFETCH(int, codePage);
    QFETCH(QByteArray, text);
    QFETCH(QString, words);
    QCOMPARE(QString::fromStdString(IndexWords(text.toStdString(), codePage)), words);
}

void TestWcsrvTextQuery::parsedQueries_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("fts5");
    QTest::addColumn<QString>("tsquery");
    QTest::newRow("words") << "Modem  BAUD" << "\"modem\" \"baud\"" << "('modem') & ('baud')";
    QTest::newRow("phrase") << "\"lazy dog\"" << "\"lazy dog\"" << "('lazy' <-> 'dog')";
    QTest::newRow("prefix") << "mod*" << "\"mod\"*" << "('mod':*)";
    QTest::newRow("phrase prefix outside") << "\"lazy do\"*" << "\"lazy do\"*" << "('lazy' <-> 'do':*)";
    QTest::newRow("phrase prefix inside") << "\"lazy do*\"" << "\"lazy do\"*" << "('lazy' <-> 'do':*)";
    QTest::newRow("folded like texts") << "ТЕЧЁТ Café" << "\"течет\" \"cafe\"" << "('течет') & ('cafe')";
    QTest::newRow("punctuation makes a phrase") << "e-mail" << "\"e mail\"" << "('e' <-> 'mail')";
    QTest::newRow("quote glued to a word starts a phrase")
        << "meet\"big sale\"" << "\"meet\" \"big sale\"" << "('meet') & ('big' <-> 'sale')";
    QTest::newRow("syntax of the databases is text")
        << "a' OR 1=1; -- NEAR(x) col:y ^z !w & v | u"
        << "\"a\" \"or\" \"1 1\" \"near x\" \"col y\" \"z\" \"w\" \"v\" \"u\""
        << "('a') & ('or') & ('1' <-> '1') & ('near' <-> 'x') & ('col' <-> 'y') & ('z') & ('w') & ('v') & ('u')";
}

void TestWcsrvTextQuery::parsedQueries() {
    QFETCH(QString, query);
    QFETCH(QString, fts5);
    QFETCH(QString, tsquery);
    TextQuery q;
    std::string error;
    QVERIFY2(ParseTextQuery(query.toStdString(), q, &error), error.c_str());
    QCOMPARE(QString::fromStdString(Fts5MatchExpression(q)), fts5);
    QCOMPARE(QString::fromStdString(PgTsQuery(q)), tsquery);
}

void TestWcsrvTextQuery::refusedQueries_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << "" << "no word";
    QTest::newRow("symbols only") << "-- ░▒" << "no word";
    QTest::newRow("unclosed quote") << "\"lazy dog" << "not closed";
    QTest::newRow("lone star") << "*" << "must follow a word";
    QTest::newRow("star inside a word") << "mo*dem" << "must end a word";
    QTest::newRow("star after punctuation") << "mo-*" << "must follow a word";
    QTest::newRow("star inside a phrase") << "\"la*zy dog\"" << "must end a word";
}

// What a query may ask at most, so that none costs more than a few ordinary
// ones: its length, its words and phrases, its words in all, and its
// prefixes (how many, and how short). At the bound it is taken; past it
// refused as too large, saying which bound.
void TestWcsrvTextQuery::queryBounds_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("reason");  // empty: taken
    auto repeat = [](const QString& piece, int n) {
        QStringList l;
        for (int i = 0; i < n; ++i) l << piece.arg(i);
        return l.join(' ');
    };
    // 16 words of 15 letters, 15 blanks between them and one after.
    const QString x256 = QStringList(16, QString(15, 'x')).join(' ') + ' ';
    QTest::newRow("256 characters") << x256 << "";
    QTest::newRow("257 characters") << x256 + ' ' << "at most 256 characters";
    QTest::newRow("a megabyte") << QString(1 << 20, 'a') << "at most 256 characters";
    QTest::newRow("256 letters of two bytes") << QString(x256).replace('x', QChar(0x436)) << "";
    QTest::newRow("16 terms") << repeat("w%1", 16) << "";
    QTest::newRow("17 terms") << repeat("w%1", 17) << "at most 16 words or phrases";
    QTest::newRow("32 words in phrases") << repeat("\"a%1 b c d\"", 8) << "";
    QTest::newRow("33 words in phrases") << repeat("\"a%1 b c d\"", 8) + " e" << "at most 32 words";
    QTest::newRow("4 prefixes") << repeat("pr%1*", 4) << "";
    QTest::newRow("5 prefixes") << repeat("pr%1*", 5) << "at most 4 words ending in '*'";
    QTest::newRow("two-letter prefix") << "do*" << "";
    QTest::newRow("one-letter prefix") << "a*" << "at least 2 letters before a '*'";
    QTest::newRow("one-letter prefix in a phrase") << "\"lazy d*\"" << "at least 2 letters before a '*'";
    QTest::newRow("one-letter prefixes to the brim") << repeat("a*", 10000) << "at most 256 characters";
}

void TestWcsrvTextQuery::queryBounds() {
    QFETCH(QString, query);
    QFETCH(QString, reason);
    TextQuery q;
    std::string error;
    bool tooLarge = false;
    const bool taken = ParseTextQuery(query.toStdString(), q, &error, &tooLarge);
    QCOMPARE(taken, reason.isEmpty());
    QCOMPARE(tooLarge, !taken);
    if (!taken) QVERIFY2(QString::fromStdString(error).contains(reason), error.c_str());
}

void TestWcsrvTextQuery::refusedQueries() {
    QFETCH(QString, query);
    QFETCH(QString, reason);
    TextQuery q;
    std::string error;
    QVERIFY(!ParseTextQuery(query.toStdString(), q, &error));
    QVERIFY2(QString::fromStdString(error).contains(reason), error.c_str());
}

void TestWcsrvTextQuery::tsVectorPositions() {
    QCOMPARE(QString::fromStdString(PgTsVector("the dog the")), QString("'the':1,3 'dog':2"));
    QCOMPARE(QString::fromStdString(PgTsVector("")), QString());
    // Positions stop at the highest PostgreSQL keeps, and at the number of
    // them it keeps of one word.
    std::string many;
    for (int i = 0; i < 16400; ++i) many += (i % 2 ? "w" : "x" + std::to_string(i)) + " ";
    const std::string v = PgTsVector(many);
    QVERIFY(v.starts_with("'x0':1 'w':2,4,6,"));
    QVERIFY(v.find("'w':2,4,6,") != std::string::npos && v.find(",510,512 ") != std::string::npos);
    QVERIFY(v.ends_with("'x16380':16381 'x16382':16383 'x16384':16383 'x16386':16383 'x16388':16383 'x16390':16383 "
                        "'x16392':16383 'x16394':16383 'x16396':16383 'x16398':16383"));
}

// A text with more distinct words than one message's index entry holds is
// indexed from its start up to a word; one of few words repeated is indexed
// whole, however long.
void TestWcsrvTextQuery::indexOfAVeryLongText() {
    std::string distinct, expected;
    for (int i = 0; i < 100000; ++i) {
        const std::string w = "word" + std::to_string(i) + "x" + std::string(static_cast<std::size_t>(i % 20), 'q');
        distinct += w + (i % 7 ? " " : ".\r\n");
        expected += (i ? " " : "") + w;
    }
    const std::string cut = IndexWords(distinct, 437);
    QVERIFY(cut.size() > 500000 && cut.size() < expected.size());
    QVERIFY(expected.starts_with(cut) && expected[cut.size()] == ' ');

    std::string repeated;
    for (int i = 0; i < 250000; ++i) repeated += "again and again\r\n";
    repeated += "lastword";
    const std::string whole = IndexWords(repeated, 437);
    QVERIFY(whole.ends_with("again and again lastword"));
    QCOMPARE(static_cast<std::size_t>(std::count(whole.begin(), whole.end(), ' ')), std::size_t(750000));
}

void TestWcsrvTextQuery::messageOfTextKey() {
    int32_t conf = 0, id = 0;
    QVERIFY(MessageOfTextKey("wc:\\conf(12)\\message(345)", conf, id));
    QCOMPARE(conf, 12);
    QCOMPARE(id, 345);
    for (const char* other : {"wc:\\conf(12)\\message(345)\\attach", "wc:\\conf(12)\\message(0345)",
                              "wc:\\conf(12)\\message()", "wc:\\conf(x)\\message(1)", "wc:\\other(1)\\message(1)",
                              "wc:\\conf(1)\\message(1)x"})
        QVERIFY2(!MessageOfTextKey(other, conf, id), other);
}

QTEST_GUILESS_MAIN(TestWcsrvTextQuery)
#include "tst_wcsrv_textquery.moc"
