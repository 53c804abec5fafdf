// The message search as a plain routine over a fixture base: which server
// search runs for which criteria, the containment tests on its hits, the
// result rows, and a cancel between conferences.
#include <QtTest>

#include "client/search/messagesearch.h"
#include "client/search/searchsources.h"
#include "searchmessages.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"
#include "wcsrv/store.h"

using namespace wren;
using namespace wren::test;

// Registers SearchKind so it can serve as a data column and be fetched in the data-driven tests.
Q_DECLARE_METATYPE(wren::SearchKind)

namespace {

class RecordingProgress : public ScanProgress {
public:
    int maximum = -1;
    QString caption;
    QList<int> positions;
    QStringList names;
    int finishes = 0;
    int cancelAfter = 0;  // Cancel is pressed while this many conferences were shown; 0: never

    void start(int max, const QString& panelCaption) override
    {
        maximum = max;
        caption = panelCaption;
    }
    void conference(int position, const QString& name) override
    {
        positions << position;
        names << name;
    }
    // With cancelAfter 1 this reads false while only the first conference is announced. It turns
    // true as soon as the second is announced, before that conference is searched.
    bool cancelled() const override { return cancelAfter > 0 && positions.size() > cancelAfter; }
    void finish() override { ++finishes; }
};

// Members are built in declaration order, so the environment exists before the base opens its
// path. The six conferences are all selected and named "Conference N". A failed build stops the
// run.
struct Fixture {
    TestEnvironment env;
    PromptsScope prompts;
    FixtureBase base{env.basePath()};
    std::vector<SearchConference> conferences;

    Fixture()
    {
        if (!base.isValid() || !PostSearchMessages(base))
            qFatal("cannot build the search base: %s", qPrintable(base.error()));
        for (int c : {FixtureBase::MainBoard, FixtureBase::General, FixtureBase::Netmail, FixtureBase::InternetMail,
                      FixtureBase::SentMail, FixtureBase::DeletedMail})
            conferences.push_back({c, QStringLiteral("Conference %1").arg(c), true});
    }

    // found, when given, receives the search's own result, which is true when there were hits.
    std::vector<MessageRow> search(const SearchTerms& terms, RecordingProgress& progress, bool* found = nullptr)
    {
        std::vector<MessageRow> rows;
        const bool any = GetNewSearchMail(base.server(), conferences, terms, progress, rows);
        if (found)
            *found = any;
        return rows;
    }
};

QStringList Subjects(const std::vector<MessageRow>& rows)
{
    QStringList out;
    for (const MessageRow& r : rows)
        out << r.subject();
    return out;
}

}  // namespace

class TestMessageSearch : public QObject {
    Q_OBJECT
private slots:
    void criteriaInForce_data();
    void criteriaInForce();
    void findsTheHitsThatCount_data();
    void findsTheHitsThatCount();
    void resultRowsAndPictures();
    void cancelBetweenConferencesKeepsTheHits();
    void firstNameFirst();
    void textCriterionCombinesWithTheOthers_data();
    void textCriterionCombinesWithTheOthers();
    void refusedTextSearchSaysWhy();
    void textHitsComeInGrowingSlices();
};

void TestMessageSearch::criteriaInForce_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<SearchKind>("kind");
    QTest::addColumn<QString>("term");

    // "(None)" and blanks, once trimmed, count as no criterion. With none left, the kind is None.
    QTest::newRow("all (None) and blanks") << "(None)" << " (None) " << "   " << SearchKind::None << "";
    QTest::newRow("empty") << "" << "" << "" << SearchKind::None << "";
    // To takes precedence over From, and the chosen term is trimmed.
    QTest::newRow("To first") << " Bob " << "Jo" << "x" << SearchKind::ByTo << "Bob";
    QTest::newRow("From without To") << "(None)" << " Jo " << "x" << SearchKind::ByFrom << "Jo";
    QTest::newRow("Subject alone") << "" << "(None)" << " lunch " << SearchKind::BySubject << "lunch";
}

