/*
 * Locates the personal folder files under the program folder in any letter case, and reads and
 * writes the fixed-length records of the index and the message files through the record-file
 * helpers. A tree key "P<n>" carries the position of an index record. ListFolderMessages goes from
 * such a key to the index record, resolves its message file inside the folder directory and walks
 * the records, counting those that cannot be genuine. The date helpers turn OLE dates into the
 * list's two date texts and parse the displayed one back.
 */
#include "client/folders/folderstore.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdlib>
#include <limits>

#include "client/folders/recordfile.h"
#include "common/text/textutil.h"

namespace wren {

namespace {

const QString FoldersDirName = QStringLiteral("Folders");
const QString IndexFileName = QStringLiteral("Trees.dat");

QString TwoDigits(int value)
{
    // Takes the absolute value modulo 100 and zero-pads it: minute 5 gives "05", and year 2024
    // gives "24".
    return QStringLiteral("%1").arg(std::abs(value) % 100, 2, 10, QLatin1Char('0'));
}

// "MM/DD/YY HH:MM", or the sortable "YYYY/MM/DD HH:MM"; "" for no date.
QString DateText(double oleDate, bool sortable)
{
    const QDateTime dt = OleDateToDateTime(oleDate);
    // A date that OleDateToDateTime cannot convert gives the empty text.
    if (!dt.isValid())
        return {};
    const QDate d = dt.date();
    const QTime t = dt.time();
    const QString time = TwoDigits(t.hour()) + u':' + TwoDigits(t.minute());
    if (sortable)
        return QString::number(d.year()).rightJustified(4, u'0') + u'/' + TwoDigits(d.month()) + u'/' +
               TwoDigits(d.day()) + u' ' + time;
    return TwoDigits(d.month()) + u'/' + TwoDigits(d.day()) + u'/' + TwoDigits(d.year()) + u' ' + time;
}

}  // namespace

QString FoldersDir(const QString& programDir)
{
    const QString found = FindEntryNoCase(programDir, FoldersDirName, QDir::Dirs);
    // With no such directory yet, the cleaned absolute <programDir>/Folders is returned, so
    // callers can create it there.
    return found.isEmpty() ? QDir::cleanPath(QDir(programDir).absoluteFilePath(FoldersDirName)) : found;
}

QString FolderIndexPath(const QString& programDir)
{
    const QString dir = FoldersDir(programDir);
    const QString found = FindEntryNoCase(dir, IndexFileName, QDir::Files);
    return found.isEmpty() ? QDir(dir).filePath(IndexFileName) : found;
}

QString ResolveFolderFile(const QString& programDir, const QString& messageFilePath)
{
    QString name = messageFilePath.trimmed();
    // Both kinds of separator count: "C:\x\Work.dat" and "C:/x/Work.dat" both leave "Work.dat".
    const qsizetype cut = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    if (cut >= 0)
        name = name.mid(cut + 1);
    // A drive-relative "C:name" names the file "name".
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter() && name[0].unicode() < 128)
        name = name.mid(2);
    // Names that would point at the directory itself or at its parent, or that hold a NUL, give
    // the empty result.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(QChar(u'\0')))
        return {};
    const QString dir = FoldersDir(programDir);
    const QString found = FindEntryNoCase(dir, name, QDir::Files);
    // An existing file matching in any letter case wins; otherwise the name is joined to the
    // directory.
    return found.isEmpty() ? PathInDir(dir, name) : found;
}

QString FolderKey(qint64 folderId)
{
    // Folder 12 gives "P12".
    return QLatin1Char('P') + QString::number(folderId);
}

qint64 FolderNumberFromKey(const QString& key)
{
    const QString k = key.trimmed();
    // Only a leading capital P counts: "P" alone, "p12" and "Inbox" all give 0.
    if (k.size() < 2 || k[0] != u'P')
        return 0;
    qint64 n = 0;
    for (qsizetype i = 1; i < k.size(); ++i) {
        // The bound is checked before the next multiply, so n stays far inside qint64. Any
        // non-digit, as in "P7x", gives 0.
        if (k[i] < u'0' || k[i] > u'9' || n > (qint64(1) << 40))
            return 0;
        // For "P12", n becomes 1 and then 12.
        n = n * 10 + (k[i].unicode() - u'0');
    }
    return n;
}

