// The start-up from the command line to the main window: failures that end
// the program with their boxes, the single instance, a mailto start, and the
// "/N" start into the inbox.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdio>
#include <tuple>
#include <unistd.h>

#include "client/addressbook/addressbookwindow.h"
#include "client/app/startupsequence.h"
#include "client/compose/msgadd.h"
#include "client/startup/singleinstance.h"
#include "tests/support/fixturebase.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"

using namespace wren;
using namespace wren::test;

namespace {

// The new-message window a mailto start opened.
MSGAdd* OpenMailtoWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* compose = qobject_cast<MSGAdd*>(w); compose && compose->isVisible())
            return compose;
    return nullptr;
}

}  // namespace

class TestStartupSequence : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup()
    {
        ReleaseSingleInstanceLock();
        env_.reset();  // puts the environment back before the next test makes its own
    }
    void unreachableBaseEndsBeforeTheMainWindow_data();
    void unreachableBaseEndsBeforeTheMainWindow();
    void unreachablePostgresBaseKeepsItsPasswordHidden();
    void misreadPostgresNamesKeepTheirPasswordsHidden_data();
    void misreadPostgresNamesKeepTheirPasswordsHidden();
    void failedContextEndsBeforeTheMainWindow();
    void secondInstanceEnds();
    void mailtoStartOpensOnlyTheNewMessage();
    void normalStartShowsTheMainWindow();
    void personalStartOpensTheInbox();
    void helpAndVersionNeedNoDisplay();
    void oversizedTagLineFileIsSaidAtStart();
    void oneClickOnAPreviewNameOpensOneEditor();
    void checkReportsWhatWasFound();
    void newMessageKeys();

private:
    std::unique_ptr<TestEnvironment> env_;
};

void TestStartupSequence::init()
{
    env_ = std::make_unique<TestEnvironment>();
    // The single-instance lock goes to the runtime folder: keep it inside the test's folder.
    const QString runtime = env_->path(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
}

namespace {

// Collects what is written to standard error while it lives.
class StderrCapture {
public:
    StderrCapture()
    {
        std::fflush(stderr);
        saved_ = ::dup(2);
        file_.open();
        ::dup2(file_.handle(), 2);
    }
    ~StderrCapture() { restore(); }
    QByteArray text()
    {
        restore();
        file_.seek(0);
        return file_.readAll();
    }

private:
    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

}  // namespace

void TestStartupSequence::unreachableBaseEndsBeforeTheMainWindow_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("advice");  // how to make a base, after the reason; empty: none
    QTest::newRow("missing default base") << QByteArray() << QStringList{} << "the file does not exist"
                                          << "To make a message base here, run in a terminal:\n"
                                             "  wcadmin demo   (a demo base to try WrenMSG on)\n"
                                             "  wcadmin init --sysop NAME --bbs NAME   (an empty base of your own)";
    QTest::newRow("missing base named with --server")
        << QByteArray() << QStringList{"--server", "BASE"} << "the file does not exist"
        << "To make a message base here, run in a terminal:\n"
           "  wcadmin --base 'BASE' demo   (a demo base to try WrenMSG on)\n"
           "  wcadmin --base 'BASE' init --sysop NAME --bbs NAME   (an empty base of your own)";
    QTest::newRow("not a message base") << QByteArray("just some text\n") << QStringList{}
                                        << "it is not a message base" << QString();
}

void TestStartupSequence::unreachableBaseEndsBeforeTheMainWindow()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    QFETCH(QString, advice);
    // A base named on the command line, with a blank and a quote in its name.
    QString path = env_->basePath();
    if (!arguments.isEmpty()) {
        path = env_->path(QStringLiteral("my bases/it's.wcdb"));
        arguments.replace(1, path);
        advice.replace(QLatin1String("BASE"), env_->path(QStringLiteral("my bases/it'\\''s.wcdb")));
    }
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    PromptsScope prompts;
    RunningProgram program;
    StderrCapture err;
    QCOMPARE(StartProgram(arguments, program), std::optional<int>(1));
    const QString printed = QString::fromLocal8Bit(err.text());
    QVERIFY(!program.window);
    QCOMPARE(prompts->boxes().size(), 1);
    QCOMPARE(prompts->last().text, QStringLiteral("Unable to log into Wildcat Server"));
    QCOMPARE(prompts->last().title, QStringLiteral("Ending"));
    // The path and the reason are the box's details and go to standard error,
    // with the way to make a base when there is none.
    const QString detail = path + QStringLiteral("\n") + reason;
    QCOMPARE(prompts->last().detail, advice.isEmpty() ? detail : detail + QStringLiteral("\n\n") + advice);
    QVERIFY2(printed.contains(path + QStringLiteral(": ") + reason), qPrintable(printed));
    QVERIFY2(printed.contains(advice), qPrintable(printed));
    QCOMPARE(QFile::exists(path), !content.isEmpty());
}

