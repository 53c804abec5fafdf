// Read bookkeeping: return receipts, read marks, last-read pointers and the
// "Mark as read" command, against a real base.
#include <QCryptographicHash>
#include <QFile>
#include <QtTest>

#include "browserbase.h"
#include "client/browser/headerfilter.h"
#include "client/messages/messagerows.h"
#include "client/browser/newmailscan.h"
#include "client/browser/readmarks.h"
#include "tests/support/scriptedprompts.h"

using namespace wren;
using wren::test::BrowserBase;
using wren::test::Post;

namespace {

// A fixed clock, so every run's receipt text reads "02/09/24 at 07:03:05".
const QDateTime kClock(QDate(2024, 2, 9), QTime(7, 3, 5));
// Built from the program's version, which the receipt's last line names.
const SignatureVersion kVersion = ProgramVersion();

// A base with MyName "John Doe" as a user and conferences 0 and 5.
struct Fixture {
    BrowserBase b;
    MainState state;
    uint32_t me = 0;

    // Users JOHN DOE and SOMEONE ELSE exist, and no pointer is set, so each last-read pointer
    // starts at 0.
    Fixture()
    {
        b.conference(0, "Mail");
        b.conference(5, "Chat");
        me = b.user("JOHN DOE");
        b.user("SOMEONE ELSE");
        state.MyName = QStringLiteral("John Doe");
    }
    wcsrv::Server& server() { return b.server(); }
    // The pointer of MyName's record in the given conference, 0 when none was set.
    int lastRead(int conference) { return server().GetUserLastRead(me, conference); }
    // Shows a stored message as the preview would; the default node "A5" is a conference view.
    ReadOutcome show(const wcsrv::TMsgHeader& stored, const QString& node = QStringLiteral("A5"),
                     const QString& receiptAddress = {})
    {
        // As the preview does: the header is read afresh for every showing.
        const bool inboxView = node == QLatin1String("Inbox") || node == QLatin1String("InboxAll");
        // Reading the header again is what lets a second showing see the Received mark set by the
        // first.
        return ApplyReadRules(server(), state.MyName, b.header(stored.Conference, stored.Id), receiptAddress,
                              inboxView, kVersion, kClock);
    }
    // Receipts are the messages from the mail room.
    std::vector<wcsrv::TMsgHeader> receipts(int conference)
    {
        std::vector<wcsrv::TMsgHeader> out;
        // The mail room's name is compared exactly as stored, with no trimming or case change.
        for (const auto& h : b.messages(conference))
            if (h.From.Name.str() == "WILDCAT! MAIL ROOM")
                out.push_back(h);
        return out;
    }
};

// Returns an empty array when the file cannot be opened, so a missing "-wal" file hashes the same
// before and after.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A progress window that never cancels, for scans whose progress is not checked.
class NullProgress : public ScanProgress {
public:
    void start(int, const QString&) override {}
    void conference(int, const QString&) override {}
    bool cancelled() const override { return false; }
    void finish() override {}
};

}  // namespace

class TestReadMarks : public QObject {
    Q_OBJECT

private slots:
    void receiptToSender();
    void receiptToAddress();
    void receiptRequestedShownTwice();
    void receiptAddressFirstShowingOnly();
    void receiptAddressIsCutAtLineEnd();
    void receiptKeepsNamesAsStored();
    void notToMe();
    void inboxPointerRules();
    void lowerIdLeavesPointer();
    void lastReadLabels();
    void unknownUser();
    void failuresAreReported();
    void markAsReadSelection();
    void readOnlyCallsChangeNothing();
};