void TestMessageSearch::criteriaInForce()
{
    QFETCH(QString, to);
    QFETCH(QString, from);
    QFETCH(QString, subject);
    QFETCH(SearchKind, kind);
    QFETCH(QString, term);

    const SearchTerms terms = TermsInForce(to, from, subject);
    QCOMPARE(ChooseSearchKind(terms), kind);
    // Picks the term that belongs to the chosen kind, so each row checks the text actually
    // searched.
    const QString& searched = kind == SearchKind::ByTo ? terms.To : kind == SearchKind::ByFrom ? terms.From : terms.Subject;
    QCOMPARE(searched, term);
}

void TestMessageSearch::findsTheHitsThatCount_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QStringList>("subjects");

    // Conference list order (0, 1, 3), each in id order.
    QTest::newRow("To alone") << "sysop" << "" << ""
                              << QStringList{"Board weekly report", "Weekly report", "Lunch plans",
                                             "weekly REPORT draft", "Lunch plans too"};
    // The sender holds the From text anywhere, in any case.
    QTest::newRow("To and From 'jo'") << "SYSOP" << "jo" << ""
                                      << QStringList{"Board weekly report", "Weekly report", "weekly REPORT draft",
                                                     "Lunch plans too"};
    // "John" rules out JOAN BAKER and MARY MAJOR, both of whom "jo" matched.
    QTest::newRow("To and From 'John'") << "SYSOP" << "John" << ""
                                        << QStringList{"Board weekly report", "Weekly report"};
    QTest::newRow("To, From and Subject") << "SYSOP" << "jo" << "BOARD" << QStringList{"Board weekly report"};
    QTest::newRow("To and Subject") << "SYSOP" << "" << "lunch" << QStringList{"Lunch plans", "Lunch plans too"};
    // The server compares the whole sender name.
    QTest::newRow("From alone") << "" << "john doe" << ""
                                << QStringList{"Board weekly report", "Weekly report", "Re: Lunch plans"};
    QTest::newRow("From and Subject") << "" << "JOHN DOE" << "Lunch" << QStringList{"Re: Lunch plans"};
    // The subject is matched anywhere and in any case, so "weekly REPORT draft" counts.
    QTest::newRow("Subject alone") << "" << "" << "Weekly Report"
                                   << QStringList{"Board weekly report", "Weekly report", "weekly REPORT draft"};
    // With no hits, found is false and the nothing-found box appears once.
    QTest::newRow("a To nobody has") << "NOBODY" << "" << "" << QStringList{};
}

void TestMessageSearch::findsTheHitsThatCount()
{
    QFETCH(QString, to);
    QFETCH(QString, from);
    QFETCH(QString, subject);
    QFETCH(QStringList, subjects);

    Fixture f;
    RecordingProgress progress;
    bool found = false;
    const auto rows = f.search(TermsInForce(to, from, subject), progress, &found);
    QCOMPARE(Subjects(rows), subjects);
    QCOMPARE(found, !subjects.isEmpty());
    QCOMPARE(f.prompts->count(QStringLiteral("Nothing meeting your search criteria")), subjects.isEmpty() ? 1 : 0);
    // finish is called exactly once, whether or not anything was found.
    QCOMPARE(progress.finishes, 1);
}

