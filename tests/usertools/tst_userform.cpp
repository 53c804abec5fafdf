// The user editor's plain routines: a record shown on the form and written
// back field by field, the date boxes, protocol codes, lists without a
// selection, access levels, the password decision and the server version.
#include <QTest>

#include "common/text/textutil.h"
#include "usertools/forms/userform.h"

using namespace wren;

namespace {

// Month-first pattern with a four-digit year, passed as the form's date pattern; the dateBoxes
// rows that use it expect both "5/7/1980" and ISO text to be read as well.
const QString kPattern = QStringLiteral("MM/dd/yyyy");
// A fixed "today" makes ages such as the 46 expected for the full record independent of when the
// tests run.
const QDate kToday(2026, 12, 12);

// Builds a stored time value from a UTC date and time; the time defaults to midnight, which is
// also what the saved dates are expected to become.
quint64 At(const QDate& d, const QTime& t = QTime(0, 0))
{
    return DateTimeToFileTime(QDateTime(d, t, Qt::UTC));
}

// Fields in order: code pages, date pattern, today, and whether the server supports mail headers;
// passing false turns off the mail-header list.
UserFormContext Context(bool mailHeaders = true)
{
    return {CodePages{}, kPattern, kToday, mailHeaders};
}

// A record whose every field holds a value of its own, so that two fields
// mixed up show.
wcsrv::TUser FullRecord()
{
    // The record starts default-built, so any field not set below keeps its default value.
    wcsrv::TUser u;
    u.Id = 42;
    u.Name.set("JOHN DOE");
    u.From.set("JD");
    u.RealName.set("John Q. Doe");
    u.Phone.set("555-0100");
    u.Company.set("Acme");
    u.Address1.set("1 Main St");
    u.Address2.set("Apt 2");
    u.City.set("Springfield");
    u.State.set("IL");
    u.Zip.set("62701");
    u.Country.set("USA");
    // Only access slots 0 and 3 are filled; the empty slots are expected to show as "(None)" on
    // the form.
    u.Security[0].set("NORMAL");
    u.Security[3].set("DEFAULT");
    u.MultipleLogins = 1;
    u.Sex = 2;
    u.Editor = 1;
    u.HelpLevel = 2;
    u.TerminalType = 1;
    u.FileDisplay = 3;
    u.MsgDisplay = 2;
    u.PacketType = 1;
    u.HotKeys = 1;
    u.QuoteOnReply = 0;
    u.Sorted = 1;
    u.PagingAvailable = 0;
    u.EraseMore = 1;
    u.Protocol = 9;
    u.LinesPerPage = 40;
    u.Language.set("English");
    u.Birthday = At(QDate(1980, 5, 17));
    u.LastCall = At(QDate(2026, 12, 1));
    u.NewFilesDate = At(QDate(2026, 11, 30));
    // Zero is the empty date; the form is expected to show it as "NA".
    u.ExpireDate = 0;
    u.FirstCall = At(QDate(2001, 2, 3));
    // Gives each counter a distinct number starting at 3 in list order, so Conference is 3,
    // Messages 4, Uploads 5 and UploadKb 6; these are the "5" and "6" that recordShowsOnTheForm
    // expects.
    int32_t n = 3;
    for (int32_t* f : {&u.Conference, &u.Messages, &u.Uploads, &u.UploadKb, &u.TotalDownloads, &u.TotalDownloadKb,
                       &u.DownloadsToday, &u.DownloadKbToday, &u.TimesOn, &u.TimeLeftToday, &u.MinutesLogged,
                       &u.SubscriptionBalance, &u.NetmailBalance})
        *f = n++;
    u.LockedOut = 1;
    u.MailHeaders = 1;
    return u;
}

// Every field as "name=value", for comparisons that name the field that differs.
QStringList Fields(const wcsrv::TUser& u)
{
    QStringList out;
    // Text values are labelled with the field name, so a mismatch in a QCOMPARE of two lists
    // points at the field itself.
    auto text = [&](const char* name, const std::string& v) { out << QStringLiteral("%1=%2").arg(name, QString::fromStdString(v)); };
    auto number = [&](const char* name, qint64 v) { out << QStringLiteral("%1=%2").arg(name).arg(v); };
    text("Name", u.Name.str());
    text("From", u.From.str());
    text("Password", u.Password.str());
    // Access slots are listed by index, whatever the size of the Security array.
    for (std::size_t k = 0; k < u.Security.size(); ++k)
        out << QStringLiteral("Security%1=%2").arg(k).arg(QString::fromStdString(u.Security[k].str()));
    text("RealName", u.RealName.str());
    text("Phone", u.Phone.str());
    text("Company", u.Company.str());
    text("Address1", u.Address1.str());
    text("Address2", u.Address2.str());
    text("City", u.City.str());
    text("State", u.State.str());
    text("Zip", u.Zip.str());
    text("Country", u.Country.str());
    text("Language", u.Language.str());
    const std::pair<const char*, int32_t> numbers[] = {
        {"MultipleLogins", u.MultipleLogins}, {"Sex", u.Sex}, {"Editor", u.Editor}, {"HelpLevel", u.HelpLevel},
        {"TerminalType", u.TerminalType}, {"FileDisplay", u.FileDisplay}, {"MsgDisplay", u.MsgDisplay},
        {"PacketType", u.PacketType}, {"HotKeys", u.HotKeys}, {"QuoteOnReply", u.QuoteOnReply},
        {"Sorted", u.Sorted}, {"PagingAvailable", u.PagingAvailable}, {"EraseMore", u.EraseMore},
        {"Protocol", u.Protocol}, {"LinesPerPage", u.LinesPerPage}, {"Conference", u.Conference},
        {"Messages", u.Messages}, {"Uploads", u.Uploads}, {"UploadKb", u.UploadKb},
        {"TotalDownloads", u.TotalDownloads}, {"TotalDownloadKb", u.TotalDownloadKb},
        {"DownloadsToday", u.DownloadsToday}, {"DownloadKbToday", u.DownloadKbToday}, {"TimesOn", u.TimesOn},
        {"TimeLeftToday", u.TimeLeftToday}, {"MinutesLogged", u.MinutesLogged},
        {"SubscriptionBalance", u.SubscriptionBalance}, {"NetmailBalance", u.NetmailBalance},
        {"LockedOut", u.LockedOut}, {"MailHeaders", u.MailHeaders}};
    for (const auto& [name, v] : numbers)
        number(name, v);
    // Dates are turned into ISO text, so a failure shows a readable date and time rather than a
    // raw number.
    const std::pair<const char*, uint64_t> dates[] = {{"Birthday", u.Birthday}, {"LastCall", u.LastCall},
                                                      {"NewFilesDate", u.NewFilesDate}, {"ExpireDate", u.ExpireDate},
                                                      {"FirstCall", u.FirstCall}};
    for (const auto& [name, v] : dates)
        out << QStringLiteral("%1=%2").arg(name, FileTimeToDateTime(v).toString(Qt::ISODate));
    return out;
}

}  // namespace

