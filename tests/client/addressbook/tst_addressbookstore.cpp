// The address book store over hand-built group files: the default group,
// groups and their names, reading, adding, overwriting and deleting contacts,
// the conversion of the old PAB.dat, the pack, and damaged files.
#include <QtTest>

#include "client/addressbook/addressbookstore.h"
#include "contactfixtures.h"
#include "tests/support/localrecords.h"

using namespace wren;
using namespace wren::test;

// Each test works in a fresh program folder and drives the store's free functions directly, then
// checks group files byte by byte.
class TestAddressBookStore : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaultGroupIsMadeOnce();
    void groups();
    void badGroupNames_data();
    void badGroupNames();
    void readDeleteAndPack();
    void addAndWriteContacts();
    void damagedGroupFiles_data();
    void damagedGroupFiles();
    void convertOldAddressBook();
    void convertNeedsBothBooks();

private:
    // PABData under the test's home. The tests that write names in other cases use their own
    // paths.
    QString pab() const { return QDir(home_).filePath(QStringLiteral("PABData")); }
    // A failed write is recorded as a failure, but QVERIFY returns only from put, so the calling
    // test carries on.
    void put(const QString& name, const QByteArray& bytes) { QVERIFY(dir_->put(name, bytes)); }
    QByteArray get(const QString& name) const { return dir_->get(name); }
    // Record numbers of the contacts ReadContacts lists. An unreadable or missing group gives an
    // empty list, the same as an empty group.
    QList<qint64> ids(const QString& group) const
    {
        QList<qint64> out;
        const auto contacts = ReadContacts(home_, group);
        if (contacts)
            for (const ContactEntry& e : *contacts)
                out << e.Number;
        return out;
    }

    std::unique_ptr<ProgramFolder> dir_;
    QString home_;
};

// A new ProgramFolder per test, so no test sees the files left by another.
void TestAddressBookStore::init()
{
    dir_ = std::make_unique<ProgramFolder>();
    home_ = dir_->home();
}

// Drops the folder before the next test's init makes a new one.
void TestAddressBookStore::cleanup()
{
    dir_.reset();
}

void TestAddressBookStore::defaultGroupIsMadeOnce()
{
    // No PABData at all: the folder and Personal.PAB, holding only the header.
    QVERIFY(EnsureDefaultGroup(home_));
    // The header record is the mark DEFAULT in First, Middle and Last, one 3740-byte record.
    QCOMPARE(get("PABData/Personal.PAB"), MarkBytes("DEFAULT"));
    // The header record itself is never listed as a contact.
    QCOMPARE(ReadContacts(home_, QStringLiteral("Personal"))->size(), std::size_t(0));

    put("PABData/Personal.PAB", MarkBytes("DEFAULT") + ContactBytes("A", "B", "a@b"));
    QVERIFY(EnsureDefaultGroup(home_));
    // The second call keeps the existing file: header plus one contact, 7480 bytes.
    QCOMPARE(get("PABData/Personal.PAB").size(), 2 * 3740);

    // A book copied from Windows may spell its names in other cases.
    QVERIFY(QDir(pab()).removeRecursively());
    put("pabdata/PERSONAL.PAB", MarkBytes("DEFAULT") + ContactBytes("A", "B", "a@b"));
    QVERIFY(EnsureDefaultGroup(home_));
    // The group is found in any case, so no second PABData or Personal.PAB is made beside the
    // copied one.
    QCOMPARE(FilesBelow(home_), QStringList{"pabdata/PERSONAL.PAB"});
    // Record numbers count the header as 1, so the one contact is number 2.
    QCOMPARE(ids(QStringLiteral("personal")), QList<qint64>{2});
}

