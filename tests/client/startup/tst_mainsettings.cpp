/*
 * Tests how the main window settings are written on a first run, loaded at start by
 * InitialINILoader and saved at exit by ExitSettings and CloseINILoader. Before each test, init
 * points WRENMSG_SETTINGS at a file in a fresh temporary folder. Small helpers seed and read
 * single keys, and each test first fills MainState and MainViewSettings with values unlike those
 * in the store, so every assertion shows whether a value was loaded, kept or written back. Loading
 * runs in stages: an empty list or tree font ends it early, and a value that does not parse leaves
 * its target unchanged.
 */
#include <QtTest>

#include <QTemporaryDir>

#include "client/core/programdirs.h"
#include "client/core/settingforms.h"
#include "client/core/settingnames.h"
#include "client/core/settingsstore.h"
#include "client/startup/mainsettings.h"

using namespace wren;

namespace {

// Every helper below reads and writes under this one hive and key.
const QString kKey = QString::fromLatin1(kSettingsKey);

QString Get(const char* name)
{
    return ReadSetting(kSettingsHive, kKey, QString::fromLatin1(name));
}

// All pairs are written in one call. QVERIFY inside a void helper returns only from the helper, so
// a refused write fails the test while the caller keeps running.
void Put(std::initializer_list<std::pair<const char*, const char*>> values)
{
    std::vector<SettingPair> pairs;
    for (const auto& [name, text] : values)
        pairs.push_back({QString::fromLatin1(name), QString::fromLatin1(text)});
    QVERIFY(WriteSettings(kSettingsHive, kKey, pairs));
}

// Only the names are kept, in their order, so tests can compare the order in which settings are
// produced.
QStringList Names(const std::vector<SettingPair>& pairs)
{
    QStringList names;
    for (const SettingPair& p : pairs)
        names << p.Name;
    return names;
}

// A store as the preferences and an earlier exit leave it, with values that
// differ from every default.
void PutFullStore()
{
    // Colours are stored as integers; the loader reads 255 as red, 65535 as red plus green and
    // 16711680 as blue, as loadStopsAtEmptyFonts checks.
    Put({{"SysopName", "Stored Name "}, {"SaveSettings", "1"}, {"PackOnExit", "1"}, {"CloseOriginal", "0"},
         {"TagLine", "-- Joe"}, {"WINS", "False"}, {"WrenMSG", "True"}, {"Explorer", "False"}, {"NOQuote", "False"},
         {"BMSGTop", "300"}, {"BMSGLeft", "450"}, {"BMSGHeight", "7000"}, {"BMSGWidth", "9000.5"},
         {"MSGFont", "Courier New"}, {"MSGFontSize", "11"}, {"MSGReplyColor", "255"}, {"MSGEnterColor", "65535"},
         {"MSGFontBold", "0"}, {"MSGFontItalic", "1"}, {"MSGBackground", "16711680"}, {"MSGHeader", "1"},
         {"MSGSnoop", "0"}, {"FolderSplit", "3000"}, {"MSGSplit", "2000"}, {"ListFont", "Verdana"},
         {"ListFontSize", "10"}, {"ListFontBold", "1"}, {"ListFontItalic", "1"}, {"ListTextColor", "128"},
         {"ListBackColor", "32768"}, {"Dictionary", "1"}, {"BackGround", "1"}, {"Column1", "600"},
         {"Column2", "400"}, {"Column3", "1800.5"}, {"Column4", "700"}, {"Column5", "1500"}, {"Column6", "1500"},
         {"Column7", "3000"}, {"LastGroup", "3.  Sports"}, {"MailToMe", "1"}, {"MailFromMe", "0"},
         {"MailNewOnly", "-1"}, {"UsersOnly", "0"}, {"TodayOnly", "1"}, {"ViewToolBar", "False"},
         {"ViewToFromBar", "True"}, {"PreviewPane", "False"}, {"DLDirectory", "/down"}, {"ULDirectory", "/up"},
         {"TVFont", "Tahoma"}, {"TVFontSize", "8"}, {"TVFontBold", "1"}, {"TVFontItalic", "0"},
         {"TVBackColor", "12632256"}, {"TVTextColor", "8388608"}, {"KillName", "Trash"}, {"KillNumber", "7"},
         {"SentName", "Sent"}, {"SentNumber", "8"}});
}

}  // namespace

class TestMainSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void freshStoreWritesDefaultsInOrderAndLoadsThem();
    void loadStopsAtEmptyFonts_data();
    void loadStopsAtEmptyFonts();
    void snoopAndHeaderFlags_data();
    void snoopAndHeaderFlags();
    void badValuesLeaveTargetsUnchanged();
    void paneSizes_data();
    void paneSizes();
    void unwritableStoreKeepsTheServerName();
    void exitSavesInOrderAndSkipsPositionWhenMinimised_data();
    void exitSavesInOrderAndSkipsPositionWhenMinimised();
    void exitSavesNothingWhenSavingIsOff();

private:
    // Created in init and dropped in cleanup, so each test starts with no settings file at all.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestMainSettings::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // Pointing the store into the fresh folder keeps tests from reading or changing any real
    // settings file.
    qputenv("WRENMSG_SETTINGS", dir_->filePath("WrenMSG.conf").toLocal8Bit());
}

void TestMainSettings::cleanup()
{
    qunsetenv("WRENMSG_SETTINGS");
    dir_.reset();
}

void TestMainSettings::freshStoreWritesDefaultsInOrderAndLoadsThem()
{
    const QStringList expectedOrder = {
        "SysopName",   "SaveSettings",  "TagLine",     "WINS",         "WrenMSG",       "Explorer",
        "NOQuote",     "BMSGTop",       "BMSGLeft",    "BMSGHeight",   "BMSGWidth",     "MSGFont",
        "MSGFontSize", "MSGReplyColor", "MSGEnterColor", "MSGFontBold", "MSGFontItalic", "MSGBackground",
        "MSGHeader",   "MSGSnoop",      "FolderSplit", "MSGSplit",     "ListFont",      "ListFontSize",
        "ListFontBold", "ListFontItalic", "ListTextColor", "ListBackColor", "Dictionary"};
    // The defaults list fixes both names and order, and the two pane sizes given here come back as
    // FolderSplit and MSGSplit.
    const auto defaults = FirstRunDefaults(" Joe Sysop ", 4000, 2500.5);
    QCOMPARE(Names(defaults), expectedOrder);

    MainState state;
    // The name has blanks at both ends; the first run stores and loads it trimmed.
    state.MyName = " Joe Sysop ";
    // Start from values unlike the defaults so the load is seen.
    SettingsValues& s = state.Settings;
    s.MsgTextColor = Qt::red;
    s.MsgBackColor = Qt::white;
    s.MsgFontSize = 14;
    s.ListFontSize = 14;
    s.ListTextColor = Qt::blue;
    s.ListBackColor = Qt::gray;
    MainViewSettings view;
    view.TreePaneWidth = 4000;
    view.ListPaneHeight = 2500.5;
    view.Top = 999;

    // With no store yet, the loader writes the defaults, sets FirstRun and loads what it wrote, so
    // each value below comes from those defaults.
    InitialINILoader(state, view, "/prog");

    QVERIFY(view.FirstRun);
    for (const SettingPair& p : defaults)
        QCOMPARE(ReadSetting(kSettingsHive, kKey, p.Name), p.Text);
    QCOMPARE(Get("SysopName"), "Joe Sysop");
    // Snoop is written as -1, which reads back as on, and it also sets the menu check and the
    // caption.
    QCOMPARE(Get("MSGSnoop"), "-1");
    QCOMPARE(Get("FolderSplit"), "4000");
    QCOMPARE(Get("MSGSplit"), "2500.5");

    QCOMPARE(state.MyName, "Joe Sysop");
    QVERIFY(s.SaveSettingsOnExit);
    QVERIFY(s.SnoopMode);
    QVERIFY(view.SnoopChecked);
    QCOMPARE(view.Caption, "WrenMessage - Message Client (Snoop ON)");
    QVERIFY(!s.HideHeaders);
    QVERIFY(s.QuoteWildcatStyle && !s.QuoteWrenStyle && !s.QuoteExchangeStyle);
    QVERIFY(s.QuotingOn && !s.NoQuote);
    QCOMPARE(s.MsgFontName, "MS Sans Serif");
    QCOMPARE(s.MsgFontSize, 9);
    QCOMPARE(s.MsgFontBold, 1);
    QCOMPARE(s.MsgFontItalic, 0);
    QCOMPARE(s.MsgTextColor, QColor(0, 255, 0));
    QCOMPARE(s.MsgBackColor, QColor(0, 0, 0));
    QCOMPARE(s.MsgEnterColor, QColor(255, 255, 255));
    QVERIFY(MessageFont(s).bold());
    QVERIFY(view.ListFontLoaded);
    QCOMPARE(s.ListFontName, "Arial");
    QCOMPARE(s.ListFontSize, 9);
    QCOMPARE(s.ListTextColor, QColor(0, 0, 0));
    QCOMPARE(s.ListBackColor, QColor(255, 255, 255));
    // Downloads start where the desktop keeps them; uploads in the program folder.
    QCOMPARE(s.DownloadDir, DownloadFolder());
    QVERIFY(!DownloadFolder().isEmpty());
    QCOMPARE(s.UploadDir, "/prog");
    // TVFont is not among the defaults, so a first run never reaches the tree stage, and LastGroup
    // keeps (All).
    QVERIFY(!view.TreeFontLoaded);
    QCOMPARE(s.LastGroupKey, "(All)");
    // Top becomes 0 although the view held 999, while the column widths stay unset because no
    // Column keys were written.
    QCOMPARE(view.Top, 0.0);
    QCOMPARE(view.Height, 6645.0);
    QCOMPARE(view.Width, 8955.0);
    QCOMPARE(view.TreePaneWidth, 4000.0);
    QVERIFY(!view.ColumnWidths[0]);

    // The next run is not a first run and acts as the stored name.
    MainState again;
    again.MyName = "Someone Else";
    MainViewSettings view2;
    InitialINILoader(again, view2, "/prog");
    QVERIFY(!view2.FirstRun);
    QCOMPARE(again.MyName, "Joe Sysop");
}