// Declared with Q_OBJECT in a .cpp file, so the moc include at the end is needed for the slots to
// be found.
class TestUserForm : public QObject {
    Q_OBJECT
private slots:
    void recordShowsOnTheForm();
    void formWritesEveryFieldBack();
    void savedDatesLoseTheirTimeOfDay();
    void listsWithoutSelectionKeepStoredValues();
    void accessLevelsNoneSlots();
    // QtTest runs each test whose name ends in _data first and then runs the matching test once
    // per row it adds.
    void protocolCodes_data();
    void protocolCodes();
    void dateBoxes_data();
    void dateBoxes();
    void shortDatePatternHasFourDigitYears();
    void firstInvalidDateNamesItsBox();
    void ages_data();
    void ages();
    void leadingNumbers_data();
    void leadingNumbers();
    void mailHeadersByServerVersion_data();
    void mailHeadersByServerVersion();
    void passwordDecisions_data();
    void passwordDecisions();
    void variablesOnTheForm();
};

void TestUserForm::recordShowsOnTheForm()
{
    UserVariables vars;
    // "1" is read as a set flag; variablesOnTheForm expects "0" to leave it cleared.
    vars.NeverDelete = QStringLiteral("1");
    const UserFormValues v = UserFormFromRecord(FullRecord(), vars, Context());
    QCOMPARE(v.UsersName, QStringLiteral("JOHN DOE"));
    QCOMPARE(v.RealName, QStringLiteral("John Q. Doe"));
    QCOMPARE(v.Birthday, QStringLiteral("05/17/1980"));
    QCOMPARE(v.Age, QStringLiteral("46"));
    QCOMPARE(v.ExpireDate, QStringLiteral("NA"));
    QCOMPARE(v.FirstCall, QStringLiteral("02/03/2001"));
    QCOMPARE(v.Protocol, 5);  // ZModem, code 9
    QCOMPARE(v.list(UserList::FileDisplay), 3);
    QCOMPARE(v.list(UserList::MailHeaders), 1);
    QCOMPARE(v.AccessLevel[0], QStringLiteral("NORMAL"));
    QCOMPARE(v.AccessLevel[1], QStringLiteral("(None)"));
    QCOMPARE(v.AccessLevel[3], QStringLiteral("DEFAULT"));
    QCOMPARE(v.TotalUploads, QStringLiteral("5"));   // Uploads
    QCOMPARE(v.UploadKbytes, QStringLiteral("6"));   // UploadKb
    // The password box starts blank even though the record is shown in full.
    QCOMPARE(v.Password, QString());
    QVERIFY(v.LockedOut);
    QVERIFY(v.NeverDelete);

    // Without mail headers on the server, the list is left alone.
    QCOMPARE(UserFormFromRecord(FullRecord(), vars, Context(false)).list(UserList::MailHeaders), -1);
}

