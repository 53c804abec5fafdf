/*
 * Edits one personal folder's index entry. The constructor takes the name from the tree node,
 * shows the key read-only, and reads the message path from the folder's index record. save()
 * checks both texts, stores them through SetFolderProperties and accepts only when that store
 * succeeded. saved() then holds the stored record, which the caller uses to rename the node.
 */
#include "client/folders/foldersetdialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/folders/folderops.h"
#include "client/folders/folderstore.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {

FolderSet::FolderSet(const QString& programDir, const QString& nodeText, const QString& nodeKey, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      programDir_(programDir)
{
    setObjectName(QStringLiteral("FolderSet"));
    setWindowTitle(QStringLiteral("Personal Folder Properties"));

    name_ = new QLineEdit(nodeText, this);
    name_->setObjectName(QStringLiteral("Text1_0"));
    // The limits match the index record's field widths, 50 for the name and 54 for the path, so
    // every typed character has a place in its fixed field.
    name_->setMaxLength(FolderNameWidth);
    key_ = new QLineEdit(nodeKey, this);
    key_->setObjectName(QStringLiteral("Text1_2"));
    key_->setReadOnly(true);
    // The key cannot be edited, and giving its box the window colour as background shows that.
    QPalette grey = key_->palette();
    grey.setColor(QPalette::Base, palette().color(QPalette::Window));
    key_->setPalette(grey);
    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("Text1_1"));
    path_->setMaxLength(MessageFilePathWidth);
    // When no index record is read for the key, the path box stays blank.
    if (const auto record = ReadFolderIndex(programDir_, FolderNumberFromKey(nodeKey)))
        path_->setText(record->MessageFilePath);
    // Wide enough for 40 "M" characters, whatever the font.
    path_->setMinimumWidth(path_->fontMetrics().horizontalAdvance(QString(40, u'M')));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Folder Name:"), name_);
    form->addRow(QStringLiteral("Folder:"), key_);
    form->addRow(QStringLiteral("Message Path:"), path_);

    save_ = new QPushButton(QStringLiteral("&Okay/Save"), this);
    save_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    connect(save_, &QPushButton::clicked, this, &FolderSet::save);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The window is frozen at the layout's natural size, in keeping with the fixed-size window
    // hint.
    setFixedSize(sizeHint());
    CentreOnOwner(this);
}

void FolderSet::save()
{
    // Name and path are checked together, so one message covers a character that either field
    // cannot store, and nothing is written then.
    if (const QString missing = UnstorableCharacters(name_->text() + path_->text()); !missing.isEmpty()) {
        InfoBox(UnstorableTextMessage(QStringLiteral("The folder name \"%1\" or its path").arg(name_->text().trimmed()),
                                      missing),
                QString::fromLatin1(UnstorableTextTitle), this);
        return;
    }
    // Both texts are trimmed before storing. saved_ keeps the record SetFolderProperties returns,
    // or nothing when the store failed.
    saved_ = SetFolderProperties(programDir_, FolderNumberFromKey(key_->text()), name_->text().trimmed(),
                                 path_->text().trimmed());
    if (!saved_) {
        InfoBox(QStringLiteral("The folder's properties could not be saved."), QStringLiteral("Folder Error"), this);
        return;
    }
    // exec returns Accepted only after a successful save, which is what lets the caller trust
    // saved().
    accept();
}

}  // namespace wren