void TestMainSettings::loadStopsAtEmptyFonts_data()
{
    QTest::addColumn<QString>("listFont");
    QTest::addColumn<QString>("treeFont");
    QTest::addColumn<int>("stage");  // 0 stops at the list font, 1 at the tree font, 2 loads everything

    // A name of only blanks stops the load just as a missing name does.
    QTest::newRow("no list font") << "" << "Tahoma" << 0;
    QTest::newRow("blank list font") << "   " << "Tahoma" << 0;
    QTest::newRow("no tree font") << "Verdana" << "" << 1;
    QTest::newRow("everything") << "Verdana" << "Tahoma" << 2;
}

void TestMainSettings::loadStopsAtEmptyFonts()
{
    QFETCH(QString, listFont);
    QFETCH(QString, treeFont);
    QFETCH(int, stage);
    PutFullStore();
    // Only the two fonts differ between rows, because they are written over the full store.
    QVERIFY(WriteSetting(kSettingsHive, kKey, "ListFont", listFont));
    QVERIFY(WriteSetting(kSettingsHive, kKey, "TVFont", treeFont));

    MainState state;
    state.MyName = "Server Name";
    // A copy of the untouched settings, used below for the values a short load must leave alone.
    const SettingsValues before = state.Settings;
    MainViewSettings view;
    InitialINILoader(state, view, "/prog");
    const SettingsValues& s = state.Settings;

    // Everything before the list font loads in every case.
    QVERIFY(!view.FirstRun);
    // On a normal load the stored name keeps its trailing blank, unlike the trimmed first-run
    // name.
    QCOMPARE(state.MyName, "Stored Name ");
    QCOMPARE(*view.ColumnWidths[2], 1800.5);
    QCOMPARE(*view.ColumnWidths[6], 3000.0);
    QVERIFY(s.PackOnExit && !s.CloseOriginal);
    QVERIFY(!view.ToolBarVisible && view.ToFromBarVisible);
    // FilterChecks come from MailToMe, MailFromMe, MailNewOnly, UsersOnly and TodayOnly in that
    // order, with -1 kept as stored.
    QCOMPARE(view.FilterChecks, (std::array<int, FilterCheckCount>{1, 0, -1, 0, 1}));
    QCOMPARE(s.SignatureText, "-- Joe");
    // WINS False with WrenMSG True selects the Wren quote style.
    QVERIFY(!s.QuoteWildcatStyle && s.QuoteWrenStyle);
    QCOMPARE(view.Top, 300.0);
    QCOMPARE(view.Left, 450.0);
    QCOMPARE(view.Width, 9000.5);
    QCOMPARE(s.MsgFontName, "Courier New");
    QCOMPARE(s.MsgFontSize, 11);
    QCOMPARE(s.MsgTextColor, QColor(255, 0, 0));
    QCOMPARE(s.MsgEnterColor, QColor(255, 255, 0));
    QCOMPARE(s.MsgBackColor, QColor(0, 0, 255));
    QCOMPARE(s.DictionaryIndex, 1);
    QVERIFY(s.PlainBackground);
    QCOMPARE(view.TreePaneWidth, 3000.0);
    QCOMPARE(view.ListPaneHeight, 2000.0);
    // MSGHeader 1 hides the headers, while MSGSnoop 0 turns snoop off.
    QVERIFY(s.HideHeaders);
    QVERIFY(!s.SnoopMode);
    QCOMPARE(view.Caption, "WrenMessage - Message Client (Snoop OFF)");
    QCOMPARE(s.ListBackColor, QColor(0, 128, 0));  // read just before the list font

    // Stage 1 or higher means the list font was read, bringing the list size, list colour and both
    // folders. At stage 0 these keep their earlier values and the folders stay empty.
    QCOMPARE(view.ListFontLoaded, stage >= 1);
    QCOMPARE(s.ListFontSize, stage >= 1 ? 10 : before.ListFontSize);
    QCOMPARE(s.ListTextColor, stage >= 1 ? QColor(128, 0, 0) : before.ListTextColor);
    QCOMPARE(s.DownloadDir, stage >= 1 ? QString("/down") : QString());
    QCOMPARE(s.UploadDir, stage >= 1 ? QString("/up") : QString());

    QCOMPARE(view.TreeFontLoaded, stage >= 2);
    QCOMPARE(s.TreeFontSize, stage >= 2 ? 8 : before.TreeFontSize);
    QCOMPARE(s.TreeBackColor, stage >= 2 ? QColor(192, 192, 192) : before.TreeBackColor);
    QCOMPARE(s.TreeTextColor, stage >= 2 ? QColor(0, 0, 128) : before.TreeTextColor);
    QCOMPARE(s.KillConfNumber, stage >= 2 ? 7 : 0);
    QCOMPARE(s.KillConfName, stage >= 2 ? QString("Trash") : QString());
    QCOMPARE(s.SentConfNumber, stage >= 2 ? 8 : 0);
    // The preview pane stays visible unless the tree stage loads PreviewPane False, and LastGroup
    // likewise loads only at that stage.
    QCOMPARE(view.PreviewPaneVisible, stage < 2);
    QCOMPARE(s.LastGroupKey, stage >= 2 ? QString("3.  Sports") : QString("(All)"));
}