void TestAddressBookStore::groups()
{
    put("PABData/Personal.PAB", MarkBytes("DEFAULT"));
    put("PABData/work.pab", MarkBytes("DEFAULT"));
    put("PABData/notes.txt", "x");
    put("PABData/.PAB", MarkBytes("DEFAULT"));  // no name
    // A file that is not .PAB, or that has no name before the suffix, is not a group. Names are
    // given without the suffix.
    QCOMPARE(ListGroups(home_), (QStringList{"Personal", "work"}));

    // The name is trimmed of blanks, so the file is Club.PAB.
    QCOMPARE(CreateGroup(home_, QStringLiteral("  Club  ")), CreateGroupOutcome::Created);
    QCOMPARE(get("PABData/Club.PAB"), MarkBytes("DEFAULT"));
    QVERIFY(GroupExists(home_, QStringLiteral("club")));
    // An existing group is never overwritten, whatever the case of its name.
    put("PABData/Club.PAB", MarkBytes("DEFAULT") + ContactBytes("A", "B"));
    QCOMPARE(CreateGroup(home_, QStringLiteral("CLUB")), CreateGroupOutcome::AlreadyExists);
    // The file still holds two records, so nothing was rewritten.
    QCOMPARE(get("PABData/Club.PAB").size(), 2 * 3740);
    QCOMPARE(ListGroups(home_), (QStringList{"Club", "Personal", "work"}));

    // A name that Qt would take for a resource path is still a file of PABData.
    QCOMPARE(CreateGroup(home_, QStringLiteral(":colon")), CreateGroupOutcome::Created);
    // ReadBytes is given the full path, so the leading colon sits inside it rather than at its
    // start.
    QCOMPARE(ReadBytes(pab() + QStringLiteral("/:colon.PAB")), MarkBytes("DEFAULT"));
    QCOMPARE(ListGroups(home_), (QStringList{":colon", "Club", "Personal", "work"}));
}

// Each row is a name that no store function may accept or turn into a path.
void TestAddressBookStore::badGroupNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("slash") << "a/b";
    QTest::newRow("climbing") << "../outside";
    QTest::newRow("dot dot") << "..";
    QTest::newRow("dot") << ".";
    QTest::newRow("backslash") << "..\\..\\x";
    QTest::newRow("control character") << "tab\there";
    QTest::newRow("NUL") << QStringLiteral("Personal") + QChar(u'\0') + QStringLiteral("x");
    QTest::newRow("too long for a file name") << QString(300, u'g');
}

void TestAddressBookStore::badGroupNames()
{
    QFETCH(QString, name);
    // A valid group exists, so the test can show that it is left untouched.
    QVERIFY(EnsureDefaultGroup(home_));
    const QByteArray personal = get("PABData/Personal.PAB");

    QVERIFY(!IsValidGroupName(name));
    QCOMPARE(GroupFilePath(home_, name), QString());
    QCOMPARE(CreateGroup(home_, name), CreateGroupOutcome::BadName);
    QCOMPARE(AddContact(home_, name, ContactRecord{}), 0);
    QVERIFY(!WriteContact(home_, name, 1, ContactRecord{}));
    QVERIFY(!DeleteContact(home_, name, 1));
    QVERIFY(!ReadContacts(home_, name));
    QVERIFY(!ReadContact(home_, name, 1));
    // The old book is looked for first: with no PAB.dat the outcome is NoOldBook, whatever the
    // group name.
    QCOMPARE(ConvertOldAddressBook(home_, name).Outcome, ConvertOutcome::NoOldBook);
    put("PAB.dat", OldEntry("a", "b", "c"));
    QCOMPARE(ConvertOldAddressBook(home_, name).Outcome, ConvertOutcome::NoGroupFile);

    // Nothing was written anywhere.
    QCOMPARE(FilesBelow(dir_->root()).filter(QStringLiteral("PAB")),
             (QStringList{"home/PAB.dat", "home/PABData/Personal.PAB"}));
    QCOMPARE(get("PABData/Personal.PAB"), personal);
}

