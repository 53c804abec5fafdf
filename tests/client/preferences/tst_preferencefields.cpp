// The preferences' values as plain data: the stored text of each form, the
// order "&Save" writes, the values taken into the running program, and the
// "Sent mail:" and "Deleted mail:" entries.
#include <QtTest>

#include "client/core/settingnames.h"
#include "client/preferences/preferencefields.h"

using namespace wren;

Q_DECLARE_METATYPE(wren::PrefForm)

namespace {

// Searches PreferenceFields() in order and returns the first field whose Name matches. An unknown
// name stops the whole run through qFatal, so a misspelt name in a data row fails loudly instead
// of testing some other field.
PrefField FieldOf(QLatin1StringView name)
{
    for (const PrefField& f : PreferenceFields())
        if (f.Name == name)
            return f;
    qFatal("no field %s", name.data());
}

// The control values a state shows.
PrefValues ValuesOf(const MainState& state)
{
    PrefValues values;
    // Builds one entry per preference field, keyed by its Name, with the value FieldValue reads
    // from the state. Tests start from this map and change only the fields they care about.
    for (const PrefField& f : PreferenceFields())
        values.insert(f.Name, FieldValue(state, f));
    return values;
}

}  // namespace

// Each private slot is one test case. storedText is data-driven: QtTest runs it once for each row
// that storedText_data adds.
class TestPreferenceFields : public QObject {
    Q_OBJECT
private slots:
    void storedText_data();
    void storedText();
    void saveWritesEveryValueInOrder();
    void saveTakesTheValuesIntoTheProgram();
    void conferenceTreeDefaults();
    void specialConferenceEntries();
};

// Each row gives a field, the value its control holds, and the exact text StoredText must produce.
// Colours are stored as red + green*256 + blue*65536. For example (0,255,0) gives 255*256 = 65280,
// and (1,2,3) gives 1 + 512 + 196608 = 197121.
void TestPreferenceFields::storedText_data()
{
    namespace N = SettingName;
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("stored");

    // Check boxes store "1" and "0", while the option buttons on the next rows store "True" and
    // "False". The two kinds of boolean field therefore do not share one text form.
    QTest::newRow("check box on") << QString(N::PackOnExit) << QVariant(true) << "1";
    QTest::newRow("check box off") << QString(N::MSGFontBold) << QVariant(false) << "0";
    QTest::newRow("option on") << QString(N::WINS) << QVariant(true) << "True";
    QTest::newRow("option off") << QString(N::NOQuote) << QVariant(false) << "False";
    // Plain text fields are trimmed, but the font name on the next row keeps its spaces exactly as
    // typed.
    QTest::newRow("text trimmed") << QString(N::SysopName) << QVariant(QStringLiteral("  John Doe ")) << "John Doe";
    QTest::newRow("font name as shown") << QString(N::ListFont) << QVariant(QStringLiteral(" Arial ")) << " Arial ";
    // The signature loses its blank lines at the start and end, and its inner line breaks are
    // stored as CRLF.
    QTest::newRow("signature lines") << QString(N::TagLine) << QVariant(QStringLiteral("\nJohn\nWren BBS\n\n"))
                                     << "John\r\nWren BBS";
    QTest::newRow("size from a box") << QString(N::ListFontSize) << QVariant(QStringLiteral(" 12")) << "12";
    QTest::newRow("list index") << QString(N::Dictionary) << QVariant(1) << "1";
    // The code page control holds an index. Index 0 stores nothing, meaning the base's own page; 1
    // stores "1252" and 2 stores "1251".
    QTest::newRow("code page as the base") << QString(N::LocalCodePage) << QVariant(0) << "";
    QTest::newRow("code page 1252") << QString(N::LocalCodePage) << QVariant(1) << "1252";
    QTest::newRow("code page 1251") << QString(N::LocalCodePage) << QVariant(2) << "1251";
    QTest::newRow("green") << QString(N::MSGReplyColor) << QVariant(QColor(0, 255, 0)) << "65280";
    QTest::newRow("red low byte") << QString(N::ListBackColor) << QVariant(QColor(1, 2, 3)) << "197121";
}