// A base on a database server that refuses the connection: the name is
// shown with its password masked, and the reason is the server's answer.
void TestStartupSequence::unreachablePostgresBaseKeepsItsPasswordHidden()
{
    wcsrv::SetDefaultServerPath("postgresql://wren:Sesame42@127.0.0.1:1/wren");
    PromptsScope prompts;
    RunningProgram program;
    StderrCapture err;
    QCOMPARE(StartProgram({}, program), std::optional<int>(1));
    const QString printed = QString::fromLocal8Bit(err.text());
    QVERIFY(!program.window);
    QCOMPARE(prompts->boxes().size(), 1);
    const QString detail = prompts->last().detail;
    for (const QString& shown : {detail, printed}) {
        QVERIFY2(!shown.contains(QStringLiteral("Sesame42")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("postgresql://wren:****@127.0.0.1:1/wren")), qPrintable(shown));
        QVERIFY2(!shown.contains(QStringLiteral("does not exist")), qPrintable(shown));
    }
    QCOMPARE(detail.count(QLatin1Char('\n')), 1);
    QVERIFY(!detail.section(QLatin1Char('\n'), 1).isEmpty());
}

// Names libpq cannot read or reads otherwise than written: its reason
// quotes pieces of them; neither the box nor standard error shows any of
// the password.
void TestStartupSequence::misreadPostgresNamesKeepTheirPasswordsHidden_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("undecodable") << "postgresql://wren:abc%zzSesame42@127.0.0.1:1/wren";
    QTest::newRow("unclosed address") << "postgresql://wren:Sesame42@[::1/wren";
    QTest::newRow("slash in the password") << "postgresql://wren:Xq/Sesame42@127.0.0.1:1/wren";
    QTest::newRow("blank in the password") << "host=127.0.0.1 port=1 password = Xq Sesame42 dbname=wren";
}

void TestStartupSequence::misreadPostgresNamesKeepTheirPasswordsHidden()
{
    QFETCH(QString, name);
    wcsrv::SetDefaultServerPath(name.toStdString());
    PromptsScope prompts;
    RunningProgram program;
    StderrCapture err;
    QCOMPARE(StartProgram({}, program), std::optional<int>(1));
    QCOMPARE(prompts->boxes().size(), 1);
    for (const QString& shown : {prompts->last().detail, QString::fromLocal8Bit(err.text())}) {
        QVERIFY2(!shown.contains(QStringLiteral("Sesame42")) && !shown.contains(QStringLiteral("Xq")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("connect")), qPrintable(shown));
    }
}

void TestStartupSequence::failedContextEndsBeforeTheMainWindow()
{
    FixtureBase base(env_->basePath());
    QVERIFY(base.isValid());
    PromptsScope prompts;
    RunningProgram program;
    // A connection whose context is gone: creating a context and logging in fail.
    program.connect = [&] {
        auto server = wcsrv::WildcatServerConnect(env_->basePath().toUtf8().constData());
        if (server)
            server->WildcatServerDeleteContext();
        return server;
    };
    QCOMPARE(StartProgram({}, program), std::optional<int>(1));
    QVERIFY(!program.window);
    QVERIFY(!program.server);
    QCOMPARE(prompts->boxTexts(), QStringList{"Unable to log into Wildcat Server"});
    QCOMPARE(prompts->last().title, QStringLiteral("Ending"));
    QCOMPARE(prompts->last().detail,
             env_->basePath() + QStringLiteral("\nit opened, but no server context could be made"));
}

void TestStartupSequence::secondInstanceEnds()
{
    FixtureBase base(env_->basePath());
    QVERIFY(base.isValid());
    QLockFile other(SingleInstanceLockPath());
    QVERIFY(other.tryLock());
    PromptsScope prompts;
    RunningProgram program;
    QCOMPARE(StartProgram({}, program), std::optional<int>(0));
    QVERIFY(!program.window);
    QCOMPARE(prompts->count(QStringLiteral("WrenMSG is already running!")), 1);
    QCOMPARE(prompts->last().title, QStringLiteral("WrenMSG Status"));

    // A mailto start may run beside it.
    prompts->clear();
    RunningProgram mailto;
    QCOMPARE(StartProgram({QStringLiteral("mailto:john@example.org")}, mailto), std::nullopt);
    QCOMPARE(prompts->count(QStringLiteral("WrenMSG is already running!")), 0);
    MSGAdd* compose = OpenMailtoWindow();
    QVERIFY(compose);
    compose->close();
}

