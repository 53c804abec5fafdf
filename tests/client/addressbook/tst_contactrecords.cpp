// Contact records and old address book entries against bytes built by hand,
// the record kinds readers and the pack go by, and the display name.
#include <QtTest>

#include "client/addressbook/contactrecords.h"
#include "contactfixtures.h"

using namespace wren;
using namespace wren::test;

// The slots check the contact codec, the record kind classifier, the pack rule and the display
// name against bytes built by the fixture helpers rather than by the codec under test.
class TestContactRecords : public QObject {
    Q_OBJECT

private slots:
    void everyFieldAtItsOffset();
    void fieldsAreCutAndOnlyChosenOnesWritten();
    void headerAndDeletedRecords();
    void kinds_data();
    void kinds();
    void displayName_data();
    void displayName();
    void oldEntries();
};

void TestContactRecords::everyFieldAtItsOffset()
{
    // A record is 3740 bytes: the sixteen fields below run end to end from 0 to 2740 (665 + 75 =
    // 740, then 740 + 2000 = 2740), and the last 1000 bytes are reserved.
    QByteArray expected(3740, '\0');
    const struct {
        int offset, width;
        QByteArray text;
    } fields[] = {
        {0, 50, "Club"},       {50, 50, "JOHN"},           {100, 50, "Q"},          {150, 50, "SMITH"},
        {200, 50, "Jack"},     {250, 75, "js@example.org"}, {325, 150, "1 Road\r\nTown"}, {475, 50, "Leeds"},
        {525, 25, "Yorks"},    {550, 15, "LS1 1AA"},        {565, 25, "UK"},         {590, 25, "555-0100"},
        {615, 25, "555-0199"}, {640, 25, "555-0111"},       {665, 75, "www.example.org"},
        {740, 2000, "Notes \xe9t\xe9"},
    };
    // The expected bytes come from the fixture's PutText, so a wrong offset or width in the codec
    // shows up as a mismatch in both directions below.
    for (const auto& f : fields)
        PutText(expected, f.offset, f.width, f.text);

    ContactRecord r;
    r.Description = QStringLiteral("Club");
    r.First = QStringLiteral("JOHN");
    r.Middle = QStringLiteral("Q");
    r.Last = QStringLiteral("SMITH");
    r.Nickname = QStringLiteral("Jack");
    r.Email = QStringLiteral("js@example.org");
    r.Address = QStringLiteral("1 Road\r\nTown");
    r.City = QStringLiteral("Leeds");
    r.State = QStringLiteral("Yorks");
    r.Zip = QStringLiteral("LS1 1AA");
    r.Country = QStringLiteral("UK");
    r.Phone = QStringLiteral("555-0100");
    r.Data = QStringLiteral("555-0199");
    r.Fax = QStringLiteral("555-0111");
    r.WWW = QStringLiteral("www.example.org");
    // The expected bytes hold é as the single byte 0xE9, so Notes matches only if the codec writes
    // one byte per character.
    r.Notes = QStringLiteral("Notes été");

    QCOMPARE(ContactRecordBytes(r), expected);
    QCOMPARE(ContactRecordFromBytes(expected), r);
    QCOMPARE(ContactKindOf(expected), ContactKind::Live);
    // The reserved tail stays zero.
    QCOMPARE(expected.mid(2740), QByteArray(1000, '\0'));
}

