// The FidoNet importers on real data: the Squish echo base RU.LINUX.CHAINIK
// (code page 866), three JAM bases written by three BBS programs, and a type
// 2+ packet with one netmail, plus damaged copies made at test time.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "basehelpers.h"
#include "tests/support/fixtures.h"
#include "wcsrv/admin/admintime.h"
#include "wcsrv/admin/fileutil.h"
#include "wcsrv/admin/ftntext.h"
#include "wcsrv/admin/jamimport.h"
#include "wcsrv/admin/pktimport.h"
#include "wcsrv/admin/squishimport.h"
#include "wcsrv/codepage.h"

using namespace wcsrv;
using namespace wcsrv::admin;
using wcadmintest::KludgeValue;
using wcadmintest::Into;
using wcadmintest::NewBase;
using wcadmintest::ReadConference;

namespace {

constexpr int kSquishMessages = 1834;
constexpr int32_t kEcho = 5, kNetmail = 3;

std::string Fixture(const QString& relative) { return wren::test::fixturePath(relative).toStdString(); }

std::string ReadFixture(const QString& relative) {
    std::string bytes, error;
    if (!ReadWholeFile(Fixture(relative), bytes, error)) return {};
    return bytes;
}

void WriteFile(const QString& path, const std::string& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
}

std::string Utf8(const std::string& bytes, int codePage) { return CodePageToUtf8(bytes, codePage); }

bool HasCyrillic(const std::string& utf8) {
    const QString s = QString::fromStdString(utf8);
    for (QChar c : s)
        if (c.unicode() >= 0x0410 && c.unicode() <= 0x044F) return true;
    return false;
}

}  // namespace

class TestImport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WREN_REQUIRE_STORE(); }
    void ftsDates_data();
    void ftsDates();
    void textHelpers();
    void addresses_data();
    void addresses();

    void squishIntoItsOwnCodePage();
    void squishConvertedIntoCodePage437();
    void jamBases_data();
    void jamBases();
    void packetNetmail();
    void packetEchomailConverted();
    void squishDamage_data();
    void squishDamage();
    void packetCutAnywhereFailsCleanly();
    void importIntoMissingConference();
};

void TestImport::ftsDates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("FTS-0001") << "25 Feb 11  21:57:27" << "2011-02-25 21:57:27";
    QTest::newRow("SEAdog") << "Fri 25 Feb 11 21:57" << "2011-02-25 21:57:00";
    QTest::newRow("last century") << "01 Jan 95  00:00:01" << "1995-01-01 00:00:01";
    QTest::newRow("leap day") << "29 Feb 12  12:00:00" << "2012-02-29 12:00:00";
    QTest::newRow("no leap day") << "29 Feb 13  12:00:00" << "";
    QTest::newRow("bad month") << "12 Foo 12  12:00:00" << "";
    QTest::newRow("bad hour") << "12 Jan 12  24:00:00" << "";
    QTest::newRow("empty") << "" << "";
}

void TestImport::ftsDates() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(FormatFileTime(FileTimeFromFtsDate(text.toStdString()))), expected);
}

void TestImport::textHelpers() {
    // The DOS date of the fixture's first message, written 19 Apr 12 19:51:02.
    QCOMPARE(FormatFileTime(FileTimeFromDosDateTime(2657173651u)), std::string("2012-04-19 19:51:02"));
    QCOMPARE(FileTimeFromDosDateTime(0), uint64_t(0));

    QCOMPARE(NormalizeLineEnds(std::string("a\r\nb\rc\n\r\rd\0", 11)), std::string("a\nb\nc\n\n\nd"));
    QCOMPARE(KludgeLinesFromControl(std::string("\1PID: x 1.0\1MSGID: 1:2/3 abc\0\0", 29)),
             std::string("\1PID: x 1.0\n\1MSGID: 1:2/3 abc\n"));

    std::string text = "\1MSGID: 1:2/3 abc\n\1CHRS: CP866 2\nbody CHRS: not a kludge\n";
    QCOMPARE(std::string(FindKludge(text, "CHRS:").value_or("")), std::string("CP866 2"));
    QVERIFY(!FindKludge(text, "REPLY:"));
    QVERIFY(ReplaceKludge(text, "CHRS:", "CP437 2"));
    QCOMPARE(text, std::string("\1MSGID: 1:2/3 abc\n\1CHRS: CP437 2\nbody CHRS: not a kludge\n"));
}

