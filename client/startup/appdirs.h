// The start-up's preparation of the program folder: the platform options of
// the command line, the Groups and Work folders, and the tag lines.
#pragma once

#include <QString>
#include <QStringList>

namespace wren {

struct StartupOptions;

// Applies the platform options of the command line: the --home folder and
// the --server base that WildcatServerConnect opens by default.
void ApplyStartupOptions(const StartupOptions& options);

// Creates Groups when missing (in any letter case) and the private work
// folder of temporary copies, and deletes the copies an earlier run left
// there. False when a folder could not be created.
bool PrepareProgramDirs(const QString& programDir);

struct TagLines {
    QStringList Lines;    // non-blank lines in file order, untrimmed
    bool Loaded = false;  // the file existed
    QString Warning;      // what the start says once: the file was cut, or lines left out
};

// A tag line is one short line: only the first MaxTagLineFileBytes of the file
// are read (up to the last whole line), and lines longer than
// MaxTagLineLength characters are left out.
inline constexpr qint64 MaxTagLineFileBytes = 1 << 20;
inline constexpr int MaxTagLineLength = 255;

// Reads a tag line file (UTF-8, or Latin-1 when it is not valid UTF-8).
// Warning says when the file was larger than the cap ("The tag line file
// PATH is larger than 1 MB; only the tag lines of its first 1 MB were
// read.") and how many lines were too long, on lines of their own.
TagLines LoadTagLines(const QString& path);

}  // namespace wren
