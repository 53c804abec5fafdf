// Messages: ids and numbers, posting, the message search and its read-ahead,
// deleting, marking read, batches.
#include "wcsrv_testbase.h"

using namespace wcsrv;

namespace {
// Copies each id into a QList<int> in the same order, so search results can be compared with QList
// literals in QCOMPARE.
QList<int> ToList(const std::vector<int32_t>& v) { return QList<int>(v.begin(), v.end()); }
}  // namespace

class TestWcsrvMessages : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test function, so the store check guards every test in this class.
    void initTestCase() { WREN_REQUIRE_STORE(); }
    void idsAndNumbersAreTranslated();
    void postedHeaderRoundTrips();
    void postingFailsForUnknownConference();
    // Supplies the rows that search() runs one after another; each row gives the flag value, the
    // search text, the start id and the ids expected in conference 1.
    void search_data();
    void search();
    void searchSeesOtherConnectionsMidListing();
    void searchSeesOwnWritesMidListing();
    void deleteRemovesTextAndAttachment();
    void markReadAndReplyCount();
    void batchCommitsOrRollsBack();

private:
    // Shared by every row of search() and kept for the whole run, so its conference and messages
    // are posted on the first row and reused by the rest.
    TempBase searchBase_;
};

// Trace of the interleaved posting: ids 1..5 go to conferences 1,2,1,2,1, so conference 1 holds
// ids 1,3,5 as numbers 1,2,3 and conference 2 holds ids 2,4 as numbers 1,2. That is why
// GetMsgNumberFromId(1, 5) is 3 and GetMsgIdFromNumber(1, 2) is 3.
void TestWcsrvMessages::idsAndNumbersAreTranslated() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    QVERIFY(AddConf(s, 1));
    QVERIFY(AddConf(s, 2));
    // Interleaved posting: ids run over the whole base, numbers per conference.
    const int conf[] = {1, 2, 1, 2, 1};
    std::vector<int32_t> ids;
    for (int c : conf) ids.push_back(Post(s, c, "A", "B", "S").Id);
    QCOMPARE(ToList(ids), QList<int>({1, 2, 3, 4, 5}));
    QCOMPARE(s.GetMsgNumberFromId(1, 5), 3);
    QCOMPARE(s.GetMsgNumberFromId(2, 4), 2);
    QCOMPARE(s.GetMsgIdFromNumber(1, 2), 3);
    QCOMPARE(s.GetMsgIdFromNumber(2, 1), 2);
    // Zero is the not-found answer in both directions: an id of another conference, or a number
    // past the last one given.
    QCOMPARE(s.GetMsgNumberFromId(2, 3), 0);  // id of the other conference
    QCOMPARE(s.GetMsgIdFromNumber(1, 4), 0);

    // Deleting frees neither the id nor the number.
    TMsgHeader h;
    QVERIFY(s.vbGetMessageById(1, 5, h));
    QVERIFY(s.vbDeleteMessage(h));
    // Deleting id 5 leaves number 3 empty; the next post still gets id 6 and number 4, so neither
    // value is handed out again.
    QCOMPARE(s.GetMsgIdFromNumber(1, 3), 0);
    const TMsgHeader next = Post(s, 1, "A", "B", "S");
    QCOMPARE(next.Id, 6);
    QCOMPARE(s.GetMsgNumberFromId(1, 6), 4);

    // Deleting the highest, then an older one: the next number still follows
    // the highest ever given.
    QVERIFY(s.vbGetMessageById(1, 6, h));
    QVERIFY(s.vbDeleteMessage(h));
    QVERIFY(s.vbGetMessageById(1, 1, h));
    QVERIFY(s.vbDeleteMessage(h));
    // After deleting ids 6 and 1, only id 3 (number 2) is left in conference 1. The new post still
    // gets number 5, not 2 or 3, because numbering follows the highest number ever given.
    const TMsgHeader after = Post(s, 1, "A", "B", "S");
    QCOMPARE(s.GetMsgNumberFromId(1, after.Id), 5);
}

