// The Subject search in every letter case: real Russian echomail (the Squish
// base RU.LINUX.CHAINIK imported into a code page 866 base) and accented
// Western subjects on a code page 437 base, on the store the run is for.
#include <QtTest>

#include <memory>
#include <set>

#include "client/search/messagesearch.h"
#include "tests/support/fixtures.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testbases.h"
#include "wcsrv/admin/squishimport.h"
#include "wcsrv/codepage.h"

using namespace wren;
using namespace wren::test;

namespace {

class NoProgress : public ScanProgress {
public:
    void start(int, const QString&) override {}
    void conference(int, const QString&) override {}
    bool cancelled() const override { return false; }
    void finish() override {}
};

struct Base {
    QTemporaryDir dir;
    std::string name;
    std::unique_ptr<wcsrv::Server> server;

    explicit Base(int codePage)
    {
        name = NewBaseName(dir.path().toStdString(), "base.wcdb");
        if (!wcsrv::Server::CreateBase(name, "SYSOP", "Test BBS", codePage))
            return;
        server = wcsrv::WildcatServerConnect(name.c_str());
        wcsrv::TConfDesc d;
        d.Number = 1;
        d.Name.set("Echo");
        if (server && !server->AddConference(d))
            server.reset();
    }
    ~Base()
    {
        server.reset();
        DropBaseName(name);
    }

    std::set<int32_t> searchSubject(const QString& subject)
    {
        PromptsScope boxes;
        NoProgress progress;
        std::vector<MessageRow> rows;
        GetNewSearchMail(*server, {{1, QStringLiteral("Echo"), true}}, TermsInForce({}, {}, subject), progress, rows);
        std::set<int32_t> ids;
        for (const MessageRow& r : rows)
            ids.insert(r.id);
        return ids;
    }
    // Every message whose subject, read in the base's code page and put in
    // small letters, holds part: found without the search.
    std::set<int32_t> subjectsHolding(const QString& part)
    {
        const int codePage = server->GetServerCodePage();
        std::set<int32_t> ids;
        wcsrv::TMsgHeader h;
        for (int32_t id = 0; server->vbMessageSearch(1, id, wcsrv::MsgSearchBase, {}, h); id = h.Id + 1) {
            const QString subject = QString::fromStdString(wcsrv::CodePageToUtf8(h.Subject.str(), codePage));
            if (subject.toLower().contains(part))
                ids.insert(h.Id);
        }
        return ids;
    }
};

}  // namespace

class TestSubjectCase : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { WREN_REQUIRE_STORE(); }
    void cyrillicEchomail();
    void accentedWesternSubjects();
    void hitTestsIgnoreLetterCase();
};

void TestSubjectCase::cyrillicEchomail()
{
    WREN_REQUIRE_FIXTURES();
    Base b(866);
    QVERIFY(b.server);
    wcsrv::admin::ImportSummary summary;
    std::string error;
    QVERIFY2(wcsrv::admin::ImportSquish(*b.server, 1, fixturePath(QStringLiteral("squish/ru.linux.chainik")).toStdString(),
                                        summary, error),
             error.c_str());
    const std::set<int32_t> expected = b.subjectsHolding(QStringLiteral("видео"));
    QCOMPARE(int(expected.size()), 115);
    for (const char* subject : {"Видео", "видео", "ВИДЕО", "вИдЕо"})
        QVERIFY2(b.searchSubject(QString::fromUtf8(subject)) == expected, subject);
}

void TestSubjectCase::accentedWesternSubjects()
{
    Base b(437);
    QVERIFY(b.server);
    for (const char* subject : {"Café", "CAFÉ au lait", "Cafe", "Caffè", "Le café"}) {
        wcsrv::TMsgHeader h;
        h.Conference = 1;
        h.From.Name.set("JOHN DOE");
        h.To.Name.set("ALL");
        h.Subject.set(wcsrv::Utf8ToCodePage(subject, 437));
        QVERIFY(b.server->vbAddMessage(h, "text"));
    }
    const std::set<int32_t> expected{1, 2, 5};
    QCOMPARE(b.subjectsHolding(QStringLiteral("café")), expected);
    for (const char* subject : {"café", "Café", "CAFÉ"})
        QVERIFY2(b.searchSubject(QString::fromUtf8(subject)) == expected, subject);
}

// The tests the client makes on the server's hits fold case the same way.
void TestSubjectCase::hitTestsIgnoreLetterCase()
{
    const SearchTerms terms = TermsInForce(QStringLiteral("Иван Петров"), QStringLiteral("straße"),
                                           QStringLiteral("ВИДЕО"));
    const QString subject = QStringLiteral("Re: Видео о Линуксе");
    QVERIFY(HitCounts(SearchKind::ByTo, terms, QStringLiteral("HANS STRASSER"), subject));
    QVERIFY(!HitCounts(SearchKind::ByTo, terms, QStringLiteral("Hans Müller"), subject));
    QVERIFY(!HitCounts(SearchKind::ByTo, terms, QStringLiteral("HANS STRASSER"), QStringLiteral("Аудио")));
    QVERIFY(TextHitCounts(terms, QStringLiteral("ИВАН ПЕТРОВ"), QStringLiteral("Hans Straßer"), subject));
    QVERIFY(!TextHitCounts(terms, QStringLiteral("ИВАН ПЕТРОВИЧ"), QStringLiteral("Hans Straßer"), subject));
}

QTEST_GUILESS_MAIN(TestSubjectCase)
#include "tst_subjectcase.moc"
