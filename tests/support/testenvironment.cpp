/*
 * Builds a throwaway folder tree for one test and points the program's settings variables, the XDG
 * folders and the server library's default base path inside it. The constructor makes the
 * temporary folder and its subfolders first. It then calls setVariable once per variable, and
 * setVariable records each earlier value before overwriting it. The destructor clears the default
 * server path and puts the recorded variables back, newest first. The path accessors only join
 * names under the temporary root; they create nothing.
 */
#include "tests/support/testenvironment.h"

#include <QDir>

#include "wcsrv/wcsrv.h"

namespace wren::test {

TestEnvironment::TestEnvironment()
    : dir_(QDir::tempPath() + QStringLiteral("/wrentest-XXXXXX"))
{
    // A folder that cannot be made ends the whole run here, so no later step writes into an
    // unknown place.
    if (!dir_.isValid())
        qFatal("TestEnvironment: cannot create a temporary folder: %s", qPrintable(dir_.errorString()));
    QDir root(dir_.path());
    root.mkpath(QStringLiteral("home"));
    root.mkpath(QStringLiteral("config"));
    // Only the folder is made, so the base file at data/wcsrv/test.wcdb can be created later; the
    // file itself does not exist yet.
    root.mkpath(QStringLiteral("data/wcsrv"));
    root.mkpath(QStringLiteral("cache"));
    root.mkpath(QStringLiteral("state"));

    setVariable("WRENMSG_HOME", homeDir());
    setVariable("WRENMSG_SETTINGS", settingsFile());
    setVariable("WSTOOLS_SETTINGS", wstoolsSettingsFile());
    setVariable("WCSRV_SERVER", basePath());
    setVariable("XDG_DATA_HOME", dataHome());
    setVariable("XDG_CONFIG_HOME", configHome());
    setVariable("XDG_CACHE_HOME", path(QStringLiteral("cache")));
    setVariable("XDG_STATE_HOME", path(QStringLiteral("state")));
    wcsrv::SetDefaultServerPath(basePath().toStdString());
}

TestEnvironment::~TestEnvironment()
{
    wcsrv::SetDefaultServerPath(std::string());
    // Restoring in reverse means a variable set twice gets back the value it had before the first
    // set, not the value from between the two sets.
    for (auto it = saved_.crbegin(); it != saved_.crend(); ++it) {
        if (it->value)
            qputenv(it->name.constData(), *it->value);
        else
            qunsetenv(it->name.constData());
    }
}

void TestEnvironment::setVariable(const char* name, const QString& value)
{
    // A variable that was not set before is recorded as nullopt, so the destructor unsets it
    // rather than leaving it set to an empty value.
    Saved saved{name, std::nullopt};
    if (qEnvironmentVariableIsSet(name))
        saved.value = qgetenv(name);
    saved_.append(saved);
    qputenv(name, QFile::encodeName(value));
}

QString TestEnvironment::homeDir() const { return path(QStringLiteral("home")); }
QString TestEnvironment::settingsFile() const { return path(QStringLiteral("config/Vantrix/WrenMSG.conf")); }
QString TestEnvironment::wstoolsSettingsFile() const { return path(QStringLiteral("config/Vantrix/WSTools.conf")); }
QString TestEnvironment::basePath() const { return path(QStringLiteral("data/wcsrv/test.wcdb")); }
QString TestEnvironment::configHome() const { return path(QStringLiteral("config")); }
QString TestEnvironment::dataHome() const { return path(QStringLiteral("data")); }

QString TestEnvironment::path(const QString& relative) const
{
    return QDir(dir_.path()).filePath(relative);
}

std::unique_ptr<QSettings> TestEnvironment::openSettings() const
{
    return std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
}

}  // namespace wren::test