// vbAddMessage writes back into the caller's header: the given Id and MsgSize are replaced, and
// MsgTime is stamped when left at its default. Every other field must come back unchanged from
// vbGetMessageById.
void TestWcsrvMessages::postedHeaderRoundTrips() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    QVERIFY(AddConf(s, 7));
    TMsgHeader h;
    h.Conference = 7;
    h.Id = 999;  // ignored: the base assigns ids
    h.From.Id = 12;
    h.From.Name.set("  Jane Doe  ");
    h.From.Title.set("Sysop");
    h.To.Name.set("All");
    h.Subject.set("Subject line");
    h.Private = 1;
    h.ReceiptRequested = 1;
    h.MsgSize = 12345;  // replaced by the text's length
    h.AttachedFile.set("FILE.ZIP");
    h.Reference = 3;
    h.FromAddr = {2, 5020, 1234, 5};
    h.ToAddr = {65535, 65535, 65535, 65535};
    h.FidoFlags = 0x8101;
    // Taken before the post, so the stamped MsgTime must fall between this reading and a second
    // one taken after it.
    const uint64_t before = FileTimeNow();
    // CRLF line ends and bytes above 0x7F check that the text is stored and returned byte for
    // byte.
    const std::string text = "Line one\r\nLine \xB0\xB1\xB2 two\r\n";
    QVERIFY(s.vbAddMessage(h, text));
    QCOMPARE(h.Id, 1);
    QCOMPARE(h.MsgSize, int(text.size()));
    QVERIFY(h.MsgTime >= before && h.MsgTime <= FileTimeNow());

    TMsgHeader r;
    QVERIFY(s.vbGetMessageById(7, h.Id, r));
    QCOMPARE(r.From.Name.str(), std::string("Jane Doe"));
    // Comparing the first 9 raw bytes shows the surrounding spaces were trimmed on store and the
    // name is followed by NUL padding.
    QCOMPARE(r.From.Name.raw().substr(0, 9), std::string_view("Jane Doe\0", 9));  // stored trimmed, NUL-padded
    QCOMPARE(r.From.Id, 12u);
    QCOMPARE(r.From.Title.str(), std::string("Sysop"));
    QCOMPARE(r.Subject.str(), std::string("Subject line"));
    QCOMPARE(r.MsgTime, h.MsgTime);
    QCOMPARE(r.MsgSize, int(text.size()));
    QCOMPARE(r.Private, 1);
    QCOMPARE(r.Received, 0);
    QCOMPARE(r.ReceiptRequested, 1);
    QCOMPARE(r.AttachedFile.str(), std::string("FILE.ZIP"));
    QCOMPARE(r.Reference, 3);
    QCOMPARE(r.FromAddr.Net, uint16_t(5020));
    QCOMPARE(r.FromAddr.Point, uint16_t(5));
    QCOMPARE(r.ToAddr.Zone, uint16_t(65535));
    QCOMPARE(r.FidoFlags, uint16_t(0x8101));
    // A valid id in the wrong conference is not found.
    QVERIFY(!s.vbGetMessageById(8, h.Id, r));

    // A given date is kept; the text is the file at the message's text path.
    TMsgHeader dated = h;
    dated.MsgTime = 132000000000000000ull;
    QVERIFY(s.vbAddMessage(dated, ""));
    QVERIFY(s.vbGetMessageById(7, dated.Id, r));
    QCOMPARE(r.MsgTime, 132000000000000000ull);
    QCOMPARE(r.MsgSize, 0);
    std::string got;
    QVERIFY(s.vbGetText(MessageTextPath(7, h.Id), got));
    QCOMPARE(got, text);
    // Reading the literal server path returns the same bytes as MessageTextPath(7, 1).
    QVERIFY(ReadServerFile(s, "WC:\\CONF(7)\\MESSAGE(1)", got));
    QCOMPARE(got, text);
    QVERIFY(s.vbGetText(MessageTextPath(7, dated.Id), got));
    QCOMPARE(got, std::string());
    // Text for an id that was never posted fails, and GetLastError reports WC_FILE_NOT_FOUND
    // rather than WC_NOT_FOUND.
    QVERIFY(!s.vbGetText(MessageTextPath(7, 99), got));
    QCOMPARE(s.GetLastError(), uint32_t(WC_FILE_NOT_FOUND));
}

