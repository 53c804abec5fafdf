// Folder operations over hand-built files: adding, deleting and renaming
// folders, copying and moving messages into them, and the pack.
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "client/addressbook/addressbookstore.h"
#include "client/addressbook/contactrecords.h"
#include "client/folders/folderops.h"
#include "common/text/textutil.h"
#include "tests/support/localrecords.h"

using namespace wren;
using namespace wren::test;

namespace {

// Gives the inode number of a file, or 0 when stat fails. The pack tests compare it before and
// after a pack: a file that was replaced by a newly written one shows a different inode.
ino_t Inode(const QString& path)
{
    // Zero-initialised, so nothing uninitialised is read; st_ino is used only when stat returns 0.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// A contact record: First 50 (50), Middle 100 (50), Last 150 (50).
QByteArray Contact(const QByteArray& first, const QByteArray& middle, const QByteArray& last)
{
    // The other 3740 bytes stay NUL, so records built here differ only in their three name fields.
    QByteArray r(3740, '\0');
    PutText(r, 50, 50, first);
    PutText(r, 100, 50, middle);
    PutText(r, 150, 50, last);
    return r;
}

// Writes the number as a 32-bit value at offset 32467, the message number field of a 32471-byte
// message record. Takes the record by value so the caller's copy is untouched. Used to build the
// bytes expected after a pack renumbers records.
QByteArray WithNumber(QByteArray record, quint32 number)
{
    PutInt32(record, 32467, number);
    return record;
}

}  // namespace

// Each test runs against a fresh ProgramFolder made in init and dropped in cleanup. Files are
// written and read relative to its home.
class TestFolderOps : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void addFolder();
    void addFolderNames_data();
    void addFolderNames();
    void deleteFolderThenPack();
    void deleteKeepsASharedFile();
    void folderProperties();
    void copyServerMessages();
    void moveFolderMessages();
    void moveKeepsWhatWasNotCopied();
    void packKeepsEveryLiveRecord();
    void packIgnoresStaleTemporaryFiles();
    void packLeavesUnchangedFilesAlone();
    void packIndexPastSixteenBits();
    void packFailureLeavesTheFile();

private:
    // The Folders directory under the current home; inFolders joins a file name onto it.
    QString folders() const { return QDir(home_).filePath(QStringLiteral("Folders")); }
    QString inFolders(const QString& name) const { return QDir(folders()).filePath(name); }
    // QVERIFY returns only from this helper. A failed write is recorded, but the calling test goes
    // on.
    void put(const QString& name, const QByteArray& bytes) { QVERIFY(dir_->put(name, bytes)); }
    QByteArray get(const QString& name) const { return dir_->get(name); }
    // Linear search by full path through the pack results. Missing means the pack reported nothing
    // for the file, so a comparison with a real outcome fails visibly.
    PackOutcome outcomeOf(const std::vector<PackFileResult>& results, const QString& name) const
    {
        for (const PackFileResult& r : results)
            if (r.Path == dir_->path(name))
                return r.Outcome;
        return PackOutcome::Missing;
    }

    std::unique_ptr<ProgramFolder> dir_;
    QString home_;
};

void TestFolderOps::init()
{
    // A new ProgramFolder per test keeps the files of one test away from the next.
    dir_ = std::make_unique<ProgramFolder>();
    home_ = dir_->home();
}

void TestFolderOps::cleanup()
{
    // Drops the folder object before the next init makes another.
    dir_.reset();
}

