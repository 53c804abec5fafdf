// The folder index and folder message records against bytes built by hand
// from their offset tables, their states, and the record-file helpers under
// them (text fields in code page 1252, whole records, short tails).
#include <QtTest>

#include "client/folders/folderrecords.h"
#include "client/folders/recordfile.h"
#include "common/text/textutil.h"
#include "tests/support/recordbytes.h"

using namespace wren;
using namespace wren::test;

namespace {

// Record 1 of an index written on Windows: FolderId 1, "Work", its file.
const char* const LiveIndexDump = R"(
0000: 01 00 00 00 57 6f 72 6b 20 20 20 20 20 20 20 20 |....Work        |
0010: 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 |                |
0020: 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 |                |
0030: 20 20 20 20 20 20 43 3a 5c 57 72 65 6e 4d 53 47 |      C:\WrenMSG|
0040: 5c 46 6f 6c 64 65 72 73 5c 57 6f 72 6b 2e 64 61 |\Folders\Work.da|
0050: 74 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 |t               |
0060: 20 20 20 20 20 20 20 20 20 20 20 20             |            |
)";

// Record 2, a deleted folder: a NUL then 49 blanks in place of the name.
const char* const DeletedIndexDump = R"(
0000: 02 00 00 00 00 20 20 20 20 20 20 20 20 20 20 20 |.....           |
0010: 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 |                |
0020: 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 |                |
0030: 20 20 20 20 20 20 43 3a 5c 57 72 65 6e 4d 53 47 |      C:\WrenMSG|
0040: 5c 46 6f 6c 64 65 72 73 5c 4f 6c 64 2e 64 61 74 |\Folders\Old.dat|
0050: 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 |                |
0060: 20 20 20 20 20 20 20 20 20 20 20 20             |            |
)";

// The message record's layout as the file format gives it.
constexpr int MsgLength = 32471;
constexpr int OffFolderId = 0, OffFolderName = 4, OffTo = 54, OffFrom = 129, OffSubject = 204, OffDate = 459,
              OffText = 467, OffNumber = 32467;

// 7 March 1999 14:05 as an OLE date: c7 71 1c c7 52 b0 e1 40.
const QByteArray March7Date = FromHexDump("c7 71 1c c7 52 b0 e1 40");

QByteArray HandBuiltMessage()
{
    QByteArray r(MsgLength, '\0');
    PutInt32(r, OffFolderId, 3);
    PutText(r, OffFolderName, 50, "Keep");
    PutText(r, OffTo, 75, "JOHN SMITH");
    PutText(r, OffFrom, 75, "Ren\xe9 Caf\xe9");  // code page 1252
    PutText(r, OffSubject, 255, "Re: Fido \x96 nodelist");
    r.replace(OffDate, 8, March7Date);
    PutText(r, OffText, 32000, "Line one\r\n\xc4\xb3 box bytes kept\r\n");
    PutInt32(r, OffNumber, 12);
    return r;
}

}  // namespace

class TestFolderRecords : public QObject {
    Q_OBJECT

private slots:
    void indexRecordBytes();
    void indexFieldsAreCut();
    void messageRecordBytes();
    void messageTextIsTrimmedAndCut();
    void deletedMessageRecord();
    void messageStates_data();
    void messageStates();
    void liveRecordNeverReadsAsDeleted_data();
    void liveRecordNeverReadsAsDeleted();
    void textFieldsUseCodePage1252();
    void recordFileBounds();
    void appendKeepsAShortTail();
    void entriesAreFoundOnlyInTheirFolder();
};

void TestFolderRecords::indexRecordBytes()
{
    const QByteArray live = FromHexDump(LiveIndexDump);
    const QByteArray deleted = FromHexDump(DeletedIndexDump);
    QCOMPARE(live.size(), 108);
    QCOMPARE(deleted.size(), 108);

    const FolderIndexRecord a = FolderIndexRecordFromBytes(live);
    QCOMPARE(a.FolderId, 1);
    QCOMPARE(a.FolderName, QStringLiteral("Work"));
    QCOMPARE(a.MessageFilePath, QStringLiteral("C:\\WrenMSG\\Folders\\Work.dat"));
    QVERIFY(!a.Deleted);
    QCOMPARE(FolderIndexRecordBytes(a), live);

    const FolderIndexRecord b = FolderIndexRecordFromBytes(deleted);
    QCOMPARE(b.FolderId, 2);
    QVERIFY(b.Deleted);
    QCOMPARE(b.MessageFilePath, QStringLiteral("C:\\WrenMSG\\Folders\\Old.dat"));
    QCOMPARE(FolderIndexRecordBytes(b), deleted);

    // A name of blanks is a live folder with an empty name; only NUL deletes.
    FolderIndexRecord blank;
    blank.FolderId = 4;
    QVERIFY(!IsDeletedFolderBytes(FolderIndexRecordBytes(blank)));
    QVERIFY(IsDeletedFolderBytes(QByteArray(108, '\0')));
}

