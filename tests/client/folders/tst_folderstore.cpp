// The folder store over hand-built files: the folder list of the tree, the
// message rows of the list, reading, appending and marking messages, where
// message files are looked for, and damaged or foreign files.
#include <QtTest>

#include "client/folders/folderstore.h"
#include "client/folders/recordfile.h"
#include "common/text/textutil.h"
#include "tests/support/localrecords.h"

using namespace wren;
using namespace wren::test;

// Each private slot is one QtTest test function; init and cleanup run around every one of them, so
// each test gets its own program folder and cannot see another test's files.
class TestFolderStore : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadPersonalFolders();
    void damagedIndex_data();
    void damagedIndex();
    void messageFileIsAlwaysInTheFolderDirectory_data();
    void messageFileIsAlwaysInTheFolderDirectory();
    void listFolderMessages();
    void listingWithoutMessages();
    void damagedFilesListWhatIsWhole();
    void appendReadAndMarkDeleted();
    void numbersPastSixteenBits();
    void dateTexts_data();
    void dateTexts();

private:
    // The folder directory is always "Folders" under the home path; the tests compare resolved
    // message files against paths built from it.
    QString folders() const { return QDir(home_).filePath(QStringLiteral("Folders")); }
    QString inFolders(const QString& name) const { return QDir(folders()).filePath(name); }
    // The index is written under the same relative name the store reads it from; a failed write is
    // recorded by QVERIFY, which returns only from this helper.
    void writeIndex(const QByteArray& bytes) { QVERIFY(dir_->put(QStringLiteral("Folders/Trees.dat"), bytes)); }

    std::unique_ptr<ProgramFolder> dir_;
    QString home_;
};

void TestFolderStore::init()
{
    // A new ProgramFolder per test; listingWithoutMessages relies on its home starting with no
    // files at all.
    dir_ = std::make_unique<ProgramFolder>();
    home_ = dir_->home();
}

void TestFolderStore::cleanup()
{
    dir_.reset();
}

void TestFolderStore::loadPersonalFolders()
{
    // No folder directory yet: it is made, and there are no folders.
    QVERIFY(wren::LoadPersonalFolders(home_).empty());
    QVERIFY(QFileInfo(folders()).isDir());

    // Record 2 deleted; record 3 carries a FolderId that is not its number,
    // as a damaged or hand-edited index may: its key follows the record.
    writeIndex(IndexRecord(1, "Zeta", "C:\\WrenMSG\\Folders\\Zeta.dat") +
               IndexRecord(2, "", "C:\\WrenMSG\\Folders\\Gone.dat", true) +
               IndexRecord(7, "  Alpha  ", "Folders\\Alpha.dat"));
    // Deleted record 2 is skipped, so two folders remain out of three records.
    const auto list = wren::LoadPersonalFolders(home_);
    QCOMPARE(int(list.size()), 2);
    QCOMPARE(list[0].Key, QStringLiteral("P1"));
    QCOMPARE(list[0].Text, QStringLiteral("Zeta"));
    // The stored Windows path keeps only its file name, placed in the local folder directory.
    QCOMPARE(list[0].MessageFile, inFolders(QStringLiteral("Zeta.dat")));
    // FolderId follows the record's place too, not the 7 stored in the record.
    QCOMPARE(list[1].FolderId, 3);
    QCOMPARE(list[1].Key, QStringLiteral("P3"));
    // Surrounding blanks of the stored name are trimmed.
    QCOMPARE(list[1].Text, QStringLiteral("Alpha"));
    QCOMPARE(FolderNumberFromKey(list[1].Key), 3);
}

void TestFolderStore::damagedIndex_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("keys");
    const QByteArray one = IndexRecord(1, "One", "Folders\\One.dat");
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // 108 whole bytes plus 50 of record 2: the cut record is dropped and record 1 still lists.
    QTest::newRow("cut inside record 2") << one + IndexRecord(2, "Two", "x").left(50) << QStringList{"P1"};
    // One byte short of a single 108-byte record gives no folders at all.
    QTest::newRow("shorter than a record") << one.left(107) << QStringList{};
    QByteArray noise(3 * 108, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    noise[108 + 4] = '\0';  // record 2 reads as deleted
    // Records 1 and 3 list as folders whatever their other bytes hold; their keys come from their
    // place.
    QTest::newRow("noise") << noise << QStringList{"P1", "P3"};
}