void TestUserForm::formWritesEveryFieldBack()
{
    const wcsrv::TUser original = FullRecord();
    const UserFormValues v = UserFormFromRecord(original, {}, Context());
    // Only Id, Password and Language are set first. If ApplyUserForm skips a field, that field
    // keeps its default and the comparison below reports it.
    wcsrv::TUser written;
    written.Id = original.Id;
    written.Password.set("SECRET");  // the caller decides about passwords
    written.Language.set("Klingon");  // shown read-only, never written
    ApplyUserForm(v, Context(), written);
    // Apart from the two preset fields, the expected record is the original, so showing a record
    // and writing it back must lose nothing.
    wcsrv::TUser expected = original;
    expected.Password.set("SECRET");
    expected.Language.set("Klingon");
    QCOMPARE(Fields(written), Fields(expected));
}

void TestUserForm::savedDatesLoseTheirTimeOfDay()
{
    wcsrv::TUser u = FullRecord();
    // Times of day are added, so the show-and-save round trip below must drop them.
    u.Birthday = At(QDate(1980, 5, 17), QTime(13, 45));
    u.LastCall = At(QDate(2026, 12, 1), QTime(23, 59, 59));
    ApplyUserForm(UserFormFromRecord(u, {}, Context()), Context(), u);
    QCOMPARE(u.Birthday, At(QDate(1980, 5, 17)));
    QCOMPARE(u.LastCall, At(QDate(2026, 12, 1)));

    // "na" and an empty box store the empty date.
    UserFormValues v = UserFormFromRecord(u, {}, Context());
    // Blanks around the text and lower case must still count as the empty date.
    v.Birthday = QStringLiteral(" na ");
    v.FirstCall.clear();
    ApplyUserForm(v, Context(), u);
    QCOMPARE(u.Birthday, quint64(0));
    QCOMPARE(u.FirstCall, quint64(0));
}

void TestUserForm::listsWithoutSelectionKeepStoredValues()
{
    wcsrv::TUser u = FullRecord();
    // Code 2 has no protocol entry (see protocolCodes), so the form's selection comes out as -1.
    u.Protocol = 2;  // a code without an entry
    UserFormValues v = UserFormFromRecord(u, {}, Context());
    QCOMPARE(v.Protocol, -1);
    // Every list is marked as having no selection, and the lines-per-page box holds no number. The
    // test expects all of these stored values to be kept.
    v.Lists.fill(-1);
    v.LinesPerPage = QStringLiteral("many");
    // The snapshot is taken after the form is built, so the whole record must be unchanged
    // afterwards.
    const QStringList before = Fields(u);
    ApplyUserForm(v, Context(), u);
    QCOMPARE(Fields(u), before);
}

void TestUserForm::accessLevelsNoneSlots()
{
    wcsrv::TUser u = FullRecord();
    UserFormValues v = UserFormFromRecord(u, {}, Context());
    // Every slot is set to "(None)" except slot 9. After saving, slot 0 is expected to keep that
    // text as written, while slots 1 to 8 become empty.
    v.AccessLevel.fill(QStringLiteral("(None)"));
    v.AccessLevel[9] = QStringLiteral("DEFAULT");
    ApplyUserForm(v, Context(), u);
    QCOMPARE(QString::fromStdString(u.Security[0].str()), QStringLiteral("(None)"));
    for (std::size_t k = 1; k < 9; ++k)
        QVERIFY2(u.Security[k].empty(), qPrintable(QString::number(k)));
    QCOMPARE(QString::fromStdString(u.Security[9].str()), QStringLiteral("DEFAULT"));
}

void TestUserForm::protocolCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");
    // Pairs of {stored code, list index}. Codes 0, 1, 3, 5, 7 and 9 fill indices 0 to 5 in order.
    // The other codes listed, including -1, have no entry.
    const int table[][2] = {{0, 0}, {1, 1}, {3, 2}, {5, 3}, {7, 4}, {9, 5}, {2, -1}, {4, -1}, {-1, -1}};
    for (const auto& row : table)
        QTest::addRow("code %d", row[0]) << row[0] << row[1];
}

