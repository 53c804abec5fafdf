/*
 * Checks the test helpers that other tests rely on. ScriptedPrompts records every box and dialog
 * and answers from queues, counting questions that had no queued answer. PromptsScope installs one
 * for the life of a block. TestEnvironment points the program's environment variables and standard
 * paths into a temporary folder and undoes both, and FixtureBase builds a server base with fixed
 * conferences, users and groups and posts messages into it.
 */
#include <QStandardPaths>
#include <QTest>

#include "tests/support/fixturebase.h"
#include "tests/support/fixtures.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"

using namespace wren;
using namespace wren::test;

class TestSupportTest : public QObject {
    Q_OBJECT

private slots:
    void scriptedBoxesRecordAndAnswer();
    void scriptedDialogsRecordAndAnswer();
    void scopeInstallsAndRestores();
    void environmentPointsIntoTemporaryFolder();
    void fixtureBaseContents();
    void fixtureIdsDifferFromNumbers();
    void fixturePostOptions();
    void fixturesFolder();
};

void TestSupportTest::scriptedBoxesRecordAndAnswer()
{
    ScriptedPrompts s;
    // A queued answer is taken only by a question; the Ok-only box that comes first leaves it in
    // the queue.
    s.queueAnswer(PromptAnswer::Yes);
    // An OK box leaves the queued answer for the question after it.
    QCOMPARE(s.messageBox("Saved.", "T1", PromptIcon::Information, PromptButtons::Ok, nullptr), PromptAnswer::Ok);
    QCOMPARE(s.messageBox("Delete?", "T2", PromptIcon::Question, PromptButtons::YesNo, nullptr), PromptAnswer::Yes);
    QCOMPARE(s.unexpectedQuestions(), 0);
    // Nothing queued: a question answers No (Cancel where No is not offered).
    QCOMPARE(s.messageBox("Delete?", "", PromptIcon::Question, PromptButtons::YesNo, nullptr), PromptAnswer::No);
    QCOMPARE(s.messageBox("Go on?", "", PromptIcon::Warning, PromptButtons::OkCancel, nullptr), PromptAnswer::Cancel);
    // Both fallback answers were counted as unexpected questions.
    QCOMPARE(s.unexpectedQuestions(), 2);

    QCOMPARE(s.boxes().size(), 4);
    // count matches the whole text; countContaining matches any part of it.
    QCOMPARE(s.count("Delete?"), 2);
    QCOMPARE(s.count("Delete"), 0);
    QCOMPARE(s.countContaining("Delete"), 2);
    QCOMPARE(s.boxTexts(), QStringList({"Saved.", "Delete?", "Delete?", "Go on?"}));
    const RecordedPrompt first = s.boxes().first();
    QCOMPARE(first.title, QStringLiteral("T1"));
    QCOMPARE(first.icon, PromptIcon::Information);
    QCOMPARE(first.buttons, PromptButtons::Ok);
    QCOMPARE(s.last().text, QStringLiteral("Go on?"));
    QCOMPARE(s.last().icon, PromptIcon::Warning);
    QCOMPARE(s.last().answer, PromptAnswer::Cancel);
    // unscripted marks a call answered without a queued reply.
    QVERIFY(s.last().unscripted);

    // clear empties the record and also resets the unexpected-question count.
    s.clear();
    QVERIFY(s.calls().isEmpty());
    // With nothing recorded, last() returns an empty record.
    QVERIFY(s.last().text.isEmpty());
    QCOMPARE(s.unexpectedQuestions(), 0);
}

void TestSupportTest::scriptedDialogsRecordAndAnswer()
{
    ScriptedPrompts s;
    s.queueInput(QStringLiteral("JOHN"));
    // A queued std::nullopt comes back as an empty optional, yet counts as scripted, unlike the
    // third input box, which finds the queue empty.
    s.queueInput(std::nullopt);
    s.queueFileName("/tmp/a.txt");
    s.queueColor(QColor(Qt::red));

    QStringList seen;
    // The callback runs for each recorded call, so seen ends with as many texts as calls() has
    // entries.
    s.setOnPrompt([&](const RecordedPrompt& p) { seen << p.text; });

    QCOMPARE(s.inputBox("Name?", "T", "def", nullptr), std::optional<QString>("JOHN"));
    QCOMPARE(s.inputBox("Again?", "T", "", nullptr), std::optional<QString>());
    QCOMPARE(s.inputBox("Third?", "T", "", nullptr), std::optional<QString>());  // nothing queued
    QCOMPARE(s.saveFileName("Save As", "msg.txt", "Text (*.txt)", nullptr), QStringLiteral("/tmp/a.txt"));
    // The one queued file name went to the save dialog, so the open dialog finds none and returns
    // an empty string.
    QCOMPARE(s.openFileName("Open", "/home", "*", nullptr), QString());
    QCOMPARE(s.color(Qt::black, nullptr), std::optional<QColor>(QColor(Qt::red)));
    QCOMPARE(s.font(QFont(), nullptr), std::optional<QFont>());
    // shellOpen succeeds until setShellOpenResult changes it, and every path is recorded either
    // way.
    QVERIFY(s.shellOpen("https://example.org/"));
    s.setShellOpenResult(false);
    QVERIFY(!s.shellOpen("/tmp/x.zip"));

    QCOMPARE(s.calls().size(), 9);
    QCOMPARE(seen.size(), 9);
    // detail holds an input box's default text and a save dialog's suggested name.
    QCOMPARE(s.calls()[0].detail, QStringLiteral("def"));
    QVERIFY(!s.calls()[1].unscripted);
    QVERIFY(s.calls()[2].unscripted);
    const QList<RecordedPrompt> saves = s.dialogs(RecordedPrompt::Kind::SaveFile);
    QCOMPARE(saves.size(), 1);
    QCOMPARE(saves[0].title, QStringLiteral("Save As"));
    QCOMPARE(saves[0].detail, QStringLiteral("msg.txt"));
    QCOMPARE(saves[0].filter, QStringLiteral("Text (*.txt)"));
    QCOMPARE(s.shellOpened(), QStringList({"https://example.org/", "/tmp/x.zip"}));
    // Dialogs are not message boxes and are not questions.
    QVERIFY(s.boxes().isEmpty());
    QCOMPARE(s.unexpectedQuestions(), 0);
}

