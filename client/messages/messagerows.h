// The rows of the message list: a light record per message, the text forms of
// the columns, the item pictures, and the load of one conference through the
// server's message search with the filter boxes applied.
#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "client/messages/rowtexts.h"
#include "client/core/mainstate.h"
#include "common/server/servertext.h"
#include "common/text/textutil.h"
#include "wcsrv/wcsrv.h"

namespace wren {

// Pictures of the list's picture list, by their index in it.
enum class ListPic : int8_t {
    NewMail = 1,  // unread, found by a new-mail scan
    Read = 3,
    Unread = 4,
    DeletedMail = 5,  // in the deleted-mail conference
    SentMail = 6,     // in the sent-mail conference
    AttachmentRead = 7,
    AttachmentUnread = 8,
};

// One message of the list: what sorting and filtering need, in compact form.
// The names and subject are references into texts, shared by the rows of a
// load; the column texts are made from the row when they are shown.
struct MessageRow {
    int32_t number = 0;      // message number in its conference ("Msg #")
    int32_t conference = 0;  // "C "
    int32_t id = 0;          // message id, unique in the base
    int32_t size = 0;        // "Size"
    uint64_t msgTime = 0;    // file time ("Date/Time", "Sort Date")
    // A message of a personal folder: number is its record number, "C " and
    // "Size" show "*", and the dates come from folderDate (an OLE date).
    double folderDate = 0.0;
    RowTextsPtr texts;
    uint32_t toRef = 0;
    uint32_t fromRef = 0;
    uint32_t subjectRef = 0;
    bool received = false;
    bool hasAttachment = false;
    bool inFolder = false;
    ListPic picture = ListPic::Unread;

    // Trimmed, in the windows' text.
    QString to() const { return textOf(toRef); }
    QString from() const { return textOf(fromRef); }
    QString subject() const { return textOf(subjectRef); }
    // Gives a row made on its own (not by a load) texts of its own.
    void setTexts(const QString& toName, const QString& fromName, const QString& subjectText);

private:
    QString textOf(uint32_t ref) const { return texts ? texts->text(ref) : QString(); }
};

// The columns of the message list, in their order on screen; "SortDate" is
// hidden and sorts the date column.
enum ListColumn { ColNumber, ColConf, ColDateTime, ColSize, ColTo, ColFrom, ColSubject, ColSortDate, ColumnCount };
// The text a column shows for a row (a folder entry has its own forms).
QString CellText(const MessageRow& row, int column);

// Column text forms.
QString NumberText(int number);            // " 123": one leading blank
QString DateTimeText(uint64_t fileTime);   // "03/07/98 14:05"
QString SizeText(qint64 size);             // "1,234,567"; 0 gives ""
QString SortDateText(uint64_t fileTime);   // "1998/03/07 14:05:09"

// List pictures of a conference load, the first that applies: attachment
// (unread or read), in the sent-mail conference, in the deleted-mail
// conference, read, unread. A conference number of 0 for sent or deleted
// mail means none.
ListPic ConferencePicture(bool hasAttachment, bool received, int conference, int sentConf, int killConf);
// List pictures of a new-mail scan: new mail, read, attachment unread or read.
ListPic ScanPicture(bool hasAttachment, bool received);

// Values of the filter check boxes as the boxes give them: 0 unchecked, -1
// checked. "To me", "From me" and "New Mail" act only on -1; "Users Only" and
// "Today Only" on any non-zero value.
inline constexpr int CheckBoxChecked = -1;
struct ListFilters {
    int toMe = 0;
    int fromMe = 0;
    int newMail = 0;
    int usersOnly = 0;
    int todayOnly = 0;
};

// Flags and name of the message search for a conference load: 5 with an empty
// name when neither "To me" nor "From me" is checked, 5 with the name for
// "To me", 3 for "From me", 7 for both; "Users Only" ignores both boxes.
struct SearchParams {
    uint32_t flags = 0;
    QString name;  // upper-cased, trimmed MyName, or empty
};
SearchParams ListSearchParams(const ListFilters& filters, const QString& myName);

// The name as the server's search takes it: blanks trimmed, upper-cased.
// Only ASCII letters are upper-cased, as the server does on both sides, so
// "Díaz" searches as "DíAZ" (code page 437 has no capital Í).
QString ServerUpperName(const QString& name);
// Whether a header name is MyName: both blank-trimmed, compared without
// regard to letter case ("Åberg" is "åBERG", "Weiß" is "WEISS").
bool IsMyName(const QString& name, const QString& myName);

// A fixed-width record field: up to the first NUL, blanks trimmed; as text,
// converted from the base's OEM code page.
template <std::size_t N>
QByteArrayView FieldBytes(const wcsrv::FixedText<N>& field)
{
    const std::string_view v = field.raw();
    return TrimBlanks(QByteArrayView(v.data(), qsizetype(std::min(v.find('\0'), v.size()))));
}
template <std::size_t N>
QString FieldText(const wcsrv::FixedText<N>& field, const CodePages& pages)
{
    return OemToAnsiText(FieldBytes(field), pages);
}

// The code pages of the base the server has open.
CodePages ServerCodePages(wcsrv::Server& server);

// Looks up the user record of a name (MyName) as the server stores names.
bool LookUpUser(wcsrv::Server& server, const QString& name, const CodePages& pages, wcsrv::TUser& user);

// Fills a row from a message header and its number; the names and subject
// go into texts (the texts of the load the row belongs to).
void FillRow(MessageRow& row, const wcsrv::TMsgHeader& header, int32_t number, const RowTextsPtr& texts);
// A row for a message header; the number is looked up on the server.
MessageRow RowFromHeader(wcsrv::Server& server, const wcsrv::TMsgHeader& header, const RowTextsPtr& texts);

// Loads the messages of one conference that pass the filters into rows (which
// is cleared first). "New Mail" starts the search at the user's last-read id;
// when MyName has no user record it shows "Error getting last read pointers"
// and lists from the start. "Today Only" keeps messages whose date is today.
// Returns whether any message was listed. The caller then shows the "Last
// read" label (ShowLastRead) and the count.
bool LoadConferenceMessages(wcsrv::Server& server, int conference, const ListFilters& filters,
                            const MainState& state, const QDate& today, std::vector<MessageRow>& rows);

}  // namespace wren
