#include <QtTest>

#include <QTemporaryDir>

#include "client/core/programdirs.h"
#include "client/startup/appdirs.h"
#include "client/startup/commandline.h"
#include "tests/support/testenvironment.h"

using namespace wren;

namespace {

void Touch(const QString& path, const QByteArray& content = {})
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}

QStringList Entries(const QString& dir)
{
    QStringList e = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    e.sort();
    return e;
}

}  // namespace

class TestAppDirs : public QObject {
    Q_OBJECT
private slots:
    void programDirChoiceAndCreation();
    void prepareCreatesFoldersOnce_data();
    void prepareCreatesFoldersOnce();
    void onlyTheProgramsOwnCopiesAreDeleted();
    void shippedFilesOfTheBuildTreeOnlyFromIt();
    void tagLines_data();
    void tagLines();
    void tagLinesMissingOrFoundInAnyCase();
    void tagLinesAreReadBounded();
};

void TestAppDirs::programDirChoiceAndCreation()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");

    qunsetenv("WRENMSG_HOME");
    qputenv("XDG_DATA_HOME", tmp.filePath("data").toLocal8Bit());
    QCOMPARE(ProgramDir(), tmp.filePath("data/WrenMSG"));
    QVERIFY(QFileInfo(tmp.filePath("data/WrenMSG")).isDir());

    qputenv("WRENMSG_HOME", tmp.filePath("envhome").toLocal8Bit());
    QCOMPARE(ProgramDir(), tmp.filePath("envhome"));

    // --home wins over the environment; relative paths become absolute.
    ApplyStartupOptions(ParseCommandLine({"--home", tmp.filePath("opt/../cli")}));
    QCOMPARE(ProgramDir(), tmp.filePath("cli"));
    QVERIFY(QFileInfo(tmp.filePath("cli")).isDir());

    SetProgramDirOverride({});
    QCOMPARE(ProgramDir(), tmp.filePath("envhome"));

    qunsetenv("WRENMSG_HOME");
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
}

void TestAppDirs::prepareCreatesFoldersOnce_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("after");
    // Temporary copies have a folder of their own: none is made here.
    QTest::newRow("fresh") << QStringList{} << QStringList{"Groups"};
    QTest::newRow("a work folder of the user's stays as it is") << QStringList{"work"} << QStringList{"Groups", "work"};
    QTest::newRow("upper-case WORK and groups kept") << QStringList{"WORK", "groups"} << QStringList{"WORK", "groups"};
    QTest::newRow("already there") << QStringList{"Groups"} << QStringList{"Groups"};
}

void TestAppDirs::prepareCreatesFoldersOnce()
{
    QFETCH(QStringList, existing);
    QFETCH(QStringList, after);
    test::TestEnvironment env;
    const QString prog = env.path(QStringLiteral("prog"));
    QVERIFY(QDir().mkpath(prog));
    for (const QString& d : existing)
        QVERIFY(QDir(prog).mkdir(d));
    QVERIFY(PrepareProgramDirs(prog));
    after.sort();
    QCOMPARE(Entries(prog), after);
    QVERIFY(QFileInfo(GroupsDir(prog)).isDir());

    // The work folder is the user's cache's, private, made with its parent.
    QCOMPARE(WorkDir(), env.path(QStringLiteral("cache/WrenMSG/work")));
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString& dir : {WorkDir(), env.path(QStringLiteral("cache/WrenMSG"))}) {
        QVERIFY2(QFileInfo(dir).isDir(), qPrintable(dir));
        QCOMPARE(QFileInfo(dir).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), owner);
    }
}

void TestAppDirs::onlyTheProgramsOwnCopiesAreDeleted()
{
    test::TestEnvironment env;
    // --home ~ with a work folder of the user's: nothing in it is touched.
    const QString prog = env.path(QStringLiteral("home"));
    QDir root(prog);
    QVERIFY(root.mkpath(QStringLiteral("Work/sub.tmp")));
    for (const char* name : {"Work/msg1.tmp", "Work/MSG2.TMP", "Work/.hidden", "Work/keep.txt"})
        Touch(root.filePath(QLatin1String(name)), "x");
    // A folder stands where the work folder goes: it is made private.
    QVERIFY(QDir().mkpath(WorkDir()));
    QVERIFY(QFile::setPermissions(WorkDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadOther | QFile::ExeOther));
    const QDir work(WorkDir());
    Touch(work.filePath("mine.tmp"), "x");  // put there by the user
    Touch(work.filePath("left.tmp"), "x");  // made by a run that ended without cleaning up
    NoteWorkFile(WorkDir(), QStringLiteral("left.tmp"));

    QVERIFY(PrepareProgramDirs(prog));
    QCOMPARE(Entries(root.filePath("Work")), (QStringList{".hidden", "MSG2.TMP", "keep.txt", "msg1.tmp", "sub.tmp"}));
    QCOMPARE(Entries(WorkDir()), QStringList{"mine.tmp"});
    QVERIFY(!(QFileInfo(WorkDir()).permissions() & (QFile::ReadOther | QFile::ExeOther)));

    // Copies noted as made delete only files of the work folder, also when
    // the list of them names others.
    Touch(work.filePath("a.tmp"), "x");
    Touch(work.filePath("b.doc"), "x");
    const QString outside = env.path(QStringLiteral("outside.tmp"));
    Touch(outside, "x");
    for (const QString& name : {QStringLiteral("a.tmp"), QStringLiteral("b.doc"), QStringLiteral("sub"),
                                QStringLiteral("../../../outside.tmp"), outside})
        NoteWorkFile(WorkDir(), name);
    QFile list(work.filePath(QStringLiteral(".wrenmsg-made")));
    QVERIFY(list.open(QIODevice::Append));
    list.write("../../../outside.tmp\n" + QFile::encodeName(outside) + "\n..\n\n");
    list.close();
    QVERIFY(work.mkdir(QStringLiteral("sub")));
    QCOMPARE(DeleteWorkFiles(WorkDir()), 2);
    QCOMPARE(Entries(WorkDir()), (QStringList{"mine.tmp", "sub"}));
    QVERIFY(QFile::exists(outside));
    QCOMPARE(DeleteWorkFiles(WorkDir()), 0);
    QCOMPARE(DeleteWorkFiles(env.path(QStringLiteral("nowhere"))), 0);
}