void TestMainSettings::snoopAndHeaderFlags_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("on");
    // Both -1 and 1 read as on, while an empty value reads as off, just as 0 does.
    QTest::newRow("-1") << "-1" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("0 with blanks") << " 0 " << false;
}

void TestMainSettings::snoopAndHeaderFlags()
{
    QFETCH(QString, stored);
    QFETCH(bool, on);
    Put({{"SysopName", "Joe"}});
    QVERIFY(WriteSetting(kSettingsHive, kKey, "MSGSnoop", stored));
    QVERIFY(WriteSetting(kSettingsHive, kKey, "MSGHeader", stored));
    MainState state;
    // Each flag starts opposite to the expected result, so a value the load leaves untouched fails
    // the row.
    state.Settings.SnoopMode = !on;
    state.Settings.HideHeaders = !on;
    MainViewSettings view;
    view.SnoopChecked = !on;
    InitialINILoader(state, view, "/prog");
    QCOMPARE(state.Settings.SnoopMode, on);
    QCOMPARE(state.Settings.HideHeaders, on);
    QCOMPARE(view.SnoopChecked, on);
    // The one stored text drives snoop mode, its menu check, the caption and the header flag
    // alike.
    QCOMPARE(view.Caption, MainWindowCaption(on));
    QVERIFY(view.Caption.endsWith(on ? "(Snoop ON)" : "(Snoop OFF)"));
}