void TestReadMarks::receiptToSender()
{
    wcsrv::TMsgHeader m;
    m.Conference = 5;
    m.Id = 42;
    m.From.Id = 17;
    m.From.Name.set("SOMEONE ELSE");
    m.From.Title.set("Sysop");
    // The blanks around the To name and the subject do not reach the receipt's text.
    m.To.Name.set("  JOHN DOE ");
    m.Subject.set(" Meeting ");
    m.MsgSize = 300;
    m.ReceiptRequested = 1;
    m.AttachedFile.set("A.ZIP");

    const ReturnReceipt r = BuildReturnReceipt(m, QString(), kClock, kVersion);
    QCOMPARE(r.header.Conference, 5);
    // The receipt's Id is 0, and its Reference holds 42, the id of the message that was read.
    QCOMPARE(r.header.Id, 0);
    QCOMPARE(r.header.From.Id, 0u);
    QCOMPARE(r.header.From.Name.str(), std::string("WILDCAT! MAIL ROOM"));
    QVERIFY(r.header.From.Title.empty());
    // The receipt goes to the original sender and copies that sender's id, name and title, while
    // the mail room sender has id 0 and no title.
    QCOMPARE(r.header.To.Id, 17u);
    QCOMPARE(r.header.To.Name.str(), std::string("SOMEONE ELSE"));
    QCOMPARE(r.header.To.Title.str(), std::string("Sysop"));
    QCOMPARE(r.header.Subject.str(), std::string("Return Receipt"));
    QCOMPARE(r.header.Private, 1);
    QCOMPARE(r.header.Reference, 42);
    QCOMPARE(r.header.Received, 0);
    // The receipt itself requests no receipt, is private, and carries no file, size or time.
    QCOMPARE(r.header.ReceiptRequested, 0);
    QCOMPARE(r.header.MsgSize, 0);
    QCOMPARE(r.header.MsgTime, uint64_t(0));
    QVERIFY(r.header.AttachedFile.empty());
    QCOMPARE(r.header.ReplyCount, 0);
    // The first line ends in "\n" alone, and the later lines end in "\r\n".
    QCOMPARE(r.text, QStringLiteral("Your message to JOHN DOE, regarding Meeting\n"
                                    "was read on 02/09/24 at 07:03:05.\r\n\r\n"
                                    "...WrenStats Module (WrenMSG v%1.%2 Build %3)\r\n")
                                     .arg(kVersion.Major)
                                     .arg(kVersion.Minor)
                                     .arg(kVersion.Revision));

    // The version's numbers are plain decimals.
    QVERIFY(BuildReturnReceipt(m, QString(), kClock, {2, 5, 12})
                .text.endsWith(QStringLiteral("(WrenMSG v2.5 Build 12)\r\n")));
}

void TestReadMarks::receiptToAddress()
{
    wcsrv::TMsgHeader m;
    m.Conference = 0;
    m.Id = 9;
    m.From.Id = 17;
    m.From.Name.set("SOMEONE ELSE");
    m.To.Name.set("JOHN DOE");
    // A given address takes the sender's place: the To name is the address, with id 0 and no
    // title, while Reference still points at message 9.
    const ReturnReceipt r = BuildReturnReceipt(m, QStringLiteral("bob@example.org"), kClock, kVersion);
    QCOMPARE(r.header.To.Id, 0u);
    QCOMPARE(r.header.To.Name.str(), std::string("bob@example.org"));
    QVERIFY(r.header.To.Title.empty());
    QCOMPARE(r.header.Reference, 9);
}

void TestReadMarks::receiptRequestedShownTwice()
{
    test::PromptsScope prompts;
    Fixture f;
    Post p{5, "SOMEONE ELSE", "JOHN DOE", "Please confirm"};
    p.receiptRequested = 1;
    p.fromId = 2;
    // fromId 2 is the sender's id, which the receipt must carry.
    const auto m = f.b.post(p);
    // A requested receipt goes to the sender, whatever address the text names.
    const QString named = QStringLiteral("ignored@example.org");

    const ReadOutcome first = f.show(m, QStringLiteral("A5"), named);
    QVERIFY(first.receiptSent);
    QVERIFY(first.markedRead);
    // The first showing sets Received on the stored header.
    QCOMPARE(f.b.header(5, m.Id).Received, 1);

    const ReadOutcome second = f.show(m, QStringLiteral("A5"), named);
    // The second showing finds Received already set, so it neither marks nor answers again.
    QVERIFY(!second.receiptSent);
    QVERIFY(!second.markedRead);

    const auto receipts = f.receipts(5);
    QCOMPARE(receipts.size(), std::size_t(1));
    // The receipt goes to id 2 under the sender's name, not to the address passed to show.
    QCOMPARE(receipts[0].To.Id, 2u);
    QCOMPARE(receipts[0].To.Name.str(), std::string("SOMEONE ELSE"));
    QCOMPARE(receipts[0].Reference, m.Id);
    QCOMPARE(receipts[0].Private, 1);
    const std::string text = f.b.text(5, receipts[0].Id);
    QVERIFY(QByteArray::fromStdString(text).startsWith("Your message to JOHN DOE, regarding Please confirm\nwas read on "));
    // The answered message's own header is unchanged apart from the read mark.
    QCOMPARE(f.b.header(5, m.Id).ReceiptRequested, 1);
    QVERIFY(prompts->boxes().isEmpty());
}