void TestAddressBookStore::readDeleteAndPack()
{
    // The header, then contacts at records 2 to 6.
    const QByteArray c2 = ContactBytes("JOHN", "SMITH", "js@example.org");
    const QByteArray c3 = ContactBytes("", "", "club@example.org", "Club");
    const QByteArray c4 = ContactBytes("ANN", "LEE", "al@example.org");
    const QByteArray c5 = ContactBytes("JIM", "DEFAULTER", "jd@example.org");
    const QByteArray c6 = ContactBytes("KIM", "PARK", "kp@example.org");
    put("PABData/Personal.PAB", MarkBytes("DEFAULT") + c2 + c3 + c4 + c5 + c6);
    // Record 5's Last name begins with DEFAULT, and it is left out of the list.
    QCOMPARE(ids("Personal"), (QList<qint64>{2, 3, 4, 6}));  // DEFAULTER is never listed

    const auto contacts = *ReadContacts(home_, QStringLiteral("Personal"));
    // Last name first, with case changed to capitals only at the start of each word.
    QCOMPARE(ContactDisplayName(contacts[0].Record), QStringLiteral("Smith, John"));
    // With no names, the Description is shown.
    QCOMPARE(ContactDisplayName(contacts[1].Record), QStringLiteral("Club"));
    QCOMPARE(contacts[1].Record.Email, QStringLiteral("club@example.org"));
    // Reading by number still returns the record that the list hides.
    QCOMPARE(ReadContact(home_, QStringLiteral("Personal"), 5)->Last, QStringLiteral("DEFAULTER"));
    // Record 7 is past the end of a six-record file.
    QVERIFY(!ReadContact(home_, QStringLiteral("Personal"), 7));

    // Deleting keeps the file's length and puts the DELETED mark in the record's place, so later
    // numbers stay put.
    QVERIFY(DeleteContact(home_, QStringLiteral("Personal"), 4));
    QCOMPARE(get("PABData/Personal.PAB").size(), 6 * 3740);
    // Record 4 starts at byte 3 × 3740, because numbering starts at 1.
    QCOMPARE(get("PABData/Personal.PAB").mid(3 * 3740, 3740), MarkBytes("DELETED"));
    QCOMPARE(ids("Personal"), (QList<qint64>{2, 3, 6}));
    QVERIFY(!DeleteContact(home_, QStringLiteral("Personal"), 7));
    // Zero and numbers past the end are refused, and the size check after them shows nothing was
    // appended.
    QVERIFY(!DeleteContact(home_, QStringLiteral("Personal"), 0));
    QCOMPARE(get("PABData/Personal.PAB").size(), 6 * 3740);

    const auto results = PackAddressBooks(home_);
    QCOMPARE(int(results.size()), 1);
    QCOMPARE(results[0].Outcome, PackOutcome::Packed);
    // The pack drops only the DELETED record; the hidden DEFAULTER record stays.
    QCOMPARE(get("PABData/Personal.PAB"), MarkBytes("DEFAULT") + c2 + c3 + c5 + c6);
    // After the pack, DEFAULTER is number 4, still hidden, and KIM moves from 6 to 5.
    QCOMPARE(ids("Personal"), (QList<qint64>{2, 3, 5}));
}

void TestAddressBookStore::addAndWriteContacts()
{
    put("PABData/Work.PAB", MarkBytes("DEFAULT") + ContactBytes("A", "A") + ContactBytes("B", "B") +
                                ContactBytes("C", "C"));
    ContactRecord r;
    r.First = QStringLiteral("  Dee ");
    r.Last = QStringLiteral("Doe");
    r.Email = QStringLiteral("dd@example.org");
    // Header plus three contacts is four records, so the new one is number 5.
    QCOMPARE(AddContact(home_, QStringLiteral("Work"), r), 5);
    QCOMPARE(get("PABData/Work.PAB").mid(4 * 3740), ContactRecordBytes(r));
    // The leading blanks of First are gone; only the field's first four bytes are checked.
    QCOMPARE(get("PABData/Work.PAB").mid(4 * 3740 + 50, 4), QByteArray("Dee "));

    r.Email = QStringLiteral("new@example.org");
    QVERIFY(WriteContact(home_, QStringLiteral("Work"), 2, r));
    QCOMPARE(ReadContact(home_, QStringLiteral("Work"), 2)->Email, QStringLiteral("new@example.org"));
    // WriteContact only overwrites: record 6 does not exist, and the file stays at five records.
    QVERIFY(!WriteContact(home_, QStringLiteral("Work"), 6, r));
    QCOMPARE(get("PABData/Work.PAB").size(), 5 * 3740);

    // Adding to a group with no file makes one without a header.
    QCOMPARE(AddContact(home_, QStringLiteral("Fresh"), r), 1);
    QCOMPARE(get("PABData/Fresh.PAB"), ContactRecordBytes(r));
    QCOMPARE(ids("Fresh"), QList<qint64>{1});
}

void TestAddressBookStore::damagedGroupFiles_data()
{
    // Each row pairs the file's bytes with the record numbers the listing must give.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<qint64>>("listed");
    const QByteArray header = MarkBytes("DEFAULT");
    const QByteArray one = ContactBytes("A", "ONE");
    QTest::newRow("empty file") << QByteArray() << QList<qint64>{};
    // The 400-byte tail after contact 2 is not a whole record and is not listed.
    QTest::newRow("cut inside a contact") << header + one + one.left(400) << QList<qint64>{2};
    // 3000 bytes is less than one record, so nothing is listed.
    QTest::newRow("cut inside the header") << header.left(3000) << QList<qint64>{};
    QByteArray noise(3 * 3740, '\0');
    // Byte i is (i×31+7) mod 256, so byte 0 is 7 and byte 1 is 38. None of the three records holds
    // a mark, and all three are listed.
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 31 + 7) % 256);
    QTest::newRow("noise") << noise << QList<qint64>{1, 2, 3};
}