// A post to a conference that does not exist must fail, leave the header's Id at 0, and use up no
// id or number.
void TestWcsrvMessages::postingFailsForUnknownConference() {
    TempBase b;
    QVERIFY(b.server);
    QVERIFY(AddConf(*b.server, 1));
    TMsgHeader h;
    h.Conference = 2;
    QVERIFY(!b.server->vbAddMessage(h, "lost"));
    QCOMPARE(h.Id, 0);
    // Nothing half-stored: the next message still gets id 1, number 1.
    QCOMPARE(Post(*b.server, 1, "A", "B", "S").Id, 1);
    QCOMPARE(b.server->GetMsgNumberFromId(1, 1), 1);
}

// The row names show the flag bits: 2 selects From, 4 To and 8 Subject, combined by OR, and every
// value here also carries bit 1. For example, 11 is 1|2|8, "from or subject". With no field bit,
// as in row value 1, the text is ignored.
void TestWcsrvMessages::search_data() {
    QTest::addColumn<uint32_t>("flags");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("startId");
    QTest::addColumn<QList<int>>("expected");

    // Conference 1: 1 John Smith -> All "Hello world"; 2 other conference;
    // 3 Jane Doe -> John Smith "Re: Hello world"; 4 "john smith  " -> Jane Doe
    // "Meeting"; 5 Bob -> Johnny Smith "smith's hello"; 6 Carol -> Dave
    // "Notes for John Smith".
    const QList<int> all{1, 3, 4, 5, 6};
    QTest::newRow("no filter") << 5u << "" << 0 << all;
    QTest::newRow("no field flag ignores text") << 1u << "JOHN SMITH" << 0 << all;
    QTest::newRow("blank text matches all") << 7u << "   " << 0 << all;
    // From matches the whole name, ignoring case and trailing spaces, so message 4 ("john smith
    // ") matches and "JOHN" alone matches nothing.
    QTest::newRow("from") << 3u << "JOHN SMITH" << 0 << QList<int>{1, 4};
    QTest::newRow("from, text upper-cased") << 3u << " john smith" << 0 << QList<int>{1, 4};
    QTest::newRow("from, partial name") << 3u << "JOHN" << 0 << QList<int>{};
    // Message 5 is addressed to "Johnny Smith", so a whole-name match on To finds only message 3.
    QTest::newRow("to, whole name only") << 5u << "JOHN SMITH" << 0 << QList<int>{3};
    QTest::newRow("to") << 5u << "JANE DOE" << 0 << QList<int>{4};
    // Subject matching is a case-insensitive substring, so "smith's hello" (message 5) matches
    // HELLO.
    QTest::newRow("subject substring") << 9u << "HELLO" << 0 << QList<int>{1, 3, 5};
    // Start id 2 skips message 1, and message 2 belongs to conference 2, so only message 3
    // remains.
    QTest::newRow("subject from start id") << 9u << "WORLD" << 2 << QList<int>{3};
    QTest::newRow("from or to") << 7u << "JOHN SMITH" << 0 << QList<int>{1, 3, 4};
    QTest::newRow("from or subject") << 11u << "JOHN SMITH" << 0 << QList<int>{1, 4, 6};
    QTest::newRow("to or subject") << 13u << "JOHN SMITH" << 0 << QList<int>{3, 6};
    QTest::newRow("all fields") << 15u << "JOHN SMITH" << 0 << QList<int>{1, 3, 4, 6};
    QTest::newRow("all fields, part of a name") << 15u << "SMITH" << 0 << QList<int>{5, 6};
    QTest::newRow("start id inclusive") << 5u << "" << 4 << QList<int>{4, 5, 6};
    QTest::newRow("start id inclusive, filtered") << 3u << "JOHN SMITH" << 4 << QList<int>{4};
    // No message in conference 1 has an id of 7 or more.
    QTest::newRow("start id past the end") << 5u << "" << 7 << QList<int>{};
}

