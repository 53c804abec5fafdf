// The message search by subject: letter case is ignored by Unicode's rules on
// the subject as the base's code page reads it (Cyrillic on a code page 866
// base, accented letters on a 437 one), on either store, and the search still
// streams past the read-ahead when few messages match.
#include "wcsrv_testbase.h"
#include "wcsrv/codepage.h"

using namespace wcsrv;

namespace {

// Text given as UTF-8, as the base's code page stores it.
std::string InPage(const QString& text, int codePage)
{
    return Utf8ToCodePage(text.toStdString(), codePage);
}

}  // namespace

class TestWcsrvSubjects : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WREN_REQUIRE_STORE(); }
    void subjectIgnoresLetterCase_data();
    void subjectIgnoresLetterCase();
    void fewMatchesStreamPastTheReadAhead();
};

void TestWcsrvSubjects::subjectIgnoresLetterCase_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QStringList>("subjects");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("expected");

    const QStringList cyrillic = {"Видео о Линуксе", "Re: Видео о Линуксе", "ВИДЕО", "видеомагнитофон", "Аудио",
                                  "Video"};
    QTest::newRow("866, first capital") << 866 << cyrillic << "Видео" << QList<int>{1, 2, 3, 4};
    QTest::newRow("866, small") << 866 << cyrillic << "видео" << QList<int>{1, 2, 3, 4};
    QTest::newRow("866, capitals") << 866 << cyrillic << "ВИДЕО" << QList<int>{1, 2, 3, 4};
    QTest::newRow("866, with a reply prefix") << 866 << cyrillic << "RE: видео" << QList<int>{2};
    QTest::newRow("866, latin letters") << 866 << cyrillic << "video" << QList<int>{6};

    const QStringList western = {"Café", "CAFÉ au lait", "Cafe", "Straße", "STRASSENBAHN"};
    QTest::newRow("437, small") << 437 << western << "café" << QList<int>{1, 2};
    QTest::newRow("437, first capital") << 437 << western << "Café" << QList<int>{1, 2};
    QTest::newRow("437, capitals") << 437 << western << "CAFÉ" << QList<int>{1, 2};
    QTest::newRow("437, sharp s") << 437 << western << "strasse" << QList<int>{4, 5};
}

void TestWcsrvSubjects::subjectIgnoresLetterCase()
{
    QFETCH(int, codePage);
    QFETCH(QStringList, subjects);
    QFETCH(QString, text);
    QFETCH(QList<int>, expected);
    TempBase b(codePage);
    QVERIFY(b.server && AddConf(*b.server, 1));
    for (const QString& subject : subjects)
        QVERIFY(Post(*b.server, 1, "From", "To", InPage(subject, codePage).c_str()).Id);
    const std::vector<int32_t> ids =
        ListIds(*b.server, 1, MsgSearchBase + MsgSearchSubject, InPage(text, codePage));
    QCOMPARE(QList<int>(ids.begin(), ids.end()), expected);
}

// Matches far apart: the search reads on through whole read-aheads of other
// messages, and a listing started in the middle finds the rest.
void TestWcsrvSubjects::fewMatchesStreamPastTheReadAhead()
{
    TempBase b(866);
    QVERIFY(b.server && AddConf(*b.server, 1));
    const std::string match = InPage("ВИДЕО", 866);
    for (int i = 1; i <= 700; ++i)
        QVERIFY(Post(*b.server, 1, "From", "To", i == 2 || i == 300 || i == 700 ? match.c_str() : "other").Id);
    const std::string key = InPage("видео", 866);
    const uint32_t flags = MsgSearchBase + MsgSearchSubject;
    QCOMPARE(ListIds(*b.server, 1, flags, key), (std::vector<int32_t>{2, 300, 700}));
    QCOMPARE(ListIds(*b.server, 1, flags, key, 3), (std::vector<int32_t>{300, 700}));
    // With a name flag too, either field matching is enough.
    QCOMPARE(ListIds(*b.server, 1, flags + MsgSearchFrom, "FROM").size(), std::size_t(700));
}

QTEST_GUILESS_MAIN(TestWcsrvSubjects)
#include "tst_wcsrv_subjects.moc"