void TestImport::addresses_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");  // "" when not an address
    QTest::newRow("full") << "2:5030/830.57@fidonet" << "2:5030/830.57";
    QTest::newRow("no point") << "1:322/761" << "1:322/761";
    QTest::newRow("no zone") << "5020/1042" << "0:5020/1042";
    QTest::newRow("Message-ID") << "<1187448185@ddt.demos.su>" << "";
    QTest::newRow("letters") << "1:32a/761" << "";
    QTest::newRow("too large") << "70000:1/1" << "";
    QTest::newRow("no node") << "1:322/" << "";
}

void TestImport::addresses() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    TFidoAddress a;
    const bool ok = ParseFtnAddress(text.toStdString(), a);
    QCOMPARE(ok, !expected.isEmpty());
    if (ok) QCOMPARE(QString::fromStdString(FormatFtnAddress(a)), expected);
}

void TestImport::squishIntoItsOwnCodePage() {
    WREN_REQUIRE_FIXTURES();
    QTemporaryDir dir;
    auto server = NewBase(dir.filePath("ru.wcdb"), 866, {{kEcho, ConfModePublic}});
    QVERIFY(server);
    ImportSummary summary;
    std::string error;
    QVERIFY2(ImportSquish(*server, kEcho, Fixture("squish/ru.linux.chainik"), summary, error), error.c_str());
    QCOMPARE(summary.imported, kSquishMessages);
    QCOMPARE(summary.skipped, 0);
    QCOMPARE(summary.unmapped, std::size_t(0));

    const auto messages = ReadConference(*server, kEcho);
    QCOMPARE(int(messages.size()), kSquishMessages);

    // The first message, as the data file holds it.
    const auto& first = messages.front();
    QCOMPARE(first.header.From.Name.str(), std::string("Denis Chernayev"));
    QCOMPARE(first.header.To.Name.str(), std::string("Kostya Pakhomov"));
    QCOMPARE(Utf8(first.header.Subject.str(), 866), std::string("Видео о Линуксе"));
    QCOMPARE(FormatFileTime(first.header.MsgTime), std::string("2012-04-19 19:51:02"));
    QCOMPARE(FormatFtnAddress(first.header.FromAddr), std::string("2:5030/830.57"));
    QCOMPARE(first.text.substr(0, 34), std::string("\1REPLY: 2:4625/46 4f8dc814\n\1MSGID:"));
    QVERIFY(Utf8(first.text, 866).find("Кстати да, хотелось бы заслушать") != std::string::npos);

    int linked = 0, withSeenBy = 0, ibmpc = 0;
    for (const auto& m : messages) {
        QVERIFY2(m.text.find('\r') == std::string::npos, "CR left in an imported text");
        // Control-area kludges come first, each on its own line.
        QCOMPARE(m.text.front(), '\1');
        QVERIFY(!KludgeValue(m.text, "MSGID:").empty());
        if (m.text.find("\nSEEN-BY: ") != std::string::npos) ++withSeenBy;
        if (KludgeValue(m.text, "CHRS:").rfind("IBMPC", 0) == 0) {
            ++ibmpc;
            // "IBMPC" here is the writers' DOS page, 866: kept as it is.
            QVERIFY(HasCyrillic(Utf8(m.text, 866)));
        }
        if (m.header.Reference != 0) {
            ++linked;
            TMsgHeader original;
            QVERIFY(server->vbGetMessageById(kEcho, m.header.Reference, original));
            QVERIFY(original.ReplyCount >= 1);
            std::string originalText;
            QVERIFY(server->vbGetText(MessageTextPath(kEcho, original.Id), originalText));
            QCOMPARE(KludgeValue(originalText, "MSGID:"), KludgeValue(m.text, "REPLY:"));
        }
    }
    QCOMPARE(withSeenBy, kSquishMessages);
    QCOMPARE(ibmpc, 13);
    QCOMPARE(linked, summary.linkedReplies);
    QVERIFY2(linked > 500, qPrintable(QString::number(linked)));

    // Echomail comes in out of date order; a text search, fetched in pages,
    // lists its hits newest first by date (to the second; then by id) all
    // the same, every hit once.
    std::vector<TMsgHeader> paged, page, whole;
    for (TextSearchCursor after;; after = TextSearchCursor::After(page.back())) {
        QVERIFY(server->TextSearch({kEcho}, "linux", after, 50, page));
        paged.insert(paged.end(), page.begin(), page.end());
        if (page.size() < 50) break;
    }
    QVERIFY(server->TextSearch({kEcho}, "linux", {}, 100000, whole));
    QVERIFY2(paged.size() > 200, qPrintable(QString::number(paged.size())));
    QCOMPARE(paged.size(), whole.size());
    const auto at = [](const TMsgHeader& h) { return std::pair(h.MsgTime / 10'000'000, h.Id); };
    int outOfIdOrder = 0;
    for (std::size_t i = 1; i < paged.size(); ++i) {
        QVERIFY2(at(paged[i - 1]) > at(paged[i]), qPrintable(QString::number(i)));
        QCOMPARE(paged[i].Id, whole[i].Id);
        outOfIdOrder += paged[i - 1].Id < paged[i].Id;
    }
    QVERIFY(outOfIdOrder > 0);  // the base holds what an id order would list wrongly
}

