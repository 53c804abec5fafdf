/*
 * Checks the settings store, which keeps registry-style values in an INI file whose path comes
 * from an environment variable that init points at a fresh temporary folder for each test. Key
 * paths become INI groups, and only kSettingsHive stores anything. A failed write or batch must
 * leave earlier values readable, even when the file itself stays writable. Window places are
 * stored in twips so they read back correctly at another DPI.
 */
#include <QtTest>

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "client/core/settingsstore.h"
#include "client/core/windowplace.h"

using namespace wren;

namespace {
// Key paths that match this key map to the file's top level, without a group.
const QString kKey = QString::fromLatin1(kSettingsKey);
}

class TestSettingsStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void valuesRoundTripThroughTheFile_data();
    void valuesRoundTripThroughTheFile();
    void missingValuesAndFilesReadEmpty();
    void keyPathsMapToGroups();
    void otherHivesDoNothing();
    void unwritableStoreReportsFailureAndKeepsOldValue();
    void failedSaveIsNotSeenByLaterReads();
    void writeCreatesMissingFolders();
    void settingsFileLocation();
    void windowPlacesAreKeptInTwips();

private:
    // A fresh folder per test, deleted when cleanup resets it.
    std::unique_ptr<QTemporaryDir> dir_;
    QString file_;
};

void TestSettingsStore::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    file_ = dir_->filePath(QStringLiteral("WrenMSG.conf"));
    // SettingsFilePath returns this variable's value, so each test writes its own file.
    qputenv("WRENMSG_SETTINGS", file_.toLocal8Bit());
}

void TestSettingsStore::cleanup()
{
    qunsetenv("WRENMSG_SETTINGS");
    dir_.reset();
}

void TestSettingsStore::valuesRoundTripThroughTheFile_data()
{
    QTest::addColumn<QString>("text");
    // Each value is something INI files usually treat specially, and each must come back
    // unchanged.
    QTest::newRow("number") << "6645";
    QTest::newRow("empty") << "";
    QTest::newRow("outer blanks kept") << "  Joe Sysop  ";
    QTest::newRow("comma (not a list)") << "Smith, John";
    QTest::newRow("windows path") << "C:\\Wren\\Down";
    QTest::newRow("quotes and ini marks") << "say \"hi\"; #not a comment = [x]";
    QTest::newRow("looks like a variant") << "@Variant(junk)";
    QTest::newRow("line break") << "line one\r\nline two";
    QTest::newRow("non-ascii") << QStringLiteral("Gr\u00FC\u00DFe \u2603");
}

void TestSettingsStore::valuesRoundTripThroughTheFile()
{
    QFETCH(QString, text);
    QVERIFY(WriteSetting(kSettingsHive, kKey, "TagLine", text));
    QCOMPARE(ReadSetting(kSettingsHive, kKey, "TagLine"), text);

    // Read a copy of the file so the value comes from disk, not from a cache.
    const QString copy = dir_->filePath("copy.conf");
    QVERIFY(QFile::copy(file_, copy));
    // Pointing the variable at the copy makes the next read use a different file.
    qputenv("WRENMSG_SETTINGS", copy.toLocal8Bit());
    QCOMPARE(ReadSetting(kSettingsHive, kKey, "TagLine"), text);
}

void TestSettingsStore::missingValuesAndFilesReadEmpty()
{
    QCOMPARE(ReadSetting(kSettingsHive, kKey, "SysopName"), QString());
    // A read alone does not create the file.
    QVERIFY(!QFile::exists(file_));
    QVERIFY(WriteSetting(kSettingsHive, kKey, "SysopName", "Joe"));
    QCOMPARE(ReadSetting(kSettingsHive, kKey, "sysopname2"), QString());
    // Names the INI file would split into groups are refused.
    QVERIFY(!WriteSetting(kSettingsHive, kKey, "a/b", "x"));
    QVERIFY(!WriteSetting(kSettingsHive, kKey, "a\\b", "x"));
    QVERIFY(!WriteSetting(kSettingsHive, kKey, "", "x"));
    QCOMPARE(ReadSetting(kSettingsHive, kKey, "a/b"), QString());

    // A batch with one unusable name stores none of it.
    QVERIFY(!WriteSettings(kSettingsHive, kKey, {{"Good", "1"}, {"bad/name", "2"}}));
    QCOMPARE(ReadSetting(kSettingsHive, kKey, "Good"), QString());
    // Duplicate names in one batch are written in order, so the last value wins.
    QVERIFY(WriteSettings(kSettingsHive, kKey, {{"Good", "1"}, {"Good", "2"}}));
    QCOMPARE(ReadSetting(kSettingsHive, kKey, "Good"), "2");  // written in order
}

