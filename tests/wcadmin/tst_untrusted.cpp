// The importers given input made to mislead them: Squish indexes that
// disagree with the frame chain, JAM headers that are damaged, deleted or
// out of step with their index, packets of several areas and netmail,
// control characters in names, files that are no regular files. Small
// packets and bases are built here, byte by byte. The imports store into a
// file base and again into a PostgreSQL one.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "basehelpers.h"
#include "builders.h"
#include "wcsrv/admin/fileutil.h"
#include "wcsrv/admin/jamimport.h"
#include "wcsrv/admin/pktimport.h"
#include "wcsrv/admin/squishimport.h"

using namespace wcsrv;
using namespace wcsrv::admin;
using wcadmintest::Into;
using wcadmintest::Mapped;
using wcadmintest::NewBase;
using wcadmintest::ReadConference;
using wcadmintest::Packet;
using wcadmintest::Put32;
using wcadmintest::SquishBase;
using wcadmintest::WriteFile;
using wren::test::JamBase;
using wren::test::JamEcho;
using wren::test::Put16;

namespace {

// Gathers the subject of each message in the order the reader returned them, so one comparison
// checks both which messages survived and their order.
std::vector<std::string> Subjects(const SquishContents& c) {
    std::vector<std::string> s;
    for (const FtnMessage& m : c.messages) s.push_back(m.subject);
    return s;
}

// True as soon as any line contains text as a substring, and false for an empty list. Warnings and
// notes are matched on a key phrase only, never on their whole wording.
bool Mentions(const std::vector<std::string>& lines, const char* text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

// Each slot builds damaged input in memory or in a temporary folder, hands it to a reader or
// importer, and checks three things: the result, which messages come out, and what is reported.
class TestUntrusted : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WREN_REQUIRE_STORE(); }
    void squishIndexAgainstChain_data();
    void squishIndexAgainstChain();
    void squishIndexFullOfStrayOffsets();
    void jamDamage_data();
    void jamDamage();
    void jamImportIsAllOrNothing();
    void packetAreas();
    void controlCharactersInHeaders();
    void onlyRegularFilesOfBoundedSize();
};

// Each row names one edit that the test applies to a freshly built five-message Squish base. It
// also says whether the .sqi index is passed, which subjects must come out, and a phrase that must
// appear among the warnings and notes.
void TestUntrusted::squishIndexAgainstChain_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("withIndex");
    QTest::addColumn<QStringList>("subjects");  // empty: the read fails
    QTest::addColumn<QString>("reported");      // in a warning or note; empty: none expected

    const QStringList all{"Message 1", "Message 2", "Message 3", "Message 4", "Message 5"};
    QTest::newRow("agreeing") << "" << true << all << "";
    // Frame 3's index record is appended 500 more times. All five messages must still come out
    // once each, with the repeats reported.
    QTest::newRow("one frame listed many times") << "repeat" << true << all << "more than once";
    QTest::newRow("index shorter than the chain") << "short" << true << all << "missing from the index";
    QTest::newRow("index entry inside a frame") << "inside" << true << all << "not in the frame chain";
    // The header claims 7 messages while the chain holds 5. Without an index, the reader follows
    // the chain and reports the mismatch.
    QTest::newRow("header counts more") << "count" << false << all << "header counts 7";
    // With no index, a frame with bad lengths stops the read outright. With the index (next row),
    // only message 3 is lost and messages 4 and 5 are reached through their records.
    QTest::newRow("bad lengths, no index") << "lengths" << false << QStringList() << "";
    QTest::newRow("bad lengths, indexed") << "lengths" << true
                                          << QStringList{"Message 1", "Message 2", "Message 4", "Message 5"}
                                          << "inconsistent lengths";
    // With the chain broken after message 2, the index alone still leads to all five, and nothing
    // is reported. Without it, only two are found and the header count of 5 disagrees.
    QTest::newRow("chain cut short, indexed") << "cut chain" << true << all << "";
    QTest::newRow("chain cut short, no index") << "cut chain" << false
                                               << QStringList{"Message 1", "Message 2"} << "header counts 5";
}