// With a field mask, ContactRecordBytes writes only the masked fields and fits each written text
// to its width.
void TestContactRecords::fieldsAreCutAndOnlyChosenOnesWritten()
{
    ContactRecord r;
    r.Zip = QStringLiteral("  ") + QString(20, u'9');
    r.Email = QStringLiteral("a@b");
    r.City = QStringLiteral("Unwritten");
    const QByteArray bytes = ContactRecordBytes(r, ContactFieldBit(ContactField::Zip) | ContactFieldBit(ContactField::Email));
    // Zip is two blanks then twenty nines, and the result is fifteen nines, so leading blanks are
    // dropped before the text is cut to the 15-byte width.
    QCOMPARE(bytes.mid(550, 15), QByteArray(15, '9'));
    // A short text is padded with blanks to the field width: three bytes of address plus 72 blanks
    // fill the 75.
    QCOMPARE(bytes.mid(250, 75), QByteArray("a@b") + QByteArray(72, ' '));
    // Fields left out are zero, so a record of a few fields has NULs elsewhere.
    QCOMPARE(bytes.left(250), QByteArray(250, '\0'));
    // City was set but left out of the mask, so its 50 bytes stay zero.
    QCOMPARE(bytes.mid(475, 50), QByteArray(50, '\0'));
    // An empty text written is blanks, not zeros: such a contact is live.
    const QByteArray blankLast = ContactRecordBytes(ContactRecord{});
    QCOMPARE(blankLast.mid(150, 50), QByteArray(50, ' '));
    QCOMPARE(ContactKindOf(blankLast), ContactKind::Live);
}

void TestContactRecords::headerAndDeletedRecords()
{
    // The group header's names, every other byte zero:
    // 0030: 00 00 44 45 46 41 55 4c 54 20 ...  First "DEFAULT" at 50
    // 0060: 20 20 20 20 44 45 46 41 55 4c 54   Middle at 100
    // 0090: 20 20 20 20 20 20 44 45 46 41 55 4c 54  Last at 150
    // 00c0: 20 20 20 20 20 20 20 20 00 00 ...  zeros from 200 on
    const QByteArray header = GroupHeaderBytes();
    // The header equals the fixture's MarkBytes for the same word; the hex slices pin where First
    // begins (0x30 is 48, two zeros, then the word at 50) and where Last's blanks stop (0xc0 is
    // 192, eight blanks to 199, zeros from 200).
    QCOMPARE(header, MarkBytes("DEFAULT"));
    QCOMPARE(header.mid(0x30, 11), FromHexDump("00 00 44 45 46 41 55 4c 54 20 20"));
    QCOMPARE(header.mid(0xc0, 10), FromHexDump("20 20 20 20 20 20 20 20 00 00"));
    QCOMPARE(ContactKindOf(header), ContactKind::GroupHeader);
    // The header and the deleted mark differ in the pack: IsPackedAwayContact is false for the
    // first and true for the second.
    QVERIFY(!IsPackedAwayContact(header));

    const QByteArray deleted = DeletedContactBytes();
    QCOMPARE(deleted, MarkBytes("DELETED"));
    QCOMPARE(ContactKindOf(deleted), ContactKind::Deleted);
    QVERIFY(IsPackedAwayContact(deleted));
}

void TestContactRecords::kinds_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("packedAway");
    const int live = int(ContactKind::Live), header = int(ContactKind::GroupHeader),
              deleted = int(ContactKind::Deleted), empty = int(ContactKind::Empty);
    QTest::newRow("live") << ContactBytes("JOHN", "SMITH") << live << false;
    // An empty Last written as blanks is a live contact, unlike the never-written record of all
    // zeros on the next row.
    QTest::newRow("no last name, blanks") << ContactBytes("", "", "", "Club") << live << false;
    QTest::newRow("never written") << QByteArray(3740, '\0') << empty << false;
    QByteArray blanksThenNul = ContactBytes("A", "");
    blanksThenNul.replace(150, 3, "  \0");
    QTest::newRow("last starts with NUL after blanks") << blanksThenNul << empty << false;
    // A contact named like a mark is hidden from every list, and the pack keeps it.
    QTest::newRow("DEFAULTER") << ContactBytes("JIM", "DEFAULTER") << header << false;
    // Marks are matched inside Last and by case: DEFAULTER and UNDELETED contain a mark and are
    // classed by it, while Deleted is an ordinary name.
    QTest::newRow("UNDELETED") << ContactBytes("JIM", "UNDELETED") << deleted << false;
    QTest::newRow("lower case is a name") << ContactBytes("JIM", "Deleted") << live << false;
    // A mark word in Last is enough for the Deleted kind, but in these rows only the untouched
    // mark record is packed away; Last alone, or the mark with Q written into Middle, is kept.
    QTest::newRow("DELETED in Last only") << ContactBytes("JIM", "DELETED") << deleted << false;
    QByteArray firstAndLast = MarkBytes("DELETED");
    PutText(firstAndLast, 100, 50, "Q");
    QTest::newRow("middle not marked") << firstAndLast << deleted << false;
    QTest::newRow("deleted mark") << MarkBytes("DELETED") << deleted << true;
}

