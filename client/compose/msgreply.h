// MSGReply: the window of replies, forwards and edits. An edit shows the
// "EDITING" label and keeps To, From and Subject as they were; a forward
// chooses the conference it goes to from its conference list.
#pragma once

#include "client/compose/composewindow.h"

class QComboBox;
class QLabel;

namespace wren {

class MSGReply : public ComposeWindow {
    Q_OBJECT
public:
    MSGReply(MainView& main, const ComposeHooks& hooks, ComposeKind kind);

    void applySetup(const ComposeSetup& setup) override;
    ComposedMessage composed() const override;

    bool editMode() const;
    int forwardConf() const { return forwardConf_; }
    QComboBox* conferenceList() const { return combo1_; }
    QLabel* editingLabel() const { return editing_; }
    // A conference chosen in the forward window's list (its Click).
    void chooseConference(int index);
    void newContact();  // "ABPAB"

protected:
    QString pickedCaption() const override;
    void afterSent() override;

private:
    QComboBox* combo1_ = nullptr;
    QLabel* label5_ = nullptr;
    QLabel* editing_ = nullptr;
    int forwardConf_ = -1;
};

}  // namespace wren