void TestFolderOps::addFolder()
{
    // A null name is refused before anything is written: not even an index file appears below the
    // home.
    QVERIFY(!AddFolder(home_, QString()));
    QCOMPARE(FilesBelow(home_), QStringList{});

    // Folder 2 is deleted but still holds its slot in the index.
    put("Folders/Trees.dat", IndexRecord(1, "Mail", "Folders\\Mail.dat") + IndexRecord(2, "", "Folders\\Old.dat", true));
    const auto added = AddFolder(home_, QStringLiteral("  News  "));
    QVERIFY(added);
    // The new number is 3, one past the record count, because deleted record 2 still counts until
    // a pack. The key is "P" plus that number, and the name is trimmed of its blanks.
    QCOMPARE(added->FolderId, 3);
    QCOMPARE(added->Key, QStringLiteral("P3"));
    QCOMPARE(added->Text, QStringLiteral("News"));
    QCOMPARE(added->MessageFile, inFolders(QStringLiteral("News.dat")));
    // 0000: 03 00 00 00 4e 65 77 73 20 ...  FolderId 3, "News"
    // 0036: 46 6f 6c 64 65 72 73 5c 4e 65 77 73 2e 64 61 74 20 ...  "Folders\News.dat"
    QCOMPARE(get("Folders/Trees.dat").mid(216), IndexRecord(3, "News", "Folders\\News.dat"));
    // The new record starts at byte 216 = 2 × 108, after the two existing records. Its first four
    // bytes hold the number 3 in little-endian order, followed by the name bytes.
    QCOMPARE(get("Folders/Trees.dat").mid(216, 8), FromHexDump("03 00 00 00 4e 65 77 73"));
    // The message file is made by the first message copied into it.
    QVERIFY(!QFileInfo::exists(added->MessageFile));
}

// Each row gives the text typed, the name bytes expected in the index and the stored message-file
// path. The path is the name with slash, backslash, colon, star and question mark each turned into
// "_", then ".dat" appended.
void TestFolderOps::addFolderNames_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("path");
    // Three blanks trim to an empty name, yet unlike the null string at the top of addFolder this
    // is accepted. The path becomes "Folders\.dat".
    QTest::newRow("blanks: an empty name") << "   " << QByteArray("") << QByteArray("Folders\\.dat");
    QTest::newRow("slash") << "a/b" << QByteArray("a/b") << QByteArray("Folders\\a_b.dat");
    // ".." is not altered. With ".dat" appended it becomes "...dat", an ordinary file name inside
    // Folders.
    QTest::newRow("dot dot") << ".." << QByteArray("..") << QByteArray("Folders\\...dat");
    // Every slash becomes an underscore, so the path names a single file directly in the folder
    // directory.
    QTest::newRow("climbing") << "../../etc/passwd" << QByteArray("../../etc/passwd")
                              << QByteArray("Folders\\.._.._etc_passwd.dat");
    // "C:\x*?" maps character by character to "C__x__": C, then "_" for the colon and the
    // backslash, x, then "_" for the star and the question mark.
    QTest::newRow("Windows path") << "C:\\x*?" << QByteArray("C:\\x*?") << QByteArray("Folders\\C__x__.dat");
    // A name the local code page cannot hold is refused (see the code page tests).
    QTest::newRow("code page 1252") << QStringLiteral("Über") << QByteArray("\xdc" "ber")
                                    << QByteArray("Folders\\\xdc" "ber.dat");
    // Sixty N's are cut to 50 in the name. The path is "Folders\" (8 bytes) + 42 N + ".dat" (4
    // bytes) = 54 bytes, the width of the index path field.
    QTest::newRow("60 characters") << QString(60, u'N') << QByteArray(50, 'N')
                                   << QByteArray("Folders\\") + QByteArray(42, 'N') + ".dat";
}

void TestFolderOps::addFolderNames()
{
    QFETCH(QString, answer);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, path);
    const auto added = AddFolder(home_, answer);
    QVERIFY(added);
    // The index started empty, so it holds just this record, numbered 1.
    QCOMPARE(get("Folders/Trees.dat"), IndexRecord(1, name, path));

    // A message copied in lands inside the folder directory, and nothing else
    // is written anywhere.
    FolderMessageRecord r;
    r.ToName = QStringLiteral("X");
    // The first append creates the message file and returns the new record's number, 1.
    QCOMPARE(AppendFolderMessage(added->MessageFile, r), 1);
    // Exactly two files exist, the index and the message file. The pattern accepts only names
    // directly inside Folders, which is what the climbing and Windows-path rows rely on.
    const QStringList files = FilesBelow(home_);
    QCOMPARE(files.size(), 2);
    QCOMPARE(files.filter(QRegularExpression(QStringLiteral("^Folders/[^/]+$"))), files);
}