void TestContactRecords::kinds()
{
    QFETCH(QByteArray, record);
    QFETCH(int, kind);
    QFETCH(bool, packedAway);
    QCOMPARE(int(ContactKindOf(record)), kind);
    QCOMPARE(IsPackedAwayContact(record), packedAway);
}

void TestContactRecords::displayName_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("name");
    // Names come out as Last, First with each word capitalised and the rest of it lowered; the
    // description is used only when both names are empty.
    QTest::newRow("proper case") << "JOHN" << "Smith" << "Desc" << "Smith, John";
    QTest::newRow("inner capitals lowered") << "ann" << "mcDONALD" << "" << "Mcdonald, Ann";
    QTest::newRow("every word") << "mary ann" << "VAN DER BERG" << "" << "Van Der Berg, Mary Ann";
    QTest::newRow("description only") << "" << "" << "Club" << "Club";
    // With First alone the comma is still written, giving a leading comma, and the description is
    // not used.
    QTest::newRow("first name only") << "CHER" << "" << "Singer" << ", Cher";
    QTest::newRow("accented") << "ÉLODIE" << "ÇA" << "" << "Ça, Élodie";
}

void TestContactRecords::displayName()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, description);
    QFETCH(QString, name);
    ContactRecord r;
    r.First = first;
    r.Last = last;
    r.Description = description;
    QCOMPARE(ContactDisplayName(r), name);
}

void TestContactRecords::oldEntries()
{
    // 0058: 20 ... 41 6e 6e 20 4c 65 65 20  OldName "Ann Lee" at 100
    // 0088: 20 ... 4d 65 74 20 61 74 ...    OldNotes at 150
    const QByteArray entry = OldEntry("ann@example.org", "Ann Lee", "Met at the club");
    // 0x64 is 100 and 0x96 is 150, the offsets of OldName and OldNotes; the name is followed by a
    // blank.
    QCOMPARE(entry.mid(0x64, 8), FromHexDump("41 6e 6e 20 4c 65 65 20"));
    QCOMPARE(entry.mid(0x96, 4), FromHexDump("4d 65 74 20"));
    const OldAddressRecord r = OldAddressRecordFromBytes(entry);
    QCOMPARE(r.OldAddress, QStringLiteral("ann@example.org"));
    QCOMPARE(r.OldName, QStringLiteral("Ann Lee"));
    QCOMPARE(r.OldNotes, QStringLiteral("Met at the club"));
    QVERIFY(IsLiveOldAddress(entry));
    // An entry whose name trims to Deleted in that exact case is not live, DELETED in capitals
    // stays live, and an all-zero entry is not live.
    QVERIFY(!IsLiveOldAddress(OldEntry("x", "Deleted", "")));
    QVERIFY(!IsLiveOldAddress(OldEntry("x", "   Deleted  ", "")));
    QVERIFY(IsLiveOldAddress(OldEntry("x", "DELETED", "")));  // only this exact case marks it
    QVERIFY(!IsLiveOldAddress(QByteArray(400, '\0')));
}

QTEST_GUILESS_MAIN(TestContactRecords)
#include "tst_contactrecords.moc"