void TestMainSettings::badValuesLeaveTargetsUnchanged()
{
    PutFullStore();
    // Each bad value overwrites a good one from the full store, so a target must keep the value
    // set below rather than any stored one.
    Put({{"BMSGTop", "abc"}, {"BMSGHeight", "-5"}, {"BMSGWidth", ""}, {"MSGFontSize", "nine"},
         {"MSGReplyColor", "-2147483643"}, {"MSGEnterColor", "white"}, {"MSGBackground", "16777216"},
         {"Dictionary", ""}, {"MailToMe", "x"}, {"WINS", "yes"}, {"WrenMSG", "1"}, {"NOQuote", "True"},
         {"FolderSplit", "wide"}, {"MSGSplit", "0"}, {"ListFontSize", "1e99"}, {"KillNumber", "seven"},
         {"Column2", "narrow"}, {"ViewToolBar", "no"}});

    MainState state;
    SettingsValues& s = state.Settings;
    s.MsgFontSize = 12;
    s.MsgTextColor = Qt::cyan;
    s.MsgEnterColor = Qt::magenta;
    s.MsgBackColor = Qt::darkGray;
    s.DictionaryIndex = 1;
    s.QuoteWildcatStyle = true;
    s.QuoteWrenStyle = false;
    s.ListFontSize = 13;
    s.KillConfNumber = 4;
    MainViewSettings view;
    view.Top = 77;
    view.Height = 5000;
    view.Width = 6000;
    view.TreePaneWidth = 2222;
    view.ListPaneHeight = 1234;
    view.FilterChecks[FilterToMe] = 1;
    view.ColumnWidths[1] = 555;
    InitialINILoader(state, view, "/prog");

    QCOMPARE(view.Top, 77.0);
    QCOMPARE(view.Height, 5000.0);
    QCOMPARE(view.Width, 6000.0);
    // A rejected value does not stop the load: the good BMSGLeft beside the bad position keys
    // still arrives.
    QCOMPARE(view.Left, 450.0);  // a good value beside them still loads
    QCOMPARE(s.MsgFontSize, 12);
    QCOMPARE(s.MsgTextColor, QColor(Qt::cyan));
    QCOMPARE(s.MsgEnterColor, QColor(Qt::magenta));
    QCOMPARE(s.MsgBackColor, QColor(Qt::darkGray));
    QCOMPARE(s.DictionaryIndex, 1);
    QCOMPARE(view.FilterChecks[FilterToMe], 1);
    // WINS yes and WrenMSG 1 do not parse as True or False, so both quote styles keep their
    // earlier values.
    QVERIFY(s.QuoteWildcatStyle);
    QVERIFY(!s.QuoteWrenStyle);
    // NOQuote True still turns quoting off, even though the style keys beside it were rejected.
    QVERIFY(s.NoQuote);
    QVERIFY(!s.QuotingOn);
    QCOMPARE(view.TreePaneWidth, 2222.0);
    // MSGSplit 0 is a valid request for the default, while FolderSplit wide leaves the tree width
    // as it was.
    QCOMPARE(view.ListPaneHeight, 2295.0);  // 0 gives the default height
    QCOMPARE(s.ListFontSize, 13);
    QCOMPARE(s.KillConfNumber, 4);
    QCOMPARE(*view.ColumnWidths[1], 555.0);
    // Column1 loads although Column2 beside it is bad, so each column is read on its own.
    QCOMPARE(*view.ColumnWidths[0], 600.0);
    // ViewToolBar no is rejected, so the toolbar keeps its earlier visible state.
    QVERIFY(view.ToolBarVisible);
}