void TestFolderOps::deleteFolderThenPack()
{
    put("Folders/Trees.dat", IndexRecord(1, "A", "Folders\\A.dat") + IndexRecord(2, "B", "Folders\\B.dat") +
                                 IndexRecord(3, "C", "Folders\\C.dat"));
    put("Folders/B.dat", MessageRecord(1, "X"));
    put("Folders/C.dat", MessageRecord(1, "Y"));

    // Zero is rejected as a bad number and 4 is past the last record. Neither call touches the
    // index, which stays three 108-byte records.
    QCOMPARE(DeleteFolder(home_, 0), DeleteFolderOutcome::BadNumber);
    QCOMPARE(DeleteFolder(home_, 4), DeleteFolderOutcome::NoSuchFolder);
    QCOMPARE(QFileInfo(inFolders("Trees.dat")).size(), 3 * 108);

    // Deleting folder 2 removes its message file and leaves C.dat alone.
    QCOMPARE(DeleteFolder(home_, 2), DeleteFolderOutcome::Deleted);
    QVERIFY(!QFileInfo::exists(inFolders("B.dat")));
    QVERIFY(QFileInfo::exists(inFolders("C.dat")));
    // Number and path stay; the name becomes a NUL and 49 blanks.
    QCOMPARE(get("Folders/Trees.dat").mid(108, 108), IndexRecord(2, "", "Folders\\B.dat", true));
    // Loading skips the deleted record, and the others keep their numbers until a pack: P1 and P3.
    QStringList keys;
    for (const PersonalFolder& f : wren::LoadPersonalFolders(home_))
        keys << f.Key;
    QCOMPARE(keys, (QStringList{"P1", "P3"}));

    // The pack drops the record and C becomes folder 2.
    PackPersonalFolders(home_);
    // The pack drops the deleted record and renumbers C from 3 to 2. Key P2 then reaches C's
    // messages.
    QCOMPARE(get("Folders/Trees.dat"), IndexRecord(1, "A", "Folders\\A.dat") + IndexRecord(2, "C", "Folders\\C.dat"));
    QCOMPARE(ListFolderMessages(home_, QStringLiteral("P2")).Rows.at(0).ToName, QStringLiteral("Y"));
}

void TestFolderOps::deleteKeepsASharedFile()
{
    // Two folders of one name share a message file.
    put("Folders/Trees.dat", IndexRecord(1, "Same", "Folders\\Same.dat") + IndexRecord(2, "Same", "folders\\SAME.DAT"));
    // The second path differs only in letter case, yet both records name this one file.
    put("Folders/Same.dat", MessageRecord(1, "X"));
    QCOMPARE(DeleteFolder(home_, 1), DeleteFolderOutcome::Deleted);
    // After folder 1 is deleted, the shared file survives intact because folder 2 still uses it.
    // Deleting folder 2, the last user, removes it.
    QCOMPARE(get("Folders/Same.dat"), MessageRecord(1, "X"));
    QCOMPARE(DeleteFolder(home_, 2), DeleteFolderOutcome::Deleted);
    QVERIFY(!QFileInfo::exists(inFolders("Same.dat")));
}

void TestFolderOps::folderProperties()
{
    put("Folders/Trees.dat", IndexRecord(1, "Old", "Folders\\Old.dat"));
    // The name is trimmed. The path is stored trimmed but otherwise as given, ".." parts included.
    const auto stored = SetFolderProperties(home_, 1, QStringLiteral("  Renamed  "), QStringLiteral(" ..\\..\\x.dat "));
    QVERIFY(stored);
    QCOMPARE(stored->FolderName, QStringLiteral("Renamed"));
    QCOMPARE(get("Folders/Trees.dat"), IndexRecord(1, "Renamed", "..\\..\\x.dat"));
    // The new path may name a file that does not exist; it is looked for in
    // the folder directory only.
    const FolderListing l = ListFolderMessages(home_, QStringLiteral("P1"));
    // Only the file-name part of the stored "..\..\x.dat" is used, resolved inside Folders.
    QCOMPARE(l.FolderFile, inFolders("x.dat"));
    QVERIFY(!l.FileExists);

    // Folder 2 does not exist and 0 is out of range. Both calls return nothing, and the index
    // stays one 108-byte record.
    QVERIFY(!SetFolderProperties(home_, 2, QStringLiteral("New"), QStringLiteral("p")));
    QVERIFY(!SetFolderProperties(home_, 0, QStringLiteral("New"), QStringLiteral("p")));
    QCOMPARE(QFileInfo(inFolders("Trees.dat")).size(), 108);
}

