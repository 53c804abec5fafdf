// Word finding, letter-case helpers, the sound key and the correction list
// file: the plain pieces under the spelling engine, no dictionary needed.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "client/spelling/autocorrect.h"
#include "client/spelling/phonetic.h"
#include "client/spelling/wordscan.h"

using namespace wren;

class TestSpellingWords : public QObject {
    Q_OBJECT

private slots:
    void nextWord_data();
    void nextWord();
    void nextWordFromInsideAnAddress();
    void letterCase();
    void phoneticKey_data();
    void phoneticKey();
    void editDistance();
    void correctionList();
};

static QStringList AllWords(const QString& text)
{
    QStringList words;
    qsizetype from = 0;
    while (const auto span = NextWord(text, from)) {
        words << text.mid(span->Start, span->Length);
        from = span->end();
    }
    return words;
}

void TestSpellingWords::nextWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("apostrophes inside only") << "don't stop the students' 'work'"
                                             << QStringList{"don't", "stop", "the", "students", "work"};
    QTest::newRow("typographic apostrophe") << QString::fromUtf8("don\u2019t") << QStringList{QString::fromUtf8("don\u2019t")};
    QTest::newRow("hyphens, dots and underscores split") << "well-known e.g. foo_bar 3.5.2000"
                                                         << QStringList{"well", "known", "e", "g", "foo", "bar", "3", "5", "2000"};
    QTest::newRow("digits stay in the word") << "jangel1 0GK500B01" << QStringList{"jangel1", "0GK500B01"};
    QTest::newRow("addresses skipped whole")
        << "mail jdoe@exmaple.org, see http://wrdl.com/a-b and (www.wrdl.org) or <scr@socal-raves.org> now"
        << QStringList{"mail", "see", "and", "or", "now"};
    QTest::newRow("accents and combining marks") << QString::fromUtf8("naïve cafe\u0301 r\u00e9sum\u00e9")
                                                 << QStringList{QString::fromUtf8("naïve"), QString::fromUtf8("cafe\u0301"),
                                                                QString::fromUtf8("r\u00e9sum\u00e9")};
    QTest::newRow("only separators") << " -- ... \n\t ''" << QStringList{};
}

void TestSpellingWords::nextWord()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(AllWords(text), words);
}

void TestSpellingWords::nextWordFromInsideAnAddress()
{
    // A search that starts in the middle of an address still skips all of it.
    const QString text = QStringLiteral("x jdoe@exmaple.org wrdl");
    const auto span = NextWord(text, text.indexOf(QLatin1Char('e')));
    QVERIFY(span);
    QCOMPARE(text.mid(span->Start, span->Length), QStringLiteral("wrdl"));
}

void TestSpellingWords::letterCase()
{
    QVERIFY(IsAllCaps("ESMTP") && IsAllCaps("MP3") && !IsAllCaps("Esmtp") && !IsAllCaps("123"));
    QVERIFY(StartsWithCapital("London") && !StartsWithCapital("london") && !StartsWithCapital("3Com"));
    QVERIFY(IsMixedCase("SoCal") && IsMixedCase("heLLo") && IsMixedCase("iPhone"));
    QVERIFY(!IsMixedCase("London") && !IsMixedCase("NASA") && !IsMixedCase("hello"));
    QCOMPARE(CaseVariants("Ucla"), (QStringList{"ucla", "UCLA"}));
    QCOMPARE(CaseVariants("hello"), (QStringList{"Hello", "HELLO"}));
    QCOMPARE(FollowCase("Teh", "the"), QStringLiteral("The"));
    QCOMPARE(FollowCase("TEH", "the"), QStringLiteral("THE"));
    QCOMPARE(FollowCase("teh", "the"), QStringLiteral("the"));
    // A single capital is a capitalised word, not one in capitals.
    QCOMPARE(FollowCase("I", "it is"), QStringLiteral("It is"));
}

void TestSpellingWords::phoneticKey_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("ph sounds f") << "fone" << "phone" << true;
    QTest::newRow("silent gh") << "nite" << "night" << true;
    QTest::newRow("silent k") << "nife" << "knife" << true;
    QTest::newRow("soft c") << "sity" << "city" << true;
    QTest::newRow("ck") << "lok" << "lock" << true;
    QTest::newRow("different consonants") << "night" << "light" << false;
    QTest::newRow("th is not t") << "tin" << "thin" << false;
}

void TestSpellingWords::phoneticKey()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(PhoneticKey(a) == PhoneticKey(b), same);
}

void TestSpellingWords::editDistance()
{
    QCOMPARE(EditDistance("recieve", "receive"), 1);  // one swap
    QCOMPARE(EditDistance("nite", "night"), 3);
    QCOMPARE(EditDistance("Word", "word"), 0);
    QCOMPARE(EditDistance("", "abc"), 3);
    // Words of one sound key are ranked by their finer sound.
    QCOMPARE(SoundSpelling("nite"), SoundSpelling("night"));
    QCOMPARE(SoundSpelling("fone"), SoundSpelling("phone"));
    QVERIFY(SoundSpelling("fone") != SoundSpelling("fine"));
    QVERIFY(SoundSpelling("nite") != SoundSpelling("net"));
}

void TestSpellingWords::correctionList()
{
    // GIVEN a shipped list and a user list that overrides one entry
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString shipped = dir.filePath("shipped.txt");
    const QString user = dir.filePath("user/AutoCorrect.txt");
    QFile f(shipped);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("# comment\n\nteh -> the\nalot->a lot\nno arrow here\ntwo words -> bad\nrecieve -> receive\n");
    f.close();
    AutoCorrectList list;
    list.Load(shipped, user);
    QCOMPARE(list.Entries().size(), 3);
    QCOMPARE(list.Lookup("Alot"), std::optional<QString>("A lot"));
    QCOMPARE(list.Lookup("TEH"), std::optional<QString>("THE"));
    QCOMPARE(list.Lookup("tEh"), std::nullopt);

    // WHEN the user adds and overrides entries
    QVERIFY(list.Add("wrdl", "world"));
    QVERIFY(list.Add("teh", "tea"));
    QVERIFY(!list.Add("two words", "x"));
    QVERIFY(!list.Add("x", ""));

    // THEN they win, survive a reload, and removing one brings the shipped one back
    AutoCorrectList reloaded;
    reloaded.Load(shipped, user);
    QCOMPARE(reloaded.Lookup("teh"), std::optional<QString>("tea"));
    QCOMPARE(reloaded.Lookup("wrdl"), std::optional<QString>("world"));
    QVERIFY(reloaded.Remove("teh"));
    QCOMPARE(reloaded.Lookup("teh"), std::optional<QString>("the"));
    QVERIFY(!reloaded.Remove("recieve"));  // shipped entries stay
    AutoCorrectList again;
    again.Load(shipped, user);
    QCOMPARE(again.Lookup("teh"), std::optional<QString>("the"));
}

QTEST_GUILESS_MAIN(TestSpellingWords)
#include "tst_spellingwords.moc"