void TestFolderStore::damagedIndex()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, keys);
    writeIndex(bytes);
    QStringList got;
    for (const PersonalFolder& f : wren::LoadPersonalFolders(home_)) {
        got << f.Key;
        // Whatever the index holds, a folder's file lies in the folder directory.
        QVERIFY(f.MessageFile.isEmpty() || QFileInfo(f.MessageFile).absolutePath() == folders());
    }
    QCOMPARE(got, keys);
    // Listing every record of a damaged index touches no file outside.
    for (int n = 0; n <= 4; ++n)
        ListFolderMessages(home_, FolderKey(n));
    // No message file was created, even for the folders that list, and nothing else appeared under
    // home.
    QCOMPARE(FilesBelow(home_), QStringList{"Folders/Trees.dat"});
}

void TestFolderStore::messageFileIsAlwaysInTheFolderDirectory_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("file");  // in the folder directory; "" for none
    QTest::newRow("written on Windows") << "C:\\Program Files\\WrenMSG\\Folders\\Work.dat" << "Work.dat";
    QTest::newRow("our own form") << "Folders\\Work.dat" << "Work.dat";
    // The file made in the test exists as "Old Mail.dat", so the lookup ignores case and returns
    // the name as it is on disk.
    QTest::newRow("found in another case") << "folders\\OLD MAIL.DAT" << "Old Mail.dat";
    QTest::newRow("drive-relative") << "D:Notes.dat" << "Notes.dat";
    // Only the last path component survives, whether the path is absolute or climbs with "..", so
    // the result never leaves the folder directory.
    QTest::newRow("absolute Linux path") << "/etc/passwd" << "passwd";
    QTest::newRow("climbing out") << "..\\..\\..\\home\\x.dat" << "x.dat";
    QTest::newRow("climbing out with slashes") << "../../.bashrc" << ".bashrc";
    // A final component of "..", "." or nothing gives no file rather than the directory itself.
    QTest::newRow("ends in ..") << "Folders\\.." << "";
    QTest::newRow("ends in .") << "Folders/." << "";
    QTest::newRow("ends in a separator") << "C:\\WrenMSG\\Folders\\" << "";
    QTest::newRow("blank") << "   " << "";
    // A name that is only an extension is still a file name and is kept.
    QTest::newRow("blank folder name") << "Folders\\.dat" << ".dat";
    QTest::newRow("starts with a colon") << ":x.dat" << ":x.dat";
}

void TestFolderStore::messageFileIsAlwaysInTheFolderDirectory()
{
    QFETCH(QString, stored);
    QFETCH(QString, file);
    QVERIFY(QDir().mkpath(folders()));
    // Gives the case-insensitive row an existing file to find.
    QVERIFY(WriteBytes(inFolders(QStringLiteral("Old Mail.dat")), {}));
    // Built by hand: QDir::filePath would take ":x.dat" for a resource.
    QCOMPARE(ResolveFolderFile(home_, stored), file.isEmpty() ? QString() : folders() + u'/' + file);
}

void TestFolderStore::listFolderMessages()
{
    writeIndex(IndexRecord(1, "Keep", "C:\\WrenMSG\\Folders\\Keep.dat"));
    // 7 March 1999 14:05 and 31 December 2005 23:59.
    const double march7 = 36226 + (14 * 60 + 5) / 1440.0;
    // 1439 / 1440 of a day is one minute before midnight.
    const double dec31 = 38717 + (23 * 60 + 59) / 1440.0;
    QVERIFY(WriteBytes(inFolders(QStringLiteral("Keep.dat")),
                       MessageRecord(1, "JOHN SMITH", "SYSOP", "Hello", march7) + DeletedMessage(2) +
                           MessageRecord(2, "  Ren\xe9  ", "X", "Caf\xe9", dec31) +
                           MessageRecord(4, "   <Deleted>   ") +
                           // A To that starts with NUL: a record never written, whatever follows.
                           MessageRecord(5, QByteArray("\0GHOST", 6))));
    // The key is trimmed before it is read, so " P1 " names folder 1.
    const FolderListing listing = ListFolderMessages(home_, QStringLiteral(" P1 "));
    QVERIFY(listing.IsFolder);
    QVERIFY(listing.FileExists);
    QCOMPARE(listing.FolderFile, inFolders(QStringLiteral("Keep.dat")));
    // Of five records, only records 1 and 3 list: record 2 is deleted, record 4's To trims to the
    // deleted mark and record 5 was never written; none of these count as unreadable.
    QCOMPARE(int(listing.Rows.size()), 2);
    QCOMPARE(listing.Unreadable, 0);

    QStringList first;
    for (int c = 0; c < 8; ++c)
        first << FolderCellText(listing.Rows[0], c);
    // Column 2 has a two-digit year for display and column 7 a year-first text that sorts by date.
    QCOMPARE(first, (QStringList{"1", "*", "03/07/99 14:05", "*", "JOHN SMITH", "SYSOP", "Hello", "1999/03/07 14:05"}));
    // The row's number is the record's place in the file (the number field of
    // record 3 says 2); that is the number the preview and Kill use.
    QCOMPARE(listing.Rows[1].MessageNumber, 3);
    // The byte 0xE9 reads as é and the padding around the name is trimmed.
    QCOMPARE(listing.Rows[1].ToName, QStringLiteral("René"));
    QCOMPARE(listing.Rows[1].Subject, QStringLiteral("Café"));
    QCOMPARE(FolderCellText(listing.Rows[1], 2), QStringLiteral("12/31/05 23:59"));
    QCOMPARE(FolderCellText(listing.Rows[1], 7), QStringLiteral("2005/12/31 23:59"));
}