void TestImport::squishConvertedIntoCodePage437() {
    WREN_REQUIRE_FIXTURES();
    QTemporaryDir dir;
    auto server = NewBase(dir.filePath("us.wcdb"), 437, {{kEcho, ConfModePublic}});
    QVERIFY(server);
    ImportSummary summary;
    std::string error;
    QVERIFY2(ImportSquish(*server, kEcho, Fixture("squish/ru.linux.chainik"), summary, error), error.c_str());
    QCOMPARE(summary.imported, kSquishMessages);
    QVERIFY(summary.unmapped > 100000);
    QVERIFY(summary.line().find(std::to_string(summary.unmapped) + " characters could not be mapped") !=
            std::string::npos);

    const auto messages = ReadConference(*server, kEcho);
    const auto& first = messages.front();
    // Cyrillic has no place in 437: the ASCII stays, the rest became '?', and
    // the kludge now names the page the text is in.
    QCOMPARE(first.header.Subject.str(), std::string("????? ? ???????"));
    QCOMPARE(KludgeValue(first.text, "CHRS:"), std::string("CP437 2"));
    QVERIFY(first.text.find("Hi, Kostya!\n\n17 ??? 12 22:42, Kostya Pakhomov -> Rinat H. Sadretdinow:") !=
            std::string::npos);

    // A message without CHRS is taken as the base's code page: its bytes stay.
    int withoutChrs = 0;
    for (const auto& m : messages) {
        if (!KludgeValue(m.text, "CHRS:").empty()) continue;
        ++withoutChrs;
        QVERIFY(m.text.find_first_of("\x80\x81\x82\xa0\xa5\xe0") != std::string::npos);
    }
    QCOMPARE(withoutChrs, 289);
}