void TestAppDirs::shippedFilesOfTheBuildTreeOnlyFromIt()
{
    // The test runs from the build tree, which reads the source tree's docs.
    QCOMPARE(InstallDataDir(), QDir::cleanPath(QStringLiteral(WREN_SOURCE_DIR "/docs")));

    // An installed program reads its install's files, or none: never the build tree's.
    QTemporaryDir installed;
    QDir root(installed.path());
    QVERIFY(root.mkpath(QStringLiteral("bin")));
    const QString bin = installed.filePath(QStringLiteral("bin"));
    QCOMPARE(InstallDataDir(bin), QString());
    QVERIFY(root.mkpath(QStringLiteral("share/wrenmsg")));
    QCOMPARE(InstallDataDir(bin), installed.filePath(QStringLiteral("share/wrenmsg")));
}

void TestAppDirs::tagLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("blank lines only") << QByteArray("\r\n   \r\n\t\n\n") << QStringList{};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("kept untrimmed, in order, CRLF")
        << QByteArray("  First tag  \r\n\r\nSecond\r\n \r\nThird, no newline")
        << QStringList{"  First tag  ", "Second", "Third, no newline"};
    QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e\n")
                                    << QStringList{QStringLiteral("Gr\u00FC\u00DFe")};
    QTest::newRow("latin-1 file") << QByteArray("Caf\xE9 au lait\n") << QStringList{QStringLiteral("Caf\u00E9 au lait")};
}

void TestAppDirs::tagLines()
{
    QFETCH(QByteArray, content);
    QTemporaryDir prog;
    Touch(prog.filePath("TagLines.txt"), content);
    const TagLines tags = LoadTagLines(prog.filePath("TagLines.txt"));
    QVERIFY(tags.Loaded);
    QTEST(tags.Lines, "lines");
}

void TestAppDirs::tagLinesMissingOrFoundInAnyCase()
{
    QTemporaryDir prog;
    const TagLines none = LoadTagLines(TagLinesPath(prog.path()));
    QVERIFY(!none.Loaded);
    QVERIFY(none.Lines.isEmpty());
    QCOMPARE(TagLinesPath(prog.path()), prog.filePath("TagLines.txt"));

    Touch(prog.filePath("TAGLINES.TXT"), "one\n");
    QCOMPARE(TagLinesPath(prog.path()), prog.filePath("TAGLINES.TXT"));
    QCOMPARE(LoadTagLines(TagLinesPath(prog.path())).Lines, QStringList{"one"});

    // A folder of that name is not a tag line file.
    QTemporaryDir other;
    QVERIFY(QDir(other.path()).mkdir("TagLines.txt"));
    QVERIFY(!LoadTagLines(other.filePath("TagLines.txt")).Loaded);
}

void TestAppDirs::tagLinesAreReadBounded()
{
    QTemporaryDir prog;
    const QString path = prog.filePath("TagLines.txt");
    // A long line among short ones, then more than 1 MB of tag lines; the
    // cap falls in the middle of a line, which is not taken either.
    QByteArray content = "first\n" + QByteArray(256, 'L') + "\n" + QByteArray(255, 's') + "\n";
    const QByteArray line = "tag 0123456789\n";  // 15 bytes
    while (content.size() < 3 * (1 << 20))
        content += line;
    Touch(path, content);
    const TagLines tags = LoadTagLines(path);
    QVERIFY(tags.Loaded);
    const qsizetype whole = ((1 << 20) - 6 - 257 - 256) / line.size();
    QCOMPARE(tags.Lines.size(), 2 + whole);
    QCOMPARE(tags.Lines.first(), QStringLiteral("first"));
    QCOMPARE(tags.Lines.at(1), QString(255, u's'));
    QCOMPARE(tags.Lines.last(), QStringLiteral("tag 0123456789"));
    QCOMPARE(tags.Warning, QStringLiteral("The tag line file ") + path +
                               QStringLiteral(" is larger than 1 MB; only the tag lines of its first 1 MB were read.\n"
                                              "1 line of the tag line file ") +
                               path +
                               QStringLiteral(" is longer than 255 characters and was left out: a tag line is one "
                                              "short line."));

    // A small file says nothing; two long lines are counted.
    Touch(path, "ok\n" + QByteArray(300, 'a') + "\r\n" + QByteArray(300, 'b'));
    const TagLines small = LoadTagLines(path);
    QCOMPARE(small.Lines, QStringList{"ok"});
    QCOMPARE(small.Warning, QStringLiteral("2 lines of the tag line file ") + path +
                                QStringLiteral(" are longer than 255 characters and were left out: a tag line is one "
                                               "short line."));
    Touch(path, "ok\n");
    QCOMPARE(LoadTagLines(path).Warning, QString());
}

QTEST_GUILESS_MAIN(TestAppDirs)
#include "tst_appdirs.moc"
