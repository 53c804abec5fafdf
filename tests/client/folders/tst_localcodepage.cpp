// The local files' code page: which one a base and the user's choice give,
// folder copies, contacts and the old address book's conversion in Cyrillic
// (1251) and Western (1252) text, names the code page cannot hold refused
// before anything is written, and records written in 1252 byte for byte as
// before. Files are compared with records built by hand from the offsets.
#include <QtTest>

#include "client/addressbook/addressbookstore.h"
#include "client/folders/folderops.h"
#include "tests/support/localrecords.h"

using namespace wren;
using namespace wren::test;

namespace {

// A contact as written: its sixteen text fields, from Description at 0 to
// Notes ending at 2740, blank-padded (First 50 (50), Last 150 (50), Email 250
// (75) set here), then 1,000 reserved zero bytes.
QByteArray ContactBytes(const QByteArray& first, const QByteArray& last, const QByteArray& email)
{
    QByteArray r = QByteArray(2740, ' ') + QByteArray(1000, '\0');
    PutText(r, 50, 50, first);
    PutText(r, 150, 50, last);
    PutText(r, 250, 75, email);
    return r;
}

// PAB.dat: OldAddress 0 (100), OldName 100 (50), OldNotes 150 (250).
QByteArray OldEntry(const QByteArray& address, const QByteArray& name)
{
    QByteArray r(400, '\0');
    PutText(r, 0, 100, address);
    PutText(r, 100, 50, name);
    PutText(r, 150, 250, "");
    return r;
}

// 7 March 1999 14:05 as the list shows it and as an OLE date.
const QString kListDate = QStringLiteral("03/07/99 14:05");
const QByteArray kOleDate = FromHexDump("c7 71 1c c7 52 b0 e1 40");

QByteArray CopiedMessage(const QByteArray& folder, const QByteArray& to, const QByteArray& from,
                         const QByteArray& subject, const QByteArray& text)
{
    QByteArray r = FolderMessageBytes(1, folder, 1, to, from, subject, 0.0, text);
    r.replace(459, 8, kOleDate);
    return r;
}

// Cyrillic names and their bytes in code page 1251.
const QString kIvan = QStringLiteral("Иван Петров");
const QByteArray kIvan1251 = "\xc8\xe2\xe0\xed \xcf\xe5\xf2\xf0\xee\xe2";
const QString kPyotr = QStringLiteral("Пётр Сидоров");
const QByteArray kPyotr1251 = "\xcf\xb8\xf2\xf0 \xd1\xe8\xe4\xee\xf0\xee\xe2";
const QString kGreeting = QStringLiteral("Привет из Москвы");
const QByteArray kGreeting1251 = "\xcf\xf0\xe8\xe2\xe5\xf2 \xe8\xe7 \xcc\xee\xf1\xea\xe2\xfb";
const QByteArray kInbox1251 = "\xc2\xf5\xee\xe4\xff\xf9\xe8\xe5";  // Входящие
// A message text as a code page 866 server holds it ("Привет").
const QByteArray kText866 = "\x8f\xe0\xa8\xa2\xa5\xe2\r\n";

}  // namespace

class TestLocalCodePage : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void codePageFollowsTheBaseUnlessChosen_data();
    void codePageFollowsTheBaseUnlessChosen();
    void recordsIn1252KeepTheirBytes();
    void cyrillicFolderCopy();
    void folderCopyRefusedWhenANameDoesNotFit();
    void folderNames();
    void contacts();
    void oldAddressBookConversion_data();
    void oldAddressBookConversion();

private:
    void put(const QString& name, const QByteArray& bytes) { QVERIFY(dir_->put(name, bytes)); }
    QByteArray get(const QString& name) const { return dir_->get(name); }
    std::unique_ptr<ProgramFolder> dir_;
    QString home_;
};

void TestLocalCodePage::init()
{
    dir_ = std::make_unique<ProgramFolder>();
    home_ = dir_->home();
}

void TestLocalCodePage::cleanup()
{
    dir_.reset();
    SetLocalCodePage(1252);
}

void TestLocalCodePage::codePageFollowsTheBaseUnlessChosen_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("baseCodePage");
    QTest::addColumn<int>("local");
    QTest::newRow("437 base") << "" << 437 << 1252;
    QTest::newRow("866 base") << "" << 866 << 1251;
    QTest::newRow("unknown base") << "" << 0 << 1252;
    QTest::newRow("1252 chosen beside 866") << "1252" << 866 << 1252;
    QTest::newRow("1251 chosen beside 437") << " 1251 " << 437 << 1251;
    QTest::newRow("a code page not offered") << "437" << 866 << 1251;
}