void TestImport::jamBases_data() {
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("subjects");
    QTest::addColumn<QString>("from");       // of the first message, with its address
    QTest::addColumn<QString>("firstDate");
    QTest::addColumn<QString>("lastText");   // the last message's text as stored
    QTest::addColumn<QList<int>>("references");  // per message: the number it answers, 0 for none
    QTest::addColumn<int>("privates");
    QTest::newRow("general") << "general" << QStringList{"Test", "Hello All", "Re: Hello All", "test"} << "omnibrain"
                             << "2024-04-05 22:25:38"
                             << "\1MSGID: 0:0/0 fd7bcfeb\n\1TZUTC: 0200\nprivate message\n\n... Multitasking: Reading "
                                "in the bathroom\n"
                             << QList<int>{0, 0, 2, 0} << 1;
    QTest::newRow("elebbs") << "elebbs" << QStringList{"Test", "Test", "Test", "Test"}
                            << "MIKE KRUEGER (100:213/50.12)" << "2024-04-06 11:48:00"
                            << "\1MSGID: 100:213/50.12 00aff24b\n\1REPLY: 100:213/50.12 00afdc73\n\1PID: EleBBS/DOS "
                               "v0.09.g1\nPublic reply 2\n\n"
                            << QList<int>{0, 1, 1, 3} << 2;
    // Its index is named "ra..jdx", so the base is read without one.
    QTest::newRow("ra, no index") << "ra" << QStringList{"TEST", "tEST2", "Private"} << "Mike Krueger (1:2/3)"
                                  << "2024-04-06 09:49:00"
                                  << "\1MSGID: 1:2/3 66111af4\n\1PID: RA 2.62.1\nPrivate Message\n"
                                  << QList<int>{0, 0, 0} << 1;
}

void TestImport::jamBases() {
    WREN_REQUIRE_FIXTURES();
    QFETCH(QString, base);
    QFETCH(QStringList, subjects);
    QFETCH(QString, from);
    QFETCH(QString, firstDate);
    QFETCH(QString, lastText);
    QFETCH(QList<int>, references);
    QFETCH(int, privates);
    QTemporaryDir dir;
    auto server = NewBase(dir.filePath("jam.wcdb"), 437, {{kEcho, ConfModePublic}});
    QVERIFY(server);
    ImportSummary summary;
    std::string error;
    QVERIFY2(ImportJam(*server, kEcho, Fixture("jam/bases/" + base), summary, error), error.c_str());
    QCOMPARE(summary.skipped, 0);
    QCOMPARE(summary.warnings, std::vector<std::string>());
    const auto messages = ReadConference(*server, kEcho);
    QStringList got;
    QList<int> answers;
    int privateCount = 0;
    for (const auto& m : messages) {
        got << QString::fromStdString(m.header.Subject.str());
        answers << (m.header.Reference ? server->GetMsgNumberFromId(kEcho, m.header.Reference) : 0);
        privateCount += m.header.Private;
        QVERIFY(!KludgeValue(m.text, "MSGID:").empty());
    }
    QCOMPARE(got, subjects);
    QCOMPARE(answers, references);
    QCOMPARE(privateCount, privates);
    const TMsgHeader& first = messages.front().header;
    const std::string address = IsZeroAddress(first.FromAddr) ? "" : " (" + FormatFtnAddress(first.FromAddr) + ")";
    QCOMPARE(QString::fromStdString(first.From.Name.str() + address), from);
    QCOMPARE(QString::fromStdString(FormatFileTime(first.MsgTime)), firstDate);
    QCOMPARE(QString::fromStdString(messages.back().text), lastText);
}

void TestImport::packetNetmail() {
    WREN_REQUIRE_FIXTURES();
    QTemporaryDir dir;
    auto server = NewBase(dir.filePath("net.wcdb"), 437, {{kNetmail, ConfModeFidoNetmail}});
    QVERIFY(server);
    ImportSummary summary;
    std::string error;
    QVERIFY2(ImportPacket(*server, Into(kNetmail), Fixture("ftn/sample.pkt"), summary, error), error.c_str());
    QCOMPARE(summary.imported, 1);

    const auto messages = ReadConference(*server, kNetmail);
    QCOMPARE(int(messages.size()), 1);
    const auto& m = messages.front();
    QCOMPARE(m.header.From.Name.str(), std::string("Lars"));
    QCOMPARE(m.header.To.Name.str(), std::string("Someone Else"));
    QCOMPARE(m.header.Subject.str(), std::string("This is a sample message."));
    QCOMPARE(FormatFileTime(m.header.MsgTime), std::string("2011-02-25 21:57:27"));
    QCOMPARE(FormatFtnAddress(m.header.FromAddr), std::string("1:322/761"));
    QCOMPARE(FormatFtnAddress(m.header.ToAddr), std::string("99:99/99"));
    QCOMPARE(m.text, std::string("\1INTL 99:99/99 1:322/761\n\1PID: fidonet.makemsg\n\1MSGID: 1:322/761 ea6ec1dd\n"
                                 "This is a sample message.\n"));
}