void TestSettingsStore::keyPathsMapToGroups()
{
    QVERIFY(WriteSetting(kSettingsHive, kKey, "Top", "1"));
    // Differences in case and a trailing backslash still match kKey, so AlsoTop lands at the top
    // level.
    QVERIFY(WriteSetting(kSettingsHive, "software\\VANTRIX\\wrenmsg\\", "AlsoTop", "2"));
    QVERIFY(WriteSetting(kSettingsHive, kKey + "\\Spelling", "Under", "3"));
    // Other key paths become nested groups with backslashes turned into slashes, and reads also
    // accept forward slashes.
    QVERIFY(WriteSetting(kSettingsHive, "Software\\Other", "Top", "4"));

    const QSettings raw(file_, QSettings::IniFormat);
    QCOMPARE(raw.value("Top").toString(), "1");
    QCOMPARE(raw.value("AlsoTop").toString(), "2");
    QCOMPARE(raw.value("Spelling/Under").toString(), "3");
    QCOMPARE(raw.value("Software/Other/Top").toString(), "4");

    QCOMPARE(ReadSetting(kSettingsHive, kKey, "Top"), "1");
    QCOMPARE(ReadSetting(kSettingsHive, "Software\\Other", "Top"), "4");
    QCOMPARE(ReadSetting(kSettingsHive, "Software/Vantrix/WrenMSG/Spelling", "Under"), "3");
    QVERIFY(!WriteSetting(kSettingsHive, "", "X", "1"));
}

void TestSettingsStore::otherHivesDoNothing()
{
    QVERIFY(WriteSetting(kSettingsHive, kKey, "MSGSnoop", "1"));
    // Every other hive reads empty and refuses writes and key creation, leaving the stored value
    // as it was.
    for (int hive : {-1, kMailtoHive, 2, 3, 6, 7}) {
        QCOMPARE(ReadSetting(hive, kKey, "MSGSnoop"), QString());
        QVERIFY(!WriteSetting(hive, kKey, "MSGSnoop", "0"));
        QVERIFY(!CreateSettingsKey(hive, kKey));
    }
    QCOMPARE(ReadSetting(kSettingsHive, kKey, "MSGSnoop"), "1");
}