void TestFolderOps::copyServerMessages()
{
    put("Folders/Trees.dat", IndexRecord(1, "Keep", "Folders\\Keep.dat") + IndexRecord(2, "", "Folders\\Gone.dat", true));
    const std::vector<ServerDropItem> selected = {
        {1, "03/07/99 14:05", "JOHN", "SYSOP", "One"},
        {2, "03/08/99 09:00", "ANN", "BOB", "Two"},
        {3, "03/09/99 10:00", "NOT", "CAPTURED", "Three"},
        {4, "03/10/99 11:00", "LEE", "KIM", "Four"},
        {5, "03/11/99 11:00", "NUL", "TEXT", "Five"},
        {6, "03/12/99 11:00", "EMPTY", "TEXT", "Six"},
    };
    // The server's text is kept byte for byte (c4 b3 are box lines in the
    // server's code page); item 3's text could not be fetched at drag start,
    // items 5 and 6 came back starting with NUL or empty.
    const std::vector<DraggedServerMessage> captured = {{4, 104, "four"},
                                                        {1, 101, "one \xc4\xb3\r\nend"},
                                                        {2, 102, "two"},
                                                        {5, 105, QByteArray("\0x", 2)},
                                                        {6, 106, ""}};

    // A deleted or missing folder stores nothing: the three captured messages fail.
    for (qint64 folder : {2, 9}) {
        // For the deleted folder 2 and the absent folder 9 nothing is stored. The failure count is
        // 3, the items with usable captured text (1, 2 and 4). Item 3 was never captured and items
        // 5 and 6 have no text, so none of the three is counted.
        const ServerCopyResult none = CopyServerMessagesToFolder(home_, folder, selected, captured);
        QVERIFY(none.Copied.empty());
        QCOMPARE(none.Failed.Count, 3);
    }
    // No message file is made for the deleted folder.
    QVERIFY(!QFileInfo::exists(inFolders("Gone.dat")));

    const ServerCopyResult copied = CopyServerMessagesToFolder(home_, 1, selected, captured);
    // The copy follows the order of the selected list (1, 2, 4), not the captured order (4, 1, 2).
    // Items without text are skipped without counting as failures.
    QCOMPARE(copied.Copied, (std::vector<int>{1, 2, 4}));
    QCOMPARE(copied.Failed.Count, 0);
    const QByteArray file = get("Folders/Keep.dat");
    QCOMPARE(file.size(), 3 * 32471);

    // The expected first record: folder id 1 and name "Keep" from the target, To, From and Subject
    // from the server item, its date, the captured text byte for byte, and number 1.
    QByteArray first(32471, '\0');
    PutInt32(first, 0, 1);
    PutText(first, 4, 50, "Keep");
    PutText(first, 54, 75, "JOHN");
    PutText(first, 129, 75, "SYSOP");
    PutText(first, 204, 255, "One");
    first.replace(459, 8, FromHexDump("c7 71 1c c7 52 b0 e1 40"));  // 03/07/99 14:05
    PutText(first, 467, 32000, "one \xc4\xb3\r\nend");
    PutInt32(first, 32467, 1);
    QCOMPARE(file.left(32471), first);
    // List order, numbered as appended.
    QCOMPARE(FolderMessageRecordFromBytes(file.mid(32471, 32471)).Subject, QStringLiteral("Two"));
    QCOMPARE(FolderMessageRecordFromBytes(file.mid(2 * 32471)).Subject, QStringLiteral("Four"));
    // The third record's number is 3, not the server item number 4: numbers run 1, 2, 3 as records
    // are appended.
    QCOMPARE(Int32At(file, 2 * 32471 + 32467), 3u);
}