void TestStartupSequence::mailtoStartOpensOnlyTheNewMessage()
{
    FixtureBase base(env_->basePath());
    QVERIFY(base.isValid());
    PromptsScope prompts;
    RunningProgram program;
    // As a browser passes it: percent-encoded, with a subject and a CC.
    QCOMPARE(StartProgram({QStringLiteral("mailto:John%20Q.Doe@example.org?subject=Caf%C3%A9%20plans&cc=ann@x.org"),
                           QStringLiteral("/n")},
                          program),
             std::nullopt);
    QVERIFY(program.startup.Options.MailtoMode);
    QVERIFY(program.window);
    QVERIFY(!program.window->isVisible());
    MSGAdd* compose = OpenMailtoWindow();
    QVERIFY(compose);
    QVERIFY(compose->isVisible());
    QCOMPARE(compose->toText()->text(), QStringLiteral("JOHN Q.DOE@EXAMPLE.ORG"));
    QCOMPARE(compose->fromText()->text(), QStringLiteral("SYSOP"));
    QCOMPARE(compose->subjectText()->text(), QStringLiteral("Café plans"));
    QCOMPARE(compose->ccNames()->itemText(0), QStringLiteral("ann@x.org"));
    QCOMPARE(compose->windowTitle(), QStringLiteral("New Message in Conference: Main Board"));
    QCOMPARE(compose->targetConf(), 0);
    QVERIFY(compose->receiptBox()->isEnabled());  // conference 0 allows receipts
    QCOMPARE(prompts->boxes().size(), 0);

    // Closing it closes the hidden main window, which ends the program
    // (its server context goes) without saving the main window's state.
    compose->close();
    wcsrv::TMakewild makewild;
    QTRY_VERIFY(!program.server->vbGetMakewild(makewild));
    QVERIFY(env_->openSettings()->value(QStringLiteral("Column1")).toString().isEmpty());
}

void TestStartupSequence::normalStartShowsTheMainWindow()
{
    FixtureBase base(env_->basePath());
    QVERIFY(base.isValid());
    QFile tags(QDir(env_->homeDir()).filePath(QStringLiteral("TagLines.txt")));
    QVERIFY(tags.open(QIODevice::WriteOnly));
    tags.write("  first tag  \n\n   \nsecond\n");
    tags.close();
    PromptsScope prompts;
    RunningProgram program;
    QCOMPARE(StartProgram({}, program), std::nullopt);
    QVERIFY(program.window);
    QVERIFY(program.window->isVisible());
    QCOMPARE(program.window->groupSelector()->currentText(), QStringLiteral("(All)"));
    QCOMPARE(program.window->state().MyName, QStringLiteral("SYSOP"));
    QCOMPARE(program.startup.Tags.Lines, (QStringList{"  first tag  ", "second"}));
    // Temporary copies go to the cache's work folder, not the program folder.
    QVERIFY(!QDir(env_->homeDir()).exists(QStringLiteral("Work")));
    QVERIFY(QFileInfo(env_->path(QStringLiteral("cache/WrenMSG/work"))).isDir());
    QVERIFY(QDir(env_->homeDir()).exists(QStringLiteral("Groups")));
    QCOMPARE(prompts->boxes().size(), 0);

    // The address book's Send Mail hands its rows to a new message.
    program.window->runMainTool(WrenMessage::ABAddress);
    msgContacts* book = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<msgContacts*>(w); b && b->isVisible())
            book = b;
    QVERIFY(book);
    book->showGroup(QStringLiteral("WINS Users"));
    QVERIFY(book->list()->topLevelItemCount() >= 2);
    book->list()->topLevelItem(0)->setSelected(true);
    book->list()->topLevelItem(1)->setSelected(true);
    // WINS rows read "Last, First"; the message gets "First Last".
    const auto firstNameOrder = [book](int row) {
        const QString name = book->list()->topLevelItem(row)->text(0);
        return name.contains(QLatin1Char(','))
                   ? name.section(QLatin1Char(','), 1).trimmed() + QLatin1Char(' ') + name.section(QLatin1Char(','), 0, 0).trimmed()
                   : name.trimmed();
    };
    const QString to = firstNameOrder(0), cc = firstNameOrder(1);
    book->tool(msgContacts::ABSendMail)->trigger();
    MSGAdd* compose = OpenMailtoWindow();
    QVERIFY(compose);
    QCOMPARE(compose->toText()->text(), to);
    QCOMPARE(compose->ccNames()->itemText(0), cc);
    QVERIFY(program.window->state().Handover.isEmpty());
    QTRY_VERIFY(!book->isVisible());
    QCOMPARE(prompts->boxes().size(), 0);
    compose->close();

    // Closing saves the settings (SaveSettings is on after a first run).
    program.window->close();
    auto settings = env_->openSettings();
    QCOMPARE(settings->value(QStringLiteral("LastGroup")).toString(), QStringLiteral("(All)"));
    QCOMPARE(settings->value(QStringLiteral("MSGSnoop")).toString(), QStringLiteral("1"));
    QVERIFY(!settings->value(QStringLiteral("Column1")).toString().isEmpty());
}

