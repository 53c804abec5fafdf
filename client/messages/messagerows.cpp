/*
 * Builds and formats the rows of the message list. LoadConferenceMessages runs a server message
 * search on one conference and applies the today-only and users-only filters. It fills rows
 * through FillRow into one shared RowTexts, which it seals at the end. The text helpers turn a
 * row's fields into the cells of CellText, and the picture helpers choose each row's list icon.
 */
#include "client/messages/messagerows.h"

#include "client/folders/folderstore.h"

#include "common/text/casefold.h"
#include "common/text/textutil.h"
#include "common/ui/prompts.h"

namespace wren {
namespace {

// Writes exactly two digits: 7 gives "07", and 123 gives "23" because only the last two digits
// count.
void appendTwoDigits(QString& out, int value)
{
    out += QChar(u'0' + (value / 10) % 10);
    out += QChar(u'0' + value % 10);
}

}  // namespace

QString NumberText(int number)
{
    // Example: 42 gives " 42" with one leading blank; folder rows in CellText get no blank.
    return QLatin1Char(' ') + QString::number(number);
}

QString DateTimeText(uint64_t fileTime)
{
    const QDateTime dt = FileTimeToDateTime(fileTime);
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    // Layout is MM/DD/YY HH:MM, 14 characters, so the whole text fits the reserve.
    out.reserve(14);
    appendTwoDigits(out, d.month());
    out += u'/';
    appendTwoDigits(out, d.day());
    out += u'/';
    appendTwoDigits(out, d.year() % 100);
    out += u' ';
    appendTwoDigits(out, t.hour());
    out += u':';
    appendTwoDigits(out, t.minute());
    return out;
}

QString SortDateText(uint64_t fileTime)
{
    const QDateTime dt = FileTimeToDateTime(fileTime);
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Layout is YYYY/MM/DD HH:MM:SS with the year padded to four digits, so for four-digit years
    // plain text order follows time order.
    QString out = QString::number(d.year()).rightJustified(4, u'0');
    out.reserve(19);
    out += u'/';
    appendTwoDigits(out, d.month());
    out += u'/';
    appendTwoDigits(out, d.day());
    out += u' ';
    appendTwoDigits(out, t.hour());
    out += u':';
    appendTwoDigits(out, t.minute());
    out += u':';
    appendTwoDigits(out, t.second());
    return out;
}

QString SizeText(qint64 size)
{
    // A size of 0 shows an empty cell.
    if (size == 0)
        return {};
    // Commas are placed from the right. For 1234567 a comma goes before the digits at i 1 and 4,
    // giving "1,234,567"; -1500 gives "-1,500".
    const QString digits = QString::number(size < 0 ? -size : size);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (size < 0)
        out += u'-';
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

ListPic ConferencePicture(bool hasAttachment, bool received, int conference, int sentConf, int killConf)
{
    // An attachment picture takes precedence over the sent and deleted conference pictures.
    if (hasAttachment)
        return received ? ListPic::AttachmentRead : ListPic::AttachmentUnread;
    if (sentConf != 0 && conference == sentConf)
        return ListPic::SentMail;
    if (killConf != 0 && conference == killConf)
        return ListPic::DeletedMail;
    return received ? ListPic::Read : ListPic::Unread;
}

ListPic ScanPicture(bool hasAttachment, bool received)
{
    if (hasAttachment)
        return received ? ListPic::AttachmentRead : ListPic::AttachmentUnread;
    // Unlike ConferencePicture, an unread row shows NewMail here.
    return received ? ListPic::Read : ListPic::NewMail;
}

QString ServerUpperName(const QString& name)
{
    QString out = TrimBlanks(name);
    // Only ASCII a to z are raised, so "müller" becomes "MüLLER".
    for (QChar& c : out) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return out;
}

bool IsMyName(const QString& name, const QString& myName)
{
    return SameFolded(TrimBlanks(name), TrimBlanks(myName));
}

SearchParams ListSearchParams(const ListFilters& filters, const QString& myName)
{
    SearchParams p;
    p.flags = wcsrv::MsgSearchBase;
    // Example: toMe checked, fromMe not and usersOnly 0 give Base+To with the upper-cased name.
    // With usersOnly set or nothing checked, the flags fall back to Base+To and the name stays
    // empty.
    if (filters.usersOnly == 0) {
        if (filters.toMe == CheckBoxChecked) {
            p.flags += wcsrv::MsgSearchTo;
            p.name = ServerUpperName(myName);
        }
        if (filters.fromMe == CheckBoxChecked) {
            p.flags += wcsrv::MsgSearchFrom;
            p.name = ServerUpperName(myName);
        }
    }
    if (p.flags == wcsrv::MsgSearchBase)
        p.flags = wcsrv::MsgSearchBase + wcsrv::MsgSearchTo;
    return p;
}

CodePages ServerCodePages(wcsrv::Server& server)
{
    const int oem = server.GetServerCodePage();
    // A code page of 0 or below keeps the default CodePages.
    return oem > 0 ? CodePages::forOem(oem) : CodePages{};
}

bool LookUpUser(wcsrv::Server& server, const QString& name, const CodePages& pages, wcsrv::TUser& user)
{
    const QByteArray oem = AnsiToOemText(TrimBlanks(name), pages);
    return server.vbGetUserByName(std::string_view(oem.constData(), std::size_t(oem.size())), user);
}

void MessageRow::setTexts(const QString& toName, const QString& fromName, const QString& subjectText)
{
    // Each call makes a fresh RowTexts owned by this row alone; FillRow instead adds to a shared
    // one.
    texts = RowTextsPtr(new RowTexts);
    toRef = texts->addText(toName);
    fromRef = texts->addText(fromName);
    subjectRef = texts->addText(subjectText);
}

void FillRow(MessageRow& row, const wcsrv::TMsgHeader& header, int32_t number, const RowTextsPtr& texts)
{
    row.number = number;
    row.conference = header.Conference;
    row.id = header.Id;
    row.msgTime = header.MsgTime;
    row.size = header.MsgSize;
    row.received = header.Received != 0;
    row.hasAttachment = !FieldBytes(header.AttachedFile).isEmpty();
    row.texts = texts;
    // The raw name and subject bytes go into the shared texts, and the row keeps only the refs.
    row.toRef = texts->add(FieldBytes(header.To.Name));
    row.fromRef = texts->add(FieldBytes(header.From.Name));
    row.subjectRef = texts->add(FieldBytes(header.Subject));
}

MessageRow RowFromHeader(wcsrv::Server& server, const wcsrv::TMsgHeader& header, const RowTextsPtr& texts)
{
    MessageRow row;
    FillRow(row, header, server.GetMsgNumberFromId(header.Conference, header.Id), texts);
    return row;
}

namespace {

// File times of whole days: the date part of "Date/Time" without making a date.
constexpr uint64_t kFileTicksPerDay = 864'000'000'000ull;

// Whether a text of the load is MyName, each distinct text looked at once.
class MyNameTest {
public:
    MyNameTest(const RowTexts& texts, const QString& me) : texts_(texts), me_(me) {}
    bool operator()(uint32_t ref)
    {
        // The texts grow while the load runs, so when a new ref appears the table is widened to
        // the current count.
        if (ref >= known_.size())
            known_.resize(texts_.count(), 0);
        // Each distinct text is converted and compared once; later rows with the same ref reuse
        // the cached answer.
        if (known_[ref] == 0)
            known_[ref] = IsMyName(texts_.convert(ref), me_) ? 1 : 2;
        return known_[ref] == 1;
    }

private:
    const RowTexts& texts_;
    const QString& me_;
    std::vector<uint8_t> known_;  // 0 not yet looked at, 1 MyName, 2 another
};

}  // namespace

bool LoadConferenceMessages(wcsrv::Server& server, int conference, const ListFilters& filters,
                            const MainState& state, const QDate& today, std::vector<MessageRow>& rows)
{
    const CodePages pages = ServerCodePages(server);
    const SearchParams search = ListSearchParams(filters, state.MyName);
    const QByteArray searchName = AnsiToOemText(search.name, pages);
    const bool usersOnly = filters.usersOnly != 0;
    const bool todayOnly = filters.todayOnly != 0;
    const QString me = TrimBlanks(state.MyName);
    // Days since the first file-time day; no message is on a day before it.
    const qint64 todayDay = today.isValid() ? FileTimeToDateTime(0).date().daysTo(today) : -1;

    int32_t startId = 0;
    if (filters.newMail == CheckBoxChecked) {
        wcsrv::TUser user;
        // If MyName is not found, a box is shown and the search starts at 0, so every message is
        // listed.
        if (LookUpUser(server, me, pages, user))
            startId = server.GetUserLastRead(user.Id, conference);
        else
            InfoBox(QStringLiteral("Error getting last read pointers"), QStringLiteral("Last Read Error"));
    }

    // clear() keeps the capacity, so reloading a large conference into the
    // same vector does not grow it again; rows are made in place.
    rows.clear();
    const RowTextsPtr texts(new RowTexts(pages));
    MyNameTest isMe(*texts, me);
    const std::string_view name(searchName.constData(), std::size_t(searchName.size()));
    wcsrv::TMsgHeader header;
    while (server.vbMessageSearch(conference, startId, search.flags, name, header)) {
        // Starting the next search one past the found id keeps the loop moving forward. The loop
        // ends when no later message matches.
        startId = header.Id + 1;
        // Dividing the message time by a whole day gives its day number, which is compared with
        // today's day counted from the same origin. An invalid today gives -1, which matches no
        // message.
        if (todayOnly && qint64(header.MsgTime / kFileTicksPerDay) != todayDay)
            continue;
        MessageRow& row = rows.emplace_back();
        FillRow(row, header, server.GetMsgNumberFromId(conference, header.Id), texts);
        // With users-only set, rows addressed to or sent by MyName are dropped after being made.
        // The texts they added stay in the shared store.
        if (usersOnly && (isMe(row.toRef) || isMe(row.fromRef))) {
            rows.pop_back();
            continue;
        }
        row.picture = ConferencePicture(row.hasAttachment, row.received, conference, state.Settings.SentConfNumber,
                                        state.Settings.KillConfNumber);
    }
    // The store is sealed only after the loop, once every row has added its texts.
    texts->seal();
    return !rows.empty();
}

QString CellText(const MessageRow& row, int column)
{
    // Folder rows replace the number, conference, size and date cells; other columns fall through
    // to the common switch below.
    if (row.inFolder) {
        switch (column) {
        case ColNumber:
            return QString::number(row.number);
        case ColConf:
        case ColSize:
            return QStringLiteral("*");
        case ColDateTime:
            return FolderDateTimeText(row.folderDate);
        case ColSortDate:
            return FolderSortDateText(row.folderDate);
        }
    }
    switch (column) {
    case ColNumber:
        return NumberText(row.number);
    case ColConf:
        return QString::number(row.conference);
    case ColDateTime:
        return DateTimeText(row.msgTime);
    case ColSize:
        return SizeText(row.size);
    case ColTo:
        return row.to();
    case ColFrom:
        return row.from();
    case ColSubject:
        return row.subject();
    case ColSortDate:
        return SortDateText(row.msgTime);
    }
    // An unknown column number gives an empty cell.
    return {};
}

}  // namespace wren