std::vector<PersonalFolder> LoadPersonalFolders(const QString& programDir)
{
    std::vector<PersonalFolder> folders;
    // The directory is created so that a first start has a place for the index; the result of the
    // call is not checked.
    QDir().mkpath(FoldersDir(programDir));
    ForEachRecord(FolderIndexPath(programDir), FolderIndexRecordLength, [&](qint64 n, QByteArrayView bytes) {
        // Deleted folders are skipped but keep their record positions, so the keys of later
        // folders do not shift.
        if (IsDeletedFolderBytes(bytes))
            return true;
        const FolderIndexRecord record = FolderIndexRecordFromBytes(bytes);
        // The folder number is the record's position n, not the FolderId stored inside the record.
        folders.push_back({n, FolderKey(n), record.FolderName, ResolveFolderFile(programDir, record.MessageFilePath)});
        return true;
    });
    return folders;
}

qint64 FolderIndexCount(const QString& programDir)
{
    return RecordCount(FolderIndexPath(programDir), FolderIndexRecordLength);
}

std::optional<FolderIndexRecord> ReadFolderIndex(const QString& programDir, qint64 n)
{
    const auto bytes = ReadRecord(FolderIndexPath(programDir), FolderIndexRecordLength, n);
    if (!bytes)
        return std::nullopt;
    return FolderIndexRecordFromBytes(*bytes);
}

bool WriteFolderIndex(const QString& programDir, qint64 n, const FolderIndexRecord& record)
{
    return WriteRecord(FolderIndexPath(programDir), FolderIndexRecordLength, n, FolderIndexRecordBytes(record));
}

qint64 AppendFolderIndex(const QString& programDir, FolderIndexRecord record)
{
    // When the directory cannot be made, no append is tried and 0 reports the failure.
    if (!QDir().mkpath(FoldersDir(programDir)))
        return 0;
    // FolderIdOffset tells AppendRecord where to store the new record number, which thereby
    // becomes the record's FolderId.
    return AppendRecord(FolderIndexPath(programDir), FolderIndexRecordLength, FolderIndexRecordBytes(record),
                        FolderIdOffset);
}

QString FolderDateTimeText(double oleDate)
{
    return DateText(oleDate, false);
}

QString FolderSortDateText(double oleDate)
{
    return DateText(oleDate, true);
}

double OleDateFromListText(const QString& text)
{
    // Accepts the text FolderDateTimeText writes, allowing blanks around it and a one-digit month,
    // day or hour.
    static const QRegularExpression form(QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{2})\s+(\d{1,2}):(\d{2})\s*$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return 0.0;
    const int yy = m.captured(3).toInt();
    // For example, "03/15/24 09:05" gives 15 March 2024 09:05, and a year of "95" gives 1995.
    const QDate date(yy < 30 ? 2000 + yy : 1900 + yy, m.captured(1).toInt(), m.captured(2).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt());
    // Out-of-range parts, such as month 13 or hour 25, make the date or time invalid and give 0.
    if (!date.isValid() || !time.isValid())
        return 0.0;
    return DateTimeToOleDate(QDateTime(date, time, Qt::UTC));
}

QString FolderCellText(const FolderMessageRow& row, int column)
{
    switch (column) {
    case 0:
        return QString::number(row.MessageNumber);
    case 1:
    // Columns 1 and 3 always show "*"; a column outside 0 to 7 gives the empty text.
    case 3:
        return QStringLiteral("*");
    case 2:
        return FolderDateTimeText(row.MessageDate);
    case 4:
        return row.ToName;
    case 5:
        return row.FromName;
    case 6:
        return row.Subject;
    case 7:
        return FolderSortDateText(row.MessageDate);
    }
    return {};
}