void TestUntrusted::squishIndexAgainstChain() {
    QFETCH(QString, change);
    QFETCH(bool, withIndex);
    QFETCH(QStringList, subjects);
    QFETCH(QString, reported);
    // offsets[i] is the byte offset in sqd of the frame of message i+1, so offsets[2] is message
    // 3.
    SquishBase b(5);
    if (change == "repeat") {
        // A few KB of index over one frame once made as many copies of it.
        std::string index = b.sqi;
        // 500 records all pointing at the same frame: a reader that trusted each entry would
        // return that message 501 times.
        for (int i = 0; i < 500; ++i) index += b.record(2);
        b.sqi = index;
    }
    // Only the first two records are kept, so messages 3 to 5 are found only by walking the chain.
    if (change == "short") b.sqi = b.record(0) + b.record(1);
    if (change == "inside") {
        // A copy of message 2's record whose offset is moved 40 bytes into that frame, so it
        // points at no frame start.
        std::string fake = b.record(1);
        Put32(fake, 0, b.offsets[1] + 40);
        b.sqi += fake;
    }
    // Writes 7 into the 32-bit field at byte 4 of the .sqd, the count the row expects reported as
    // "header counts 7".
    if (change == "count") Put32(b.sqd, 4, 7);
    if (change == "lengths") Put32(b.sqd, b.offsets[2] + 20, 5000);  // control block longer than the message
    if (change == "cut chain") Put32(b.sqd, b.offsets[1] + 4, 0);  // the chain ends after message 2

    SquishContents contents;
    std::string error;
    // nullopt leaves the reader only the frame chain to follow.
    const bool ok = ReadSquish(b.sqd, withIndex ? std::optional<std::string_view>(b.sqi) : std::nullopt, contents, error);
    // An empty subjects list in the row means the read must fail.
    QCOMPARE(ok, !subjects.isEmpty());
    if (!ok) {
        // On failure, the error must name the byte offset of message 3's frame, the one whose
        // lengths were damaged.
        QVERIFY(error.find("offset " + std::to_string(b.offsets[2])) != std::string::npos);
        return;
    }
    std::vector<std::string> expected;
    for (const QString& s : subjects) expected.push_back(s.toStdString());
    QCOMPARE(Subjects(contents), expected);
    // Warnings and notes are merged so a row need not say which kind carries the phrase. When no
    // phrase is expected, both must be empty.
    std::vector<std::string> said = contents.warnings;
    said.insert(said.end(), contents.notes.begin(), contents.notes.end());
    if (reported.isEmpty()) QCOMPARE(said, std::vector<std::string>());
    else QVERIFY2(Mentions(said, qPrintable(reported)), qPrintable(QString::fromStdString(said.empty() ? "" : said[0])));
    QVERIFY(said.size() <= 2);  // one line per kind of disagreement, however often
}

// Offsets crafted into one frame are turned down from their headers alone,
// and the report stays short however many there are.
void TestUntrusted::squishIndexFullOfStrayOffsets() {
    // Three messages. Setting message 1's next-frame link to 0 leaves messages 2 and 3 reachable
    // only through their genuine index records.
    SquishBase b(3);
    Put32(b.sqd, b.offsets[0] + 4, 0);  // past message 1 only the index leads on
    // i % 200 gives 0..199 and then 0..99 again, so the 300 strays hit offsets[1]+1 to
    // offsets[1]+200. That is 200 distinct offsets, 100 of them listed twice, and none of them
    // lands on a frame start.
    for (uint32_t i = 0; i < 300; ++i) {
        std::string stray = b.record(1);
        Put32(stray, 0, b.offsets[1] + 1 + i % 200);
        b.sqi += stray;
    }
    SquishContents contents;
    std::string error;
    QVERIFY2(ReadSquish(b.sqd, std::string_view(b.sqi), contents, error), error.c_str());
    QCOMPARE(contents.messages.size(), std::size_t(3));
    // 200, not 300: a repeated stray offset is counted only the first time.
    QCOMPARE(contents.skipped, 200);  // each stray offset once
    // 20 notes for 200 skipped offsets, so the notes do not grow with the number of strays.
    QCOMPARE(contents.notes.size(), std::size_t(20));
}