void TestSupportTest::scopeInstallsAndRestores()
{
    Prompts* before = &prompts();
    {
        // The scope installs its script on construction, and the previous prompts return when it
        // is destroyed; operator-> reaches the script.
        PromptsScope scope;
        QCOMPARE(&prompts(), static_cast<Prompts*>(&scope.script()));
        InfoBox("Hello", "T");
        // Nothing is queued, so AskYesNo gets No and one unexpected question is counted.
        QVERIFY(!AskYesNo("Sure?", "T"));
        QCOMPARE(scope->count("Hello"), 1);
        QCOMPARE(scope->unexpectedQuestions(), 1);
    }
    QCOMPARE(&prompts(), before);
}

void TestSupportTest::environmentPointsIntoTemporaryFolder()
{
    // One variable set and one unset beforehand, to check that the environment restores both
    // states.
    qputenv("WRENMSG_HOME", "/previous/home");
    qunsetenv("WRENMSG_SETTINGS");
    QString root;
    {
        TestEnvironment env;
        QVERIFY(env.isValid());
        root = env.root();
        QVERIFY(QFileInfo(env.homeDir()).isDir());
        const QList<QPair<const char*, QString>> expected = {
            {"WRENMSG_HOME", env.homeDir()},
            {"WRENMSG_SETTINGS", env.settingsFile()},
            {"WCSRV_SERVER", env.basePath()},
            {"XDG_DATA_HOME", env.dataHome()},
            {"XDG_CONFIG_HOME", env.configHome()},
        };
        for (const auto& [name, value] : expected) {
            QCOMPARE(qEnvironmentVariable(name), value);
            // Every value must lie under the temporary root.
            QVERIFY2(value.startsWith(root + '/'), name);
        }
        // While the environment lives, the server library's default path equals the fixture base
        // path.
        QCOMPARE(QString::fromStdString(wcsrv::DefaultServerPath()), env.basePath());
        QVERIFY(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).startsWith(root));
        QVERIFY(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).startsWith(root));

        auto settings = env.openSettings();
        settings->setValue("SysopName", "SYSOP");
        // sync() writes the settings out, so the settings file must then exist.
        settings->sync();
        QVERIFY(QFile::exists(env.settingsFile()));
    }
    // After destruction the old value is back, the unset variable is unset again and the temporary
    // folder is gone.
    QCOMPARE(qgetenv("WRENMSG_HOME"), QByteArray("/previous/home"));
    QVERIFY(!qEnvironmentVariableIsSet("WRENMSG_SETTINGS"));
    QVERIFY(!QString::fromStdString(wcsrv::DefaultServerPath()).startsWith(root));
    QVERIFY(!QFileInfo::exists(root));
    // The test removes its own value so later tests start clean.
    qunsetenv("WRENMSG_HOME");
}

