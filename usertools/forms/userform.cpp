/*
 * Converts between a server user record with its Profile variables and the texts, flags and list
 * indexes that the user editor shows, and reads from the server the lists the editor fills.
 * UserFormFromRecord builds UserFormValues from a TUser and the UserVariables that
 * ReadUserVariables fetched. ApplyUserForm writes the edited values back into the same record, and
 * UserVariablesFromForm builds the variables for WriteUserVariables. Texts pass through the
 * context's code pages in both directions, and dates pass through the short-date pattern, with
 * 1601 as the empty date. List selections pass through FromList, so a list with no selection keeps
 * what the record held.
 */
#include "usertools/forms/userform.h"

#include <QLocale>
#include <QRegularExpression>
#include <limits>

#include "common/text/textutil.h"

namespace wren {

namespace {

// Index 0 is "No" and index 1 is "Yes", so a stored 0/1 flag is the list index itself.
const QString NoYes[] = {QStringLiteral("No"), QStringLiteral("Yes")};

QStringList NoYesList()
{
    return {NoYes[0], NoYes[1]};
}

// Entry i of ProtocolEntries stores ProtocolCodes[i]: a stored code 5 shows as index 3, "XModem
// 1KG", and a code such as 2, which has no entry, maps to -1.
constexpr int ProtocolCodes[] = {0, 1, 3, 5, 7, 9};

QString Number(qint32 n)
{
    return QString::number(n);
}

// Sets a stored number from a list's selection; no selection keeps it.
void FromList(int selected, int32_t& stored)
{
    if (selected >= 0)
        stored = selected;
}

// Text going to the server, converted to the OEM code page as bytes.
std::string Oem(const QString& text, const CodePages& pages)
{
    return AnsiToOemText(text, pages).toStdString();
}

// Bytes read from the server, converted back to ANSI text.
QString Ansi(const std::string& bytes, const CodePages& pages)
{
    return OemToAnsiText(QByteArray::fromStdString(bytes), pages);
}

}  // namespace

// The switch has no default, so a value outside the enumerators falls through to the empty list.
QStringList UserListEntries(UserList list)
{
    switch (list) {
    case UserList::Sex:
        return {QStringLiteral("Unknown"), QStringLiteral("Male"), QStringLiteral("Female")};
    case UserList::Editor:
        return {QStringLiteral("Select Each Time"), QStringLiteral("Line Editor"), QStringLiteral("Full Screen Editor")};
    case UserList::HelpLevel:
        return {QStringLiteral("Novice"), QStringLiteral("Regular"), QStringLiteral("Expert")};
    case UserList::TerminalType:
        return {QStringLiteral("Auto Detect"), QStringLiteral("No Color ANSI"), QStringLiteral("Color ANSI")};
    case UserList::FileDisplay:
        return {QStringLiteral("Single Line"), QStringLiteral("Double Line"), QStringLiteral("Full List"),
                QStringLiteral("ANSI Lister")};
    case UserList::MsgDisplay:
        return {QStringLiteral("Scroll"), QStringLiteral("Clear Screen"), QStringLiteral("Lock Header")};
    case UserList::PacketType:
        return {QStringLiteral("Text"), QStringLiteral("QWK"), QStringLiteral("Other")};
    // These seven lists all share the No/Yes entries, so their stored value is 0 or 1.
    case UserList::MultipleLogins:
    case UserList::HotKeys:
    case UserList::QuoteOnReply:
    case UserList::Sorted:
    case UserList::PagingAvailable:
    case UserList::EraseMore:
    case UserList::MailHeaders:
        return NoYesList();
    }
    return {};
}

QStringList ProtocolEntries()
{
    return {QStringLiteral("Select Each Time"), QStringLiteral("ASCII"), QStringLiteral("XModem CRC"),
            QStringLiteral("XModem 1KG"), QStringLiteral("YModem G"), QStringLiteral("ZModem")};
}

int ProtocolIndexOfCode(int code)
{
    // Linear search; the first match wins and a code with no entry gives -1.
    for (int i = 0; i < int(std::size(ProtocolCodes)); ++i)
        if (ProtocolCodes[i] == code)
            return i;
    return -1;
}

int ProtocolCodeOfIndex(int index)
{
    return index >= 0 && index < int(std::size(ProtocolCodes)) ? ProtocolCodes[index] : -1;
}

// --- Dates ---------------------------------------------------------------------------

QString ShortDatePattern()
{
    // A blank locale pattern falls back to the US order.
    QString pattern = QLocale().dateFormat(QLocale::ShortFormat);
    if (pattern.trimmed().isEmpty())
        return QStringLiteral("MM/dd/yyyy");
    // The lookarounds match only a lone "yy", so "M/d/yy" becomes "M/d/yyyy" while an existing
    // "yyyy" is left as it is.
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    pattern.replace(twoDigitYear, QStringLiteral("yyyy"));
    return pattern;
}

QString DateText(quint64 fileTime, const QString& pattern)
{
    // A file time that yields no valid date gives empty text; the formatted text is cut at any
    // NUL.
    const QDate date = FileTimeToDateTime(fileTime).date();
    if (!date.isValid())
        return {};
    return TrimAtNul(QLocale().toString(date, pattern));
}

QString DateBoxText(quint64 fileTime, const QString& pattern)
{
    const QDate date = FileTimeToDateTime(fileTime).date();
    // 1601 is the year of file time zero, so the empty date shows as "NA" rather than as a date.
    if (date.isValid() && date.year() == 1601)
        return QStringLiteral("NA");
    return DateText(fileTime, pattern);
}

std::optional<QDate> ReadDateBox(const QString& text, const QString& pattern)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("NA"), Qt::CaseInsensitive) == 0)
        return QDate(1601, 1, 1);
    // Day and month are also read without their leading zeros.
    static const QRegularExpression twoDigitDay(QStringLiteral("(?<!d)dd(?!d)"));
    static const QRegularExpression twoDigitMonth(QStringLiteral("(?<!M)MM(?!M)"));
    QString relaxed = pattern;
    // For example, "MM/dd/yyyy" relaxes to "M/d/yyyy", so a single-digit day or month is accepted.
    // The patterns are tried strict, then relaxed, then ISO, and the first valid date wins.
    relaxed.replace(twoDigitDay, QStringLiteral("d")).replace(twoDigitMonth, QStringLiteral("M"));
    const QLocale locale;
    for (const QString& p : {pattern, relaxed, QStringLiteral("yyyy-MM-dd")}) {
        const QDate d = locale.toDate(t, p);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

quint64 DateToFileTime(const QDate& date)
{
    // Midnight UTC, so the local time zone cannot move the stored date to another day.
    return DateTimeToFileTime(QDateTime(date, QTime(0, 0), Qt::UTC));
}

int AgeInYears(quint64 birthday, const QDate& today)
{
    const QDate born = FileTimeToDateTime(birthday).date();
    if (!born.isValid() || born.year() == 1601)
        return 0;
    // Leap days are ignored: 3650 days give 10. A birthday today or later gives 0.
    const qint64 days = born.daysTo(today);
    return days > 0 ? int(days / 365) : 0;
}

QString InvalidDateTitle(const UserFormValues& values, const QString& pattern)
{
    // The order of this array is the order in which the boxes are checked; the first unreadable
    // box names the title.
    const std::pair<const QString*, const char*> boxes[] = {{&values.Birthday, "Birthdate Error"},
                                                            {&values.FirstCall, "First Call"},
                                                            {&values.NewFiles, "New Files"},
                                                            {&values.LastCall, "Last Call"},
                                                            {&values.ExpireDate, "Expire Date"}};
    for (const auto& [text, title] : boxes)
        if (!ReadDateBox(*text, pattern))
            return QString::fromLatin1(title);
    return {};
}

// --- Record and form ----------------------------------------------------------------

bool MailHeadersSupported(int version, int build)
{
    bool ok = false;
    // Version 1 build 50 reads as 1.5, which is above 1.44; build 44 reads as 1.44, which is not.
    const double number = QStringLiteral("%1.%2").arg(version).arg(build).toDouble(&ok);
    return ok && number > 1.44;
}

qint32 LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    // Only spaces are skipped. Digits are summed in 64 bits so overflow can be seen: "12ab" gives
    // 12, "abc" gives 0, and "-3000000000" clamps to the int32 minimum.
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    qint64 n = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        n = n * 10 + (text[i].unicode() - u'0');
        if (n > std::numeric_limits<qint32>::max())
            return negative ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint32>::max();
    }
    return qint32(negative ? -n : n);
}

