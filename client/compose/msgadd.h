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
    MSGAdd(MainView& main, const ComposeHooks& hooks);

    void importText();  // "ABImport"
    // Fills To and CC from the recipients another window left in the main
    // state (the address book's Send Mail) and clears them; run after the
    // set-up, which writes To.
    void takeHandover();
    bool mailtoMode() const { return mailto_; }

protected:
    QString pickedCaption() const override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool mailto_ = false;
};

}  // namespace wren