void TestPreferenceFields::storedText()
{
    // The QFETCH names must match the column names declared in storedText_data.
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(QString, stored);
    // FieldOf takes a QLatin1StringView, so the name is converted to Latin-1 first. The temporary
    // byte array lasts to the end of the full expression, so the view stays valid for the call.
    QCOMPARE(StoredText(FieldOf(QLatin1StringView(name.toLatin1())), value), stored);
}

void TestPreferenceFields::saveWritesEveryValueInOrder()
{
    // A default MainState with only MyName set stands for a first run.
    MainState state;
    state.MyName = QStringLiteral("SYSOP");
    // The arguments are the shown values, an empty sent conference meaning "(None)", and deleted
    // conference 12 "Trash". The result is the list of pairs in the order Save writes them.
    const auto pairs = PreferenceSettingPairs(ValuesOf(PreferencesShown(state)), {}, {12, QStringLiteral("Trash")});
    QStringList names;
    for (const SettingPair& p : pairs)
        names << p.Name;
    // The list holds 40 names. By position, LocalCodePage is at 32 and the four conference entries
    // sit at 36 to 39, which the index checks below rely on.
    QCOMPARE(names, (QStringList{"SysopName",     "SaveSettings",   "PackOnExit",    "CloseOriginal", "TagLine",
                                 "WINS",          "WrenMSG",        "Explorer",      "NOQuote",       "MSGFont",
                                 "MSGFontSize",   "MSGReplyColor",  "MSGEnterColor", "MSGFontBold",   "MSGFontItalic",
                                 "MSGBackground", "MSGSnoop",       "MSGHeader",     "ListFont",      "ListFontSize",
                                 "ListFontBold",  "ListFontItalic", "ListTextColor", "ListBackColor", "TVFont",
                                 "TVFontSize",    "TVFontBold",     "TVFontItalic",  "TVTextColor",   "TVBackColor",
                                 "BackGround",    "ShowNewCounts",  "LocalCodePage", "Dictionary",    "DLDirectory",
                                 "ULDirectory",   "SentNumber",     "SentName",      "KillNumber",    "KillName"}));
    // "(None)" for sent mail: "0" and nothing.
    QCOMPARE(pairs[36], (SettingPair{"SentNumber", "0"}));
    QCOMPARE(pairs[37], (SettingPair{"SentName", ""}));
    // The deleted conference {12, "Trash"} is written as its number and its name.
    QCOMPARE(pairs[38], (SettingPair{"KillNumber", "12"}));
    QCOMPARE(pairs[39], (SettingPair{"KillName", "Trash"}));
    // The base's own code page is stored as nothing.
    QCOMPARE(pairs[32], (SettingPair{"LocalCodePage", ""}));
    // SysopName is written from the state's MyName, not from a Settings member.
    QCOMPARE(pairs[0], (SettingPair{"SysopName", "SYSOP"}));
}

