// The user editor's plain routines: the values its five tabs show
// (UserFormValues), read from a user record and its variables and written
// back into a record; the lists with their entries, protocol codes, the date
// boxes, the password change, and the server reads the editor needs.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "common/server/servertext.h"
#include "wcsrv/wcsrv.h"

namespace wren {

// The drop-down lists whose selected index is stored as it stands.
enum class UserList {
    Sex,
    MultipleLogins,
    Editor,
    HelpLevel,
    TerminalType,
    FileDisplay,
    MsgDisplay,
    PacketType,
    HotKeys,
    QuoteOnReply,
    Sorted,
    PagingAvailable,
    EraseMore,
    MailHeaders,
};
inline constexpr int UserListCount = int(UserList::MailHeaders) + 1;
QStringList UserListEntries(UserList list);

// Protocol: list entries and the codes stored for them.
QStringList ProtocolEntries();
int ProtocolIndexOfCode(int code);    // -1: a code without an entry
int ProtocolCodeOfIndex(int index);   // -1: no entry

// The first entry of every Access Level list.
inline constexpr char NoAccessEntry[] = "(None)";

// The section of the user variables the editor keeps.
inline constexpr char ProfileSection[] = "Profile";

// The user variables of section "Profile" that the editor shows.
struct UserVariables {
    std::array<QString, 5> Comment;  // "Comment1" .. "Comment5"
    QString DataNumber;              // "DataNumber"
    QString NeverDelete;             // "NeverDelete": "1" or "0"
    QString WrenUNotes;              // "WrenUNotes"
};

// Everything the editor's tabs show, as the controls hold it.
struct UserFormValues {
    // Information
    QString UsersName, FromField, RealName, PhoneNumber, DataNumber, Company, Address1, Address2, City, State, Zip,
        Country;
    QString Birthday, Age;
    // Security: entry texts of Access Level 1 .. 10 ("(None)" for an empty slot)
    std::array<QString, 10> AccessLevel;
    QString Password;  // never filled from the record: a new password or nothing
    bool LockedOut = false;
    bool NeverDelete = false;
    // Lists: the selected index (-1: none); from a record, the stored value,
    // which may lie outside the list.
    std::array<int, UserListCount> Lists{};
    int Protocol = -1;  // list index
    QString LinesPerPage;
    QString Language;
    // Statistics
    QString FirstCall, LastCall, ExpireDate, NewFiles;
    QString Conference, Messages, UploadKbytes, TotalUploads, DownloadKbToday, DownloadKbTotal, DownloadsToday,
        DownloadsTotal, TimesOn, TimeLeft, TotalMinutes, SubBalance, NetmailBalance;
    // Extras
    std::array<QString, 5> Comment;
    QString Notes;

    int& list(UserList l) { return Lists[std::size_t(l)]; }
    int list(UserList l) const { return Lists[std::size_t(l)]; }
};

// What reading and writing the form needs besides the record.
struct UserFormContext {
    CodePages pages;             // record texts are in the base's OEM code page
    QString datePattern;         // ShortDatePattern()
    QDate today;
    bool mailHeadersSupported = false;
};

// --- Dates -------------------------------------------------------------------

// The locale's short date pattern with a four-digit year (a two-digit year
// would not read back to the same date); "MM/dd/yyyy" when it has none.
QString ShortDatePattern();
// The file time's date in the pattern; empty when it cannot be shown.
QString DateText(quint64 fileTime, const QString& pattern);
// What a date box shows: "NA" for a date in 1601 (the empty date).
QString DateBoxText(quint64 fileTime, const QString& pattern);
// A date box read back: "NA" (any case, blanks around) is 1 January 1601;
// nullopt when it is neither a date in the pattern (or in yyyy-MM-dd) nor "NA".
std::optional<QDate> ReadDateBox(const QString& text, const QString& pattern);
// The date at 00:00 as a file time; 1 January 1601 is the empty date 0.
quint64 DateToFileTime(const QDate& date);
// Whole years of 365 days from the birthday to today; 0 for the empty date
// and for a birthday not yet come.
int AgeInYears(quint64 birthday, const QDate& today);

// The title of the box for the first date box that holds no valid date, in
// the order Birthday, First Call, New Files, Last Call, Expire Date ("Birthdate
// Error", "First Call", ...); empty when all are valid.
QString InvalidDateTitle(const UserFormValues& values, const QString& pattern);

// --- Record and form ------------------------------------------------------------

// The server's version text ("5.2": version, a point, build) read as a
// decimal number is above 1.44.
bool MailHeadersSupported(int version, int build);

// The number at the start of a text (blanks, a sign and digits); 0 when none.
qint32 LeadingNumber(const QString& text);

UserFormValues UserFormFromRecord(const wcsrv::TUser& user, const UserVariables& variables,
                                  const UserFormContext& context);
// Copies the form into the record: everything but the password. Lists with no
// selection, a Protocol without selection and a Lines Per Page that is no
// number leave the stored values.
void ApplyUserForm(const UserFormValues& values, const UserFormContext& context, wcsrv::TUser& user);
UserVariables UserVariablesFromForm(const UserFormValues& values);

// --- Password --------------------------------------------------------------------

enum class PasswordChange { Keep, Cancelled, Mismatch, Change };
// What a typed password and its confirmation answer do: a blank box keeps the
// stored password without asking; a blank (or cancelled) answer cancels; an
// answer that differs (both upper-cased, the answer trimmed) is refused.
PasswordChange DecidePasswordChange(const QString& passwordBox, const std::optional<QString>& confirmation);

// --- Server reads -------------------------------------------------------------------

// Entries of Access Level 1 after "(None)": the security profiles.
QStringList SecurityProfileNames(wcsrv::Server& server, const CodePages& pages);
// Entries of Access Levels 2 to 10 after "(None)": the access profiles.
QStringList AccessProfileNames(wcsrv::Server& server, const CodePages& pages);
UserVariables ReadUserVariables(wcsrv::Server& server, uint32_t userId, const CodePages& pages);
// Writes each variable; false when any write failed.
bool WriteUserVariables(wcsrv::Server& server, uint32_t userId, const UserVariables& variables,
                        const CodePages& pages);
// Every user's name in name order.
QStringList AllUserNames(wcsrv::Server& server, const CodePages& pages);
// The record of a user; the name is trimmed and upper-cased.
bool ReadUser(wcsrv::Server& server, const QString& name, const CodePages& pages, wcsrv::TUser& user);

// A record text field as the windows show it.
template <std::size_t N>
QString FieldText(const wcsrv::FixedText<N>& field, const CodePages& pages)
{
    return OemToAnsiText(QByteArray::fromStdString(field.str()), pages);
}
template <std::size_t N>
void SetField(wcsrv::FixedText<N>& field, const QString& text, const CodePages& pages)
{
    field.set(AnsiToOemText(text, pages).toStdString());
}

}  // namespace wren
