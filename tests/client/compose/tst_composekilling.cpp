// Deleting server messages against a fixture base: the deleted-mail copy
// with its attachment, messages of several conferences, an entry that
// cannot be read, no copies when none is configured, and a copy that cannot
// be made keeping its message.
#include <QTest>

#include "client/compose/killing.h"
#include "client/messages/messagerows.h"
#include "common/server/servertext.h"
#include "tests/support/fixturebase.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"

using namespace wren;
using namespace wren::test;

namespace {

struct Base {
    TestEnvironment env;
    FixtureBase base{env.basePath()};
    PromptsScope prompts;

    QStringList subjects(int conference)
    {
        QStringList out;
        wcsrv::TMsgHeader h;
        for (int start = 1; base.server().vbMessageSearch(conference, start, 0, "", h); start = h.Id + 1)
            out << QString::fromLatin1(h.Subject.str().c_str()).trimmed();
        return out;
    }
    KillItem item(const wcsrv::TMsgHeader& h)
    {
        const int number = base.server().GetMsgNumberFromId(h.Conference, h.Id);
        return {h.Conference, number, NumberText(number)};
    }
};

}  // namespace

class TestComposeKilling : public QObject {
    Q_OBJECT
private slots:
    void copiesKeptAndUnreadableEntrySkipped();
    void noCopiesWithoutADeletedMailConference();
    void failedCopyKeepsTheMessage();
};

void TestComposeKilling::copiesKeptAndUnreadableEntrySkipped()
{
    Base b;
    QVERIFY(b.base.isValid());
    PostOptions withFile;
    withFile.attachmentName = QStringLiteral("plan.txt");
    withFile.attachmentData = QByteArray("plan\0bytes", 10);
    const auto one = b.base.post(FixtureBase::General, "ANN", "BOB", "one", "first", withFile);
    const auto two = b.base.post(FixtureBase::Netmail, "ANN", "BOB", "two", "second");
    const auto old = b.base.post(FixtureBase::DeletedMail, "ANN", "BOB", "old", "gone");
    // An Inbox view: entries of several conferences; the second is no longer there.
    const std::vector<KillItem> items{b.item(one), {FixtureBase::General, 77, NumberText(77)}, b.item(two), b.item(old)};

    const auto deleted = KillServerMessages(b.base.server(), items, FixtureBase::DeletedMail);
    QCOMPARE(deleted, (std::vector<std::size_t>{0, 2, 3}));
    QCOMPARE(b.prompts->boxTexts(), QStringList{"Error occurred getting message:  77"});
    QCOMPARE(b.prompts->last().title, QStringLiteral("Error"));
    QVERIFY(b.subjects(FixtureBase::General).isEmpty());
    QVERIFY(b.subjects(FixtureBase::Netmail).isEmpty());
    // A message already in the deleted-mail conference goes without a copy.
    QCOMPARE(b.subjects(FixtureBase::DeletedMail), (QStringList{"one", "two"}));

    wcsrv::TMsgHeader copy;
    QVERIFY(b.base.server().vbMessageSearch(FixtureBase::DeletedMail, 1, 0, "", copy));
    QVERIFY(copy.Received);
    QCOMPARE(ReadMessageText(b.base.server(), copy.Conference, copy.Id, {}), QStringLiteral("first"));
    QCOMPARE(b.base.fileBytes(AttachmentPath(copy.Conference, copy.Id)), std::optional(withFile.attachmentData));
}

void TestComposeKilling::noCopiesWithoutADeletedMailConference()
{
    Base b;
    QVERIFY(b.base.isValid());
    const auto one = b.base.post(FixtureBase::General, "ANN", "BOB", "one", "first");
    QCOMPARE(KillServerMessages(b.base.server(), {b.item(one)}, 0), std::vector<std::size_t>{0});
    QVERIFY(b.subjects(FixtureBase::General).isEmpty());
    QVERIFY(b.subjects(FixtureBase::DeletedMail).isEmpty());
    QCOMPARE(b.prompts->boxes().size(), 0);
}

void TestComposeKilling::failedCopyKeepsTheMessage()
{
    Base b;
    QVERIFY(b.base.isValid());
    const auto one = b.base.post(FixtureBase::General, "ANN", "BOB", "one", "first");
    // A deleted-mail conference the base does not have: no copy, so no delete.
    QVERIFY(KillServerMessages(b.base.server(), {b.item(one)}, 99).empty());
    QCOMPARE(b.subjects(FixtureBase::General), QStringList{"one"});
    QCOMPARE(b.prompts->boxTexts(),
             QStringList{"Error occurred copying message:  1 to the deleted mail conference; it was not deleted."});
}

QTEST_GUILESS_MAIN(TestComposeKilling)
#include "tst_composekilling.moc"