void TestFolderOps::moveFolderMessages()
{
    put("Folders/Trees.dat", IndexRecord(1, "Src", "Folders\\Src.dat") + IndexRecord(2, "Dst", "Folders\\Dst.dat"));
    const QByteArray a = MessageRecord(1, "A", "F", "S", 36000.25, "alpha");
    const QByteArray c = MessageRecord(3, "C", "F", "S", 36001.75, "gamma");
    put("Folders/Src.dat", a + DeletedMessage(2) + c + MessageRecord(4, "D"));
    const QString src = inFolders("Src.dat");

    // Record 2 was killed after the drag started: it is not copied.
    const FolderCopyResult result = MoveFolderMessagesToFolder(home_, 2, {{1, src}, {2, src}, {3, src}, {9, src}});
    const auto& moved = result.Copied;
    QCOMPARE(int(moved.size()), 2);
    QCOMPARE(moved[0].MessageNumber, 1);
    QCOMPARE(moved[1].MessageNumber, 3);
    QCOMPARE(result.Failed.Count, 0);

    // The copies are the records themselves with the target's folder fields
    // and their new numbers.
    auto retarget = [](QByteArray r, quint32 number) {
        PutInt32(r, 0, 2);
        PutText(r, 4, 50, "Dst");
        return WithNumber(r, number);
    };
    QCOMPARE(get("Folders/Dst.dat"), retarget(a, 1) + retarget(c, 2));
    // Moved records 1 and 3 become deleted marks carrying their own numbers, and record 4 is
    // untouched. The file keeps its record count, so positions and numbers still line up.
    QCOMPARE(get("Folders/Src.dat"), DeletedMessage(1) + DeletedMessage(2) + DeletedMessage(3) + MessageRecord(4, "D"));

    // A copy leaves the source as it was.
    const QByteArray before = get("Folders/Src.dat");
    // Copying record 4 appends it to the target and leaves the source unchanged.
    QCOMPARE(int(CopyFolderMessagesToFolder(home_, 2, {{4, src}}).Copied.size()), 1);
    QCOMPARE(get("Folders/Src.dat"), before);
}

void TestFolderOps::moveKeepsWhatWasNotCopied()
{
    put("Folders/Trees.dat", IndexRecord(1, "Src", "Folders\\Src.dat") + IndexRecord(2, "Dst", "Folders\\Dst.dat"));
    put("Folders/Src.dat", MessageRecord(1, "A") + MessageRecord(2, "B"));
    // The target's message file cannot be written (a folder stands in its place).
    QVERIFY(QDir().mkpath(inFolders("Dst.dat")));
    const FolderCopyResult moved =
        MoveFolderMessagesToFolder(home_, 2, {{1, inFolders("Src.dat")}, {2, inFolders("Src.dat")}});
    QVERIFY(moved.Copied.empty());
    QCOMPARE(moved.Failed.Count, 2);
    QVERIFY2(moved.Failed.Reason.startsWith(inFolders("Dst.dat") + QStringLiteral(": ")),
             qPrintable(moved.Failed.Reason));
    // A move turns a source record into a deleted mark only after it is copied, so here the source
    // keeps both records.
    QCOMPARE(get("Folders/Src.dat"), MessageRecord(1, "A") + MessageRecord(2, "B"));
}

