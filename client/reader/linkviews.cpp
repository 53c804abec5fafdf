#include "client/reader/linkviews.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "client/reader/linkscan.h"
#include "common/ui/prompts.h"

namespace wren {

void ScanLinks(QTextEdit* pane, QListWidget* list, QWidget* button)
{
    list->clear();
    pane->setUpdatesEnabled(false);
    QTextCharFormat look;
    look.setForeground(QColor(0, 0, 255));
    look.setFontUnderline(true);
    look.setFontWeight(QFont::Bold);
    for (const FoundLink& link : ScanLinks(pane->toPlainText())) {
        if (link.position >= 0) {
            QTextCursor c(pane->document());
            c.setPosition(static_cast<int>(link.position));
            c.setPosition(static_cast<int>(link.position + link.length), QTextCursor::KeepAnchor);
            c.mergeCharFormat(look);
        }
        list->addItem(link.text);
    }
    pane->moveCursor(QTextCursor::Start);
    const bool any = list->count() > 0;
    list->setVisible(any);
    if (button)
        button->setVisible(any);
    pane->setUpdatesEnabled(true);
}

void OpenSelectedLink(QListWidget* list, QWidget* parent)
{
    if (list->count() == 0)
        return;
    const QList<QListWidgetItem*> chosen = list->selectedItems();
    if (chosen.isEmpty() || !ShellOpen(chosen.first()->text()))
        prompts().messageBox(QStringLiteral("Error launching the URL."), QStringLiteral("Lauch Error"),
                             PromptIcon::Information, PromptButtons::Ok, parent);
}

frmURL::frmURL(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmURL"));
    setWindowTitle(QStringLiteral("URL List"));
    setModal(false);
    auto* v = new QVBoxLayout(this);
    auto* close = new QPushButton(QStringLiteral("&Close URL List"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    v->addWidget(close);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("URLList"));
    list_->setAccessibleName(QStringLiteral("Links"));
    v->addWidget(list_, 1);
    resize(420, 220);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { OpenSelectedLink(list_, parentWidget()); });
}

void frmURL::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
}

}  // namespace wren
