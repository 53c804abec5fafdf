// A fresh temporary program folder, settings file and message base path for
// one test, with every environment variable that could lead the program to
// the user's real folders pointed inside it. Everything is put back when the
// object ends.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace wren::test {

class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString root() const { return dir_.path(); }
    QString homeDir() const;       // WRENMSG_HOME: the program folder (created)
    QString settingsFile() const;  // WRENMSG_SETTINGS (not created until written)
    QString wstoolsSettingsFile() const;  // WSTOOLS_SETTINGS: WSTools's own settings
    QString basePath() const;      // WCSRV_SERVER and the default base (not created)
    QString configHome() const;    // XDG_CONFIG_HOME (created)
    QString dataHome() const;      // XDG_DATA_HOME (created)
    // A path under the temporary folder.
    QString path(const QString& relative) const;

    // The settings file opened the way the program opens it (INI format).
    std::unique_ptr<QSettings> openSettings() const;

private:
    void setVariable(const char* name, const QString& value);

    struct Saved {
        QByteArray name;
        std::optional<QByteArray> value;
    };
    QTemporaryDir dir_;
    QList<Saved> saved_;
};

}  // namespace wren::test
