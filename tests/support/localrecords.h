// Folder index and message records built by hand from the format's offsets,
// and a program folder to put them in.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>

#include "tests/support/recordbytes.h"
#include "tests/support/testenvironment.h"

namespace wren::test {

// Folder index: FolderId 0 (4), FolderName 4 (50), MessageFilePath 54 (54).
inline QByteArray IndexRecord(quint32 id, const QByteArray& name, const QByteArray& path, bool deleted = false)
{
    QByteArray r(108, '\0');
    PutInt32(r, 0, id);
    if (deleted)
        r.replace(4, 50, QByteArray(1, '\0') + QByteArray(49, ' '));
    else
        PutText(r, 4, 50, name);
    PutText(r, 54, 54, path);
    return r;
}

// Folder message: FolderId 0, FolderName 4 (50), ToName 54 (75), FromName 129
// (75), Subject 204 (255), MessageDate 459 (8), MessageText 467 (32000),
// MessageNumber 32467.
inline QByteArray FolderMessageBytes(quint32 folderId, const QByteArray& folderName, quint32 number,
                                     const QByteArray& to, const QByteArray& from, const QByteArray& subject,
                                     double date, const QByteArray& text)
{
    QByteArray r(32471, '\0');
    PutInt32(r, 0, folderId);
    PutText(r, 4, 50, folderName);
    PutText(r, 54, 75, to);
    PutText(r, 129, 75, from);
    PutText(r, 204, 255, subject);
    PutDouble(r, 459, date);
    PutText(r, 467, 32000, text);
    PutInt32(r, 32467, number);
    return r;
}

// A record of folder 1, "Folder".
inline QByteArray MessageRecord(quint32 number, const QByteArray& to, const QByteArray& from = "FROM",
                                const QByteArray& subject = "SUBJECT", double date = 36226.5,
                                const QByteArray& text = "TEXT")
{
    return FolderMessageBytes(1, "Folder", number, to, from, subject, date, text);
}

inline QByteArray DeletedMessage(quint32 number)
{
    QByteArray r(32471, '\0');
    PutText(r, 54, 75, "<Deleted>");
    PutInt32(r, 32467, number);
    return r;
}

// A fresh program folder for one test; files are put in and read back by
// their paths relative to it ("Folders/Trees.dat").
class ProgramFolder {
public:
    QString home() const { return env_.homeDir(); }
    QString root() const { return env_.root(); }
    QString path(const QString& relative) const { return home() + u'/' + relative; }
    bool put(const QString& relative, const QByteArray& bytes) const
    {
        return QDir().mkpath(QFileInfo(path(relative)).absolutePath()) && WriteBytes(path(relative), bytes);
    }
    QByteArray get(const QString& relative) const { return ReadBytes(path(relative)); }

private:
    TestEnvironment env_;
};

// Every file below dir, relative to it, sorted.
inline QStringList FilesBelow(const QString& dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

}  // namespace wren::test
