// frmMailUsers ("List Users"): every user of the server in a list; "&Okay"
// or a double-click puts the chosen name into the box it was opened for.
#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

#include "usertools/forms/librarywindows.h"
#include "wcsrv/wcsrv.h"

class QLineEdit;
class QListWidget;

namespace wren {

class frmMailUsers : public QDialog {
    Q_OBJECT
public:
    // target: the To or From box of the form that opened the list.
    frmMailUsers(const std::shared_ptr<wcsrv::Server>& server, QLineEdit* target, QWidget* owner);

    // "&Okay": the selected name into the box (nothing selected: an empty
    // box), then close.
    void okay();
    QListWidget* list() const { return list_; }

private:
    LibraryWindowCount counted_;
    QPointer<QLineEdit> target_;
    QListWidget* list_ = nullptr;
};

}  // namespace wren