// As for Squish, but here the phrase may also be expected in the error of a failed read.
void TestUntrusted::jamDamage_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("withIndex");
    QTest::addColumn<QStringList>("subjects");  // empty: the read fails
    QTest::addColumn<QString>("reported");      // in a warning, a note or the error; empty: nothing said

    const QStringList all{"S1", "S2", "S3", "S4", "S5"};
    const QStringList without3{"S1", "S2", "S4", "S5"};
    QTest::newRow("agreeing") << "" << true << all << "";
    // Message 3 is marked deleted: it is counted in contents.deleted and dropped without a warning
    // or note.
    QTest::newRow("deleted, left out quietly") << "deleted" << true << without3 << "";
    QTest::newRow("subfields past their length") << "subfields" << true << without3 << "subfields run past";
    QTest::newRow("signature broken, no index") << "signature" << false << without3 << "stepped over";
    // The same broken header is reported differently: stepped over when scanning, named as an
    // index entry when the index leads to it.
    QTest::newRow("signature broken, indexed") << "signature" << true << without3 << "listed in the index";
    QTest::newRow("index entry inside a header") << "inside" << true << all << "inside other headers";
    QTest::newRow("index short") << "short" << true << all << "missing from the index";
    // The stale copy is counted as deleted, and the index entry leads to the new copy, so nothing
    // is reported.
    QTest::newRow("header written again at the end") << "rewritten" << true << all << "";
    QTest::newRow("base header counts more") << "count" << false << all << "header counts 9";
    // 40 zero bytes after the last header must be reported but still yield all five messages.
    QTest::newRow("zeros after the last header") << "zeros" << false << all << "hold no header";
    // For the three failing rows, the phrase is searched for in the error text.
    QTest::newRow("header file cut short") << "cut headers" << false << QStringList() << "truncated";
    QTest::newRow("text file cut short") << "cut texts" << true << QStringList() << "truncated";
    QTest::newRow("no JAM header") << "not jam" << false << QStringList() << "not a JAM header file";
}

void TestUntrusted::jamDamage() {
    QFETCH(QString, change);
    QFETCH(bool, withIndex);
    QFETCH(QStringList, subjects);
    QFETCH(QString, reported);
    std::vector<wren::test::JamMessage> messages;
    // Five echo messages, S1 to S5, by "Writer", each with text "Text n" ending in a carriage
    // return.
    for (int i = 1; i <= 5; ++i) messages.push_back(JamEcho("Writer", "S" + std::to_string(i), "Text " + std::to_string(i) + "\r"));
    // The high attribute bit, the same value the "rewritten" row stores at byte 52 of a header,
    // makes the reader count message 3 as deleted.
    if (change == "deleted") messages[2].attribute = 0x80000000u;
    JamBase b(messages);
    if (change == "subfields") Put32(b.jhr, b.offsets[2] + 76 + 4, 5000);  // first subfield longer than all of them
    // Overwrites the first byte of message 3's header, breaking its signature.
    if (change == "signature") b.jhr[b.offsets[2]] = 'X';
    if (change == "inside") {
        // An 8-byte index record whose header offset, its second 32-bit word, points 20 bytes into
        // message 2's header.
        std::string record(8, '\0');
        Put32(record, 4, b.offsets[1] + 20);
        b.jdx += record;
    }
    // 16 bytes keep only the first two 8-byte records, for messages 1 and 2.
    if (change == "short") b.jdx.resize(16);
    if (change == "rewritten") {
        // Message 2's header grew: a copy goes to the end, the old one is deleted.
        const std::string copy = b.jhr.substr(b.offsets[1], b.offsets[2] - b.offsets[1]);
        Put32(b.jhr, b.offsets[1] + 52, 0x80000000u);
        Put32(b.jdx, 8 + 4, static_cast<uint32_t>(b.jhr.size()));
        b.jhr += copy;
    }
    // Writes 9 into the base header's 32-bit field at byte 12, which the row expects reported as
    // "header counts 9".
    if (change == "count") Put32(b.jhr, 12, 9);
    if (change == "zeros") b.jhr.append(40, '\0');
    // Cutting 5 bytes leaves the last header incomplete, and the whole read fails.
    if (change == "cut headers") b.jhr.resize(b.jhr.size() - 5);
    if (change == "cut texts") b.jdt.resize(b.jdt.size() - 3);
    if (change == "not jam") b.jhr[0] = 'X';

    JamContents contents;
    std::string error;
    const bool ok = ReadJam(b.jhr, b.jdt, withIndex ? std::optional<std::string_view>(b.jdx) : std::nullopt, contents, error);
    QCOMPARE(ok, !subjects.isEmpty());
    if (!ok) {
        QVERIFY2(error.find(reported.toStdString()) != std::string::npos, error.c_str());
        return;
    }
    QStringList got;
    for (const FtnMessage& m : contents.messages) got << QString::fromStdString(m.subject);
    QCOMPARE(got, subjects);
    // Only the "deleted" row and the "rewritten" row, with its stale header, count one deleted
    // message.
    QCOMPARE(contents.deleted, change == "deleted" || change == "rewritten" ? 1 : 0);
    std::vector<std::string> said = contents.warnings;
    said.insert(said.end(), contents.notes.begin(), contents.notes.end());
    if (reported.isEmpty()) QCOMPARE(said, std::vector<std::string>());
    else QVERIFY2(Mentions(said, qPrintable(reported)), qPrintable(QString::fromStdString(said.empty() ? "" : said[0])));
    // The kludges of the subfields, the text after them.
    QCOMPARE(contents.messages[0].text, std::string("\1MSGID: 2:5020/1 2abc\nText 1\r"));
    QCOMPARE(contents.messages[0].from, std::string("Writer"));
    // "All", although JamEcho was given only a writer, subject and text.
    QCOMPARE(contents.messages[0].to, std::string("All"));
}