void TestWcsrvMessages::search() {
    QFETCH(uint32_t, flags);
    QFETCH(QString, text);
    QFETCH(int, startId);
    QFETCH(QList<int>, expected);
    Server* s = searchBase_.server.get();
    QVERIFY(s);
    // The conference count is zero only on the first row, so the messages are posted once and
    // their ids 1..6 are checked as they go.
    if (s->GetConferenceCount() == 0) {
        // Built once; the cases run in turn on one context, so each also
        // checks that a read-ahead of the previous case is not reused.
        QVERIFY(AddConf(*s, 1));
        QVERIFY(AddConf(*s, 2));
        QCOMPARE(Post(*s, 1, "John Smith", "All", "Hello world").Id, 1);
        QCOMPARE(Post(*s, 2, "John Smith", "Jane Doe", "Hello world").Id, 2);
        QCOMPARE(Post(*s, 1, "Jane Doe", "John Smith", "Re: Hello world").Id, 3);
        QCOMPARE(Post(*s, 1, "john smith  ", "Jane Doe", "Meeting").Id, 4);
        QCOMPARE(Post(*s, 1, "Bob", "Johnny Smith", "smith's hello").Id, 5);
        QCOMPARE(Post(*s, 1, "Carol", "Dave", "Notes for John Smith").Id, 6);
    }
    const std::string t = text.toStdString();
    QCOMPARE(ToList(ListIds(*s, 1, flags, t, startId)), expected);
    // A second listing gives the same, and the search fails after the last hit.
    QCOMPARE(ToList(ListIds(*s, 1, flags, t, startId)), expected);
    TMsgHeader h;
    // Searching again from just after the last hit must find nothing, for example from id 5 in the
    // "from" row. When nothing is expected, the search starts from the row's start id instead.
    QVERIFY(!s->vbMessageSearch(1, expected.isEmpty() ? startId : expected.last() + 1, flags, t, h));
    QCOMPARE(s->GetLastError(), uint32_t(WC_NOT_FOUND));
}