void TestMessageSearch::resultRowsAndPictures()
{
    Fixture f;
    RecordingProgress progress;
    // Only conference 1 (position 2) is selected.
    for (SearchConference& c : f.conferences)
        c.Selected = c.Number == FixtureBase::General;
    // All three of JANE ROE's messages sit in General, the only conference selected.
    const auto rows = f.search(TermsInForce(QStringLiteral("JANE ROE"), {}, {}), progress);
    QCOMPARE(Subjects(rows), (QStringList{"Files", "More files", "Read note"}));
    QList<ListPic> pictures;
    for (const MessageRow& r : rows) {
        pictures << r.picture;
        QCOMPARE(r.conference, int(FixtureBase::General));
        QCOMPARE(r.from(), QStringLiteral("BOB BROWN"));
        // Message numbers, not ids: the fixture's ids run ahead of the numbers.
        QCOMPARE(r.number, f.base.server().GetMsgNumberFromId(r.conference, r.id));
        QVERIFY(r.number != r.id);
    }
    // The picture follows the flags. Attached and received gives AttachmentRead, attached alone
    // AttachmentUnread, received alone Read, and neither, as checked next, NewMail.
    QCOMPARE(pictures, (QList<ListPic>{ListPic::AttachmentRead, ListPic::AttachmentUnread, ListPic::Read}));
    QCOMPARE(f.search(TermsInForce(QStringLiteral("MARY MAJOR"), {}, {}), progress).front().picture, ListPic::NewMail);

    QCOMPARE(progress.caption, QStringLiteral("Searching....."));
    // The maximum is the server's conference count, not the number of conferences listed.
    QCOMPARE(progress.maximum, f.base.server().GetConferenceCount());
    QCOMPARE(progress.positions.first(), 2);  // the position in the list, not the conference number
    QCOMPARE(progress.names.first(), QStringLiteral("Conference 1"));
}

void TestMessageSearch::cancelBetweenConferencesKeepsTheHits()
{
    Fixture f;
    RecordingProgress progress;
    progress.cancelAfter = 1;  // pressed while the first conference was searched
    bool found = false;
    const auto rows = f.search(TermsInForce(QStringLiteral("SYSOP"), {}, {}), progress, &found);
    // Only the MainBoard hit survives: Cancel was seen after General was announced and before it
    // was searched.
    QCOMPARE(Subjects(rows), QStringList{"Board weekly report"});
    QVERIFY(found);
    QCOMPARE(progress.positions, (QList<int>{1, 2}));
    // When there are hits, no box is shown.
    QCOMPARE(f.prompts->boxes().size(), 0);

    // Cancelled before anything was found: the nothing-found box.
    RecordingProgress early;
    early.cancelAfter = 1;
    // JANE ROE's messages are all in General, which is never searched, so the cancel leaves
    // nothing found.
    const auto none = f.search(TermsInForce(QStringLiteral("JANE ROE"), {}, {}), early, &found);
    QVERIFY(none.empty());
    QVERIFY(!found);
    QCOMPARE(f.prompts->count(QStringLiteral("Nothing meeting your search criteria")), 1);
    QCOMPARE(f.prompts->last().title, QStringLiteral("Nothing found"));
}

void TestMessageSearch::firstNameFirst()
{
    // Splits at the first comma only and moves the rest to the front, trimmed. Thus "Smith, John,
    // Jr" becomes "John, Jr Smith". With no comma the name is unchanged, and a trailing comma
    // leaves just the surname.
    const QList<std::pair<QString, QString>> cases = {
        {"Smith, John", "John Smith"}, {"  Smith ,  John  ", "John Smith"}, {"John Smith", "John Smith"},
        {"Smith,", "Smith"},           {"Smith, John, Jr", "John, Jr Smith"},
    };
    for (const auto& [name, shown] : cases)
        QCOMPARE(FirstNameFirst(name), shown);
}

namespace {

// Three message texts to search, posted after the fixture's (so newest),
// in three conferences.
void PostTexts(Fixture& f)
{
    f.base.post(FixtureBase::General, QStringLiteral("JOHN DOE"), QStringLiteral("SYSOP"), QStringLiteral("Modem trouble"),
                QStringLiteral("The modem hangs up after the connect."));
    f.base.post(FixtureBase::MainBoard, QStringLiteral("BOB BROWN"), QStringLiteral("SYSOP"), QStringLiteral("Old modems"),
                QStringLiteral("My MODEMS are old."));
    f.base.post(FixtureBase::InternetMail, QStringLiteral("JOHN DOE"), QStringLiteral("JANE ROE"),
                QStringLiteral("Re: modem"), QStringLiteral("The modem works now."));
}

}  // namespace

