// The demo base: the same seed gives the same base, and the base has the
// shape the client's views need.
#include <QTemporaryDir>
#include <QtTest>
#include <set>

#include "basehelpers.h"
#include "wcsrv/admin/admintime.h"
#include "wcsrv/admin/demobase.h"
#include "wcsrv/admin/ftntext.h"
#include "wcsrv/codepage.h"

using namespace wcsrv;
using namespace wcsrv::admin;
using wcadmintest::KludgeValue;
using wcadmintest::ReadConference;

namespace {

DemoOptions Options(uint32_t seed, int messages) {
    DemoOptions o;
    o.seed = seed;
    o.messages = messages;
    o.today = FileTimeFromIsoDate("2026-03-10");
    return o;
}

// Everything a listing and the preview show, conference by conference.
QStringList Dump(Server& server) {
    QStringList out;
    for (int32_t c = server.GetFirstConference(0, 0); c >= 0; c = server.GetNextConference(0, 0, c)) {
        for (const auto& m : ReadConference(server, c)) {
            const TMsgHeader& h = m.header;
            out << QString::fromStdString(
                std::to_string(c) + "|" + std::to_string(m.number) + "|" + std::to_string(h.Id) + "|" +
                FormatFileTime(h.MsgTime) + "|" + h.From.Name.str() + "|" + h.To.Name.str() + "|" + h.Subject.str() +
                "|" + std::to_string(h.Private) + std::to_string(h.Received) + std::to_string(h.ReceiptRequested) +
                "|" + std::to_string(h.Reference) + "|" + std::to_string(h.ReplyCount) + "|" + h.AttachedFile.str() +
                "|" + FormatFtnAddress(h.FromAddr) + "|" + CodePageToUtf8(m.text, 437));
        }
    }
    return out;
}

std::unique_ptr<Server> Build(const QString& path, const DemoOptions& o) {
    DemoSummary summary;
    std::string error;
    const std::string name = wcadmintest::BaseName(path);
    if (!CreateDemoBase(name, o, summary, error)) {
        qWarning("%s", error.c_str());
        return nullptr;
    }
    return WildcatServerConnect(name.c_str());
}

}  // namespace

class TestDemo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WREN_REQUIRE_STORE(); }
    void sameSeedSameBase();
    void shape();
    void refusesABaseInUse();
};

void TestDemo::sameSeedSameBase() {
    QTemporaryDir dir;
    auto a = Build(dir.filePath("a.wcdb"), Options(7, 300));
    auto b = Build(dir.filePath("b.wcdb"), Options(7, 300));
    auto c = Build(dir.filePath("c.wcdb"), Options(8, 300));
    QVERIFY(a && b && c);
    const QStringList dumpA = Dump(*a);
    QCOMPARE(dumpA.size(), 300);
    QCOMPARE(Dump(*b), dumpA);
    QVERIFY(Dump(*c) != dumpA);
}