void TestReadMarks::receiptAddressFirstShowingOnly()
{
    test::PromptsScope prompts;
    Fixture f;
    const auto m = f.b.post({0, "GATEWAY", "JOHN DOE", "From the net",
                             "Return-receipt-to: bob@example.org\r\n\nHello\r\n"});
    // Each showing searches the stored text after turning its "\r\n" into "\n", and both find the
    // address; the second showing finds the message already read.
    for (int showing = 0; showing < 2; ++showing) {
        // The preview scans every shown text for the address.
        const QString address = FindReceiptAddress(
            QString::fromStdString(f.b.text(0, m.Id)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        QCOMPARE(address, QStringLiteral("bob@example.org"));
        f.show(m, QStringLiteral("A0"), address);
    }
    const auto receipts = f.receipts(0);
    // Only the first showing posted a receipt.
    QCOMPARE(receipts.size(), std::size_t(1));
    QCOMPARE(receipts[0].To.Id, 0u);
    QCOMPARE(receipts[0].To.Name.str(), std::string("bob@example.org"));
}

void TestReadMarks::receiptAddressIsCutAtLineEnd()
{
    test::PromptsScope prompts;
    Fixture f;
    const auto m = f.b.post({5, "GATEWAY", "JOHN DOE", "Net mail"});
    // Text after the line end is dropped, and the blanks around the address are trimmed.
    QVERIFY(SendReturnReceipt(f.server(), f.b.header(5, m.Id), QStringLiteral("  carol@example.org \nX-Junk"),
                              kVersion, kClock));
    // Blanks and the line end go; a no-break space (0xFF in code page 437) stays.
    QVERIFY(SendReturnReceipt(f.server(), f.b.header(5, m.Id), QStringLiteral(" dan\u00A0 \r\n"), kVersion, kClock));
    const auto receipts = f.receipts(5);
    QCOMPARE(receipts.size(), std::size_t(2));
    QCOMPARE(receipts[0].To.Name.str(), std::string("carol@example.org"));
    // The no-break space is stored as its code page byte at the end of the name.
    QCOMPARE(receipts[1].To.Name.str(), std::string("dan\xFF"));
}

// Names and subject go into the receipt's text exactly as the base stores
// them, so the receipt reads back like the message it answers.
void TestReadMarks::receiptKeepsNamesAsStored()
{
    test::PromptsScope prompts;
    Fixture f;
    Post p{5, "SOMEONE ELSE", "J\x9ARGEN", "Gr\x81\xE1" "e"};  // JÜRGEN, Grüße in code page 437
    const auto m = f.b.post(p);
    const ReturnReceipt r = BuildReturnReceipt(f.b.header(5, m.Id), QString(), kClock, kVersion);
    // In the text that BuildReturnReceipt returns, the stored bytes appear as Unicode.
    QVERIFY(r.text.startsWith(QStringLiteral("Your message to JÜRGEN, regarding Grüße\n")));

    QVERIFY(SendReturnReceipt(f.server(), f.b.header(5, m.Id), QString(), kVersion, kClock));
    const auto receipts = f.receipts(5);
    QCOMPARE(receipts.size(), std::size_t(1));
    const QByteArray stored = QByteArray::fromStdString(f.b.text(5, receipts[0].Id));
    // Once posted, the text is back in the base's code page, with the same bytes the message was
    // stored with.
    QVERIFY(stored.startsWith("Your message to J\x9ARGEN, regarding Gr\x81\xE1" "e\n"));
}

void TestReadMarks::notToMe()
{
    test::PromptsScope prompts;
    Fixture f;
    Post p{5, "SOMEONE ELSE", "BOB", "Not yours"};
    p.receiptRequested = 1;
    const auto other5 = f.b.post(p);
    p.conference = 0;
    const auto other0 = f.b.post(p);

    const ReadOutcome r5 = f.show(other5);
    // The message requests a receipt but is not to MyName, so it is neither answered nor marked.
    QVERIFY(!r5.receiptSent && !r5.markedRead);
    QCOMPARE(f.b.header(5, other5.Id).Received, 0);
    // The pointer in conference 5 still moves onto the message.
    QCOMPARE(f.lastRead(5), other5.Id);
    // The label gives the message's number, 1, after "Last read:" and two blanks, like "3" for the
    // third message below.
    QCOMPARE(r5.lastReadLabel, std::optional<QString>(QStringLiteral("Last read:  1")));

    // Conference 0 moves only for mail to the user.
    const ReadOutcome r0 = f.show(other0, QStringLiteral("A0"));
    // The pointer in conference 0 stays 0, and no label comes back.
    QCOMPARE(f.lastRead(0), 0);
    QVERIFY(!r0.lastReadLabel);
    QVERIFY(f.receipts(5).empty() && f.receipts(0).empty());
}

void TestReadMarks::inboxPointerRules()
{
    test::PromptsScope prompts;
    Fixture f;
    const auto in5 = f.b.post({5, "SOMEONE ELSE", "JOHN DOE", "Chat to me"});
    const auto in0 = f.b.post({0, "SOMEONE ELSE", "JOHN DOE", "Mail to me"});

    for (const QString& node : {QStringLiteral("Inbox"), QStringLiteral("InboxAll")}) {
        // Conference 0's pointer is reset, so the second node has to move it again.
        QVERIFY(f.server().SetUserLastRead(f.me, 0, 0));
        const ReadOutcome r5 = f.show(in5, node);
        // An inbox view leaves the pointer of conference 5 alone.
        QCOMPARE(f.lastRead(5), 0);
        QVERIFY(!r5.lastReadLabel);

        const ReadOutcome r0 = f.show(in0, node);
        // Mail to MyName in conference 0 moves that conference's pointer in both inbox views.
        QCOMPARE(f.lastRead(0), in0.Id);
        QVERIFY(r0.lastReadLabel.has_value());
    }
    // The message was still marked read from an inbox view.
    QCOMPARE(f.b.header(5, in5.Id).Received, 1);

    // Outside the inboxes conference 5 moves too.
    f.show(in5, QStringLiteral("SelConf"));
    // A view outside the inboxes, here "SelConf", moves the conference 5 pointer.
    QCOMPARE(f.lastRead(5), in5.Id);
}

void TestReadMarks::lowerIdLeavesPointer()
{
    test::PromptsScope prompts;
    Fixture f;
    const auto older = f.b.post({5, "A", "JOHN DOE", "Older"});
    const auto newer = f.b.post({5, "A", "JOHN DOE", "Newer"});
    // The pointer stands on the newer message before the older one is shown.
    QVERIFY(f.server().SetUserLastRead(f.me, 5, newer.Id));

    const ReadOutcome r = f.show(older);
    // Showing an older message never moves the pointer back.
    QCOMPARE(f.lastRead(5), newer.Id);
    QVERIFY(!r.lastReadLabel);
    QVERIFY(r.markedRead);  // still marked read
    QVERIFY(!UpdateLastRead(f.server(), f.state.MyName, f.b.header(5, newer.Id)));  // equal id: no move
    QVERIFY(prompts->boxes().isEmpty());
}

void TestReadMarks::lastReadLabels()
{
    test::PromptsScope prompts;
    Fixture f;
    for (int i = 0; i < 3; ++i)
        f.b.post({5, "A", "B", "Filler"});
    const auto third = f.b.messages(5)[2];
    // With no pointer set, the label shows 0.
    QCOMPARE(ShowLastRead(f.server(), f.state.MyName, 5), QStringLiteral("Last read:  0"));
    // Moving the pointer onto the third message returns its label.
    QCOMPARE(UpdateLastRead(f.server(), f.state.MyName, third), std::optional<QString>(QStringLiteral("Last read:  3")));
    // Blanks and case in the name do not stop the lookup of the user record.
    QCOMPARE(ShowLastRead(f.server(), QStringLiteral(" john doe "), 5), QStringLiteral("Last read:  3"));
    // Conference 0, whose pointer was never set, shows 0.
    QCOMPARE(ShowLastRead(f.server(), f.state.MyName, 0), QStringLiteral("Last read:  0"));
    QVERIFY(prompts->boxes().isEmpty());
}

void TestReadMarks::unknownUser()
{
    test::PromptsScope prompts;
    Fixture f;
    const auto m = f.b.post({5, "A", "NOBODY HERE", "For a name without a record"});
    f.state.MyName = QStringLiteral("Nobody Here");
    // Without a user record, the label shows "N/A" instead of a number.
    QCOMPARE(ShowLastRead(f.server(), f.state.MyName, 5), QStringLiteral("Last read:  N/A"));

    const ReadOutcome r = f.show(m);
    QVERIFY(r.markedRead);  // a missing user record stops only the pointer update
    QVERIFY(!r.lastReadLabel);
    // The single box comes from the pointer update, which could not find the record.
    QCOMPARE(prompts->boxes().size(), 1);
    QCOMPARE(prompts->last().text, QStringLiteral("Unable to locate user"));
    QCOMPARE(prompts->last().title, QStringLiteral("Update Pointers"));
}

void TestReadMarks::failuresAreReported()
{
    test::PromptsScope prompts;
    Fixture f;
    // A header of a message that is not there: marking, receipt and pointer fail.
    wcsrv::TMsgHeader ghost;
    ghost.Conference = 42;
    ghost.Id = 999;
    ghost.To.Name.set("JOHN DOE");
    ghost.From.Name.set("A");
    // Requests a receipt so that all three steps are attempted.
    ghost.ReceiptRequested = 1;

    // inboxView is false, so the pointer step runs as well.
    const ReadOutcome r = ApplyReadRules(f.server(), f.state.MyName, ghost, QString(), false, kVersion, kClock);
    QVERIFY(!r.receiptSent && !r.markedRead);
    // Each step is attempted and reported in turn although the one before it failed: receipt, read
    // mark, then pointer.
    QCOMPARE(prompts->boxTexts(), (QStringList{"There was an error sending the Return Receipt",
                                               "There was an error marking this message as READ!",
                                               "Unable to set last read pointer"}));
    const auto boxes = prompts->boxes();
    QCOMPARE(boxes[0].title, QStringLiteral("Error Sending"));
    QCOMPARE(boxes[1].title, QStringLiteral("Error (Marking as Read)"));
    QCOMPARE(boxes[2].title, QStringLiteral("Update Pointers"));
}

void TestReadMarks::markAsReadSelection()
{
    test::PromptsScope prompts;
    Fixture f;
    Post requested{5, "SOMEONE ELSE", "JOHN DOE", "Receipt requested"};
    requested.receiptRequested = 1;
    requested.fromId = 2;
    // Number 1 asks for a receipt in its header, from sender id 2.
    f.b.post(requested);                                                                    // number 1
    // Number 2 names an address in its text.
    f.b.post({5, "GATEWAY", "JOHN DOE", "Asks by line", "Return-receipt-to: dan@example.org\r\n\nHi\r\n"});  // 2
    // Number 3 names an address but is to BOB.
    f.b.post({5, "SOMEONE ELSE", "BOB", "Not mine", "Return-receipt-to: eve@example.org\n\nHi\n"});  // 3
    Post attached{5, "A", "JOHN DOE", "Has a file"};
    attached.attachment = "X.ZIP";
    f.b.post(attached);                                                                     // 4

    // Pairs of message number and conference; there is no message 77.
    const std::vector<SelectedMessage> items{{1, 5}, {2, 5}, {3, 5}, {77, 5}, {4, 5}};
    const auto nowRead = MarkAsRead(f.server(), f.state.MyName, items, kVersion, kClock);
    // Positions in the selection of the messages newly marked read; number 3 is not to MyName, and
    // 77 is missing.
    QCOMPARE(nowRead, (std::vector<std::size_t>{0, 1, 4}));

    const auto stored = f.b.messages(5);
    QCOMPARE(stored[0].Received, 1);
    QCOMPARE(stored[1].Received, 1);
    QCOMPARE(stored[2].Received, 0);
    QCOMPARE(stored[3].Received, 1);
    const auto receipts = f.receipts(5);
    QCOMPARE(receipts.size(), std::size_t(2));
    QCOMPARE(receipts[0].To.Name.str(), std::string("SOMEONE ELSE"));
    // The receipts follow the selection's order: first the sender of number 1, then the address of
    // number 2.
    QCOMPARE(receipts[1].To.Name.str(), std::string("dan@example.org"));
    // The command never moves the pointer.
    QCOMPARE(f.lastRead(5), 0);
    // The missing message brings up one box, and the command goes on to number 4.
    QCOMPARE(prompts->boxTexts(), QStringList{"Error accessing the selected message!"});
    QCOMPARE(prompts->last().title, QStringLiteral("WINS Access Error"));

    // Run again: everything is read now, nothing more is posted.
    QVERIFY(MarkAsRead(f.server(), f.state.MyName, items, kVersion, kClock).empty());
    QCOMPARE(f.receipts(5).size(), std::size_t(2));
}

// Snoop mode shows messages without calling the read rules; what it still
// calls (labels, conference loads, scans) must leave the base untouched.
void TestReadMarks::readOnlyCallsChangeNothing()
{
    test::PromptsScope prompts;
    Fixture f;
    Post p{5, "SOMEONE ELSE", "JOHN DOE", "Unread, receipt requested"};
    p.receiptRequested = 1;
    f.b.post(p);
    f.b.post({0, "GATEWAY", "JOHN DOE", "Net", "Return-receipt-to: x@example.org\n\nHi\n"});
    // Flags that make conferences 0 and 5 take part in the scans.
    QVERIFY(f.server().SetUserConfFlags(f.me, 0, 3));
    QVERIFY(f.server().SetUserConfFlags(f.me, 5, 1));

    const QString base = QString::fromStdString(f.b.path());
    const QByteArray before = fileHash(base);
    // The "-wal" file next to the base is hashed too, since a change could land there and leave
    // the main file as it was.
    const QByteArray walBefore = fileHash(base + QStringLiteral("-wal"));

    ListFilters filters;
    filters.newMail = CheckBoxChecked;
    std::vector<MessageRow> rows;
    NullProgress progress;
    for (int conference : {0, 5}) {
        ShowLastRead(f.server(), f.state.MyName, conference);
        LoadConferenceMessages(f.server(), conference, filters, f.state, QDate::currentDate(), rows);
        // The new-mail filter finds exactly one unread message in each conference.
        QCOMPARE(rows.size(), std::size_t(1));
    }
    QVERIFY(ScanMailToMe(f.server(), f.state, progress, rows));
    QVERIFY(ScanAllConferences(f.server(), f.state, progress, rows));
    QVERIFY(ScanSelectedConferences(f.server(), f.state, progress, rows));

    // A real hash, so the comparison below is not between two empty results.
    QVERIFY(!before.isEmpty());
    QCOMPARE(fileHash(base), before);
    QCOMPARE(fileHash(base + QStringLiteral("-wal")), walBefore);
    // The unread message that requests a receipt stays unread, and its conference's pointer stays
    // 0.
    QCOMPARE(f.b.messages(5)[0].Received, 0);
    QCOMPARE(f.lastRead(5), 0);
    QVERIFY(prompts->boxes().isEmpty());
}

QTEST_GUILESS_MAIN(TestReadMarks)
#include "tst_readmarks.moc"