void TestImport::packetEchomailConverted() {
    // A packet of one echomail message in code page 866, made here: a type
    // 2+ header, then the packed message and the end mark.
    std::string pkt(58, '\0');
    pkt[18] = 2;                     // packet version
    pkt[40] = 0, pkt[41] = 1;        // capability word, byte-swapped copy
    pkt[44] = 1, pkt[45] = 0;        // capability word: type 2+
    pkt[46] = 2;                     // origin zone
    std::string msg("\x02\x00" "\x0a\x00\x0b\x00\x0c\x00\x0d\x00" "\x00\x00\x00\x00", 14);
    std::string date = "03 Mar 14  10:11:12";
    date.resize(20, '\0');
    msg += date;
    msg += std::string("All\0", 4) + std::string("Ivan\0", 5) + std::string("\x8f\xe0\xa8\xa2\xa5\xe2\0", 7);
    msg += "AREA:RU.TEST\r\1MSGID: 2:5020/1042 1234abcd\r\1CHRS: CP866 2\r"
           "\x8f\xe0\xa8\xa2\xa5\xe2, All!\r\r--- test\r * Origin: Somewhere (2:5020/1042.5)\rSEEN-BY: 5020/1042\r";
    msg.push_back('\0');
    pkt += msg + std::string("\0\0", 2);

    PacketContents contents;
    std::string error;
    QVERIFY2(ReadPacket(pkt, contents, error), error.c_str());
    QCOMPARE(int(contents.areas.size()), 1);
    QCOMPARE(contents.areas.front(), std::string("RU.TEST"));

    QTemporaryDir dir;
    WriteFile(dir.filePath("echo.pkt"), pkt);
    auto server = NewBase(dir.filePath("echo.wcdb"), 437, {{kEcho, ConfModePublic}});
    QVERIFY(server);
    ImportSummary summary;
    QVERIFY2(ImportPacket(*server, Into(kEcho), dir.filePath("echo.pkt").toStdString(), summary, error), error.c_str());
    QCOMPARE(summary.imported, 1);
    QCOMPARE(summary.unmapped, std::size_t(12));  // "Привет" in the subject and the text
    const auto messages = ReadConference(*server, kEcho);
    QCOMPARE(int(messages.size()), 1);
    const auto& m = messages.front();
    QCOMPARE(m.header.Subject.str(), std::string("??????"));
    QCOMPARE(FormatFileTime(m.header.MsgTime), std::string("2014-03-03 10:11:12"));
    // The author's address comes from the origin line, not from the packer.
    QCOMPARE(FormatFtnAddress(m.header.FromAddr), std::string("2:5020/1042.5"));
    QCOMPARE(m.text, std::string("\1MSGID: 2:5020/1042 1234abcd\n\1CHRS: CP437 2\n??????, All!\n\n--- test\n"
                                 " * Origin: Somewhere (2:5020/1042.5)\nSEEN-BY: 5020/1042\n"));
}

void TestImport::squishDamage_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("withIndex");
    QTest::addColumn<int>("imported");  // -1: the import fails
    QTest::newRow("cut in half, indexed") << "cut" << true << -1;
    QTest::newRow("cut in half, no index") << "cut" << false << -1;
    QTest::newRow("bad signature, indexed") << "signature" << true << kSquishMessages - 1;
    QTest::newRow("bad signature, no index") << "signature" << false << -1;
    QTest::newRow("control block too long, indexed") << "control" << true << kSquishMessages - 1;
    QTest::newRow("message length past the end") << "length" << true << -1;
    QTest::newRow("shorter than its header") << "header" << false << -1;
}