void TestDemo::shape() {
    QTemporaryDir dir;
    const DemoOptions o = Options(1, 1500);
    DemoSummary summary;
    std::string error;
    const std::string name = wcadmintest::BaseName(dir.filePath("demo.wcdb"));
    QVERIFY2(CreateDemoBase(name, o, summary, error), error.c_str());
    QCOMPARE(summary.unmapped, std::size_t(0));  // every demo character exists in code page 437
    auto server = WildcatServerConnect(name.c_str());
    QVERIFY(server);
    Server& s = *server;

    // Conferences and groups.
    QCOMPARE(s.GetConferenceCount(), 10);
    TConfDesc d;
    QVERIFY(s.vbGetConfDesc(DemoMainBoard, d));
    QCOMPARE(d.Name.str(), std::string("Main Board"));
    QVERIFY(s.vbGetConfDesc(DemoNetmail, d));
    QCOMPARE(d.Mode, int32_t(ConfModeFidoNetmail));
    QVERIFY(s.vbGetConfDesc(DemoInternetMail, d));
    QCOMPARE(d.Mode, int32_t(ConfModeInternetMail));
    QVERIFY(s.vbGetConfDesc(DemoSentMail(o), d));
    QCOMPARE(d.Name.str(), std::string("Sent Mail"));
    QVERIFY(s.vbGetConfDesc(DemoDeletedMail(o), d));
    QCOMPARE(d.Name.str(), std::string("Deleted Mail"));
    QCOMPARE(s.GetConferenceGroupCount(), 4);
    for (int32_t g = 1; g < 4; ++g) QVERIFY(s.GetFirstConference(g, 0) >= 0);

    // Users: the sysop and about twenty others, with passwords.
    TUser sysop, anna;
    QVERIFY(s.vbGetUserByName("SYSOP", sysop));
    QVERIFY(s.vbGetUserByName("Anna Becker", anna));
    QVERIFY(sysop.Id < anna.Id);
    QCOMPARE(summary.users, 20);
    QVERIFY(s.CheckUserPassword(anna.Id, "rekceB annA"));
    QVERIFY(!s.CheckUserPassword(anna.Id, "Anna Becker"));
    TUser accented;
    QVERIFY(s.vbGetUserByName(Utf8ToCodePage("Jürgen Weiß", 437), accented));

    // Messages.
    int total = 0, replies = 0, attachments = 0, privates = 0, read = 0, receiptFlags = 0, receiptLines = 0,
        links = 0, boxes = 0, today = 0, yesterday = 0, toSysop = 0;
    for (int32_t c = s.GetFirstConference(0, 0); c >= 0; c = s.GetNextConference(0, 0, c)) {
        for (const auto& m : ReadConference(s, c)) {
            const TMsgHeader& h = m.header;
            ++total;
            QVERIFY2(h.Id != m.number, "a message id equals its number");
            QVERIFY(m.text.find('\r') == std::string::npos);
            if (h.Reference != 0) {
                ++replies;
                TMsgHeader original;
                QVERIFY(s.vbGetMessageById(c, h.Reference, original));
                QVERIFY(original.ReplyCount >= 1);
                QVERIFY(original.Id < h.Id);
                QVERIFY(m.text.find("-> ") != std::string::npos || m.text.find("> ") != std::string::npos);
            }
            if (!h.AttachedFile.empty()) {
                ++attachments;
                QVERIFY(s.WcExistFile(AttachmentPath(c, h.Id)));
            }
            privates += h.Private > 0;
            read += h.Received > 0;
            receiptFlags += h.ReceiptRequested > 0;
            receiptLines += m.text.find("\nReturn-receipt-to: someone@example.com\n") != std::string::npos;
            links += m.text.find("https://") != std::string::npos || m.text.find("ftp://") != std::string::npos;
            boxes += m.text.find("\xC9\xCD") != std::string::npos || m.text.find("\xDA\xC4") != std::string::npos;
            const std::string date = FormatFileTime(h.MsgTime);
            today += date.rfind("2026-03-10", 0) == 0;
            yesterday += date.rfind("2026-03-09", 0) == 0;
            QVERIFY(date >= "2024-03-10" && date < "2026-03-11");
            toSysop += h.To.Name.str() == "SYSOP";
            if (c == DemoNetmail) {
                QVERIFY(!KludgeValue(m.text, "INTL ").empty());
                QVERIFY(!KludgeValue(m.text, "MSGID:").empty());
                QVERIFY(h.FromAddr.Net != 0 && h.ToAddr.Net != 0);
                QVERIFY(h.Private > 0);
            }
            if (c == DemoInternetMail) {
                QVERIFY(m.text.rfind("Received: ", 0) == 0);
                const std::size_t blank = m.text.find("\n\n");
                QVERIFY(blank != std::string::npos);
                const std::string block = m.text.substr(0, blank);
                QVERIFY(block.find("\nMessage-Id: <") != std::string::npos);
                QVERIFY(block.find("\nContent-Type: ") != std::string::npos);
            }
        }
    }
    QCOMPARE(total, 1500);
    QCOMPARE(replies, summary.replies);
    QCOMPARE(attachments, summary.attachments);
    QVERIFY(replies > 100 && attachments > 5 && privates > 100 && read > 50 && receiptFlags > 0 && receiptLines > 0);
    QVERIFY(links > 20 && boxes > 5 && today > 0 && yesterday > 0 && toSysop > 100);

    // The sysop's scan flags and pointers leave new mail to find.
    std::set<int32_t> flagValues;
    int partway = 0;
    for (int32_t c = s.GetFirstConference(0, 0); c >= 0; c = s.GetNextConference(0, 0, c)) {
        const int32_t flags = s.GetUserConfFlags(sysop.Id, c);
        flagValues.insert(flags);
        const auto messages = ReadConference(s, c);
        const int32_t lastRead = s.GetUserLastRead(sysop.Id, c);
        if (flags > 0 && !messages.empty() && lastRead > messages.front().header.Id &&
            lastRead < messages.back().header.Id)
            ++partway;
    }
    QCOMPARE(flagValues, (std::set<int32_t>{0, 1, 2, 3}));
    QVERIFY(partway >= 5);
}

void TestDemo::refusesABaseInUse() {
    QTemporaryDir dir;
    const std::string path = wcadmintest::BaseName(dir.filePath("used.wcdb"));
    QVERIFY(Server::CreateBase(path, "SYSOP", "BBS", 437));
    auto server = WildcatServerConnect(path.c_str());
    TConfDesc d;
    d.Number = 3;
    d.Name.set("Existing");
    QVERIFY(server->AddConference(d));
    DemoSummary summary;
    std::string error;
    QVERIFY(!FillDemoBase(*server, Options(1, 10), summary, error));
    QVERIFY(!error.empty());
    QCOMPARE(server->GetConferenceCount(), 1);
    TUser user;
    QVERIFY(!server->vbGetUserByName("Anna Becker", user));

    // A base that exists is never overwritten.
    QVERIFY(!CreateDemoBase(path, Options(1, 10), summary, error));
    QVERIFY(error.find("exists") != std::string::npos);
    QCOMPARE(server->GetConferenceCount(), 1);
}

QTEST_APPLESS_MAIN(TestDemo)
#include "tst_demo.moc"