FolderListing ListFolderMessages(const QString& programDir, const QString& key)
{
    FolderListing listing;
    const qint64 n = FolderNumberFromKey(key);
    // Keys without a folder number, such as "Personal", return here with IsFolder false and no
    // file touched.
    if (n <= 0)
        return listing;
    const auto index = ReadFolderIndex(programDir, n);
    // A deleted index entry is listed as if it named no folder.
    if (!index || index->Deleted)
        return listing;
    listing.IsFolder = true;
    listing.FolderName = index->FolderName;
    listing.FolderFile = ResolveFolderFile(programDir, index->MessageFilePath);
    const QFileInfo info(listing.FolderFile);
    // An empty resolved name or a missing file leaves FileExists false and the list empty.
    if (listing.FolderFile.isEmpty() || !info.isFile())
        return listing;
    listing.FileExists = true;
    // A partial record at the end is counted once: a 64,943-byte file gives a count of 2,
    // ShortTail true, and Unreadable starting at 1.
    const qint64 count = info.size() / FolderMessageRecordLength;
    listing.ShortTail = info.size() % FolderMessageRecordLength != 0;
    listing.Unreadable = listing.ShortTail ? 1 : 0;
    // The fields the list shows, and the number at the record's end.
    ForEachRecord(listing.FolderFile, FolderMessageRecordLength, [&](qint64 number, QByteArrayView bytes) {
        // Deleted and empty records are skipped without counting as damage.
        if (FolderMessageStateOf(bytes) != FolderMessageState::Live)
            return true;
        // count is the number of whole records, so a stored number above it makes the record
        // unreadable.
        if (!IsWholeFolderMessage(bytes, count)) {
            ++listing.Unreadable;
            return true;
        }
        FolderMessageRow row;
        // The listed number is the record's position, not the MessageNumber stored in it.
        row.MessageNumber = number;
        row.MessageDate = ReadDoubleLE(bytes, MessageDateOffset);
        row.ToName = ReadTextField(bytes, ToNameOffset, ToNameWidth);
        row.FromName = ReadTextField(bytes, FromNameOffset, FromNameWidth);
        row.Subject = ReadTextField(bytes, SubjectOffset, SubjectWidth);
        listing.Rows.push_back(std::move(row));
        return true;
    }, MessageTextOffset, FolderMessageRecordLength - MessageNumberOffset);
    return listing;
}

FolderDamage DescribeFolderDamage(const FolderListing& listing)
{
    FolderDamage damage;
    // A listing with no unreadable records gives an empty Text and Details.
    if (listing.Unreadable <= 0)
        return damage;
    damage.Text = QStringLiteral("The folder \"%1\" looks damaged; ").arg(listing.FolderName) +
                  (listing.Unreadable == 1 ? QStringLiteral("1 record could not be read.")
                                           : QStringLiteral("%1 records could not be read.").arg(listing.Unreadable));
    QStringList what;
    if (listing.ShortTail)
        what << QStringLiteral("its length is not a whole number of records");
    // The short tail is taken out so that only records failing IsWholeFolderMessage are named
    // here: Unreadable 3 with a short tail gives "2 of its records hold impossible dates or
    // numbers".
    if (const qint64 impossible = listing.Unreadable - (listing.ShortTail ? 1 : 0); impossible > 0)
        what << QStringLiteral("%1 of its records hold impossible dates or numbers").arg(impossible);
    damage.Details = listing.FolderFile + QStringLiteral(": ") + what.join(QStringLiteral("; "));
    return damage;
}

std::optional<FolderMessageRecord> ReadFolderMessage(const QString& file, qint64 n)
{
    const auto bytes = ReadRecord(file, FolderMessageRecordLength, n);
    // A never-written record gives nothing; a deleted one is returned so the caller can recognise
    // it by its ToName.
    if (!bytes || FolderMessageStateOf(*bytes) == FolderMessageState::Empty)
        return std::nullopt;
    return FolderMessageRecordFromBytes(*bytes);
}

qint64 AppendFolderMessage(const QString& file, const FolderMessageRecord& record)
{
    if (file.isEmpty())
        return 0;
    // AppendRecord writes the new number at MessageNumberOffset as the record's own number.
    return AppendRecord(file, FolderMessageRecordLength, FolderMessageRecordBytes(record), MessageNumberOffset);
}

bool MarkFolderMessageDeleted(const QString& file, qint64 n)
{
    // The number goes into a qint32 field, so anything outside 1 to 2,147,483,647 is refused
    // before a byte is written.
    if (n < 1 || n > std::numeric_limits<qint32>::max())
        return false;
    return WriteRecord(file, FolderMessageRecordLength, n, DeletedFolderMessageBytes(qint32(n)));
}

bool HasLiveFolderMessages(const QString& file)
{
    bool live = false;
    ForEachRecord(file, FolderMessageRecordLength, [&](qint64, QByteArrayView bytes) {
        // live holds only the latest record's state; the callback returns false at the first live
        // record, which is where the walk is meant to stop.
        live = FolderMessageStateOf(bytes) == FolderMessageState::Live;
        return !live;
    }, MessageTextOffset);
    return live;
}

}  // namespace wren