// A base that cannot be read stores nothing; one that can is stored whole,
// its kludge subfields linking replies and naming the code page.
void TestUntrusted::jamImportIsAllOrNothing() {
    QTemporaryDir dir;
    // A base using code page 437 with conference 5, into which both attempts import.
    auto server = NewBase(dir.filePath("base.wcdb"), 437, {{5, 0}});
    QVERIFY(server);
    wren::test::JamMessage question = JamEcho("Ivan", "Question", "\x8f\xe0\xa8\xa2\xa5\xe2\r");  // "Привет" in 866
    // Type 2000 carries the CHRS kludge. The import converts the text to the base's code page and
    // rewrites the kludge to CP437, as checked at the end.
    question.subfields.push_back({2000, "CHRS: CP866 2"});
    wren::test::JamMessage answer = JamEcho("Olga", "Re: Question", "Hi\r");
    // Copies the question's fourth subfield, which the final check expects as its MSGID, into a
    // type 5 subfield. The answer's REPLY then names the question and the import can link the two.
    answer.subfields.push_back({5, question.subfields[3].second});
    // Types 2001 and 2002 come out as the SEEN-BY line and the PATH kludge after the text.
    answer.subfields.push_back({2001, "5020/1 2"});
    answer.subfields.push_back({2002, "5020/1"});
    JamBase b({question, answer});
    const std::string path = dir.filePath("area").toStdString();
    WriteFile(dir.filePath("area.jhr"), b.jhr);
    // The text file lacks its last byte, so the read fails as truncated, and the check that
    // follows proves that no message was stored.
    WriteFile(dir.filePath("area.jdt"), b.jdt.substr(0, b.jdt.size() - 1));
    ImportSummary summary;
    std::string error;
    QVERIFY(!ImportJam(*server, 5, path, summary, error));
    QVERIFY2(error.find("truncated") != std::string::npos, error.c_str());
    QVERIFY(ReadConference(*server, 5).empty());

    // Same path, now with the complete text file, and the same summary object reused.
    WriteFile(dir.filePath("area.jdt"), b.jdt);
    QVERIFY2(ImportJam(*server, 5, path, summary, error), error.c_str());
    QCOMPARE(summary.imported, 2);
    QCOMPARE(summary.linkedReplies, 1);
    const auto stored = ReadConference(*server, 5);
    // The reply's Reference holds the stored question's Id, which accounts for linkedReplies being
    // 1.
    QCOMPARE(stored[1].header.Reference, stored[0].header.Id);
    QVERIFY2(stored[0].text.find("\1CHRS: CP437 2\n") != std::string::npos, stored[0].text.c_str());  // converted
    QCOMPARE(stored[1].text, "\1MSGID: " + answer.subfields[3].second + "\n\1REPLY: " + question.subfields[3].second +
                                 "\nHi\nSEEN-BY: 5020/1 2\n\1PATH: 5020/1\n");
}