UserFormValues UserFormFromRecord(const wcsrv::TUser& u, const UserVariables& variables,
                                  const UserFormContext& context)
{
    const CodePages& p = context.pages;
    UserFormValues v;
    v.UsersName = FieldText(u.Name, p);
    v.FromField = FieldText(u.From, p);
    v.RealName = FieldText(u.RealName, p);
    v.PhoneNumber = FieldText(u.Phone, p);
    v.Company = FieldText(u.Company, p);
    v.Address1 = FieldText(u.Address1, p);
    v.Address2 = FieldText(u.Address2, p);
    v.City = FieldText(u.City, p);
    v.State = FieldText(u.State, p);
    v.Zip = FieldText(u.Zip, p);
    v.Country = FieldText(u.Country, p);
    v.DataNumber = variables.DataNumber;
    v.LockedOut = u.LockedOut != 0;
    // Only a variable whose leading number is 1 counts as set; ApplyUserForm's partner
    // UserVariablesFromForm writes "1" or "0".
    v.NeverDelete = LeadingNumber(variables.NeverDelete) == 1;

    // Level 1 shows its text as stored; levels 2 to 10 show "(None)" for an empty slot, which
    // ApplyUserForm turns back into an empty slot.
    v.AccessLevel[0] = FieldText(u.Security[0], p);
    for (std::size_t k = 1; k < u.Security.size(); ++k) {
        const QString slot = FieldText(u.Security[k], p);
        v.AccessLevel[k] = slot.isEmpty() ? QString::fromLatin1(NoAccessEntry) : slot;
    }

    v.Birthday = DateBoxText(u.Birthday, context.datePattern);
    v.Age = Number(AgeInYears(u.Birthday, context.today));

    // This array is copied into Lists by position, so its order must follow the UserList
    // enumerators.
    const int32_t lists[UserListCount] = {u.Sex,         u.MultipleLogins, u.Editor,       u.HelpLevel, u.TerminalType,
                                          u.FileDisplay, u.MsgDisplay,     u.PacketType,   u.HotKeys,   u.QuoteOnReply,
                                          u.Sorted,      u.PagingAvailable, u.EraseMore,  u.MailHeaders};
    for (int i = 0; i < UserListCount; ++i)
        v.Lists[std::size_t(i)] = lists[i];
    // -1 leaves the Mail Headers list with no selection when the server cannot use it.
    if (!context.mailHeadersSupported)
        v.list(UserList::MailHeaders) = -1;
    // A stored code with no list entry gives -1, which ApplyUserForm leaves unchanged.
    v.Protocol = ProtocolIndexOfCode(u.Protocol);
    v.LinesPerPage = Number(u.LinesPerPage);
    v.Language = FieldText(u.Language, p);

    v.LastCall = DateBoxText(u.LastCall, context.datePattern);
    v.NewFiles = DateBoxText(u.NewFilesDate, context.datePattern);
    v.ExpireDate = DateBoxText(u.ExpireDate, context.datePattern);
    v.FirstCall = DateBoxText(u.FirstCall, context.datePattern);

    v.Conference = Number(u.Conference);
    v.Messages = Number(u.Messages);
    v.TotalUploads = Number(u.Uploads);
    v.UploadKbytes = Number(u.UploadKb);
    v.DownloadsTotal = Number(u.TotalDownloads);
    v.DownloadKbTotal = Number(u.TotalDownloadKb);
    v.DownloadsToday = Number(u.DownloadsToday);
    v.DownloadKbToday = Number(u.DownloadKbToday);
    v.TimesOn = Number(u.TimesOn);
    v.TimeLeft = Number(u.TimeLeftToday);
    v.TotalMinutes = Number(u.MinutesLogged);
    v.SubBalance = Number(u.SubscriptionBalance);
    v.NetmailBalance = Number(u.NetmailBalance);

    v.Comment = variables.Comment;
    v.Notes = variables.WrenUNotes;
    return v;
}