void TestAddressBookStore::damagedGroupFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<qint64>, listed);
    put("PABData/Personal.PAB", bytes);
    QCOMPARE(ids("Personal"), listed);
    // A length that is not a multiple of 3740 is reported as NotWholeRecords and any other as
    // Unchanged. The empty file's 0 counts as whole, and 7880 bytes leaves 400. Either way the
    // file is left as it was.
    QCOMPARE(PackAddressBooks(home_).at(0).Outcome,
             bytes.size() % 3740 ? PackOutcome::NotWholeRecords : PackOutcome::Unchanged);
    QCOMPARE(get("PABData/Personal.PAB"), bytes);
    // A group file that is a folder reads as missing.
    QVERIFY(QDir().mkpath(QDir(pab()).filePath(QStringLiteral("Odd.PAB"))));
    QVERIFY(!ReadContacts(home_, QStringLiteral("Odd")));
    QCOMPARE(AddContact(home_, QStringLiteral("Odd"), ContactRecord{}), 0);
}

void TestAddressBookStore::convertOldAddressBook()
{
    put("PABData/Personal.PAB", MarkBytes("DEFAULT"));
    QByteArray longAddress(90, 'a');
    longAddress += "@example.org";  // 102 characters: cut to fit
    // Six pieces: Ann, an entry named Deleted, an all-zero entry, Bob, an entry named in lower
    // case, and a 100-byte tail shorter than one 400-byte entry. Only Ann, Bob and the lower-case
    // one are converted.
    put("PAB.dat", OldEntry("ann@example.org", "Ann Lee", "Met at the club") + OldEntry("x@y", "Deleted", "gone") +
                       QByteArray(400, '\0') + OldEntry(longAddress.left(100), "Bob", "") +
                       OldEntry("y@z", "deleted", "") + QByteArray(100, 'x'));

    const ConvertResult result = ConvertOldAddressBook(home_, QStringLiteral("Personal"));
    QCOMPARE(result.Outcome, ConvertOutcome::Converted);
    QCOMPARE(result.Added, 3);

    // Description, First, Last, Email and Notes are written, First and Last
    // as blanks; every other byte is zero.
    QByteArray ann(3740, '\0');
    PutText(ann, 0, 50, "Ann Lee");
    PutText(ann, 50, 50, "");
    PutText(ann, 150, 50, "");
    PutText(ann, 250, 75, "ann@example.org");
    PutText(ann, 740, 2000, "Met at the club");
    const QByteArray file = get("PABData/Personal.PAB");
    // Header plus the three converted contacts.
    QCOMPARE(file.size(), 4 * 3740);
    QCOMPARE(file.mid(3740, 3740), ann);
    // Bob's 100-character address is cut to the Email field's 75 bytes.
    QCOMPARE(file.mid(2 * 3740 + 250, 75), longAddress.left(75));
    const auto contacts = *ReadContacts(home_, QStringLiteral("Personal"));
    QCOMPARE(int(contacts.size()), 3);
    QCOMPARE(ContactDisplayName(contacts[0].Record), QStringLiteral("Ann Lee"));
    QCOMPARE(ContactDisplayName(contacts[2].Record), QStringLiteral("deleted"));  // only "Deleted" marks one

    // The first delete removes PAB.dat; the second finds nothing and reports false.
    QVERIFY(DeleteOldAddressBook(home_));
    QVERIFY(!QFileInfo::exists(QDir(home_).filePath(QStringLiteral("PAB.dat"))));
    QVERIFY(!DeleteOldAddressBook(home_));
}

void TestAddressBookStore::convertNeedsBothBooks()
{
    QCOMPARE(ConvertOldAddressBook(home_, QStringLiteral("Personal")).Outcome, ConvertOutcome::NoOldBook);
    // The old book is found in any case of its name.
    put("pab.DAT", OldEntry("a@b", "A", ""));
    // "(None)" is shown: there is no such group file.
    QCOMPARE(ConvertOldAddressBook(home_, QStringLiteral("(None)")).Outcome, ConvertOutcome::NoGroupFile);
    // No group file was made for the refused conversion.
    QCOMPARE(FilesBelow(home_), QStringList{"pab.DAT"});
    put("PABData/Personal.PAB", MarkBytes("DEFAULT"));
    QCOMPARE(ConvertOldAddressBook(home_, QStringLiteral("Personal")).Added, 1);
}

// No GUI application: the store is tested without widgets.
QTEST_GUILESS_MAIN(TestAddressBookStore)
#include "tst_addressbookstore.moc"