void TestFolderRecords::indexFieldsAreCut()
{
    FolderIndexRecord r;
    r.FolderId = 9;
    r.FolderName = QString(60, u'N');
    r.MessageFilePath = QStringLiteral("  ") + QString(70, u'p') + QStringLiteral("  ");
    const QByteArray bytes = FolderIndexRecordBytes(r);
    QCOMPARE(bytes.size(), 108);
    QCOMPARE(bytes.mid(4, 50), QByteArray(50, 'N'));
    QCOMPARE(bytes.mid(54, 54), QByteArray(54, 'p'));
    QCOMPARE(FolderIndexRecordFromBytes(bytes).FolderName, QString(50, u'N'));
}

void TestFolderRecords::messageRecordBytes()
{
    const QByteArray expected = HandBuiltMessage();
    // Key regions as they lie in the file:
    // 0000: 03 00 00 00 4b 65 65 70 20 ...    FolderId 3, "Keep"
    // 0036: 4a 4f 48 4e 20 53 4d 49 54 48 20  "JOHN SMITH "
    // 01cb: c7 71 1c c7 52 b0 e1 40           the date
    // 7ed3: 0c 00 00 00                       MessageNumber 12
    QCOMPARE(expected.left(8), FromHexDump("03 00 00 00 4b 65 65 70"));
    QCOMPARE(expected.mid(0x36, 11), FromHexDump("4a 4f 48 4e 20 53 4d 49 54 48 20"));
    QCOMPARE(expected.mid(0x7ed3), FromHexDump("0c 00 00 00"));

    const FolderMessageRecord r = FolderMessageRecordFromBytes(expected);
    QCOMPARE(r.FolderId, 3);
    QCOMPARE(r.FolderName, QStringLiteral("Keep"));
    QCOMPARE(r.ToName, QStringLiteral("JOHN SMITH"));
    QCOMPARE(r.FromName, QStringLiteral("René Café"));
    QCOMPARE(r.Subject, QStringLiteral("Re: Fido – nodelist"));
    QCOMPARE(OleDateToDateTime(r.MessageDate), QDateTime(QDate(1999, 3, 7), QTime(14, 5), Qt::UTC));
    // The server's bytes c4 b3 read as their code page 1252 characters.
    QCOMPARE(r.MessageText, QStringLiteral("Line one\r\nÄ³ box bytes kept\r\n"));
    QCOMPARE(r.MessageNumber, 12);
    QCOMPARE(FolderMessageRecordBytes(r), expected);
    QCOMPARE(FolderMessageStateOf(expected), FolderMessageState::Live);
}

void TestFolderRecords::messageTextIsTrimmedAndCut()
{
    FolderMessageRecord r;
    r.ToName = QStringLiteral("A");
    r.MessageText = QStringLiteral("   ") + QString(31990, u'x') + QStringLiteral("\r\n") + QString(20, u'y');
    QByteArray bytes = FolderMessageRecordBytes(r);
    QCOMPARE(bytes.size(), MsgLength);
    // Leading blanks go; the text is cut at 32,000 bytes, right before the number.
    QCOMPARE(bytes.mid(OffText, 31990), QByteArray(31990, 'x'));
    QCOMPARE(bytes.mid(OffText + 31990, 10), QByteArray("\r\nyyyyyyyy"));
    QCOMPARE(bytes.mid(OffNumber), QByteArray(4, '\0'));

    // Line breaks at the end are text, not blanks: they stay.
    r.MessageText = QStringLiteral("body\r\n  ");
    bytes = FolderMessageRecordBytes(r);
    QCOMPARE(bytes.mid(OffText, 8), QByteArray("body\r\n  "));
    QCOMPARE(FolderMessageRecordFromBytes(bytes).MessageText, QStringLiteral("body\r\n"));
}