void TestFolderStore::listingWithoutMessages()
{
    // "Personal" and keys of no folder touch no file at all.
    for (const QString key : {"Personal", "Inbox", "P0", "P", "Pabc", "P-1", "P1x", "P99"}) {
        const FolderListing l = ListFolderMessages(home_, key);
        QVERIFY2(!l.IsFolder && l.Rows.empty() && l.FolderFile.isEmpty(), qPrintable(key));
    }
    QCOMPARE(FilesBelow(home_), QStringList{});
    // Unlike LoadPersonalFolders, listing does not create the folder directory.
    QVERIFY(!QFileInfo::exists(folders()));

    // One folder per outcome: only deleted messages, a deleted folder record, a missing file, and
    // a path that resolves to no file.
    writeIndex(IndexRecord(1, "All gone", "Folders\\Gone.dat") + IndexRecord(2, "", "Folders\\Old.dat", true) +
               IndexRecord(3, "No file", "Folders\\Missing.dat") + IndexRecord(4, "Odd", "Folders\\.."));
    QVERIFY(WriteBytes(inFolders(QStringLiteral("Gone.dat")), DeletedMessage(1) + DeletedMessage(2)));
    QVERIFY(WriteBytes(inFolders(QStringLiteral("Old.dat")), MessageRecord(1, "A")));

    FolderListing l = ListFolderMessages(home_, QStringLiteral("P1"));
    // A file of deleted messages exists yet lists nothing.
    QVERIFY(l.IsFolder && l.FileExists && l.Rows.empty());
    l = ListFolderMessages(home_, QStringLiteral("P2"));  // a deleted folder
    // The deleted folder stays no folder, though Old.dat holds a live message.
    QVERIFY(!l.IsFolder && l.Rows.empty());
    l = ListFolderMessages(home_, QStringLiteral("P3"));
    QVERIFY(l.IsFolder && !l.FileExists && l.Rows.empty());
    QCOMPARE(l.FolderFile, inFolders(QStringLiteral("Missing.dat")));
    l = ListFolderMessages(home_, QStringLiteral("P4"));
    // The folder exists in the index, but its stored path leaves no file name to resolve.
    QVERIFY(l.IsFolder && !l.FileExists && l.FolderFile.isEmpty());
    // Listing a missing file does not create it.
    QVERIFY(!QFileInfo::exists(inFolders(QStringLiteral("Missing.dat"))));
}