void TestStartupSequence::personalStartOpensTheInbox()
{
    FixtureBase base(env_->basePath());
    QVERIFY(base.isValid());
    PostOptions unread;
    base.post(FixtureBase::General, QStringLiteral("JOHN DOE"), QStringLiteral("SYSOP"), QStringLiteral("hello"),
              QStringLiteral("x"), unread);
    QVERIFY(base.server().SetUserConfFlags(base.userId(QStringLiteral("SYSOP")), FixtureBase::General, 1));
    PromptsScope prompts;
    RunningProgram program;
    QCOMPARE(StartProgram({QStringLiteral("/n")}, program), std::nullopt);
    WrenMessage& w = *program.window;
    QCOMPARE(w.groupSelector()->currentText(), QStringLiteral("(Personal)"));
    QCOMPARE(w.tree()->topLevelItemCount(), 1);
    QCOMPARE(w.selectedNodeKey(), QStringLiteral("Inbox"));
    QCOMPARE(w.state().CurrentConf, QStringLiteral("Inbox"));
    QCOMPARE(w.statusText(), QStringLiteral("Total messages: 1"));
    QCOMPARE(prompts->boxes().size(), 0);
}

void TestStartupSequence::oversizedTagLineFileIsSaidAtStart()
{
    const QString path = QDir(env_->homeDir()).filePath(QStringLiteral("TagLines.txt"));
    QFile tags(path);
    QVERIFY(tags.open(QIODevice::WriteOnly));
    const QByteArray line = QByteArray(40, 'x') + '\n';
    for (int i = 0; i < (2 << 20) / line.size(); ++i)
        tags.write(line);
    tags.close();
    // The base is never made: the start ends after the tag lines.
    PromptsScope prompts;
    RunningProgram program;
    StderrCapture err;
    QCOMPARE(StartProgram({}, program), std::optional<int>(1));
    QCOMPARE(prompts->count(QStringLiteral("The tag line file ") + path +
                            QStringLiteral(" is larger than 1 MB; only the tag lines of its first 1 MB were read.")),
             1);
    QCOMPARE(program.startup.Tags.Lines.size(), (1 << 20) / line.size());
}

void TestStartupSequence::helpAndVersionNeedNoDisplay()
{
    struct Case {
        QStringList args;
        int exitCode;
        QByteArray out, err;
    };
    const Case cases[] = {
        {{"--version"}, 0, "WrenMSG " WREN_PROJECT_VERSION "\n", ""},
        {{"--help"}, 0, "Usage: wrenmsg", ""},
        {{"--bogus"}, 2, "", "wrenmsg: Unknown option --bogus."},
    };
    for (const Case& c : cases) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(WRENMSG_EXE), c.args);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), c.exitCode);
        QVERIFY2(p.readAllStandardOutput().startsWith(c.out), qPrintable(c.args.join(' ')));
        QVERIFY2(p.readAllStandardError().startsWith(c.err), qPrintable(c.args.join(' ')));
    }
}

namespace {

QStringList VisibleUserEditors()
{
    QStringList captions;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmAddUser") && w->isVisible())
            captions << w->windowTitle();
    return captions;
}

QToolButton* PreviewButton(WrenMessage& w, const char* tooltip)
{
    for (QToolButton* b : w.previewHeaderPanel()->findChildren<QToolButton*>())
        if (b->toolTip() == QLatin1String(tooltip))
            return b;
    return nullptr;
}

}  // namespace