void TestMessageSearch::textCriterionCombinesWithTheOthers_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("generalOnly");
    QTest::addColumn<QStringList>("subjects");  // newest first
    // A plain word matches in any case but only as a whole word, so "modems" is missed. The prefix
    // form includes it. Newest comes first.
    QTest::newRow("a word") << "" << "" << "" << "MODEM" << false << QStringList{"Re: modem", "Modem trouble"};
    QTest::newRow("a prefix") << "" << "" << "" << "modem*" << false
                              << QStringList{"Re: modem", "Old modems", "Modem trouble"};
    // Re: modem is addressed to JANE ROE, so To SYSOP leaves it out.
    QTest::newRow("with To") << "SYSOP" << "" << "" << "modem*" << false << QStringList{"Old modems", "Modem trouble"};
    QTest::newRow("with From, the whole name") << "(None)" << "john doe" << "" << "modem*" << false
                                               << QStringList{"Re: modem", "Modem trouble"};
    QTest::newRow("with To and part of From") << "sysop" << "jo" << "" << "modem*" << false
                                              << QStringList{"Modem trouble"};
    QTest::newRow("with Subject") << "" << "" << "TROUBLE" << "modem*" << false << QStringList{"Modem trouble"};
    // A quoted phrase needs its words in that order, as the next row shows.
    QTest::newRow("a phrase") << "" << "" << "" << "\"after the connect\"" << false << QStringList{"Modem trouble"};
    QTest::newRow("a phrase out of order") << "" << "" << "" << "\"connect the\"" << false << QStringList{};
    QTest::newRow("selected conferences only") << "" << "" << "" << "modem*" << true << QStringList{"Modem trouble"};
}

void TestMessageSearch::textCriterionCombinesWithTheOthers()
{
    QFETCH(QString, to);
    QFETCH(QString, from);
    QFETCH(QString, subject);
    QFETCH(QString, text);
    QFETCH(bool, generalOnly);
    QFETCH(QStringList, subjects);
    Fixture f;
    PostTexts(f);
    if (generalOnly)
        for (SearchConference& c : f.conferences)
            c.Selected = c.Number == FixtureBase::General;
    RecordingProgress progress;
    bool found = false;
    const auto rows = f.search(TermsInForce(to, from, subject, text), progress, &found);
    QCOMPARE(Subjects(rows), subjects);
    QCOMPARE(found, !subjects.isEmpty());
    QCOMPARE(f.prompts->count(QStringLiteral("Nothing meeting your search criteria")), subjects.isEmpty() ? 1 : 0);
    QCOMPARE(progress.finishes, 1);
    for (const MessageRow& r : rows)
        QCOMPARE(r.number, f.base.server().GetMsgNumberFromId(r.conference, r.id));
}

void TestMessageSearch::refusedTextSearchSaysWhy()
{
    Fixture f;
    PostTexts(f);
    RecordingProgress progress;
    // found starts true, so the test shows that the search itself sets it to false.
    bool found = true;
    // The unclosed quote is refused with its own box, titled Search, and never reaches the server.
    QVERIFY(f.search(TermsInForce({}, {}, {}, QStringLiteral("\"modem")), progress, &found).empty());
    QVERIFY(!found);
    QCOMPARE(f.prompts->last().text, QStringLiteral("The text to look for cannot be used: a quote is not closed."));
    QCOMPARE(f.prompts->last().title, QStringLiteral("Search"));
    QCOMPARE(progress.finishes, 1);

    std::string error;
    // After resetTextIndex the same search returns nothing. Its box points to wcadmin reindex
    // instead of the nothing-found box.
    auto store = wcsrv::OpenStore(f.base.server().Path(), &error);
    QVERIFY2(store && store->resetTextIndex(), error.c_str());
    QVERIFY(f.search(TermsInForce({}, {}, {}, QStringLiteral("modem")), progress, &found).empty());
    QVERIFY(f.prompts->last().text.contains(QStringLiteral("run wcadmin reindex")));
    QCOMPARE(f.prompts->count(QStringLiteral("Nothing meeting your search criteria")), 0);
}