void TestFolderStore::damagedFilesListWhatIsWhole()
{
    writeIndex(IndexRecord(1, "Mixed", "Folders\\Mixed.dat") + IndexRecord(2, "Noise", "Folders\\Noise.dat") +
               IndexRecord(3, "Fine", "Folders\\Fine.dat"));
    // Whole records between ones no writer of the format makes: a date that
    // is no number, one past the year 9999, a number of no record and a
    // negative one; a deleted record means nothing beyond its mark.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Of eight pieces, A and B (date 0.0) list; NAN, FAR, BIG and NEG make four bad whole records,
    // and the 100-byte tail is the fifth unreadable one.
    QVERIFY(WriteBytes(inFolders(QStringLiteral("Mixed.dat")),
                       MessageRecord(1, "A") + MessageRecord(2, "NAN", "F", "S", nan) +
                           MessageRecord(3, "FAR", "F", "S", 2958466.0) + MessageRecord(40, "BIG") +
                           MessageRecord(0xFFFFFFFF, "NEG") + DeletedMessage(0) + MessageRecord(7, "B", "F", "S", 0.0) +
                           MessageRecord(8, "C").left(100)));
    FolderListing l = ListFolderMessages(home_, QStringLiteral("P1"));
    QCOMPARE(int(l.Rows.size()), 2);
    QCOMPARE(l.Rows[0].ToName, QStringLiteral("A"));
    QCOMPARE(l.Rows[1].ToName, QStringLiteral("B"));
    QCOMPARE(l.Unreadable, 5);
    FolderDamage damage = DescribeFolderDamage(l);
    QCOMPARE(damage.Text, QStringLiteral("The folder \"Mixed\" looks damaged; 5 records could not be read."));
    // The two kinds of damage are each named once: the cut tail and the count of impossible
    // records.
    QCOMPARE(damage.Details, inFolders(QStringLiteral("Mixed.dat")) +
                                 QStringLiteral(": its length is not a whole number of records; "
                                                "4 of its records hold impossible dates or numbers"));

    // Noise: 70,000 random bytes are two whole records and a piece.
    QByteArray noise(70000, '\0');
    // A fixed seed keeps the 70,000 bytes the same in every run: 2 × 32471 = 64942, leaving a
    // 5058-byte piece, so 3 unreadable.
    QRandomGenerator random(2026);
    for (char& c : noise)
        c = char(random.bounded(256));
    QVERIFY(WriteBytes(inFolders(QStringLiteral("Noise.dat")), noise));
    l = ListFolderMessages(home_, QStringLiteral("P2"));
    QVERIFY(l.Rows.empty());
    QCOMPARE(DescribeFolderDamage(l).Text,
             QStringLiteral("The folder \"Noise\" looks damaged; 3 records could not be read."));

    QVERIFY(WriteBytes(inFolders(QStringLiteral("Fine.dat")), MessageRecord(1, "A") + DeletedMessage(2)));
    l = ListFolderMessages(home_, QStringLiteral("P3"));
    QCOMPARE(int(l.Rows.size()), 1);
    QCOMPARE(l.Unreadable, 0);
    damage = DescribeFolderDamage(l);
    // A file with no damage gives empty text and details, which callers can test to skip any
    // message.
    QVERIFY(damage.Text.isEmpty() && damage.Details.isEmpty());
}

void TestFolderStore::appendReadAndMarkDeleted()
{
    QVERIFY(QDir().mkpath(folders()));
    const QString file = inFolders(QStringLiteral("Keep.dat"));
    FolderMessageRecord r;
    r.FolderId = 1;
    r.FolderName = QStringLiteral("Folder");
    r.ToName = QStringLiteral("TO");
    r.FromName = QStringLiteral("FROM");
    r.Subject = QStringLiteral("SUBJECT");
    r.MessageDate = 36226.5;
    r.MessageText = QStringLiteral("TEXT");
    r.MessageNumber = 77;  // replaced by the record's number
    // Appending to a missing file creates it and returns 1, the record's place.
    QCOMPARE(AppendFolderMessage(file, r), 1);
    r.ToName = QStringLiteral("SECOND");
    QCOMPARE(AppendFolderMessage(file, r), 2);
    // The whole file equals the helper's records, so the helper's defaults must match every other
    // field set on r above.
    QCOMPARE(ReadBytes(file), MessageRecord(1, "TO") + MessageRecord(2, "SECOND"));

    const auto second = ReadFolderMessage(file, 2);
    QVERIFY(second);
    QCOMPARE(second->ToName, QStringLiteral("SECOND"));
    QCOMPARE(second->MessageNumber, 2);
    // Numbers are 1-based: 0 and one past the last record both read nothing.
    QVERIFY(!ReadFolderMessage(file, 0));
    QVERIFY(!ReadFolderMessage(file, 3));

    QVERIFY(MarkFolderMessageDeleted(file, 1));
    // Marking rewrites record 1 in place as a deleted record and leaves record 2 untouched.
    QCOMPARE(ReadBytes(file), DeletedMessage(1) + MessageRecord(2, "SECOND"));
    // A deleted record still reads, with the mark as its To.
    QCOMPARE(ReadFolderMessage(file, 1)->ToName, QStringLiteral("<Deleted>"));
    QVERIFY(HasLiveFolderMessages(file));
    // Marking past the end writes nothing.
    QVERIFY(!MarkFolderMessageDeleted(file, 3));
    // The file stays exactly two records long.
    QCOMPARE(QFileInfo(file).size(), 2 * 32471);
    QVERIFY(MarkFolderMessageDeleted(file, 2));
    QVERIFY(!HasLiveFolderMessages(file));
    // A missing file counts as having no live messages.
    QVERIFY(!HasLiveFolderMessages(inFolders(QStringLiteral("none.dat"))));
    const QString unwritten = inFolders(QStringLiteral("Unwritten.dat"));
    QVERIFY(WriteBytes(unwritten, MessageRecord(1, QByteArray("\0GHOST", 6))));
    QVERIFY(!HasLiveFolderMessages(unwritten));
    // A record whose To starts with NUL is neither live nor readable.
    QVERIFY(!ReadFolderMessage(unwritten, 1));
}