void TestFolderOps::packKeepsEveryLiveRecord()
{
    put("Folders/Trees.dat", IndexRecord(1, "A", "Folders\\A.dat") + IndexRecord(2, "", "Folders\\B.dat", true) +
                                 IndexRecord(3, "C", "Folders\\C.dat"));
    const QByteArray m1 = MessageRecord(1, "ONE", "F", "S", 36000.5, "first");
    const QByteArray m3 = MessageRecord(3, "THREE", "F", "S", 36001.5, "third");
    const QByteArray m5 = MessageRecord(5, "FIVE", "F", "S", 36002.5, "fifth");
    put("Folders/A.dat", m1 + DeletedMessage(2) + m3 + DeletedMessage(4) + m5 + DeletedMessage(6));
    const QByteArray allDeleted = DeletedMessage(1) + DeletedMessage(2);
    put("Folders/C.dat", allDeleted);
    const QByteArray header = Contact("DEFAULT", "DEFAULT", "DEFAULT");
    const QByteArray smith = Contact("JOHN", "", "SMITH");
    const QByteArray defaulter = Contact("", "", "DEFAULTER");
    const QByteArray lastOnly = Contact("X", "", "DELETED");  // hidden from lists, not dropped
    // The contact whose three names all read "DELETED" is the only one the pack drops. Header,
    // smith, defaulter and lastOnly all stay.
    put("PABData/Personal.PAB", header + smith + Contact("DELETED", "DELETED", "DELETED") + defaulter + lastOnly);

    QList<QPair<int, QString>> progress;
    // The third argument runs the address-book pack as the last stage. Progress reports 0, 33 and
    // 66 at each stage's start, then 100 with the last caption repeated.
    const auto results = PackPersonalFolders(
        home_, [&](int percent, const QString& caption) { progress.append({percent, caption}); },
        [&] { return PackAddressBooks(home_); });
    QCOMPARE(progress, (QList<QPair<int, QString>>{{0, "Packing Folders..."},
                                                   {33, "Packing Messages..."},
                                                   {66, "Packing Addresses..."},
                                                   {100, "Packing Addresses..."}}));

    QCOMPARE(get("Folders/Trees.dat"), IndexRecord(1, "A", "Folders\\A.dat") + IndexRecord(2, "C", "Folders\\C.dat"));
    // The live records keep their order and are renumbered 1, 2, 3.
    QCOMPARE(get("Folders/A.dat"), WithNumber(m1, 1) + WithNumber(m3, 2) + WithNumber(m5, 3));
    // A file whose every record is deleted is left as it is.
    QCOMPARE(get("Folders/C.dat"), allDeleted);
    QCOMPARE(get("PABData/Personal.PAB"), header + smith + defaulter + lastOnly);

    QCOMPARE(outcomeOf(results, "Folders/Trees.dat"), PackOutcome::Packed);
    QCOMPARE(outcomeOf(results, "Folders/A.dat"), PackOutcome::Packed);
    // C.dat is reported as AllDropped although its bytes stay as they were.
    QCOMPARE(outcomeOf(results, "Folders/C.dat"), PackOutcome::AllDropped);
    QCOMPARE(outcomeOf(results, "PABData/Personal.PAB"), PackOutcome::Packed);
    // Four results, one for each file: the index, both message files and the address book.
    QCOMPARE(int(results.size()), 4);
    // No temporary file is left behind.
    QCOMPARE(FilesBelow(home_), (QStringList{"Folders/A.dat", "Folders/C.dat", "Folders/Trees.dat",
                                             "PABData/Personal.PAB"}));
}

void TestFolderOps::packIgnoresStaleTemporaryFiles()
{
    // An earlier pack was cut short and left its temporary files behind,
    // holding records of their own.
    put("Folders/Trees.dat", IndexRecord(1, "Work", "Folders\\Work.dat"));
    const QByteArray stale = MessageRecord(1, "STALE") + MessageRecord(2, "STALE");
    put("Folders/TmpWork.dat", stale);
    put("Folders/TmpTrees.dat", IndexRecord(1, "Stale", "x") + IndexRecord(2, "Stale", "y"));
    const QByteArray keep1 = MessageRecord(1, "KEEP1");
    const QByteArray keep2 = MessageRecord(3, "KEEP2");
    put("Folders/Work.dat", keep1 + DeletedMessage(2) + keep2);

    const auto results = PackPersonalFolders(home_);
    // keep1 already carries number 1. keep2 goes from 3 to 2 once the deleted record between them
    // is dropped.
    QCOMPARE(get("Folders/Work.dat"), keep1 + WithNumber(keep2, 2));
    // The old temporary files are message files like any other as far as the
    // pack knows: nothing of them is lost, and one that is no whole number of
    // message records is left as it is.
    QCOMPARE(get("Folders/TmpWork.dat"), stale);
    // 216 bytes is not a whole number of 32471-byte message records, so the file is reported and
    // left untouched.
    QCOMPARE(outcomeOf(results, "Folders/TmpTrees.dat"), PackOutcome::NotWholeRecords);
    QCOMPARE(get("Folders/TmpTrees.dat").size(), 216);
    // The index is unchanged: the stale TmpTrees.dat records are not merged into it.
    QCOMPARE(get("Folders/Trees.dat"), IndexRecord(1, "Work", "Folders\\Work.dat"));
}