void TestMainSettings::paneSizes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("treeWidth");
    QTest::addColumn<double>("listHeight");
    // The panes start at sizes that are not the defaults.
    QTest::newRow("0 gives the default") << "0" << 5385.0 << 2295.0;
    QTest::newRow("empty gives the default") << "" << 5385.0 << 2295.0;
    QTest::newRow("a size") << "3000" << 3000.0 << 3000.0;
    // Negative and non-numeric sizes leave the panes as set before the load, whereas 0 and empty
    // give the defaults.
    QTest::newRow("negative is ignored") << "-3" << 1111.0 << 1234.0;
    QTest::newRow("not a number is ignored") << "wide" << 1111.0 << 1234.0;
}

void TestMainSettings::paneSizes()
{
    QFETCH(QString, stored);
    QFETCH(double, treeWidth);
    QFETCH(double, listHeight);
    PutFullStore();
    // Both split keys get the same text, so one row checks the tree width and the list height
    // together.
    QVERIFY(WriteSettings(kSettingsHive, kKey, {{SettingName::FolderSplit, stored}, {SettingName::MSGSplit, stored}}));
    MainState state;
    MainViewSettings view;
    view.TreePaneWidth = 1111;
    view.ListPaneHeight = 1234;
    InitialINILoader(state, view, "/prog");
    QCOMPARE(view.TreePaneWidth, treeWidth);
    QCOMPARE(view.ListPaneHeight, listHeight);
}