void TestFolderStore::numbersPastSixteenBits()
{
    QVERIFY(QDir().mkpath(folders()));
    const QString file = inFolders(QStringLiteral("Big.dat"));
    {
        // 32,768 records of NULs without using the disk space (a sparse file).
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 32768 × 32471 = 1,064,009,728 bytes of NULs, every record unwritten.
        QVERIFY(f.resize(qint64(32768) * 32471));
    }
    FolderMessageRecord r;
    r.ToName = QStringLiteral("LATE");
    // The append lands after all the NUL records, at place 32769, one past 32768.
    QCOMPARE(AppendFolderMessage(file, r), 32769);
    const auto read = ReadFolderMessage(file, 32769);
    QVERIFY(read);
    QCOMPARE(read->MessageNumber, 32769);
    QCOMPARE(read->ToName, QStringLiteral("LATE"));
    QVERIFY(!ReadFolderMessage(file, 32768));  // never written
    QVERIFY(MarkFolderMessageDeleted(file, 32769));
    // The raw 32471-byte record at place 32769 equals the deleted form carrying that number.
    QCOMPARE(*ReadRecord(file, 32471, 32769), DeletedMessage(32769));
}

void TestFolderStore::dateTexts_data()
{
    QTest::addColumn<QString>("listText");
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("sortText");
    // UTC so the expected times carry no local offset.
    const auto at = [](int y, int m, int d, int h, int min) { return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC); };
    QTest::newRow("1999") << "03/07/99 14:05" << at(1999, 3, 7, 14, 5) << "1999/03/07 14:05";
    QTest::newRow("2005") << "12/31/05 23:59" << at(2005, 12, 31, 23, 59) << "2005/12/31 23:59";
    // 29 reads as 2029 and 30 as 1930: the two rows on either side of where two-digit years switch
    // century.
    QTest::newRow("29 is 2029") << "01/02/29 00:00" << at(2029, 1, 2, 0, 0) << "2029/01/02 00:00";
    QTest::newRow("30 is 1930") << "01/02/30 00:00" << at(1930, 1, 2, 0, 0) << "1930/01/02 00:00";
    // Month 13, a missing time and empty text all fail to parse.
    QTest::newRow("no such month") << "13/01/99 10:00" << QDateTime() << "";
    QTest::newRow("no time") << "03/07/99" << QDateTime() << "";
    QTest::newRow("empty") << "" << QDateTime() << "";
}

void TestFolderStore::dateTexts()
{
    QFETCH(QString, listText);
    QFETCH(QDateTime, date);
    QFETCH(QString, sortText);
    const double ole = OleDateFromListText(listText);
    if (!date.isValid()) {
        // A text that fails to parse gives the date 0.0; the remaining checks are skipped.
        QCOMPARE(ole, 0.0);
        return;
    }
    // Each valid text makes a round trip: parsed date, then back to the list text and on to the
    // sortable text.
    QCOMPARE(OleDateToDateTime(ole), date);
    QCOMPARE(FolderDateTimeText(ole), listText);
    QCOMPARE(FolderSortDateText(ole), sortText);
}

QTEST_GUILESS_MAIN(TestFolderStore)
#include "tst_folderstore.moc"
