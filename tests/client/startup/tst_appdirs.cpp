#include <QtTest>

#include <QTemporaryDir>

#include "client/core/programdirs.h"
#include "client/startup/appdirs.h"
#include "client/startup/commandline.h"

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
    void tempFilesAreDeletedFromTheWorkFolderOnly();
    void tagLines_data();
    void tagLines();
    void tagLinesMissingOrFoundInAnyCase();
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
    QTest::newRow("fresh") << QStringList{} << QStringList{"Groups", "Work"};
    QTest::newRow("lower-case work kept") << QStringList{"work"} << QStringList{"Groups", "work"};
    QTest::newRow("upper-case WORK and groups kept") << QStringList{"WORK", "groups"} << QStringList{"WORK", "groups"};
    QTest::newRow("already there") << QStringList{"Groups", "Work"} << QStringList{"Groups", "Work"};
}

void TestAppDirs::prepareCreatesFoldersOnce()
{
    QFETCH(QStringList, existing);
    QFETCH(QStringList, after);
    QTemporaryDir prog;
    QVERIFY(prog.isValid());
    for (const QString& d : existing)
        QVERIFY(QDir(prog.path()).mkdir(d));
    QVERIFY(PrepareProgramDirs(prog.path()));
    after.sort();
    QCOMPARE(Entries(prog.path()), after);
    const QString work = WorkDir(prog.path());
    QVERIFY(after.contains(QFileInfo(work).fileName()));
    QVERIFY(QFileInfo(work).isDir());
    QVERIFY(QFileInfo(GroupsDir(prog.path())).isDir());
}

void TestAppDirs::tempFilesAreDeletedFromTheWorkFolderOnly()
{
    QTemporaryDir prog;
    QVERIFY(prog.isValid());
    QDir root(prog.path());
    QVERIFY(root.mkdir("work"));
    QVERIFY(root.mkpath("work/sub.tmp"));
    Touch(prog.filePath("work/msg1.tmp"), "x");
    Touch(prog.filePath("work/MSG2.TMP"), "x");
    Touch(prog.filePath("work/keep.txt"), "x");
    Touch(prog.filePath("work/tmp"), "x");
    Touch(prog.filePath("outside.tmp"), "x");

    QVERIFY(PrepareProgramDirs(prog.path()));
    QCOMPARE(Entries(prog.filePath("work")), (QStringList{"keep.txt", "sub.tmp", "tmp"}));
    QVERIFY(QFile::exists(prog.filePath("outside.tmp")));
    QVERIFY(!root.exists("Work"));

    Touch(prog.filePath("work/again.tmp"));
    QCOMPARE(DeleteWorkTempFiles(prog.path()), 1);
    QCOMPARE(DeleteWorkTempFiles(prog.path()), 0);

    QTemporaryDir empty;
    QCOMPARE(DeleteWorkTempFiles(empty.path()), 0);  // no work folder at all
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

QTEST_GUILESS_MAIN(TestAppDirs)
#include "tst_appdirs.moc"
