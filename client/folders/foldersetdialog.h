// FolderSet: the "Personal Folder Properties" dialog of a folder node: its
// name, its key (read-only) and the path of its message file.
#pragma once

#include <QDialog>
#include <optional>

#include "client/folders/folderrecords.h"

class QLineEdit;
class QPushButton;

namespace wren {

class FolderSet : public QDialog {
    Q_OBJECT
public:
    // nodeText and nodeKey are the selected folder node's; the path is read
    // from the folder's index record.
    FolderSet(const QString& programDir, const QString& nodeText, const QString& nodeKey, QWidget* owner);

    QLineEdit* nameBox() const { return name_; }  // "Folder Name:" (Text1(0))
    QLineEdit* pathBox() const { return path_; }  // "Message Path:" (Text1(1))
    QLineEdit* keyBox() const { return key_; }    // "Folder:" (Text1(2))
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

    // The record as stored by "&Okay/Save"; nothing after Cancel.
    const std::optional<FolderIndexRecord>& saved() const { return saved_; }

private:
    void save();

    QString programDir_;
    QLineEdit* name_ = nullptr;
    QLineEdit* path_ = nullptr;
    QLineEdit* key_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::optional<FolderIndexRecord> saved_;
};

}  // namespace wren