void ApplyUserForm(const UserFormValues& v, const UserFormContext& context, wcsrv::TUser& u)
{
    const CodePages& p = context.pages;
    // Written only when supported, which matches the -1 set when the form was read.
    if (context.mailHeadersSupported)
        FromList(v.list(UserList::MailHeaders), u.MailHeaders);
    u.LockedOut = v.LockedOut ? 1 : 0;
    SetField(u.Name, v.UsersName, p);
    SetField(u.From, v.FromField, p);
    SetField(u.RealName, v.RealName, p);
    SetField(u.Phone, v.PhoneNumber, p);
    SetField(u.Company, v.Company, p);
    SetField(u.Address1, v.Address1, p);
    SetField(u.Address2, v.Address2, p);
    SetField(u.City, v.City, p);
    SetField(u.State, v.State, p);
    SetField(u.Zip, v.Zip, p);
    SetField(u.Country, v.Country, p);
    FromList(v.list(UserList::Sex), u.Sex);

    // Level 1 keeps its text as it stands, "(None)" included; the others
    // store an empty slot for "(None)".
    SetField(u.Security[0], v.AccessLevel[0], p);
    for (std::size_t k = 1; k < u.Security.size(); ++k)
        SetField(u.Security[k], v.AccessLevel[k] == QLatin1String(NoAccessEntry) ? QString() : v.AccessLevel[k], p);

    const std::pair<const QString*, uint64_t*> dates[] = {{&v.Birthday, &u.Birthday},
                                                          {&v.LastCall, &u.LastCall},
                                                          {&v.NewFiles, &u.NewFilesDate},
                                                          {&v.ExpireDate, &u.ExpireDate},
                                                          {&v.FirstCall, &u.FirstCall}};
    for (const auto& [text, stored] : dates) {
        // A blank box is read as "NA", which stores the empty date. Text that reads as no date
        // leaves the stored value unchanged.
        const QString t = text->trimmed().isEmpty() ? QStringLiteral("NA") : *text;
        if (const auto d = ReadDateBox(t, context.datePattern))
            *stored = DateToFileTime(*d);
    }

    // Lists indexes 1 to 12, MultipleLogins through EraseMore, in enumerator order. Sex and
    // MailHeaders are handled separately.
    int32_t* const lists[] = {&u.MultipleLogins, &u.Editor, &u.HelpLevel, &u.TerminalType, &u.FileDisplay,
                              &u.MsgDisplay, &u.PacketType, &u.HotKeys, &u.QuoteOnReply, &u.Sorted,
                              &u.PagingAvailable, &u.EraseMore};
    for (int i = 0; i < int(std::size(lists)); ++i)
        FromList(v.Lists[std::size_t(int(UserList::MultipleLogins) + i)], *lists[i]);
    if (const int code = ProtocolCodeOfIndex(v.Protocol); code >= 0)
        u.Protocol = code;
    bool ok = false;
    // toInt is strict, so "25x" or a blank keeps the stored value. The counters below use
    // LeadingNumber instead, where "25x" stores 25 and a blank stores 0.
    const int lines = v.LinesPerPage.trimmed().toInt(&ok);
    if (ok)
        u.LinesPerPage = lines;

    const std::pair<const QString*, int32_t*> numbers[] = {
        {&v.Conference, &u.Conference},         {&v.Messages, &u.Messages},
        {&v.TotalUploads, &u.Uploads},          {&v.UploadKbytes, &u.UploadKb},
        {&v.DownloadsTotal, &u.TotalDownloads}, {&v.DownloadKbTotal, &u.TotalDownloadKb},
        {&v.DownloadsToday, &u.DownloadsToday}, {&v.DownloadKbToday, &u.DownloadKbToday},
        {&v.TimesOn, &u.TimesOn},               {&v.TimeLeft, &u.TimeLeftToday},
        {&v.TotalMinutes, &u.MinutesLogged},    {&v.SubBalance, &u.SubscriptionBalance},
        {&v.NetmailBalance, &u.NetmailBalance}};
    // Every counter is overwritten; text without a leading number stores 0.
    for (const auto& [text, stored] : numbers)
        *stored = LeadingNumber(*text);
}