void TestUserForm::protocolCodes()
{
    QFETCH(int, code);
    QFETCH(int, index);
    QCOMPARE(ProtocolIndexOfCode(code), index);
    // The mapping back from index to code is checked only for codes that have an entry.
    if (index >= 0) {
        QCOMPARE(ProtocolCodeOfIndex(index), code);
        QCOMPARE(ProtocolEntries().size(), 6);
    }
}

void TestUserForm::dateBoxes_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");  // invalid: refused
    // "NA" is expected to read as a valid date, not be refused like the empty box.
    QTest::newRow("NA any case") << kPattern << QStringLiteral(" na ") << QDate(1601, 1, 1);
    QTest::newRow("pattern") << kPattern << QStringLiteral("05/17/1980") << QDate(1980, 5, 17);
    QTest::newRow("no leading zeros") << kPattern << QStringLiteral("5/7/1980") << QDate(1980, 5, 7);
    QTest::newRow("iso") << kPattern << QStringLiteral("1980-05-17") << QDate(1980, 5, 17);
    // Text that fits the pattern but names an impossible day is refused.
    QTest::newRow("31 February") << kPattern << QStringLiteral("02/31/2020") << QDate();
    QTest::newRow("day first") << QStringLiteral("dd.MM.yyyy") << QStringLiteral("17.05.1980") << QDate(1980, 5, 17);
    // When the pattern puts the day first, month-first text is refused, because it would give a
    // month of 17.
    QTest::newRow("day first refuses month first") << QStringLiteral("dd.MM.yyyy") << QStringLiteral("05/17/1980")
                                                   << QDate();
    QTest::newRow("empty") << kPattern << QString() << QDate();
    QTest::newRow("words") << kPattern << QStringLiteral("soon") << QDate();
}

void TestUserForm::dateBoxes()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const std::optional<QDate> read = ReadDateBox(text, pattern);
    QCOMPARE(read.has_value(), date.isValid());
    if (read) {
        // The box text is built again from the date read here, so the pattern used for showing and
        // the one used for reading must agree.
        QCOMPARE(*read, date);
        // What a box shows reads back as the same date.
        QCOMPARE(ReadDateBox(DateBoxText(DateToFileTime(date), pattern), pattern), std::optional<QDate>(date));
    }
}

void TestUserForm::shortDatePatternHasFourDigitYears()
{
    // A default-built QLocale copies the current default, so it can be restored afterwards.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));  // "M/d/yy"
    const QString us = ShortDatePattern();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // "dd.MM.yy"
    const QString de = ShortDatePattern();
    // The default is restored before any QCOMPARE, because a failed comparison returns from the
    // test and would leave the changed locale for later tests.
    QLocale::setDefault(saved);
    // Only the two-digit year becomes four digits; single-digit day and month fields stay as the
    // locale has them.
    QCOMPARE(us, QStringLiteral("M/d/yyyy"));
    QCOMPARE(de, QStringLiteral("dd.MM.yyyy"));
    QCOMPARE(DateBoxText(At(QDate(2010, 3, 4)), us), QStringLiteral("3/4/2010"));
    QCOMPARE(DateBoxText(0, us), QStringLiteral("NA"));
}

void TestUserForm::firstInvalidDateNamesItsBox()
{
    UserFormValues v = UserFormFromRecord(FullRecord(), {}, Context());
    // A fully valid form gives an empty title.
    QCOMPARE(InvalidDateTitle(v, kPattern), QString());
    // Each later assignment breaks a box that ranks higher. The title always names the
    // highest-ranked bad box: birthdate first, then new files, then expire date.
    v.ExpireDate = QStringLiteral("x");
    QCOMPARE(InvalidDateTitle(v, kPattern), QStringLiteral("Expire Date"));
    v.NewFiles = QStringLiteral("02/30/2020");
    QCOMPARE(InvalidDateTitle(v, kPattern), QStringLiteral("New Files"));
    v.Birthday = QStringLiteral("x");
    QCOMPARE(InvalidDateTitle(v, kPattern), QStringLiteral("Birthdate Error"));
}

void TestUserForm::ages_data()
{
    QTest::addColumn<quint64>("birthday");
    QTest::addColumn<int>("age");
    QTest::newRow("empty date") << quint64(0) << 0;
    // A birthday in the future gives 0, not a negative age.
    QTest::newRow("not yet born") << At(kToday.addYears(3)) << 0;
    QTest::newRow("born today") << At(kToday) << 0;
    // The expected ages fit whole days divided by 365 and rounded down: 3650 days gives 10, while
    // 3649 days gives 9.97, so 9.
    QTest::newRow("ten years of 365 days") << At(kToday.addDays(-3650)) << 10;
    QTest::newRow("a day short") << At(kToday.addDays(-3649)) << 9;
}