void TestImport::squishDamage() {
    WREN_REQUIRE_FIXTURES();
    QFETCH(QString, damage);
    QFETCH(bool, withIndex);
    QFETCH(int, imported);
    std::string sqd = ReadFixture("squish/ru.linux.chainik.sqd");
    QCOMPARE(sqd.size(), std::size_t(3431275));
    constexpr std::size_t second = 1617;  // offset of the second frame
    auto put32 = [&](std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) sqd[at + i] = static_cast<char>(v >> (8 * i));
    };
    if (damage == "cut") sqd.resize(sqd.size() / 2);
    if (damage == "signature") put32(second, 0x12345678);
    if (damage == "control") put32(second + 20, 5000);
    if (damage == "length") put32(second + 12, 0x7FFFFFF0), put32(second + 16, 0x7FFFFFF0);
    if (damage == "header") sqd.resize(200);

    QTemporaryDir dir;
    WriteFile(dir.filePath("damaged.sqd"), sqd);
    if (withIndex) WriteFile(dir.filePath("damaged.sqi"), ReadFixture("squish/ru.linux.chainik.sqi"));
    auto server = NewBase(dir.filePath("base.wcdb"), 866, {{kEcho, ConfModePublic}});
    QVERIFY(server);
    ImportSummary summary;
    std::string error;
    const bool ok = ImportSquish(*server, kEcho, dir.filePath("damaged").toStdString(), summary, error);
    QCOMPARE(ok, imported >= 0);
    const auto messages = ReadConference(*server, kEcho);
    if (!ok) {
        QVERIFY(!error.empty());
        QVERIFY(error.find('\n') == std::string::npos);
        QCOMPARE(int(messages.size()), 0);  // nothing half-imported
        return;
    }
    QCOMPARE(summary.imported, imported);
    QCOMPARE(summary.skipped, 1);
    QCOMPARE(int(summary.notes.size()), 1);
    QVERIFY(summary.notes.front().find("offset 1617") != std::string::npos);
    QCOMPARE(int(messages.size()), imported);
}

void TestImport::packetCutAnywhereFailsCleanly() {
    WREN_REQUIRE_FIXTURES();
    const std::string pkt = ReadFixture("ftn/sample.pkt");
    QCOMPARE(pkt.size(), std::size_t(257));
    constexpr std::size_t endMark = 0xED;  // the word 0 after the only message
    for (std::size_t length = 0; length < endMark + 2; ++length) {
        PacketContents contents;
        std::string error;
        QVERIFY2(!ReadPacket(std::string_view(pkt).substr(0, length), contents, error),
                 qPrintable(QString("cut at %1 was accepted").arg(length)));
        QVERIFY(!error.empty());
    }
    PacketContents whole;
    std::string error;
    QVERIFY(ReadPacket(std::string_view(pkt).substr(0, endMark + 2), whole, error));
    QCOMPARE(int(whole.messages.size()), 1);

    std::string wrongType = pkt;
    wrongType[58] = 3;
    PacketContents contents;
    QVERIFY(!ReadPacket(wrongType, contents, error));
    QVERIFY(error.find("type 3") != std::string::npos);

    // Through the importer: nothing stored.
    QTemporaryDir dir;
    WriteFile(dir.filePath("cut.pkt"), pkt.substr(0, 200));
    auto server = NewBase(dir.filePath("base.wcdb"), 437, {{kNetmail, ConfModeFidoNetmail}});
    ImportSummary summary;
    QVERIFY(!ImportPacket(*server, Into(kNetmail), dir.filePath("cut.pkt").toStdString(), summary, error));
    QCOMPARE(int(ReadConference(*server, kNetmail).size()), 0);
}

void TestImport::importIntoMissingConference() {
    WREN_REQUIRE_FIXTURES();
    QTemporaryDir dir;
    auto server = NewBase(dir.filePath("base.wcdb"), 437, {{kNetmail, ConfModeFidoNetmail}});
    ImportSummary summary;
    std::string error;
    QVERIFY(!ImportPacket(*server, Into(42), Fixture("ftn/sample.pkt"), summary, error));
    QCOMPARE(error, std::string("conference 42 does not exist"));
    QVERIFY(!ImportSquish(*server, kNetmail, dir.filePath("missing").toStdString(), summary, error));
    QVERIFY(error.find("missing.sqd") != std::string::npos);
}

QTEST_APPLESS_MAIN(TestImport)
#include "tst_import.moc"