UserVariables UserVariablesFromForm(const UserFormValues& v)
{
    UserVariables out;
    out.Comment = v.Comment;
    out.DataNumber = v.DataNumber;
    out.NeverDelete = v.NeverDelete ? QStringLiteral("1") : QStringLiteral("0");
    // Notes lose their surrounding blanks; the comments are copied as they are.
    out.WrenUNotes = TrimBlanks(v.Notes);
    return out;
}

// --- Password -------------------------------------------------------------------------

PasswordChange DecidePasswordChange(const QString& passwordBox, const std::optional<QString>& confirmation)
{
    // A blank box keeps the password without looking at the confirmation; a missing confirmation
    // (nullopt) counts as a blank answer.
    if (TrimBlanks(passwordBox).isEmpty())
        return PasswordChange::Keep;
    const QString answer = confirmation ? TrimBlanks(*confirmation) : QString();
    if (answer.isEmpty())
        return PasswordChange::Cancelled;
    // Both sides are upper-cased, so the comparison ignores case; only the answer is trimmed.
    if (answer.toUpper() != passwordBox.toUpper())
        return PasswordChange::Mismatch;
    return PasswordChange::Change;
}

// --- Server reads -----------------------------------------------------------------------

QStringList SecurityProfileNames(wcsrv::Server& server, const CodePages& pages)
{
    QStringList names;
    const int32_t count = server.GetSecurityProfileCount();
    // Indexes 0 through count inclusive are read. A profile is kept only when its read succeeds
    // and its name's first byte is not NUL.
    for (int32_t i = 0; i <= count; ++i) {
        wcsrv::TSecurityProfile profile;
        if (server.GetSecurityProfileByIndex(i, profile) && profile.Name.raw().front() != '\0')
            names << FieldText(profile.Name, pages);
    }
    return names;
}