void TestFolderRecords::deletedMessageRecord()
{
    QByteArray expected(MsgLength, '\0');
    PutText(expected, OffTo, 75, "<Deleted>");
    PutInt32(expected, OffNumber, 40000);
    QCOMPARE(DeletedFolderMessageBytes(40000), expected);
    QCOMPARE(FolderMessageStateOf(expected), FolderMessageState::Deleted);
}

void TestFolderRecords::messageStates_data()
{
    QTest::addColumn<QByteArray>("toName");
    QTest::addColumn<int>("state");
    const int live = int(FolderMessageState::Live), deleted = int(FolderMessageState::Deleted),
              empty = int(FolderMessageState::Empty);
    QTest::newRow("a name") << QByteArray("SYSOP") << live;
    QTest::newRow("blanks only: live, empty To") << QByteArray(75, ' ') << live;
    QTest::newRow("deleted mark") << QByteArray("<Deleted>") << deleted;
    QTest::newRow("deleted mark after blanks") << QByteArray("   <Deleted>") << deleted;
    QTest::newRow("deleted mark then NULs") << QByteArray("<Deleted>\0\0", 11) << deleted;
    QTest::newRow("mark in another case is a name") << QByteArray("<DELETED>") << live;
    QTest::newRow("never written") << QByteArray(75, '\0') << empty;
    QTest::newRow("NUL first, text after") << QByteArray("\0abc", 4) << empty;
}

void TestFolderRecords::messageStates()
{
    QFETCH(QByteArray, toName);
    QFETCH(int, state);
    QByteArray r(MsgLength, '\0');
    PutText(r, OffTo, 75, toName);
    QCOMPARE(int(FolderMessageStateOf(r)), state);
}

void TestFolderRecords::liveRecordNeverReadsAsDeleted_data()
{
    QTest::addColumn<QString>("toName");
    QTest::addColumn<QByteArray>("stored");
    // Single angle quotation marks (code page 1252: 8b, 9b) stand in for the brackets.
    const QByteArray altered("\x8b" "Deleted\x9b");
    QTest::newRow("the mark itself") << QStringLiteral("<Deleted>") << altered;
    QTest::newRow("the mark among blanks") << QStringLiteral("  <Deleted>  ") << altered;
    QTest::newRow("the mark once cut at the width")
        << QStringLiteral("<Deleted>") + QString(66, u' ') + QStringLiteral("tail") << altered;
    QTest::newRow("the mark before a NUL") << QStringLiteral("<Deleted>") + QChar(0) + QStringLiteral("x") << altered;
    QTest::newRow("a name holding the mark stays")
        << QStringLiteral("<Deleted> by moderator") << QByteArray("<Deleted> by moderator");
    QTest::newRow("another case stays") << QStringLiteral("<DELETED>") << QByteArray("<DELETED>");
}

void TestFolderRecords::liveRecordNeverReadsAsDeleted()
{
    QFETCH(QString, toName);
    QFETCH(QByteArray, stored);
    FolderMessageRecord r;
    r.ToName = toName;
    r.Subject = QStringLiteral("S");
    const QByteArray bytes = FolderMessageRecordBytes(r);
    QCOMPARE(FolderMessageStateOf(bytes), FolderMessageState::Live);
    QCOMPARE(TrimmedFieldBytes(bytes, OffTo, 75), stored);
}

void TestFolderRecords::textFieldsUseCodePage1252()
{
    QByteArray r(20, '\0');
    WriteTextField(r, 2, 10, QStringLiteral(" €ü\u4e2d "));
    // "€" is 0x80, "ü" 0xfc, a character 1252 lacks becomes "?"; blanks pad.
    QCOMPARE(r.mid(2, 10), FromHexDump("80 fc 3f 20 20 20 20 20 20 20"));
    QCOMPARE(r.left(2), QByteArray(2, '\0'));
    QCOMPARE(r.mid(12), QByteArray(8, '\0'));

    // Every byte reads as one character and writes back as itself, also
    // the five bytes 1252 leaves undefined (0x81, 0x8d, 0x8f, 0x90, 0x9d).
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        if (b != ' ')
            all += char(b);
    QByteArray wide(all.size(), '\0');
    WriteTextField(wide, 0, int(all.size()), ReadTextField(all, 0, int(all.size())));
    QCOMPARE(wide, all);

    // Reading stops at the first NUL and drops blanks at both ends.
    QCOMPARE(ReadTextField(QByteArray("  ab c  \0zz", 11), 0, 11), QStringLiteral("ab c"));
    // A field past the end of the bytes reads as empty.
    QCOMPARE(ReadTextField(QByteArray("abc"), 10, 5), QString());
}