// The assembled program: one click on the preview's To or From button opens
// one user editor, or says once that the name is no user.
void TestStartupSequence::oneClickOnAPreviewNameOpensOneEditor()
{
    FixtureBase base(env_->basePath());
    QVERIFY(base.isValid());
    base.post(FixtureBase::General, "JOHN DOE", "JANE ROE", "Known", "Hello");
    base.post(FixtureBase::InternetMail, "joe@example.com", "SYSOP", "From afar", "Hi");
    PromptsScope prompts;
    RunningProgram program;
    QCOMPARE(StartProgram({}, program), std::nullopt);
    WrenMessage& w = *program.window;
    QToolButton* from = PreviewButton(w, "View the FROM users WINS information");
    QVERIFY(from && from->isEnabled());

    w.selectNode(QStringLiteral("A1"));
    w.nodeClick(w.node(QStringLiteral("A1")));
    QCOMPARE(w.headerFieldText(QStringLiteral("From")), QStringLiteral("JOHN DOE"));
    QTest::mouseClick(from, Qt::LeftButton);
    QCOMPARE(VisibleUserEditors(), QStringList{"Editing user [JOHN DOE]"});
    QCOMPARE(prompts->boxes().size(), 0);

    w.selectNode(QStringLiteral("A3"));
    w.nodeClick(w.node(QStringLiteral("A3")));
    QCOMPARE(w.headerFieldText(QStringLiteral("From")), QStringLiteral("joe@example.com"));
    QTest::mouseClick(from, Qt::LeftButton);
    QCOMPARE(prompts->boxTexts(), QStringList{"This is not a valid WINS User"});
    QCOMPARE(VisibleUserEditors().size(), 1);
    for (QWidget* editor : QApplication::topLevelWidgets())
        if (editor->objectName() == QLatin1String("frmAddUser"))
            editor->close();
    w.close();
}

// `wrenmsg --check` starts on the base and says what it found, without a
// box to wait for; --register-mailto becomes the mailto: handler.
void TestStartupSequence::checkReportsWhatWasFound()
{
    const auto run = [](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        env.remove(QStringLiteral("DESKTOP_SESSION"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(WRENMSG_EXE), args);
        p.waitForFinished(60000);
        return std::tuple(p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                          QString::fromLocal8Bit(p.readAllStandardOutput()),
                          QString::fromLocal8Bit(p.readAllStandardError()));
    };
    // No base yet: the log-in box goes to standard error and the check fails.
    auto [code, out, err] = run({QStringLiteral("--check")});
    QCOMPARE(code, 1);
    QVERIFY2(err.contains(QLatin1String("Unable to log into Wildcat Server")), qPrintable(err));

    FixtureBase base(env_->basePath());
    QVERIFY(base.isValid());
    base.close();
    std::tie(code, out, err) = run({QStringLiteral("--check")});
    QVERIFY2(code == 0, qPrintable(out + err));
    const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[0].startsWith(QStringLiteral("message base: ") + env_->basePath() + QStringLiteral(" (")), qPrintable(out));
    QVERIFY2(lines[1].startsWith(QLatin1String("main window: WrenMessage")), qPrintable(out));
    QVERIFY2(lines[2].startsWith(QLatin1String("help pages: /")) && lines[2].endsWith(QLatin1String(".html")),
             qPrintable(out));
    QVERIFY2(lines[3].startsWith(QLatin1String("plugin: /")), qPrintable(out));
    QVERIFY(!out.contains(QLatin1String("MISSING")));

    std::tie(code, out, err) = run({QStringLiteral("--register-mailto")});
    QVERIFY2(code == 0, qPrintable(out + err));
    QFile mimeApps(env_->configHome() + QStringLiteral("/mimeapps.list"));
    QVERIFY(mimeApps.open(QIODevice::ReadOnly));
    QVERIFY(mimeApps.readAll().contains("x-scheme-handler/mailto=wrenmsg.desktop"));
}

// New opens a new message from Ctrl+Insert and from Ctrl+N, as mail programs do.
void TestStartupSequence::newMessageKeys()
{
    FixtureBase base(env_->basePath());
    QVERIFY(base.isValid());
    PromptsScope prompts;
    RunningProgram program;
    QCOMPARE(StartProgram({}, program), std::nullopt);
    WrenMessage& w = *program.window;
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.selectNode(QStringLiteral("A1"));
    w.nodeClick(w.node(QStringLiteral("A1")));
    for (const QKeyCombination key : {Qt::CTRL | Qt::Key_Insert, Qt::CTRL | Qt::Key_N}) {
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, key.key(), key.keyboardModifiers());
        MSGAdd* compose = OpenMailtoWindow();
        QVERIFY2(compose, qPrintable(QKeySequence(key).toString()));
        QVERIFY(compose->windowTitle().startsWith(QLatin1String("New Message in Conference: ")));
        compose->close();
        QTRY_VERIFY(!OpenMailtoWindow());
    }
    QCOMPARE(prompts->boxes().size(), 0);
    w.close();
}

QTEST_MAIN(TestStartupSequence)
#include "tst_startupsequence.moc"