void TestLocalCodePage::codePageFollowsTheBaseUnlessChosen()
{
    QFETCH(QString, choice);
    QFETCH(int, baseCodePage);
    QFETCH(int, local);
    QCOMPARE(ChooseLocalCodePage(choice, baseCodePage), local);
}

// Western names written by the folder copy, a new folder and a new contact
// under 1252 give exactly the bytes earlier versions wrote.
void TestLocalCodePage::recordsIn1252KeepTheirBytes()
{
    SetLocalCodePage(1252);
    const auto folder = AddFolder(home_, QStringLiteral("Société"));
    QVERIFY(folder);
    QCOMPARE(get("Folders/Trees.dat"), IndexRecord(1, "Soci\xe9t\xe9", "Folders\\Soci\xe9t\xe9.dat"));

    const std::vector<ServerDropItem> items = {
        {1, kListDate, QStringLiteral("José Müller"), QStringLiteral("Zoë Brontë"), QStringLiteral("Café – 5 €")}};
    const std::vector<DraggedServerMessage> captured = {{1, 7, "caf\x82\r\n"}};
    QCOMPARE(CopyServerMessagesToFolder(home_, 1, items, captured).Copied, std::vector<int>{1});
    QCOMPARE(get("Folders/Soci\u00e9t\u00e9.dat"),
             CopiedMessage("Soci\xe9t\xe9", "Jos\xe9 M\xfcller", "Zo\xeb Bront\xeb", "Caf\xe9 \x96 5 \x80", "caf\x82\r\n"));

    ContactRecord contact;
    contact.First = QStringLiteral("Ærøskøbing");
    contact.Last = QStringLiteral("Stra\u00dfe");
    contact.Email = QStringLiteral("a@b");
    QCOMPARE(AddContact(home_, QStringLiteral("Personal"), contact), 1);
    QCOMPARE(get("PABData/Personal.PAB"), ContactBytes("\xc6r\xf8sk\xf8" "bing", "Stra\xdf" "e", "a@b"));
}

// Under 1251 the names are stored in 1251, read back as written, and the
// server's text still byte for byte.
void TestLocalCodePage::cyrillicFolderCopy()
{
    SetLocalCodePage(1251);
    put("Folders/Trees.dat", IndexRecord(1, kInbox1251, "Folders\\Inbox.dat"));
    const std::vector<ServerDropItem> items = {{1, kListDate, kIvan, kPyotr, kGreeting}};
    const std::vector<DraggedServerMessage> captured = {{1, 7, kText866}};
    QCOMPARE(CopyServerMessagesToFolder(home_, 1, items, captured).Copied, std::vector<int>{1});
    QCOMPARE(get("Folders/Inbox.dat"), CopiedMessage(kInbox1251, kIvan1251, kPyotr1251, kGreeting1251, kText866));

    const FolderListing listing = ListFolderMessages(home_, QStringLiteral("P1"));
    QCOMPARE(int(listing.Rows.size()), 1);
    QCOMPARE(listing.Rows[0].ToName, kIvan);
    QCOMPARE(listing.Rows[0].FromName, kPyotr);
    QCOMPARE(listing.Rows[0].Subject, kGreeting);
    QCOMPARE(LoadPersonalFolders(home_).front().Text, QStringLiteral("Входящие"));

    // Copied on into another folder, the record keeps every byte.
    put("Folders/Trees.dat", IndexRecord(1, kInbox1251, "Folders\\Inbox.dat") + IndexRecord(2, "Keep", "Folders\\Keep.dat"));
    QCOMPARE(CopyFolderMessagesToFolder(home_, 2, {{1, listing.FolderFile}}).Copied.size(), std::size_t(1));
    QCOMPARE(get("Folders/Keep.dat").mid(54), get("Folders/Inbox.dat").mid(54));
}

// A name the local code page lacks stops the whole copy before a byte is
// written, and the refusal names the characters.
void TestLocalCodePage::folderCopyRefusedWhenANameDoesNotFit()
{
    SetLocalCodePage(1252);
    put("Folders/Trees.dat", IndexRecord(1, "Keep", "Folders\\Keep.dat"));
    const std::vector<ServerDropItem> items = {{1, kListDate, QStringLiteral("SYSOP"), QStringLiteral("JOHN"),
                                                QStringLiteral("Fits")},
                                               {2, kListDate, QStringLiteral("SYSOP"), kIvan, QStringLiteral("Hi")}};
    const std::vector<DraggedServerMessage> captured = {{1, 7, "one"}, {2, 8, "two"}};
    const ServerCopyResult refused = CopyServerMessagesToFolder(home_, 1, items, captured);
    QVERIFY(refused.Copied.empty());
    QCOMPARE(refused.Failed.Count, 0);  // refused before the copy: no "could not be copied" box as well
    QVERIFY(!QFileInfo::exists(dir_->path(QStringLiteral("Folders/Keep.dat"))));
    const QString refusal = FolderCopyRefusal(items);
    QVERIFY2(refusal.contains(QStringLiteral("Western European (1252), has no И в а н П е т р о.")), qPrintable(refusal));
    QVERIFY(refusal.startsWith(QStringLiteral("The message \"Hi\" from Иван Петров to SYSOP cannot be stored")));
    QVERIFY(FolderCopyRefusal({items[0]}).isEmpty());

    // Accented Western letters do not fit 1251.
    SetLocalCodePage(1251);
    QVERIFY(CopyServerMessagesToFolder(home_, 1, {{1, kListDate, QStringLiteral("José"), kIvan, kGreeting}}, captured)
                .Copied.empty());
    QCOMPARE(UnstorableCharacters(QStringLiteral("José Müller")), QStringLiteral("éü"));
    QVERIFY(!QFileInfo::exists(dir_->path(QStringLiteral("Folders/Keep.dat"))));
}