void TestSettingsStore::unwritableStoreReportsFailureAndKeepsOldValue()
{
    // A settings path below a plain file can never be created, even by root.
    QFile blocker(dir_->filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("WRENMSG_SETTINGS", dir_->filePath("blocker/sub/WrenMSG.conf").toLocal8Bit());
    QVERIFY(!WriteSetting(kSettingsHive, kKey, "SysopName", "Joe"));
    QCOMPARE(ReadSetting(kSettingsHive, kKey, "SysopName"), QString());
    QVERIFY(!CreateSettingsKey(kSettingsHive, kKey));

    // A settings "file" that is a folder.
    QVERIFY(QDir(dir_->path()).mkdir("folder.conf"));
    qputenv("WRENMSG_SETTINGS", dir_->filePath("folder.conf").toLocal8Bit());
    QVERIFY(!WriteSetting(kSettingsHive, kKey, "SysopName", "Joe"));
    QCOMPARE(ReadSetting(kSettingsHive, kKey, "SysopName"), QString());
}

namespace {

// Makes a folder refuse new files (so the settings file in it cannot be
// replaced) while the file itself stays writable; undone on destruction.
// root ignores permissions, so it also sets the immutable attribute.
struct FrozenFolder {
    explicit FrozenFolder(const QString& path) : path_(path)
    {
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // chattr exits 0 only when the attribute was set; otherwise only the permission change is
        // in place.
        immutable_ = QProcess::execute("chattr", {"+i", path_}) == 0;
    }
    ~FrozenFolder()
    {
        if (immutable_)
            QProcess::execute("chattr", {"-i", path_});
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    bool refusesNewFiles() const
    {
        QFile probe(QDir(path_).filePath("probe"));
        // The folder counts as frozen exactly when a new file cannot be created in it. A
        // successful probe is removed again.
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.remove();
        return false;
    }
    QString path_;
    bool immutable_ = false;
};

}  // namespace

void TestSettingsStore::failedSaveIsNotSeenByLaterReads()
{
    const QString folder = dir_->filePath("frozen");
    QVERIFY(QDir().mkpath(folder));
    qputenv("WRENMSG_SETTINGS", QDir(folder).filePath("WrenMSG.conf").toLocal8Bit());
    QVERIFY(WriteSetting(kSettingsHive, kKey, "SysopName", "Old Name"));
    QVERIFY(WriteSetting(kSettingsHive, kKey, "Other", "x"));

    FrozenFolder frozen(folder);
    // Skips where neither permissions nor chattr can stop new files.
    if (!frozen.refusesNewFiles())
        QSKIP("cannot make a folder refuse new files here");
    QVERIFY(!WriteSetting(kSettingsHive, kKey, "SysopName", "New Name"));
    QVERIFY(!WriteSetting(kSettingsHive, kKey, "Fresh", "value"));
    // The whole batch fails, so Other keeps "x" rather than "y" or "z".
    QVERIFY(!WriteSettings(kSettingsHive, kKey, {{"Other", "y"}, {"Fresh", "1"}, {"Other", "z"}}));
    QCOMPARE(ReadSetting(kSettingsHive, kKey, "SysopName"), "Old Name");
    QCOMPARE(ReadSetting(kSettingsHive, kKey, "Fresh"), QString());
    QCOMPARE(ReadSetting(kSettingsHive, kKey, "Other"), "x");
}

void TestSettingsStore::writeCreatesMissingFolders()
{
    const QString nested = dir_->filePath("config/Vantrix/WrenMSG.conf");
    qputenv("WRENMSG_SETTINGS", nested.toLocal8Bit());
    // Creating the key makes the missing parent folders and the file itself.
    QVERIFY(CreateSettingsKey(kSettingsHive, kKey));
    QVERIFY(QFileInfo(nested).isFile());
    QVERIFY(WriteSetting(kSettingsHive, kKey, "BMSGTop", "120"));
    QCOMPARE(ReadSetting(kSettingsHive, kKey, "BMSGTop"), "120");
}

void TestSettingsStore::settingsFileLocation()
{
    QCOMPARE(SettingsFilePath(), file_);
    // With the variable unset, the path falls under XDG_CONFIG_HOME.
    qunsetenv("WRENMSG_SETTINGS");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir_->path().toLocal8Bit());
    const QString path = SettingsFilePath();
    // The old value is restored before comparing, because a failing QCOMPARE returns and would
    // leave it changed.
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(path, dir_->filePath("Vantrix/WrenMSG.conf"));
}

void TestSettingsStore::windowPlacesAreKeptInTwips()
{
    using SettingName::ReadWindow;
    const QString key = QString::fromLatin1(kSettingsKey);
    QVERIFY(!StoredPlace(ReadWindow, 96));

    // The first place is written out the first time and read back from then on.
    QCOMPARE(StoredPlaceOrFirst(ReadWindow, {0, 150, 8940, 5190}, 96), QRect(0, 10, 596, 346));
    QCOMPARE(ReadSetting(kSettingsHive, key, ReadWindow.Width), QStringLiteral("8940"));
    QCOMPARE(StoredPlaceOrFirst(ReadWindow, {0, 0, 1, 1}, 96), QRect(0, 10, 596, 346));

    // Kept in twips at the screen's DPI, and found again at another DPI.
    QVERIFY(KeepPlace(ReadWindow, QRect(12, 30, 640, 480), false, 120));
    // At 120 DPI there are 12 twips per pixel, so 12 px becomes 144 and 30 px becomes 360. Read at
    // 96 DPI, 144/15 = 9.6 rounds to 10.
    QCOMPARE(ReadSetting(kSettingsHive, key, ReadWindow.Left), QStringLiteral("144"));
    QCOMPARE(ReadSetting(kSettingsHive, key, ReadWindow.Top), QStringLiteral("360"));
    QCOMPARE(*StoredPlace(ReadWindow, 96), QRect(10, 24, 512, 384));

    // A minimised window's place and a top off the screen are not kept.
    QVERIFY(PlaceValues(ReadWindow, QRect(0, 0, 100, 100), true, 96).empty());
    QVERIFY(PlaceValues(ReadWindow, QRect(0, -1, 100, 100), false, 96).empty());
    // At 96 DPI a top of 2667 px is 40005 twips and is refused, while 2666 px is 39990 twips and
    // is kept.
    QVERIFY(PlaceValues(ReadWindow, QRect(0, 2667, 100, 100), false, 96).empty());
    QCOMPARE(PlaceValues(ReadWindow, QRect(0, 2666, 100, 100), false, 96).size(), std::size_t(4));
    // KeepPlace reports success even when the place is refused and nothing is written.
    QVERIFY(KeepPlace(ReadWindow, QRect(0, -50, 100, 100), false, 96));
    // At 120 DPI the kept 144, 360, 7680 and 5760 twips give back the original 12, 30, 640 and 480
    // pixels.
    QCOMPARE(*StoredPlace(ReadWindow, 120), QRect(12, 30, 640, 480));  // the place kept before
}

QTEST_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