void TestFolderOps::packLeavesUnchangedFilesAlone()
{
    put("Folders/Trees.dat", IndexRecord(1, "Work", "Folders\\Work.dat"));
    put("Folders/Work.dat", MessageRecord(1, "A") + MessageRecord(2, "B"));
    // A message file whose numbers do not follow its records is renumbered
    // even with nothing deleted.
    put("Folders/Odd.dat", MessageRecord(5, "A") + MessageRecord(6, "B"));
    // Inodes are taken before the pack, so a rewrite of either file would show up as a changed
    // inode.
    const ino_t work = Inode(inFolders("Work.dat"));
    const ino_t index = Inode(inFolders("Trees.dat"));

    const auto results = PackPersonalFolders(home_);
    QCOMPARE(outcomeOf(results, "Folders/Work.dat"), PackOutcome::Unchanged);
    QCOMPARE(outcomeOf(results, "Folders/Trees.dat"), PackOutcome::Unchanged);
    QCOMPARE(Inode(inFolders("Work.dat")), work);
    QCOMPARE(Inode(inFolders("Trees.dat")), index);
    // Odd.dat is named by no index record, yet it is packed and renumbered to 1 and 2.
    QCOMPARE(outcomeOf(results, "Folders/Odd.dat"), PackOutcome::Packed);
    QCOMPARE(get("Folders/Odd.dat"), MessageRecord(1, "A") + MessageRecord(2, "B"));
}

void TestFolderOps::packIndexPastSixteenBits()
{
    // 44,000 folders, every fourth one deleted: 33,000 stay.
    QByteArray index;
    // Room for 44,000 × 108 = 4,752,000 bytes, so the loop never reallocates.
    index.reserve(44000 * 108);
    for (quint32 n = 1; n <= 44000; ++n) {
        const QByteArray name = "F" + QByteArray::number(n);
        // Every number divisible by 4 is deleted: 11,000 of 44,000, leaving 33,000.
        index += IndexRecord(n, name, "Folders\\" + name + ".dat", n % 4 == 0);
    }
    put("Folders/Trees.dat", index);
    const auto results = PackPersonalFolders(home_);
    QCOMPARE(outcomeOf(results, "Folders/Trees.dat"), PackOutcome::Packed);
    // Kept and Dropped count index records, 33,000 and 11,000.
    QCOMPARE(results.front().Kept, 33000);
    QCOMPARE(results.front().Dropped, 11000);

    const QString trees = inFolders("Trees.dat");
    QCOMPARE(RecordCount(trees, 108), 33000);
    // Folder 43,690 follows 10,922 deleted ones and becomes number 32,768.
    const auto r = FolderIndexRecordFromBytes(*ReadRecord(trees, 108, 32768));
    QCOMPARE(r.FolderId, 32768);
    QCOMPARE(r.FolderName, QStringLiteral("F43690"));
    const auto last = FolderIndexRecordFromBytes(*ReadRecord(trees, 108, 33000));
    QCOMPARE(last.FolderId, 33000);
    QCOMPARE(last.FolderName, QStringLiteral("F43999"));
}

void TestFolderOps::packFailureLeavesTheFile()
{
    // Permission bits do not stop root from creating files, so the test cannot make the pack fail
    // there.
    if (::geteuid() == 0)
        QSKIP("file permissions do not bind the superuser");
    put("Folders/Trees.dat", IndexRecord(1, "Work", "Folders\\Work.dat"));
    const QByteArray bytes = MessageRecord(1, "A") + DeletedMessage(2) + MessageRecord(3, "B");
    put("Folders/Work.dat", bytes);
    // No new file can be made in the folder directory.
    QFile::setPermissions(folders(), QFile::ReadOwner | QFile::ExeOwner);
    const auto results = PackPersonalFolders(home_);
    // Write permission is restored before the checks. A failed QCOMPARE returns from the test at
    // once and would otherwise leave the directory unwritable for cleanup.
    QFile::setPermissions(folders(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(outcomeOf(results, "Folders/Work.dat"), PackOutcome::Failed);
    // A failed pack leaves the message file's bytes exactly as they were, deleted record included.
    QCOMPARE(get("Folders/Work.dat"), bytes);
}

// Builds main around a QCoreApplication, with no GUI, and runs every private slot as a test.
QTEST_GUILESS_MAIN(TestFolderOps)
#include "tst_folderops.moc"
