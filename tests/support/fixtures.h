// Where the real-world message data for tests lives. Tests get the folder from
// their WREN_FIXTURES_DIR compile definition and skip cleanly without it.
#pragma once

#include <QDir>
#include <QString>

namespace wren::test {

// The fixtures folder, or an empty string when the test was built without one
// or the folder is not there.
inline QString fixturesDir()
{
#ifdef WREN_FIXTURES_DIR
    const QString dir = QStringLiteral(WREN_FIXTURES_DIR);
    return QDir(dir).exists() ? QDir(dir).absolutePath() : QString();
#else
    return {};
#endif
}

// A file or folder under the fixtures folder (empty when there is none).
inline QString fixturePath(const QString& relative)
{
    const QString dir = fixturesDir();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(relative);
}

}  // namespace wren::test

// Skips the current test function when the fixtures folder is missing.
#define WREN_REQUIRE_FIXTURES()                                                  \
    do {                                                                         \
        if (::wren::test::fixturesDir().isEmpty())                              \
            QSKIP("The real-world message fixtures folder is not available");  \
    } while (false)