// Handed over slice by slice, newest first, with their numbers; the slices
// grow up to the largest size; Cancel is looked at between slices, and a
// delivery that declines ends the search.
void TestMessageSearch::textHitsComeInGrowingSlices()
{
    Fixture f;
    // Odd numbers go to General and even numbers to MainBoard, so newest first means alternating
    // conferences.
    for (int i = 1; i <= 8; ++i)
        f.base.post(i % 2 ? FixtureBase::General : FixtureBase::MainBoard, QStringLiteral("JOHN DOE"),
                    QStringLiteral("SYSOP"), QStringLiteral("Modem %1").arg(i), QStringLiteral("modem"));
    std::vector<std::vector<MessageRow>> slices;
    SearchStream stream;
    // The slice sizes double from 1 up to the cap of 4: 1, 2 and 4 make 7, and the eighth hit
    // comes in a last slice of 1.
    stream.firstSlice = 1;
    stream.largestSlice = 4;
    stream.deliver = [&](std::vector<MessageRow>& rows) {
        slices.push_back(std::move(rows));
        return true;
    };
    RecordingProgress progress;
    std::vector<MessageRow> rows;
    QVERIFY(GetNewSearchMail(f.base.server(), f.conferences, TermsInForce({}, {}, {}, QStringLiteral("modem")), progress,
                             rows, &stream));
    // With a stream, every hit goes through deliver, and rows stays empty.
    QVERIFY(rows.empty());
    QCOMPARE(slices.size(), std::size_t(4));  // 1, 2, 4 and the last 1
    QStringList all;
    for (const auto& slice : slices) {
        all << Subjects(slice);
        for (const MessageRow& r : slice)
            QCOMPARE(r.number, f.base.server().GetMsgNumberFromId(r.conference, r.id));
    }
    QCOMPARE(all, (QStringList{"Modem 8", "Modem 7", "Modem 6", "Modem 5", "Modem 4", "Modem 3", "Modem 2", "Modem 1"}));
    QCOMPARE(Subjects(slices[1]), (QStringList{"Modem 7", "Modem 6"}));
    QCOMPARE(progress.finishes, 1);

    // Cancel pressed while the first slice was shown: nothing more is fetched.
    slices.clear();
    RecordingProgress cancelling;
    // With cancelAfter 1, only the first slice, "Modem 8", is delivered.
    cancelling.cancelAfter = 1;
    QVERIFY(GetNewSearchMail(f.base.server(), f.conferences, TermsInForce({}, {}, {}, QStringLiteral("modem")),
                             cancelling, rows, &stream));
    QCOMPARE(slices.size(), std::size_t(1));
    QCOMPARE(Subjects(slices[0]), QStringList{"Modem 8"});

    // A delivery that declines ends the search after that slice.
    slices.clear();
    stream.deliver = [&](std::vector<MessageRow>& rows) {
        slices.push_back(std::move(rows));
        // Returns false on the second slice, so the search stops after two slices. finish still
        // runs once.
        return slices.size() < 2;
    };
    RecordingProgress again;
    QVERIFY(GetNewSearchMail(f.base.server(), f.conferences, TermsInForce({}, {}, {}, QStringLiteral("modem")), again,
                             rows, &stream));
    QCOMPARE(slices.size(), std::size_t(2));
    QCOMPARE(again.finishes, 1);
}

QTEST_GUILESS_MAIN(TestMessageSearch)
#include "tst_messagesearch.moc"
