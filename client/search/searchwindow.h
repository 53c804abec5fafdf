// Search: the "Search Parameters" window. The conferences to search, the
// criteria on two tabs ("PAB Users" from an address book group, "WINS Users"
// from the server's users), and "&Go", "&Cancel", "&Populate". It is created
// once, hidden and shown again; the criteria live in the main window's state
// so that they outlive it and the hand-offs can fill them.
#pragma once

#include <QDialog>

#include "client/search/messagesearch.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace wren {

class WaitInbox;
class MainView;
struct SearchCriteria;

class Search : public QDialog {
    Q_OBJECT
public:
    enum Tab { PabTab, WinsTab };

    explicit Search(MainView& main);

    // The window's activation: when DidClose is set, reloads the group list
    // and puts the criteria and the tab they name back.
    void activate();

    // The buttons.
    void go();
    void cancel();
    void populate();

    // "From Group:" chosen: its addresses fill the PAB To and From lists.
    void chooseGroup(const QString& group);

    QTreeWidget* conferenceList() const { return confList_; }
    QTabWidget* tabs() const { return tabs_; }
    QComboBox* pabGroup() const { return pabGroup_; }
    QComboBox* pabTo() const { return pabTo_; }
    QComboBox* pabFrom() const { return pabFrom_; }
    QLineEdit* pabSubject() const { return pabSubject_; }
    QComboBox* winsTo() const { return winsTo_; }
    QComboBox* winsFrom() const { return winsFrom_; }
    QLineEdit* winsSubject() const { return winsSubject_; }
    QLineEdit* textContains() const { return text_; }
    QPushButton* goButton() const { return go_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* populateButton() const { return populate_; }

    // The slices a text search fetches its hits in (tests make them small).
    void setTextSlices(int first, int largest)
    {
        slices_.firstSlice = first;
        slices_.largestSlice = largest;
    }

signals:
    // A search began; its progress window is shown (tests press its Cancel).
    void searchStarted(WaitInbox* progress);
    // A slice of a text search's hits was listed; count rows are listed now.
    void hitsListed(int count);

protected:
    bool event(QEvent* event) override;
    void reject() override;  // Esc: as "&Cancel"

private:
    void build();
    void load();
    void storeCriteria();
    bool runSearch();
    void getSearchConfs();
    void getSearchUsers();
    void reloadGroupList();
    void tabChanged(int index);

    MainView& main_;
    SearchCriteria& criteria_;
    SearchStream slices_;
    WaitInbox* running_ = nullptr;  // the progress of the search under way
    bool placed_ = false;

    QTreeWidget* confList_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QComboBox* pabGroup_ = nullptr;
    QComboBox* pabTo_ = nullptr;
    QComboBox* pabFrom_ = nullptr;
    QLineEdit* pabSubject_ = nullptr;
    QComboBox* winsTo_ = nullptr;
    QComboBox* winsFrom_ = nullptr;
    QLineEdit* winsSubject_ = nullptr;
    QPushButton* go_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* populate_ = nullptr;
    QLineEdit* text_ = nullptr;  // "Text contains:", under both tabs
};

}  // namespace wren
