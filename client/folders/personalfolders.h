// The personal folder commands of the main window: "Add Personal Folder"
// (also the tool "ABPFolder"), the folder pop-up's "Delete" and
// "Properties", "Pack Personal Folders" with its progress window, packing on
// exit when PackOnExit is on.
#pragma once

#include <QObject>

#include "client/folders/folderops.h"

namespace wren {

class MainView;

class PersonalFolders : public QObject {
    Q_OBJECT
public:
    // Connects the window's menu items; owned by the window. A pack also
    // packs what addresses gives (the address books).
    PersonalFolders(MainView& window, PackMore addresses);

    void addFolder();
    void deleteFolder();           // the selected folder node
    void showFolderProperties();   // the selected folder node
    // Packs the folders and the address books; the menu's pack then rebuilds
    // the tree (the folder numbers may have changed).
    void pack(bool reloadTree);

    // How long the finished progress window stays up (1,000 ms).
    void setPackPause(int milliseconds) { packPause_ = milliseconds; }

signals:
    // The progress window of a pack, shown (tests look at it).
    void packProgress(QWidget* window, int percent, const QString& caption);

private:
    MainView& window_;
    PackMore addresses_;
    int packPause_ = 1000;
};

}  // namespace wren