void TestLocalCodePage::folderNames()
{
    SetLocalCodePage(1252);
    QVERIFY(!AddFolder(home_, QStringLiteral("Входящие")));
    QVERIFY(!QFileInfo::exists(dir_->path(QStringLiteral("Folders/Trees.dat"))));

    SetLocalCodePage(1251);
    const auto folder = AddFolder(home_, QStringLiteral("Входящие"));
    QVERIFY(folder);
    QCOMPARE(folder->Text, QStringLiteral("Входящие"));
    QCOMPARE(get("Folders/Trees.dat"), IndexRecord(1, kInbox1251, "Folders\\" + kInbox1251 + ".dat"));
    QVERIFY(!SetFolderProperties(home_, 1, QStringLiteral("Société"), QStringLiteral("Folders\\x.dat")));
    QCOMPARE(get("Folders/Trees.dat"), IndexRecord(1, kInbox1251, "Folders\\" + kInbox1251 + ".dat"));
}

void TestLocalCodePage::contacts()
{
    ContactRecord ivan;
    ivan.First = QStringLiteral("ИВАН");
    ivan.Last = QStringLiteral("петров");
    ivan.Email = QStringLiteral("ivan@example.ru");

    SetLocalCodePage(1252);
    put("PABData/Personal.PAB", ContactBytes("A", "B", "a@b"));
    QCOMPARE(ContactUnstorableCharacters(ivan), QStringLiteral("ИВАНпетров"));
    QCOMPARE(AddContact(home_, QStringLiteral("Personal"), ivan), 0);
    QVERIFY(!WriteContact(home_, QStringLiteral("Personal"), 1, ivan));
    QCOMPARE(get("PABData/Personal.PAB"), ContactBytes("A", "B", "a@b"));

    SetLocalCodePage(1251);
    QCOMPARE(AddContact(home_, QStringLiteral("Personal"), ivan), 2);
    QCOMPARE(get("PABData/Personal.PAB").mid(3740),
             ContactBytes("\xc8\xc2\xc0\xcd", "\xef\xe5\xf2\xf0\xee\xe2", "ivan@example.ru"));
    const auto listed = ReadContacts(home_, QStringLiteral("Personal"));
    QVERIFY(listed && listed->size() == 2);
    QCOMPARE(ContactDisplayName(listed->back().Record), QStringLiteral("Петров, Иван"));
}

void TestLocalCodePage::oldAddressBookConversion_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("oldName");
    QTest::addColumn<QString>("shown");
    QTest::newRow("cyrillic") << 1251 << kIvan1251 << kIvan;
    QTest::newRow("western") << 1252 << QByteArray("Jos\xe9 M\xfcller") << QStringLiteral("José Müller");
}

// The old book is read in the local code page, the one the group is written
// in: every name keeps its bytes and reads as it was written.
void TestLocalCodePage::oldAddressBookConversion()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, oldName);
    QFETCH(QString, shown);
    SetLocalCodePage(codePage);
    QVERIFY(EnsureDefaultGroup(home_));
    put("PAB.dat", OldEntry("old@example.org", oldName));
    const ConvertResult result = ConvertOldAddressBook(home_, QStringLiteral("Personal"));
    QCOMPARE(result.Outcome, ConvertOutcome::Converted);
    QCOMPARE(result.Added, 1);
    QCOMPARE(get("PABData/Personal.PAB").mid(3740, 50), oldName + QByteArray(50 - oldName.size(), ' '));
    const auto listed = ReadContacts(home_, QStringLiteral("Personal"));
    QVERIFY(listed && listed->size() == 1);
    QCOMPARE(ContactDisplayName(listed->front().Record), shown);
}

QTEST_GUILESS_MAIN(TestLocalCodePage)
#include "tst_localcodepage.moc"