// More messages than one read-ahead holds, and a second connection that
// posts, deletes and marks read while the first one lists.
void TestWcsrvMessages::searchSeesOtherConnectionsMidListing() {
    TempBase b;
    QVERIFY(b.server);
    Server& a = *b.server;
    QVERIFY(AddConf(a, 1));
    {
        // All 600 posts go in one batch and one commit before the second connection opens.
        Server::Batch batch(a);
        for (int i = 0; i < 600; ++i) QVERIFY(Post(a, 1, "From", "To", "Subject").Id);
        QVERIFY(batch.commit());
    }
    auto other = b.connect();
    QVERIFY(other);

    std::vector<int32_t> seen;
    TMsgHeader h;
    int32_t id = 0;
    // Reads the first 10 messages by chaining searches, each starting at the previous hit's id
    // plus one. With a single conference, each number equals its id.
    for (int i = 0; i < 10 && a.vbMessageSearch(1, id, 5, "", h); ++i, id = h.Id + 1) {
        QCOMPARE(a.GetMsgNumberFromId(1, h.Id), h.Id);
        seen.push_back(h.Id);
    }
    QCOMPARE(seen.back(), 10);
    TMsgHeader victim;
    // The second connection deletes 20, marks 30 read and posts one more while the first
    // connection is partway through its listing.
    QVERIFY(other->vbGetMessageById(1, 20, victim));
    QVERIFY(other->vbDeleteMessage(victim));
    QVERIFY(other->vbGetMessageById(1, 30, victim));
    QVERIFY(other->vbMarkMessageRead(victim));
    const int32_t late = Post(*other, 1, "Late", "To", "Posted mid-listing").Id;
    QCOMPARE(late, 601);
    // A file base sees the change at once; a PostgreSQL base as soon as the
    // server's notice of it arrives.
    QTRY_COMPARE(a.GetMsgNumberFromId(1, 20), 0);

    bool sawReceived = false;
    // Continuing from id 11 covers 11..600 without 20, which is 589 ids, plus the late 601. That
    // gives 590 more on top of the first 10. Message 30 must show as read and 20 must never
    // appear.
    for (; a.vbMessageSearch(1, id, 5, "", h); id = h.Id + 1) {
        QVERIFY(h.Id != 20);
        if (h.Id == 30) sawReceived = h.Received == 1;
        QCOMPARE(a.GetMsgNumberFromId(1, h.Id), h.Id == late ? 601 : h.Id);
        seen.push_back(h.Id);
    }
    QVERIFY(sawReceived);
    QCOMPARE(int(seen.size()), 600);  // 600 - 1 deleted + 1 posted
    QCOMPARE(seen.back(), late);
}

void TestWcsrvMessages::searchSeesOwnWritesMidListing() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    QVERIFY(AddConf(s, 1));
    for (int i = 0; i < 5; ++i) QVERIFY(Post(s, 1, "From", "To", "Subject").Id);
    TMsgHeader h;
    // Starts a listing, then changes messages 3 and 1 on the same connection before going on.
    QVERIFY(s.vbMessageSearch(1, 0, 5, "", h));
    TMsgHeader third;
    QVERIFY(s.vbGetMessageById(1, 3, third));
    QVERIFY(s.vbDeleteMessage(third));
    QVERIFY(s.vbMarkMessageRead(h));
    // The next search must show message 1 as read and must step over the deleted id 3 straight to
    // 4.
    QVERIFY(s.vbMessageSearch(1, 1, 5, "", h));
    QCOMPARE(h.Received, 1);
    QVERIFY(s.vbMessageSearch(1, 2, 5, "", h));
    QVERIFY(s.vbMessageSearch(1, 3, 5, "", h));
    QCOMPARE(h.Id, 4);
}

void TestWcsrvMessages::deleteRemovesTextAndAttachment() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    QVERIFY(AddConf(s, 1));
    const TMsgHeader h = Post(s, 1, "A", "B", "With attachment", "body");
    const TMsgHeader keep = Post(s, 1, "A", "B", "Other", "other body");
    // The attachments are written straight to the server's file area at AttachmentPath, one for
    // each message.
    QVERIFY(WriteServerFile(s, AttachmentPath(1, h.Id), "attached bytes"));
    QVERIFY(WriteServerFile(s, AttachmentPath(1, keep.Id), "kept"));
    QVERIFY(s.vbDeleteMessage(h));
    std::string text;
    QVERIFY(!s.vbGetText(MessageTextPath(1, h.Id), text));
    QVERIFY(!s.WcExistFile(AttachmentPath(1, h.Id)));
    QVERIFY(s.vbGetText(MessageTextPath(1, keep.Id), text));
    QVERIFY(s.WcExistFile(AttachmentPath(1, keep.Id)));
    // Deleting the same header a second time fails with WC_NOT_FOUND.
    QVERIFY(!s.vbDeleteMessage(h));
    QCOMPARE(s.GetLastError(), uint32_t(WC_NOT_FOUND));
}

