/*
 * Tests the twit list in three ways: matching one entry against a message row's author or subject,
 * folding several entries into one mark per row with a count of hidden rows, and storing the list
 * in its own settings section. Each test function gets a fresh temporary directory and points
 * WRENMSG_SETTINGS at a config file inside it, so reads and writes start empty and stay apart from
 * other tests. The data-driven matching cases fix the rules: case and surrounding blanks are
 * ignored, an author entry needs the whole name, and a subject entry ignores a chain of leading
 * Re: prefixes on either side.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "client/core/settingnames.h"
#include "client/core/settingsstore.h"
#include "client/twit/twitlist.h"

using namespace wren;

// TwitField is a data column type, and QTest needs it registered as a metatype before addColumn
// and QFETCH can use it.
Q_DECLARE_METATYPE(wren::TwitField)
Q_DECLARE_METATYPE(wren::TwitAction)
Q_DECLARE_METATYPE(wren::TwitMark)

namespace {

// Builds a row with only an author and a subject; the first text given to setTexts stays empty.
MessageRow Row(const QString& from, const QString& subject)
{
    MessageRow row;
    row.setTexts(QString(), from, subject);
    return row;
}

}  // namespace

class TestTwitList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void matching_data();
    void matching();
    void strongestActionWinsAndCountsHidden();
    void listRoundTripsThroughTheSettings();
    void damagedStoredEntriesAreSkipped();

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestTwitList::init()
{
    // init runs before every test function, so each one gets a new directory; cleanup drops it
    // along with the file the settings code wrote.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // The settings file path is taken from this variable here, which is why ReadTwitList starts
    // empty in every test.
    qputenv("WRENMSG_SETTINGS", dir_->filePath(QStringLiteral("WrenMSG.conf")).toUtf8());
}

void TestTwitList::cleanup()
{
    qunsetenv("WRENMSG_SETTINGS");
    dir_.reset();
}

void TestTwitList::matching_data()
{
    QTest::addColumn<TwitField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("matches");

    const auto A = TwitField::Author;
    const auto S = TwitField::Subject;
    QTest::newRow("author exact") << A << "Bob Smith" << "Bob Smith" << "x" << true;
    QTest::newRow("author case and blanks") << A << "  bob SMITH " << "BOB SMITH  " << "x" << true;
    // These rows need full Unicode case-insensitive comparison, not ASCII only; the sharp s row
    // also needs ß to compare equal to ss, so STRASSE matches Straße.
    QTest::newRow("author non-ASCII case") << A << "åberg" << "ÅBERG" << "x" << true;
    QTest::newRow("author in Cyrillic") << A << "иван петров" << "ИВАН ПЕТРОВ" << "x" << true;
    QTest::newRow("subject with sharp s") << S << "STRASSE" << "Ann" << "Re: Straße" << true;
    // An author entry compares the whole trimmed name, so "Bob" fails against "Bob Smith", and so
    // does an entry longer than the name.
    QTest::newRow("author is whole name, not a part") << A << "Bob" << "Bob Smith" << "x" << false;
    QTest::newRow("author longer than name") << A << "Bob Smithers" << "Bob Smith" << "x" << false;
    QTest::newRow("author entry does not look at subject") << A << "Bob" << "Ann" << "Bob" << false;
    // An entry of blanks trims to empty and must not match an empty author.
    QTest::newRow("empty entry matches nothing") << A << "  " << "" << "" << false;
    QTest::newRow("subject exact") << S << "Politics" << "Ann" << "Politics" << true;
    QTest::newRow("subject reply") << S << "politics" << "Ann" << "Re: Politics" << true;
    // Any number of Re: prefixes, in any case and with or without a following space, are stripped
    // before comparing, and trailing blanks are trimmed.
    QTest::newRow("subject reply chain") << S << "Politics" << "Ann" << "RE: re:Re:  Politics " << true;
    QTest::newRow("entry taken from a reply") << S << "Re: Politics" << "Ann" << "Politics" << true;
    QTest::newRow("subject part only") << S << "Politics" << "Ann" << "Politics today" << false;
    // Only leading prefixes are stripped; a Re: later in the subject stays, so the whole text no
    // longer equals the entry.
    QTest::newRow("RE inside the subject kept") << S << "Politics" << "Ann" << "Politics Re: x" << false;
    QTest::newRow("subject entry does not look at author") << S << "Ann" << "Ann" << "Hi" << false;
    // An entry that is only a prefix strips to empty and, like the blank author entry, matches
    // nothing.
    QTest::newRow("only prefixes matches nothing") << S << "Re:" << "Ann" << "Re: " << false;
}

void TestTwitList::matching()
{
    QFETCH(TwitField, field);
    QFETCH(QString, text);
    QFETCH(QString, from);
    QFETCH(QString, subject);
    QFETCH(bool, matches);
    // The action stays fixed at Hide; the rows vary only the field, the entry text and the
    // message.
    QCOMPARE(TwitMatches({field, text, TwitAction::Hide}, Row(from, subject)), matches);
}

void TestTwitList::strongestActionWinsAndCountsHidden()
{
    // The two Troll entries, HeaderOnly first and Dim last, give HeaderOnly for the second row, so
    // a later weaker entry does not override an earlier stronger one.
    const TwitList list = {
        {TwitField::Author, QStringLiteral("Troll"), TwitAction::HeaderOnly},
        {TwitField::Subject, QStringLiteral("Flame war"), TwitAction::Hide},
        {TwitField::Author, QStringLiteral("Chatty"), TwitAction::HeaderOnly},
        {TwitField::Author, QStringLiteral("Troll"), TwitAction::Dim},
    };
    const std::vector<MessageRow> rows = {
        Row(QStringLiteral("Ann"), QStringLiteral("Hello")),         // none
        Row(QStringLiteral("troll"), QStringLiteral("Hello")),       // dim and header only: header only
        Row(QStringLiteral("Troll"), QStringLiteral("RE: flame war")),  // hide wins over the rest
        Row(QStringLiteral("Chatty"), QStringLiteral("News")),       // header only
        Row(QStringLiteral("Ann"), QStringLiteral("Flame war")),     // hide
    };
    // The expected marks rank Hide over HeaderOnly over Dim over None; hidden counts only the Hide
    // marks, here the third and fifth rows, giving 2.
    const TwitMarks result = ApplyTwitList(list, rows);
    const std::vector<TwitMark> expected = {TwitMark::None, TwitMark::HeaderOnly, TwitMark::Hide,
                                            TwitMark::HeaderOnly, TwitMark::Hide};
    QVERIFY(result.marks == expected);
    QCOMPARE(result.hidden, 2);

    // An empty list still yields one mark for each row and a hidden count of zero.
    const TwitMarks none = ApplyTwitList({}, rows);
    QCOMPARE(none.marks.size(), rows.size());
    QCOMPARE(none.hidden, 0);

    // HasTwitEntry uses the same rules as row matching, so a prefixed, differently cased subject
    // finds the Flame war entry, while the same text under Author finds nothing.
    QVERIFY(HasTwitEntry(list, TwitField::Subject, QStringLiteral("re: FLAME WAR")));
    QVERIFY(!HasTwitEntry(list, TwitField::Author, QStringLiteral("Flame war")));
}

void TestTwitList::listRoundTripsThroughTheSettings()
{
    QVERIFY(ReadTwitList().empty());
    // The subject holds =, ; and %, and one author has non-ASCII letters, to check that they come
    // back from the settings file unchanged.
    const TwitList list = {
        {TwitField::Author, QStringLiteral("Bob Smith"), TwitAction::Hide},
        {TwitField::Subject, QStringLiteral("Politics = bad; 100%"), TwitAction::Dim},
        {TwitField::Author, QStringLiteral("Åsa Díaz"), TwitAction::HeaderOnly},
    };
    QVERIFY(WriteTwitList(list));
    QVERIFY(ReadTwitList() == list);
    // Its own section: the program's main values are untouched.
    const QString key = QString::fromLatin1(kSettingsKey);
    // The count is stored under the TwitList subkey of the main key; reading the same name from
    // the main key itself gives an empty string.
    QCOMPARE(ReadSetting(kSettingsHive, key, SettingName::TwitCount), QString());
    QCOMPARE(ReadSetting(kSettingsHive, key + QStringLiteral("\\TwitList"), SettingName::TwitCount),
             QStringLiteral("3"));

    // A shorter list replaces the longer one; the old entries are not read back.
    const TwitList shorter = {list[1]};
    QVERIFY(WriteTwitList(shorter));
    QVERIFY(ReadTwitList() == shorter);
    // Writing an empty list must also succeed and leave nothing to read back.
    QVERIFY(WriteTwitList({}));
    QVERIFY(ReadTwitList().empty());
}

void TestTwitList::damagedStoredEntriesAreSkipped()
{
    const QString key = QString::fromLatin1(kSettingsKey) + QStringLiteral("\\TwitList");
    // Count claims five entries, but only entries one to four exist, each in part or with a bad
    // value; each bad entry is dropped on its own, and the one good entry among them is kept.
    QVERIFY(WriteSettings(kSettingsHive, key,
                          {{QStringLiteral("Count"), QStringLiteral("5")},
                           {QStringLiteral("Field1"), QStringLiteral("Colour")},  // unknown field
                           {QStringLiteral("Text1"), QStringLiteral("a")},
                           {QStringLiteral("Action1"), QStringLiteral("Hide")},
                           {QStringLiteral("Field2"), QStringLiteral("subject")},
                           {QStringLiteral("Text2"), QStringLiteral(" Spam ")},
                           {QStringLiteral("Action2"), QStringLiteral("dim")},
                           {QStringLiteral("Field3"), QStringLiteral("Author")},  // unknown action
                           {QStringLiteral("Text3"), QStringLiteral("b")},
                           {QStringLiteral("Action3"), QStringLiteral("Delete")},
                           {QStringLiteral("Field4"), QStringLiteral("Author")},  // no text
                           {QStringLiteral("Action4"), QStringLiteral("Hide")}}));
    // Field and action names are read without regard to case, and the text is trimmed, so " Spam "
    // comes back as "Spam"; the absent fifth entry adds nothing.
    const TwitList expected = {{TwitField::Subject, QStringLiteral("Spam"), TwitAction::Dim}};
    QVERIFY(ReadTwitList() == expected);

    // A Count that is not a number reads as an empty list, even though entries one to four are
    // still stored.
    QVERIFY(WriteSetting(kSettingsHive, key, QStringLiteral("Count"), QStringLiteral("lots")));
    QVERIFY(ReadTwitList().empty());
}

QTEST_GUILESS_MAIN(TestTwitList)
#include "tst_twitlist.moc"