void TestPreferenceFields::saveTakesTheValuesIntoTheProgram()
{
    namespace N = SettingName;
    // Arial and Wildcat quoting are set only so the test can see TakePreferences overwrite them.
    MainState before;
    before.Settings.ListFontName = QStringLiteral("Arial");
    before.Settings.QuoteWildcatStyle = true;
    // The test starts from the shown values, so any field it does not change keeps what the dialog
    // would have shown.
    PrefValues values = ValuesOf(PreferencesShown(before));
    values[N::SysopName] = QStringLiteral("  Jane Roe ");
    values[N::TagLine] = QStringLiteral("Jane\nRoe\n");
    values[N::ListFont] = QStringLiteral("DejaVu Sans ");
    values[N::ListFontSize] = QStringLiteral("14");
    values[N::ListFontBold] = true;
    values[N::ListTextColor] = QColor(Qt::red);
    values[N::MSGSnoop] = true;
    // WINS off with NOQuote on must clear both QuoteWildcatStyle and QuotingOn and set NoQuote, as
    // checked below.
    values[N::WINS] = false;
    values[N::NOQuote] = true;
    values[N::DLDirectory] = QStringLiteral(" /tmp/in ");
    values[N::Dictionary] = 1;
    values[N::LocalCodePage] = 2;
    // A size that does not parse is not taken: the old MsgFontSize stays.
    values[N::MSGFontSize] = QStringLiteral("not a size");

    // The state is copied so that before keeps the old values for the comparisons.
    MainState state = before;
    // The sent conference is given and the deleted one is empty. This yields SentConfNumber 10
    // while KillConfNumber is 0 with an empty name.
    TakePreferences(state, values, {10, QStringLiteral("Sent Mail")}, {});
    const SettingsValues& s = state.Settings;
    QCOMPARE(state.MyName, QStringLiteral("Jane Roe"));
    QCOMPARE(s.SignatureText, QStringLiteral("Jane\r\nRoe"));
    // The font name keeps its trailing space, just as StoredText keeps it.
    QCOMPARE(s.ListFontName, QStringLiteral("DejaVu Sans "));
    QCOMPARE(s.ListFontSize, 14);
    QCOMPARE(s.ListFontBold, 1);
    QCOMPARE(s.ListTextColor, QColor(Qt::red));
    QVERIFY(s.SnoopMode);
    QVERIFY(!s.QuoteWildcatStyle);
    QVERIFY(s.NoQuote);
    QVERIFY(!s.QuotingOn);
    QCOMPARE(s.DownloadDir, QStringLiteral("/tmp/in"));
    QCOMPARE(s.DictionaryIndex, 1);
    // Index 2 becomes the text "1251", and the next line shows FieldValue maps that text back to
    // index 2.
    QCOMPARE(s.LocalCodePage, QStringLiteral("1251"));
    QCOMPARE(FieldValue(state, FieldOf(N::LocalCodePage)).toInt(), 2);
    QCOMPARE(s.MsgFontSize, before.Settings.MsgFontSize);  // unreadable: kept
    QCOMPARE(s.SentConfNumber, 10);
    QCOMPARE(s.SentConfName, QStringLiteral("Sent Mail"));
    QCOMPARE(s.KillConfNumber, 0);
    QVERIFY(s.KillConfName.isEmpty());

    // The signature shows its lines in the box again.
    QCOMPARE(FieldValue(state, FieldOf(N::TagLine)).toString(), QStringLiteral("Jane\nRoe"));
}

void TestPreferenceFields::conferenceTreeDefaults()
{
    MainState state;
    // A tree font name made only of spaces counts as none. PreferencesShown then shows MS Sans
    // Serif at size 8, white on black, ignoring the stored size 20 and the blue background.
    state.Settings.TreeFontName = QStringLiteral("  ");
    state.Settings.TreeFontSize = 20;
    state.Settings.TreeBackColor = Qt::blue;
    const SettingsValues shown = PreferencesShown(state).Settings;
    QCOMPARE(shown.TreeFontName, QStringLiteral("MS Sans Serif"));
    QCOMPARE(shown.TreeFontSize, 8);
    QCOMPARE(shown.TreeBackColor, QColor(Qt::white));
    QCOMPARE(shown.TreeTextColor, QColor(Qt::black));

    // Once a real name is set, the stored size 20 is shown as it is.
    state.Settings.TreeFontName = QStringLiteral("Courier");
    QCOMPARE(PreferencesShown(state).Settings.TreeFontSize, 20);
}

void TestPreferenceFields::specialConferenceEntries()
{
    // Conference 0 is left out, and each other conference is shown as "number. name".
    const QStringList entries = SpecialConferenceEntries({{0, "Main Board"}, {1, "General"}, {12, "St. Louis"}});
    QCOMPARE(entries, (QStringList{"1. General", "12. St. Louis"}));

    // "(None)" and text with no point parse to an empty SpecialConference. The name is trimmed,
    // and no space is needed after the point.
    const QList<std::pair<QString, SpecialConference>> parsed = {
        {"(None)", {}},
        {"12. St. Louis", {12, "St. Louis"}},
        {"7.General ", {7, "General"}},
        {"no point", {}},
    };
    for (const auto& [entry, conference] : parsed)
        QCOMPARE(ParseConferenceEntry(entry), conference);

    // The name is trimmed when the entry is built. An empty name gives "(None)" whatever the
    // number is.
    QCOMPARE(SpecialConferenceEntry(12, QStringLiteral(" St. Louis ")), QStringLiteral("12. St. Louis"));
    QCOMPARE(SpecialConferenceEntry(12, QString()), QStringLiteral("(None)"));
}

// Only values are tested and no widget is made, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestPreferenceFields)
#include "tst_preferencefields.moc"