void TestSupportTest::fixtureBaseContents()
{
    TestEnvironment env;
    FixtureBase base(env.basePath());
    QVERIFY2(base.isValid(), qPrintable(base.error()));
    wcsrv::Server& server = base.server();

    wcsrv::TMakewild mw;
    // The base's Makewild record carries the sysop name.
    QVERIFY(server.vbGetMakewild(mw));
    QCOMPARE(mw.SysopName.str(), std::string("SYSOP"));

    const QList<QPair<int, QString>> confs = {{0, "Main Board"}, {1, "General"},    {2, "Netmail"},
                                              {3, "Internet Mail"}, {10, "Sent Mail"}, {11, "Deleted Mail"}};
    for (const auto& [number, name] : confs) {
        wcsrv::TConfDesc desc;
        QVERIFY(server.vbGetConfDesc(number, desc));
        QCOMPARE(QString::fromStdString(desc.Name.str()), name);
    }
    wcsrv::TConfDesc netmail, internet;
    QVERIFY(server.vbGetConfDesc(FixtureBase::Netmail, netmail));
    QVERIFY(server.vbGetConfDesc(FixtureBase::InternetMail, internet));
    QCOMPARE(netmail.Mode, 3);
    QCOMPARE(internet.Mode, 4);

    for (const QString& name : FixtureBase::userNames())
        QVERIFY2(base.userId(name) != 0, qPrintable(name));
    QVERIFY(base.userId("JOHN DOE") != base.userId("JANE ROE"));
    // An unknown user name gives id 0.
    QCOMPARE(base.userId("NOBODY"), 0u);

    QVERIFY(base.localGroup() >= 0 && base.networkGroup() >= 0 && base.localGroup() != base.networkGroup());
    QList<int> network;
    // Walks the network group with GetFirstConference and GetNextConference until a negative
    // number ends it; only conferences 2 and 3 belong to it.
    for (int c = server.GetFirstConference(base.networkGroup(), 0); c >= 0;
         c = server.GetNextConference(base.networkGroup(), 0, c))
        network << c;
    QCOMPARE(network, QList<int>({2, 3}));
}

void TestSupportTest::fixtureIdsDifferFromNumbers()
{
    TestEnvironment env;
    FixtureBase base(env.basePath());
    QVERIFY2(base.isValid(), qPrintable(base.error()));
    // Two posts in each conference. The check fails if a message number equals its id, since code
    // that confuses the two would then still pass.
    for (int conf : {0, 1, 2, 3, 10, 11}) {
        for (int i = 0; i < 2; ++i) {
            const wcsrv::TMsgHeader h = base.post(conf, "SYSOP", "JOHN DOE", "subject", "text");
            QVERIFY(h.Id != 0);
            const int number = base.server().GetMsgNumberFromId(conf, h.Id);
            QVERIFY(number > 0);
            QVERIFY2(number != h.Id, qPrintable(QStringLiteral("conference %1: id %2 = number").arg(conf).arg(h.Id)));
        }
    }
    // The used-up ids left no messages behind.
    wcsrv::TMsgHeader h;
    // A search in Sent Mail still finds the posted message with its subject.
    QVERIFY(base.server().vbMessageSearch(FixtureBase::SentMail, 0, 0, "", h));
    QCOMPARE(QString::fromStdString(h.Subject.str()), QStringLiteral("subject"));
}

void TestSupportTest::fixturePostOptions()
{
    TestEnvironment env;
    FixtureBase base(env.basePath());
    QVERIFY2(base.isValid(), qPrintable(base.error()));
    PostOptions options;
    options.isPrivate = true;
    options.receiptRequested = true;
    // A fixed UTC time, compared below in the server's stored form.
    options.date = QDateTime(QDate(2024, 3, 15), QTime(13, 45), Qt::UTC);
    options.attachmentName = "notes.txt";
    options.attachmentData = "attached bytes";
    const wcsrv::TMsgHeader posted =
        base.post(FixtureBase::General, "JANE ROE", "Someone Else", "Café", QStringLiteral(u"café\nline"), options);
    QVERIFY(posted.Id != 0);

    wcsrv::TMsgHeader h;
    QVERIFY(base.server().vbGetMessageById(FixtureBase::General, posted.Id, h));
    QCOMPARE(h.From.Id, base.userId("JANE ROE"));
    // A recipient who is not a known user is stored by name with id 0.
    QCOMPARE(h.To.Id, 0u);
    QCOMPARE(h.To.Name.str(), std::string("Someone Else"));
    // Subject and text are stored in the base's OEM code page, so the accented letter becomes a
    // single byte.
    QCOMPARE(h.Subject.str(), std::string("Caf\x82"));
    QCOMPARE(h.Private, 1);
    QCOMPARE(h.ReceiptRequested, 1);
    QCOMPARE(h.MsgTime, 133549839000000000ULL);
    QCOMPARE(h.AttachedFile.str(), std::string("notes.txt"));
    std::string text;
    QVERIFY(base.server().vbGetText(wcsrv::MessageTextPath(FixtureBase::General, posted.Id), text));
    QCOMPARE(text, std::string("caf\x82\nline"));
    // The attachment data is written to the message's attachment file on the server.
    QVERIFY(base.server().WcExistFile(wcsrv::AttachmentPath(FixtureBase::General, posted.Id)));
}

void TestSupportTest::fixturesFolder()
{
    WREN_REQUIRE_FIXTURES();
    QVERIFY(QFileInfo(fixturesDir()).isDir());
    QVERIFY(QFileInfo::exists(fixturePath("SOURCES.md")));
}

QTEST_GUILESS_MAIN(TestSupportTest)
#include "tst_testsupport.moc"