void TestMainSettings::unwritableStoreKeepsTheServerName()
{
    // A plain file named blocker stands where a folder would have to be, so the store under it can
    // be neither created nor written.
    QFile blocker(dir_->filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("WRENMSG_SETTINGS", dir_->filePath("blocker/WrenMSG.conf").toLocal8Bit());

    MainState state;
    state.MyName = "Joe Sysop";
    MainViewSettings view;
    InitialINILoader(state, view, "/prog");
    // A failed first-run write still counts as a first run, keeps the caller's name and leaves
    // saving on exit off.
    QVERIFY(view.FirstRun);
    QCOMPARE(state.MyName, "Joe Sysop");
    QVERIFY(!state.Settings.SaveSettingsOnExit);
    MainState saving;
    saving.Settings.SaveSettingsOnExit = true;
    // With saving turned on, the exit save tries to write and returns false for the failed writes.
    QVERIFY(!CloseINILoader(saving, view));  // the failed writes are reported
}

void TestMainSettings::exitSavesInOrderAndSkipsPositionWhenMinimised_data()
{
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<double>("top");
    QTest::addColumn<bool>("positionSaved");
    QTest::newRow("normal") << false << 1200.0 << true;
    QTest::newRow("minimised") << true << 1200.0 << false;
    // A Top above 40000 counts as off screen and, like minimised, skips the position; exactly
    // 40000 is still saved.
    QTest::newRow("off screen") << false << 40001.0 << false;
    QTest::newRow("top 40000 still saved") << false << 40000.0 << true;
}

void TestMainSettings::exitSavesInOrderAndSkipsPositionWhenMinimised()
{
    QFETCH(bool, minimised);
    QFETCH(double, top);
    QFETCH(bool, positionSaved);
    Put({{"BMSGTop", "100"}, {"BMSGLeft", "110"}, {"BMSGHeight", "6000"}, {"BMSGWidth", "8000"},
         {"FolderSplit", "3000"}, {"MSGSplit", "2000"}, {"MailToMe", "0"}, {"ViewToolBar", "True"}});

    MainState state;
    state.Settings.SaveSettingsOnExit = true;
    state.Settings.HideHeaders = true;
    state.Settings.SnoopMode = false;
    MainViewSettings view;
    view.Minimised = minimised;
    view.Top = top;
    view.Left = 15;
    view.Height = 7000;
    view.Width = 9999.25;
    view.TreePaneWidth = 4321;
    view.ListPaneHeight = 1999;
    // Column widths run from 100 to 700, and Column4 gets a fraction to show that widths are saved
    // unrounded.
    for (int i = 0; i < 7; ++i)
        view.ColumnWidths[i] = 100.0 * (i + 1);
    view.ColumnWidths[3] = 1234.5;
    view.FilterChecks = {1, 0, -1, 1, 0};
    view.ToolBarVisible = false;
    view.ToFromBarVisible = true;
    view.PreviewPaneVisible = false;
    view.SelectedGroupText = "  2.  Programming  ";

    // The position and split keys come last, and only when the window is placed normally.
    QStringList expected = {"Column1", "Column2", "Column3", "Column4", "Column5", "Column6", "Column7",
                            "MSGHeader", "MSGSnoop", "LastGroup", "MailToMe", "MailFromMe", "MailNewOnly",
                            "ViewToolBar", "ViewToFromBar", "PreviewPane", "UsersOnly", "TodayOnly"};
    if (positionSaved)
        expected << "BMSGTop" << "BMSGLeft" << "BMSGHeight" << "BMSGWidth" << "FolderSplit" << "MSGSplit";
    // ExitSettings is checked for the names and their order, then CloseINILoader for the texts
    // that reach the store.
    QCOMPARE(Names(ExitSettings(state, view)), expected);

    QVERIFY(CloseINILoader(state, view));
    QCOMPARE(Get("Column4"), "1234.5");
    QCOMPARE(Get("Column7"), "700");
    // HideHeaders true is saved as 1 and SnoopMode false as 0, while the bar and pane flags are
    // saved as True or False.
    QCOMPARE(Get("MSGHeader"), "1");
    QCOMPARE(Get("MSGSnoop"), "0");
    // The group text loses its outer blanks but keeps its two inner spaces.
    QCOMPARE(Get("LastGroup"), "2.  Programming");
    // FilterChecks {1, 0, -1, 1, 0} map to MailToMe, MailFromMe, MailNewOnly, UsersOnly and
    // TodayOnly, so UsersOnly writes 1.
    QCOMPARE(Get("MailToMe"), "1");
    QCOMPARE(Get("MailNewOnly"), "-1");
    QCOMPARE(Get("UsersOnly"), "1");
    QCOMPARE(Get("ViewToolBar"), "False");
    QCOMPARE(Get("ViewToFromBar"), "True");
    QCOMPARE(Get("PreviewPane"), "False");
    if (positionSaved) {
        QCOMPARE(Get("BMSGTop"), QString::number(top));
        QCOMPARE(Get("BMSGWidth"), "9999.25");
        QCOMPARE(Get("FolderSplit"), "4321");
        QCOMPARE(Get("MSGSplit"), "1999");
    } else {
        // When the position is skipped, the values seeded at the start stay in the store.
        QCOMPARE(Get("BMSGTop"), "100");
        QCOMPARE(Get("BMSGLeft"), "110");
        QCOMPARE(Get("BMSGHeight"), "6000");
        QCOMPARE(Get("BMSGWidth"), "8000");
        QCOMPARE(Get("FolderSplit"), "3000");
        QCOMPARE(Get("MSGSplit"), "2000");
    }
}

void TestMainSettings::exitSavesNothingWhenSavingIsOff()
{
    PutFullStore();
    Put({{"SaveSettings", "0"}});
    MainState state;
    MainViewSettings view;
    InitialINILoader(state, view, "/prog");
    QVERIFY(!state.Settings.SaveSettingsOnExit);

    // Comparing the raw bytes of the file catches a change to any key, not only the ones checked
    // in other tests.
    QFile file(SettingsFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // Each of these changes would be saved if saving were on, but with SaveSettings 0 none of them
    // reaches the file.
    view.FilterChecks = {0, 1, 0, 1, 0};
    view.Top = 5;
    view.SelectedGroupText = "(Personal)";
    state.Settings.SnoopMode = true;
    QVERIFY(CloseINILoader(state, view));

    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

QTEST_GUILESS_MAIN(TestMainSettings)
#include "tst_mainsettings.moc"
