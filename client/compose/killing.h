// Deleting the messages selected in the main list: server messages, each
// kept as a copy in the deleted-mail conference first, and the entries of a
// personal folder, marked deleted in its message file.
#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace wcsrv {
class Server;
}

namespace wren {

// One selected server message: its conference and number, and the number
// as the list shows it (for the boxes).
struct KillItem {
    int Conference = 0;
    int Number = 0;
    QString NumberText;
};

// Deletes the messages in order. With a deleted-mail conference (killConf
// above 0) a message of another conference is first copied there, with its
// attachment, and the copy marked read; when the copy cannot be made the
// message is kept and a box says so. A message whose header cannot be read
// or that the server refuses to delete gets its box and stays. Returns the
// positions (in items) of the messages deleted.
std::vector<std::size_t> KillServerMessages(wcsrv::Server& server, const std::vector<KillItem>& items, int killConf,
                                            QWidget* parent = nullptr);

// Marks the records numbered `numbers` of a folder's message file deleted.
// Returns the positions (in numbers) marked. When no live message is left,
// the file itself is deleted (a folder without its file is empty).
std::vector<std::size_t> KillFolderMessages(const QString& messageFile, const std::vector<qint64>& numbers);

// The message file of the folder with this tree key: the one the list shows
// when it is known, else the one the folder index names. "" when none.
QString FolderFileOfKey(const QString& programDir, const QString& key, const QString& listedFile);

}  // namespace wren