void TestUserForm::ages()
{
    QFETCH(quint64, birthday);
    QFETCH(int, age);
    QCOMPARE(AgeInYears(birthday, kToday), age);
}

void TestUserForm::leadingNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("plain") << QStringLiteral("123") << 123;
    // Leading blanks and a minus sign are accepted; reading stops at the first character that is
    // not a digit.
    QTest::newRow("blanks and sign") << QStringLiteral("  -45") << -45;
    QTest::newRow("trailing text") << QStringLiteral("12abc") << 12;
    QTest::newRow("none") << QStringLiteral("abc") << 0;
    QTest::newRow("empty") << QString() << 0;
    // Values too large for an int are expected to clamp to INT_MAX, not wrap.
    QTest::newRow("too large") << QStringLiteral("99999999999") << 2147483647;
}

void TestUserForm::leadingNumbers()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(LeadingNumber(text), number);
}

void TestUserForm::mailHeadersByServerVersion_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("build");
    QTest::addColumn<bool>("supported");
    // The expected answers fit reading the build as digits after a decimal point. 1.5 counts as
    // 1.50, which is at least 1.45. 1.4 counts as 1.40, which is below it.
    QTest::newRow("1.5") << 1 << 5 << true;
    QTest::newRow("1.44") << 1 << 44 << false;
    QTest::newRow("1.45") << 1 << 45 << true;
    QTest::newRow("1.4") << 1 << 4 << false;
    QTest::newRow("5.2") << 5 << 2 << true;
}

void TestUserForm::mailHeadersByServerVersion()
{
    QFETCH(int, version);
    QFETCH(int, build);
    QFETCH(bool, supported);
    QCOMPARE(MailHeadersSupported(version, build), supported);
}

void TestUserForm::passwordDecisions_data()
{
    QTest::addColumn<QString>("box");
    // An empty optional stands for a confirmation prompt the user cancelled.
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<int>("decision");
    using A = std::optional<QString>;
    // A box holding only blanks means no change, so the confirmation answer is never looked at.
    QTest::newRow("blank box keeps") << QStringLiteral("  ") << A() << int(PasswordChange::Keep);
    QTest::newRow("cancelled") << QStringLiteral("new") << A() << int(PasswordChange::Cancelled);
    // A blank confirmation counts the same as cancelling, not as a mismatch.
    QTest::newRow("blank answer") << QStringLiteral("new") << A(QStringLiteral("  ")) << int(PasswordChange::Cancelled);
    QTest::newRow("differs") << QStringLiteral("new") << A(QStringLiteral("newer")) << int(PasswordChange::Mismatch);
    // The two entries are compared ignoring case and surrounding blanks.
    QTest::newRow("case and blanks") << QStringLiteral("NewPass") << A(QStringLiteral(" newpass "))
                                     << int(PasswordChange::Change);
}

void TestUserForm::passwordDecisions()
{
    QFETCH(QString, box);
    QFETCH(std::optional<QString>, answer);
    QFETCH(int, decision);
    QCOMPARE(int(DecidePasswordChange(box, answer)), decision);
}

void TestUserForm::variablesOnTheForm()
{
    UserVariables vars;
    // All five comment lines must come back unchanged.
    vars.Comment = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                    QStringLiteral("e")};
    vars.DataNumber = QStringLiteral("555-0199");
    vars.NeverDelete = QStringLiteral("0");
    vars.WrenUNotes = QStringLiteral("line one\nline two");
    UserFormValues v = UserFormFromRecord(FullRecord(), vars, Context());
    QVERIFY(!v.NeverDelete);
    v.NeverDelete = true;
    // Notes are expected back without their surrounding blanks.
    v.Notes = QStringLiteral("  spaced notes  ");
    const UserVariables back = UserVariablesFromForm(v);
    QCOMPARE(back.Comment, vars.Comment);
    QCOMPARE(back.DataNumber, vars.DataNumber);
    // The boolean on the form is stored back as the text "1".
    QCOMPARE(back.NeverDelete, QStringLiteral("1"));
    QCOMPARE(back.WrenUNotes, QStringLiteral("spaced notes"));
}

// Runs the tests without a GUI application object; the moc output is included below because the
// test class is declared in this file.
QTEST_GUILESS_MAIN(TestUserForm)
#include "tst_userform.moc"
