// MSGAdd: the new-message window. It takes the recipients the address book
// hands over, imports a text file into its editor, and in a mailto start
// stands alone: the main window stays hidden and closing this window ends
// the program.
#pragma once

#include "client/compose/composewindow.h"

namespace wren {

class MSGAdd : public ComposeWindow {
    Q_OBJECT
public:
    explicit MSGAdd(WrenMessage& main);

    void importText();  // "ABImport"
    bool mailtoMode() const { return mailto_; }

protected:
    QString pickedCaption() const override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void takeHandover();

    bool mailto_ = false;
};

}  // namespace wren