void TestFolderRecords::recordFileBounds()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.dat"));
    QCOMPARE(RecordCount(path, 4), 0);
    QVERIFY(!ReadRecord(path, 4, 1));
    QVERIFY(!WriteRecord(path, 4, 1, "abcd"));
    QVERIFY(!QFile::exists(path));  // writing an existing record never creates the file

    QVERIFY(WriteBytes(path, "aaaabbbbcc"));  // two records and a short tail
    QCOMPARE(RecordCount(path, 4), 2);
    QCOMPARE(*ReadRecord(path, 4, 2), QByteArray("bbbb"));
    QVERIFY(!ReadRecord(path, 4, 3));
    QVERIFY(!ReadRecord(path, 4, 0));
    QVERIFY(!WriteRecord(path, 4, 3, "zzzz"));
    QVERIFY(!WriteRecord(path, 4, 0, "zzzz"));
    QVERIFY(!WriteRecord(path, 4, 1, "zz"));
    QVERIFY(WriteRecord(path, 4, 2, "BBBB"));
    QCOMPARE(ReadBytes(path), QByteArray("aaaaBBBBcc"));

    QList<QByteArray> seen;
    QVERIFY(ForEachRecord(path, 4, [&](qint64 n, QByteArrayView r) {
        seen << QByteArray::number(n) + r.toByteArray();
        return true;
    }));
    QCOMPARE(seen, (QList<QByteArray>{"1aaaa", "2BBBB"}));
    seen.clear();
    QVERIFY(ForEachRecord(path, 4, [&](qint64 n, QByteArrayView r) {
        seen << QByteArray::number(n) + r.toByteArray();
        return true;
    }, 3));
    QCOMPARE(seen, (QList<QByteArray>{"1aaa", "2BBB"}));
    QVERIFY(!ForEachRecord(dir.filePath(QStringLiteral("missing")), 4, [](qint64, QByteArrayView) { return true; }));
}

void TestFolderRecords::appendKeepsAShortTail()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.dat"));
    QCOMPARE(AppendRecord(path, 8, "abcdefgh"), 1);
    // The number goes into the record at the given offset.
    QCOMPARE(AppendRecord(path, 8, QByteArray("xy") + QByteArray(6, '\0'), 2), 2);
    QCOMPARE(ReadBytes(path), QByteArray("abcdefghxy\x02\0\0\0\0\0", 16));

    // A short piece at the end becomes a record padded with NULs; the new
    // record follows it.
    QVERIFY(WriteBytes(path, "abcdefghXYZ"));
    QCOMPARE(AppendRecord(path, 8, "12345678"), 3);
    QCOMPARE(ReadBytes(path), QByteArray("abcdefghXYZ\0\0\0\0\0" "12345678", 24));

    QCOMPARE(AppendRecord(path, 8, "short"), 0);
    QCOMPARE(AppendRecord(dir.filePath(QStringLiteral("no/such/folder/r.dat")), 8, "12345678"), 0);
}

void TestFolderRecords::entriesAreFoundOnlyInTheirFolder()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("inner/FOLDERS")));
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("inner/TREES.DAT")), "x"));
    QVERIFY(WriteBytes(dir.filePath(QStringLiteral("secret.dat")), "x"));
    const QString inner = dir.filePath(QStringLiteral("inner"));

    QCOMPARE(FindEntryNoCase(inner, QStringLiteral("Trees.dat"), QDir::Files), dir.filePath("inner/TREES.DAT"));
    QCOMPARE(FindEntryNoCase(inner, QStringLiteral("Folders"), QDir::Dirs), dir.filePath("inner/FOLDERS"));
    QCOMPARE(FindEntryNoCase(inner, QStringLiteral("Folders"), QDir::Files), QString());
    QCOMPARE(FindEntryNoCase(inner, QStringLiteral("../secret.dat"), QDir::Files), QString());
    QCOMPARE(FindEntryNoCase(inner, QStringLiteral(".."), QDir::Dirs), QString());
    QCOMPARE(FindEntryNoCase(inner, QStringLiteral("FOLDERS/../../secret.dat"), QDir::Files), QString());
}

QTEST_GUILESS_MAIN(TestFolderRecords)
#include "tst_folderrecords.moc"
