/*
 * The modeless search dialog shows a conference list, a PAB Users tab and a WINS Users tab of name
 * and subject boxes, and a text box shared by both tabs. Its criteria live in MainState's
 * SearchCriteria. It reads them at construction and on the first activation after DidClose is set,
 * and writes them back on Go, Cancel and Populate, so a hand-off made while the window is hidden
 * or open is picked up at its next activation. Go builds SearchTerms from the visible tab and runs
 * GetNewSearchMail with a stream that fills the main window's list slice by slice. Go and Populate
 * stay disabled until the search ends.
 */
#include "client/search/searchwindow.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "client/addressbook/addressbookstore.h"
#include "client/messages/conferencetree.h"
#include "client/messages/waitinbox.h"
#include "client/messages/mainview.h"
#include "client/help/contextids.h"
#include "client/search/messagesearch.h"
#include "client/search/searchsources.h"
#include "common/ui/prompts.h"
#include "common/ui/windowhelpers.h"

namespace wren {
namespace {

// The entry that means no choice; TermsInForce turns it into an empty criterion.
const QString kNone = QStringLiteral("(None)");

QComboBox* nameBox(QWidget* parent, const QString& accessibleName)
{
    auto* box = new QComboBox(parent);
    // The box is editable so any name can be typed, while NoInsert keeps typed text out of the
    // drop-down list.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(28);
    box->setAccessibleName(accessibleName);
    return box;
}

// Empties a list and leaves only "(None)" in it.
void resetToNone(QComboBox* box)
{
    box->clear();
    box->addItem(kNone);
    box->setCurrentIndex(0);
}

void selectNone(QComboBox* box)
{
    // If "(None)" is absent, findText gives -1, which leaves no entry selected.
    box->setCurrentIndex(box->findText(kNone));
}

// Puts a criterion back into a box when it is not empty.
void putBack(QComboBox* box, const QString& text)
{
    // An empty criterion leaves the box showing what it already holds, such as the "(None)" that
    // load selects first.
    const QString t = text.trimmed();
    if (!t.isEmpty())
        box->setCurrentText(t);
}

// The "(None)" entry first, then the entries sorted without regard to case.
void fillSorted(QComboBox* box, QStringList entries)
{
    // entries is taken by value, so sorting leaves the caller's list untouched.
    std::sort(entries.begin(), entries.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    resetToNone(box);
    box->addItems(entries);
}

}  // namespace

Search::Search(MainView& main)
    : QDialog(main.widget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      main_(main),
      criteria_(main.state().Search)
{
    setObjectName(QStringLiteral("Search"));
    setWindowTitle(QStringLiteral("Search Parameters"));
    setModal(false);
    build();
    // load fills the widgets that build has just made, so it must run second.
    load();
}

void Search::build()
{
    confList_ = new QTreeWidget(this);
    confList_->setObjectName(QStringLiteral("ConfList"));
    confList_->setAccessibleName(QStringLiteral("Conferences to search"));
    confList_->setHeaderLabels({QStringLiteral("Conf"), QStringLiteral("Conference Name")});
    confList_->setRootIsDecorated(false);
    confList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    confList_->setAllColumnsShowFocus(true);
    confList_->header()->resizeSection(0, 60);
    confList_->setMinimumSize(420, 180);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("TabStrip"));

    // The tab pages start without a parent until insertTab reparents them into the tab widget.
    auto* pab = new QWidget;
    pab->setObjectName(QStringLiteral("PabFrame"));
    pabGroup_ = new QComboBox(pab);
    pabGroup_->setObjectName(QStringLiteral("PabGroup"));
    pabGroup_->setAccessibleName(QStringLiteral("From Group"));
    pabTo_ = nameBox(pab, QStringLiteral("PAB Message To"));
    pabFrom_ = nameBox(pab, QStringLiteral("PAB Message From"));
    pabSubject_ = new QLineEdit(pab);
    pabSubject_->setAccessibleName(QStringLiteral("PAB Message Subject"));
    auto* pabForm = new QFormLayout(pab);
    pabForm->addRow(QStringLiteral("From Group:"), pabGroup_);
    pabForm->addRow(QStringLiteral("Message To:"), pabTo_);
    pabForm->addRow(QStringLiteral("Message From:"), pabFrom_);
    pabForm->addRow(QStringLiteral("Message Subject:"), pabSubject_);
    for (QComboBox* box : {pabGroup_, pabTo_, pabFrom_})
        resetToNone(box);
    // activated fires only on a user's choice, not on setCurrentIndex, which is why activate calls
    // chooseGroup itself.
    connect(pabGroup_, &QComboBox::activated, this, [this] { chooseGroup(pabGroup_->currentText()); });

    auto* wins = new QWidget;
    wins->setObjectName(QStringLiteral("WinsFrame"));
    winsTo_ = nameBox(wins, QStringLiteral("WINS Message To"));
    winsFrom_ = nameBox(wins, QStringLiteral("WINS Message From"));
    winsSubject_ = new QLineEdit(wins);
    winsSubject_->setAccessibleName(QStringLiteral("WINS Message Subject"));
    auto* winsForm = new QFormLayout(wins);
    winsForm->addRow(QStringLiteral("Message To:"), winsTo_);
    winsForm->addRow(QStringLiteral("Message From:"), winsFrom_);
    winsForm->addRow(QStringLiteral("Message Subject:"), winsSubject_);
    for (QComboBox* box : {winsTo_, winsFrom_})
        resetToNone(box);

    tabs_->insertTab(PabTab, pab, QStringLiteral("PAB Users"));
    tabs_->insertTab(WinsTab, wins, QStringLiteral("WINS Users"));

    go_ = new QPushButton(QStringLiteral("&Go"), this);
    go_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    populate_ = new QPushButton(QStringLiteral("&Populate"), this);
    connect(go_, &QPushButton::clicked, this, &Search::go);
    connect(cancel_, &QPushButton::clicked, this, &Search::cancel);
    connect(populate_, &QPushButton::clicked, this, &Search::populate);
    connect(tabs_, &QTabWidget::currentChanged, this, &Search::tabChanged);
    auto* f1 = new QAction(this);
    f1->setShortcut(QKeySequence::HelpContents);
    f1->setShortcutContext(Qt::WindowShortcut);
    connect(f1, &QAction::triggered, this, [] { ShowHelpContext(HelpContextSearch); });
    addAction(f1);
    // This sets Populate's state for the first tab shown, since currentChanged does not fire for
    // the initial tab.
    tabChanged(tabs_->currentIndex());

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(go_);
    buttons->addWidget(cancel_);
    buttons->addSpacing(12);
    buttons->addWidget(populate_);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(confList_, 1);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(tabs_);
    // The text criterion goes with either tab's names and subject.
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("TextContains"));
    text_->setAccessibleName(QStringLiteral("Message text contains"));
    text_->setPlaceholderText(QStringLiteral("words, \"a phrase\", prefix*"));
    auto* textForm = new QFormLayout;
    textForm->addRow(QStringLiteral("&Text contains:"), text_);
    layout->addLayout(textForm);
    // The dialog keeps its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Search::load()
{
    // All name boxes start on "(None)", so a criterion that putBack skips leaves them there.
    for (QComboBox* box : {pabGroup_, pabTo_, pabFrom_, winsTo_, winsFrom_})
        selectNone(box);
    getSearchConfs();
    putBack(winsTo_, criteria_.SearchWinsTo);
    putBack(winsFrom_, criteria_.SearchWinsFrom);
    putBack(pabTo_, criteria_.SearchPabTo);
    putBack(pabFrom_, criteria_.SearchPabFrom);
    winsSubject_->setText(criteria_.SearchSubject);
    text_->setText(criteria_.SearchText);
    // The first conference starts selected, so Go has something to search right away.
    if (QTreeWidgetItem* first = confList_->topLevelItem(0)) {
        confList_->setCurrentItem(first);
        first->setSelected(true);
    }
    // Setting DidClose makes the first activation put the criteria back again, pick the tab and
    // place the window.
    criteria_.DidClose = true;
}

void Search::activate()
{
    // This runs on every WindowActivate and from ShowSearchWindow, but it works only once per
    // DidClose, so switching back to the window keeps what the user has typed since.
    if (!criteria_.DidClose)
        return;
    criteria_.DidClose = false;
    // The group list is reloaded to pick up groups added since the last activation.
    reloadGroupList();
    const QString group = criteria_.SearchPabGroup.trimmed();
    // A group that was handed over is loaded before To and From are put back, because chooseGroup
    // refills those two boxes. A group that is not listed is still tried, and a missing file shows
    // its box.
    if (!group.isEmpty() && group != pabGroup_->currentText()) {
        const int i = pabGroup_->findText(group);
        if (i >= 0)
            pabGroup_->setCurrentIndex(i);
        chooseGroup(group);
    }
    putBack(pabTo_, criteria_.SearchPabTo);
    putBack(pabFrom_, criteria_.SearchPabFrom);
    putBack(winsTo_, criteria_.SearchWinsTo);
    putBack(winsFrom_, criteria_.SearchWinsFrom);
    winsSubject_->setText(criteria_.SearchSubject);
    text_->setText(criteria_.SearchText);
    const int tab = criteria_.SearchOnWinsTab ? WinsTab : PabTab;
    if (tabs_->currentIndex() != tab)
        tabs_->setCurrentIndex(tab);
    // The window is sized and centred on its owner only on its first activation.
    if (!placed_) {
        placed_ = true;
        adjustSize();
        CentreOnOwner(this);
    }
}

bool Search::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        activate();
    return QDialog::event(event);
}

void Search::reject()
{
    // Escape goes through cancel, so the criteria are stored and the window is only hidden, not
    // destroyed.
    cancel();
}

void Search::storeCriteria()
{
    // Texts are stored as typed; TermsInForce trims them when a search runs.
    criteria_.SearchWinsTo = winsTo_->currentText();
    criteria_.SearchWinsFrom = winsFrom_->currentText();
    criteria_.SearchSubject = winsSubject_->text();
    criteria_.SearchPabTo = pabTo_->currentText();
    criteria_.SearchPabFrom = pabFrom_->currentText();
    criteria_.SearchText = text_->text();
}

void Search::go()
{
    // Criteria are stored before the checks, so they survive a refused Go.
    storeCriteria();
    const auto selected = confList_->selectedItems();
    // A selected row is needed, and its number column must not be empty.
    if (selected.isEmpty() || selected.first()->text(0).isEmpty()) {
        InfoBox(QStringLiteral("You have selected a conference to search!"), QStringLiteral("Nothing to do!"), this);
        return;
    }
    // After hits are found, the window hides and DidClose makes the next activation reload the
    // criteria. With no hits, the window stays open.
    if (runSearch()) {
        criteria_.DidClose = true;
        hide();
    }
}

void Search::cancel()
{
    // During a search it stops the search too, as the progress window's Cancel does.
    if (running_)
        running_->ScanCancelled = true;
    // The criteria are stored even on Cancel, so reopening the window shows what was typed.
    storeCriteria();
    criteria_.DidClose = true;
    hide();
}

void Search::populate()
{
    storeCriteria();
    // The typed To, From and Subject are saved before the lists are reset and restored afterwards.
    // The conference selection is lost, because the list is rebuilt.
    const QString to = winsTo_->currentText(), from = winsFrom_->currentText(), subject = winsSubject_->text();
    confList_->clear();
    resetToNone(winsTo_);
    resetToNone(winsFrom_);
    getSearchUsers();
    getSearchConfs();
    winsTo_->setCurrentText(to);
    winsFrom_->setCurrentText(from);
    winsSubject_->setText(subject);
}

bool Search::runSearch()
{
    SearchTerms terms;
    // The visible tab decides which boxes supply the terms and which tab the next activation
    // shows; the PAB tab also records its group.
    if (tabs_->currentIndex() == PabTab) {
        terms = TermsInForce(pabTo_->currentText(), pabFrom_->currentText(), pabSubject_->text(), text_->text());
        criteria_.SearchOnWinsTab = false;
        criteria_.SearchPabGroup = pabGroup_->currentText();
    } else {
        terms = TermsInForce(winsTo_->currentText(), winsFrom_->currentText(), winsSubject_->text(), text_->text());
        criteria_.SearchOnWinsTab = true;
    }
    std::vector<SearchConference> conferences;
    for (int i = 0; i < confList_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = confList_->topLevelItem(i);
        // Every row is passed, selected or not, so GetNewSearchMail's progress positions match the
        // list.
        conferences.push_back({row->text(0).toInt(), row->text(1), row->isSelected()});
    }

    WaitInbox progress(this, main_.state().Settings.PlainBackground);
    // Events run while it searches: Go and Populate wait until it is over.
    running_ = &progress;
    go_->setEnabled(false);
    populate_->setEnabled(false);
    // The guard restores the buttons on every exit; Populate comes back through tabChanged, and so
    // only on the WINS tab.
    const auto over = qScopeGuard([this] {
        running_ = nullptr;
        go_->setEnabled(true);
        tabChanged(tabs_->currentIndex());
    });
    emit searchStarted(&progress);
    main_.clearPreview();
    main_.startListing();
    // A text search hands its hits over slice by slice: the first ones are
    // listed (and drawn) at once, the rest follow while Cancel can be pressed.
    bool streamed = false;
    quint64 load = 0;
    // slices_ supplies the slice sizes, and the deliver below is set on a copy.
    SearchStream stream = slices_;
    // The first slice replaces the list through setRows and keeps its load token. Later slices are
    // appended under that token, and a failed append stops the search. hitsListed reports the
    // running row count after each slice.
    stream.deliver = [&](std::vector<MessageRow>& slice) {
        if (!streamed) {
            load = main_.setRows(std::move(slice));
            streamed = true;
        } else if (!main_.appendRows(std::move(slice), load)) {
            return false;  // the list shows something else now
        }
        main_.setStatusCount(true);
        emit hitsListed(main_.rowCount());
        return true;
    };
    std::vector<MessageRow> rows;
    const bool found = GetNewSearchMail(main_.server(), conferences, terms, progress, rows, &stream);
    // When nothing was delivered, as for a field search or a text search without hits, the
    // collected rows are set in one go, which also clears the list when there are none.
    if (!streamed)
        load = main_.setRows(std::move(rows));
    main_.endListing();
    // The status count is updated only if the list still shows this search's load.
    if (main_.showsLoad(load))
        main_.setStatusCount();
    return found;
}

void Search::getSearchConfs()
{
    BusyCursor busy;
    const CodePages pages = ServerCodePages(main_.server());
    // Rows are appended without clearing the list; populate clears it first, and the constructor
    // starts with it empty.
    for (const ServerConference& c : ListServerConferences(main_.server(), pages)) {
        auto* row = new QTreeWidgetItem(confList_);
        row->setText(0, QString::number(c.Number));
        row->setText(1, c.Name);
    }
}

void Search::getSearchUsers()
{
    BusyCursor busy;
    const auto names = SearchUserNames(main_.server());
    // If the users cannot be read, the WINS boxes keep only the "(None)" that the caller reset
    // them to.
    if (!names) {
        InfoBox(QStringLiteral("Error getting User information"), QStringLiteral("Database Error"), this);
        return;
    }
    winsTo_->addItems(*names);
    winsFrom_->addItems(*names);
    selectNone(winsTo_);
    selectNone(winsFrom_);
}

void Search::reloadGroupList()
{
    const QString shown = pabGroup_->currentText();
    pabGroup_->clear();
    pabGroup_->addItem(kNone);
    pabGroup_->addItems(ListGroups(main_.programDir()));
    // The previous group stays selected if it is still listed; otherwise findText gives -1 and
    // index 0, "(None)", is chosen.
    pabGroup_->setCurrentIndex(std::max(0, pabGroup_->findText(shown)));
}

void Search::chooseGroup(const QString& group)
{
    // Choosing "(None)" brings both address lists back to that single entry.
    if (group == kNone) {
        resetToNone(pabTo_);
        resetToNone(pabFrom_);
        return;
    }
    const auto addresses = GroupAddresses(main_.programDir(), group);
    if (!addresses) {
        InfoBox(MissingGroupText(group), QStringLiteral("Missing file"), this);
        return;
    }
    fillSorted(pabTo_, *addresses);
    fillSorted(pabFrom_, *addresses);
    for (QComboBox* box : {pabTo_, pabFrom_})
        if (box->currentText().isEmpty())
            box->setCurrentIndex(0);
}

void Search::tabChanged(int index)
{
    // Populate fills only the WINS name lists, so it is enabled only on that tab.
    populate_->setEnabled(index == WinsTab);
}

}  // namespace wren