void TestWcsrvMessages::markReadAndReplyCount() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    QVERIFY(AddConf(s, 1));
    const TMsgHeader h = Post(s, 1, "A", "B", "S");
    QVERIFY(s.vbMarkMessageRead(h));
    // Each call adds one, so two calls leave ReplyCount at 2.
    QVERIFY(s.vbIncrementReplyCount(h));
    QVERIFY(s.vbIncrementReplyCount(h));
    TMsgHeader r;
    QVERIFY(s.vbGetMessageById(1, h.Id, r));
    QCOMPARE(r.Received, 1);
    QCOMPARE(r.ReplyCount, 2);
    TMsgHeader missing = h;
    missing.Id = 42;
    // Both updates fail for an id that was never posted.
    QVERIFY(!s.vbMarkMessageRead(missing));
    QVERIFY(!s.vbIncrementReplyCount(missing));
}

void TestWcsrvMessages::batchCommitsOrRollsBack() {
    TempBase b;
    QVERIFY(b.server);
    Server& s = *b.server;
    QVERIFY(AddConf(s, 1));
    {
        // The batch is never committed, so leaving this scope discards both posts, their text
        // files and their numbers.
        Server::Batch batch(s);
        QVERIFY(Post(s, 1, "A", "B", "rolled back").Id);
        QVERIFY(Post(s, 1, "A", "B", "rolled back").Id);
        // Inside the batch, the connection's own search already sees both posts.
        QCOMPARE(ListIds(s, 1, 5, "").size(), std::size_t(2));  // the batch sees its own writes
    }
    QVERIFY(ListIds(s, 1, 5, "").empty());
    QCOMPARE(s.GetMsgIdFromNumber(1, 1), 0);
    std::string text;
    QVERIFY(!s.vbGetText(MessageTextPath(1, 1), text));
    TUser user;
    user.Name.set("Member");
    QVERIFY(s.AddUser(user, ""));
    {
        // Operations refused for what they name do not spoil the batch.
        Server::Batch batch(s);
        QVERIFY(Post(s, 1, "A", "B", "kept").Id);
        TUser twin;
        twin.Name.set("MEMBER");
        TConfDesc taken;
        taken.Number = 1;
        TMsgHeader ghost;
        ghost.Conference = 1;
        ghost.Id = 999;
        // Each entry is evaluated in order while the array is built, pairing a label with the
        // call's result. Every call is made inside the open batch, and each must be refused.
        const std::pair<const char*, bool> refused[] = {
            {"post to an unknown conference", Post(s, 9, "A", "B", "refused").Id != 0},
            {"conference number taken", s.AddConference(taken)},
            {"user name taken", s.AddUser(twin, "")},
            {"pointer of an unknown user", s.SetUserLastRead(4242, 1, 1)},
            {"flags of an unknown conference", s.SetUserConfFlags(user.Id, 77, 1)},
            {"variable of an unknown user", s.SetUserVariable(4242, "S", "N", "v")},
            {"group of an unknown conference", s.AddConferenceToGroup(0, 77)},
            {"mark an unknown message read", s.vbMarkMessageRead(ghost)},
        };
        // On failure, QVERIFY2 prints the label of the call that was wrongly accepted.
        for (const auto& [what, result] : refused) QVERIFY2(!result, what);
        // A valid write after the refused calls shows the batch is still usable and commits.
        QVERIFY(s.SetUserLastRead(user.Id, 1, 1));
        QVERIFY(batch.commit());
    }
    // A fresh connection sees the committed last-read pointer, so the write reached the store.
    QCOMPARE(b.connect()->GetUserLastRead(user.Id, 1), 1);
    auto other = b.connect();
    QVERIFY(other);
    QCOMPARE(ListIds(*other, 1, 5, "").size(), std::size_t(1));
    // The rolled-back messages took no number.
    QCOMPARE(other->GetMsgNumberFromId(1, ListIds(*other, 1, 5, "").front()), 1);
}

QTEST_GUILESS_MAIN(TestWcsrvMessages)
#include "tst_wcsrv_messages.moc"