QStringList AccessProfileNames(wcsrv::Server& server, const CodePages& pages)
{
    QStringList names;
    const int32_t count = server.GetAccessProfileCount();
    for (int32_t i = 0; i <= count; ++i) {
        wcsrv::FixedText<24> name;
        // Failed reads and names that are empty after conversion are skipped.
        if (!server.vbGetAccessProfileName(i, name))
            continue;
        const QString text = FieldText(name, pages);
        if (!text.isEmpty())
            names << text;
    }
    return names;
}

namespace {

// CommentNames[i] is the variable behind Comment[i].
const char* const CommentNames[5] = {"Comment1", "Comment2", "Comment3", "Comment4", "Comment5"};

// Notes keep the CR LF line ends of the stored text; the box shows plain line feeds.
QString StoredNotes(const QString& notes)
{
    QString out = notes;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CR LF is folded first so it is not doubled: "a\r\nb\nc" becomes "a\nb\nc", then
    // "a\r\nb\r\nc".
    return out.replace(u'\n', QStringLiteral("\r\n"));
}

}  // namespace

UserVariables ReadUserVariables(wcsrv::Server& server, uint32_t userId, const CodePages& pages)
{
    // Each variable is read from the Profile section with an empty default and converted from OEM.
    auto read = [&](const char* name) {
        return Ansi(server.vbGetUserVariable(userId, ProfileSection, name, {}), pages);
    };
    UserVariables v;
    for (int i = 0; i < 5; ++i)
        v.Comment[std::size_t(i)] = read(CommentNames[i]);
    v.DataNumber = read("DataNumber");
    v.NeverDelete = read("NeverDelete");
    // Stored CR LF becomes a plain line feed for the box; StoredNotes restores it on write.
    v.WrenUNotes = read("WrenUNotes").replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return v;
}

bool WriteUserVariables(wcsrv::Server& server, uint32_t userId, const UserVariables& v, const CodePages& pages)
{
    bool ok = true;
    auto write = [&](const char* name, const QString& value) {
        // The write runs before the && test, so every variable is attempted even after a failure;
        // ok stays false once any write fails.
        ok = server.SetUserVariable(userId, ProfileSection, name, Oem(value, pages)) && ok;
    };
    for (int i = 0; i < 5; ++i)
        write(CommentNames[i], v.Comment[std::size_t(i)]);
    write("DataNumber", v.DataNumber);
    write("NeverDelete", v.NeverDelete);
    write("WrenUNotes", StoredNotes(v.WrenUNotes));
    return ok;
}

QStringList AllUserNames(wcsrv::Server& server, const CodePages& pages)
{
    QStringList names;
    wcsrv::TUser user;
    // The first read's name is taken whatever the read returned (an empty
    // base gives one empty entry, which is dropped here).
    const bool first = server.GetFirstUser(wcsrv::UserKeyName, user);
    if (first)
        names << FieldText(user.Name, pages);
    // Runs only after a successful first read and stops at the first failed next read.
    while (first && server.GetNextUser(wcsrv::UserKeyName, user))
        names << FieldText(user.Name, pages);
    return names;
}

bool ReadUser(wcsrv::Server& server, const QString& name, const CodePages& pages, wcsrv::TUser& user)
{
    // The lookup key is the trimmed, upper-cased name converted to OEM.
    return server.GetUserByName(Oem(TrimBlanks(name).toUpper(), pages), user);
}

}  // namespace wren