void TestUntrusted::packetAreas() {
    QTemporaryDir dir;
    const QString pkt = dir.filePath("mixed.pkt");
    // Two messages of the same echo in different case, one netmail with an empty area, and one
    // message of an area no conference carries.
    WriteFile(pkt, Packet({{"RU.LINUX", "Ivan", "echo one"},
                           {"", "Petr", "private netmail"},
                           {"ru.linux", "Olga", "echo two"},
                           {"LOCAL.CHAT", "Anna", "chat"}}));
    constexpr int32_t kEcho = 10, kChat = 11, kNet = 12;
    auto server = NewBase(dir.filePath("base.wcdb"), 437, {{kEcho, 0}, {kChat, 0}, {kNet, ConfModeFidoNetmail}});
    QVERIFY(server);
    TConfDesc echo;
    QVERIFY(server->vbGetConfDesc(kEcho, echo));
    // The tag is stored in mixed case, yet both "RU.LINUX" and "ru.linux" land in this conference,
    // so tags match regardless of case.
    echo.EchoTag.set("Ru.Linux");
    QVERIFY(server->UpdateConference(echo));
    auto subjects = [&](int32_t conf) {
        QStringList s;
        for (const auto& m : ReadConference(*server, conf)) s << QString::fromStdString(m.header.Subject.str());
        return s;
    };

    // One conference for a packet of several areas and netmail is refused.
    ImportSummary summary;
    std::string error;
    // A single target conference is refused for a packet of several areas, before anything is
    // stored.
    QVERIFY(!ImportPacket(*server, Into(kChat), pkt.toStdString(), summary, error));
    QVERIFY2(error.find("more than one area") != std::string::npos, error.c_str());
    QVERIFY(subjects(kChat).isEmpty());

    // By echo tag; netmail and the unknown area have nowhere to go.
    QVERIFY2(ImportPacket(*server, PacketTargets(), pkt.toStdString(), summary, error), error.c_str());
    QCOMPARE(subjects(kEcho), QStringList({"echo one", "echo two"}));
    QCOMPARE(summary.imported, 2);
    // The netmail and the LOCAL.CHAT message, each named in a note.
    QCOMPARE(summary.skipped, 2);
    QVERIFY(Mentions(summary.notes, "netmail"));
    QVERIFY(Mentions(summary.notes, "area LOCAL.CHAT"));
    QVERIFY(subjects(kChat).isEmpty());
    QVERIFY(subjects(kNet).isEmpty());

    // An explicit map comes before the echo tags; netmail goes where it is told.
    QVERIFY2(ImportPacket(*server, Mapped({{"local.chat", kChat}, {"RU.LINUX", kChat}}, kNet),
                          pkt.toStdString(), summary, error),
             error.c_str());
    QCOMPARE(subjects(kChat), QStringList({"echo one", "echo two", "chat"}));
    QCOMPARE(subjects(kNet), QStringList({"private netmail"}));
    // Every message found a conference in this run.
    QCOMPARE(summary.skipped, 0);
}

void TestUntrusted::controlCharactersInHeaders() {
    QTemporaryDir dir;
    const QString pkt = dir.filePath("esc.pkt");
    // ESC in the name, and a tab and BEL in the subject.
    WriteFile(pkt, Packet({{"TEST", "Eve\x1b[2J", "Row\tforged\x07"}, {"TEST", "Bob", "Plain"}}));
    auto server = NewBase(dir.filePath("base.wcdb"), 437, {{5, 0}});
    QVERIFY(server);
    ImportSummary summary;
    std::string error;
    QVERIFY2(ImportPacket(*server, Into(5), pkt.toStdString(), summary, error), error.c_str());
    const auto messages = ReadConference(*server, 5);
    QCOMPARE(int(messages.size()), 2);
    // Each control character becomes one '?', and the printable rest stays, so "Eve", ESC, "[2J"
    // becomes "Eve?[2J".
    QCOMPARE(messages[0].header.From.Name.str(), std::string("Eve?[2J"));
    QCOMPARE(messages[0].header.Subject.str(), std::string("Row?forged?"));
    QCOMPARE(messages[1].header.Subject.str(), std::string("Plain"));
    // Counts messages, not characters: three replacements in one message count as 1.
    QCOMPARE(summary.cleaned, 1);
    QVERIFY(summary.line().find("1 with control characters in names or subject replaced by '?'") != std::string::npos);
}

void TestUntrusted::onlyRegularFilesOfBoundedSize() {
    QTemporaryDir dir;
    std::string bytes, error;
    // /dev/zero has no end, so it is turned down by its file type rather than read.
    QVERIFY(!ReadWholeFile("/dev/zero", bytes, error));
    QVERIFY2(error.find("not a regular file") != std::string::npos, error.c_str());
    const QString fifo = dir.filePath("fifo");
    QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QVERIFY(!ReadWholeFile(fifo.toStdString(), bytes, error));  // returns at once, no writer needed
    QVERIFY2(error.find("not a regular file") != std::string::npos, error.c_str());
    // A folder gets its own message, distinct from other non-regular files.
    QVERIFY(!ReadWholeFile(dir.path().toStdString(), bytes, error));
    QVERIFY(error.find("is a folder") != std::string::npos);

    const QString big = dir.filePath("big.pkt");
    QFile f(big);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(1025));  // sparse: nothing is written
    f.close();
    // A limit of 1024 bytes refuses the 1025-byte file and names the limit as 1 KiB.
    QVERIFY(!ReadWholeFile(big.toStdString(), bytes, error, 1024));
    QVERIFY2(error.find("larger than the 1 KiB") != std::string::npos, error.c_str());
    // A limit equal to the file's size is accepted, so the bound includes its own value.
    QVERIFY(ReadWholeFile(big.toStdString(), bytes, error, 1025));
    QCOMPARE(bytes.size(), std::size_t(1025));
}

QTEST_GUILESS_MAIN(TestUntrusted)
#include "tst_untrusted.moc"
