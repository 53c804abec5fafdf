// frmSendMail: the library's send-a-message form. To, From and Subject, the
// message text, a Send button and the "&Message" menu (Send, Exit, Import,
// Flags). It writes one private message to conference 0 signed with the
// library's tag line. Its size and place are kept in the library's settings.
#pragma once

#include <QDialog>
#include <memory>

#include "usertools/forms/librarywindows.h"
#include "wcsrv/wcsrv.h"

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace wren {

class frmSendMail : public QDialog {
    Q_OBJECT
public:
    // server may be null (no connection): sending then fails with its box.
    // owner: the window it is centred on (none: the screen).
    explicit frmSendMail(std::shared_ptr<wcsrv::Server> server, QWidget* owner = nullptr);
    ~frmSendMail() override;

    void setTo(const QString& to);
    void setFrom(const QString& from);

    void send();         // "&Send" and the picture button
    void importFile();   // "&Import"
    void pickUser(QLineEdit* box);  // the "..." buttons

    QLineEdit* toBox() const { return to_; }
    QLineEdit* fromBox() const { return from_; }
    QLineEdit* subjectBox() const { return subject_; }
    QPlainTextEdit* messageBox() const { return message_; }
    QAction* returnReceiptItem() const { return receipt_; }

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    QLineEdit* addNameBox(const QString& name, const QString& accessible);
    void placeListButton(QLineEdit* box);
    void restorePlace();

    std::shared_ptr<wcsrv::Server> server_;
    LibraryWindowCount counted_;
    QLineEdit* to_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* subject_ = nullptr;
    QPlainTextEdit* message_ = nullptr;
    QAction* receipt_ = nullptr;
};

}  // namespace wren
