// The search window driven as a user drives it, offscreen, over the main
// window and a fixture base: Go with To and From, Cancel in the progress
// window, the nothing-to-do boxes, Populate, the address book groups, and the
// two hand-offs.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "client/addressbook/addressbookstore.h"
#include "client/browser/messagelistmodel.h"
#include "client/messages/waitinbox.h"
#include "client/browser/wrenmessage.h"
#include "client/compose/runmaintool.h"
#include "client/core/commandnames.h"
#include "client/help/contextids.h"
#include "client/help/helpwindow.h"
#include "client/search/searchcommands.h"
#include "client/search/searchwindow.h"
#include "searchmessages.h"
#include "tests/support/mainwindowharness.h"

using namespace wren;
using namespace wren::test;

namespace {

struct Harness : MainWindowHarness {
    ProgramHooks hooks;
    ~Harness() { CloseHelp(); }

    bool open()
    {
        if (!base->isValid() || !PostSearchMessages(*base) || !makeWindow())
            return false;
        InstallSearch(*window);
        InstallMainCommands(*window, hooks);  // the toolbar's dispatcher, as the program installs it
        return window->load();
    }

    // The tree's "Search" node, as a click on it.
    Search* clickSearch()
    {
        window->selectNode(QStringLiteral("Search"));
        window->state().CurrentConf.clear();
        window->nodeClick(window->node(QStringLiteral("Search")));
        return SearchWindow(*window, false);
    }
    QStringList listed(int column = MessageListModel::ColSubject) const
    {
        QStringList out;
        MessageListModel* m = window->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->data(m->index(r, column)).toString();
        return out;
    }
};

void SelectConferences(Search* s, const QList<int>& numbers)
{
    QTreeWidget* list = s->conferenceList();
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (numbers.contains(list->topLevelItem(i)->text(0).toInt()))
            list->topLevelItem(i)->setSelected(true);
}

void ChooseTab(Search* s, int tab)
{
    QTabBar* bar = s->tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    QCOMPARE(s->tabs()->currentIndex(), tab);
}

void Type(QComboBox* box, const QString& text)
{
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
}

QStringList Items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

}  // namespace

class TestSearchWindow : public QObject {
    Q_OBJECT
private slots:
    void goListsExactlyTheHitsWhoseSenderHoldsFrom();
    void cancelAfterTheFirstConferenceKeepsItsHits();
    void nothingToDoAndNothingFound();
    void populateFillsTheUserLists();
    void addressBookGroupsOfferLiveAddresses();
    void searchOnTheseAddressesShowsTheWinsTab();
    void addressBookHandOff();
    void f1OpensTheSearchTopic();
    void textContainsSearchesTheBodiesAndIsKept();
    void textHitsAreListedSliceBySliceAndCancelStopsThem();
    void refusedTextQuerySaysWhy();
};

void TestSearchWindow::goListsExactlyTheHitsWhoseSenderHoldsFrom()
{
    Harness h;
    QVERIFY(h.open());
    Search* s = h.clickSearch();
    QVERIFY(s);
    QVERIFY(s->isVisible());
    QCOMPARE(s->windowTitle(), QStringLiteral("Search Parameters"));
    QCOMPARE(s->parentWidget(), h.window.get());
    // Every conference of the server, the first one selected.
    QCOMPARE(s->conferenceList()->topLevelItemCount(), 6);
    QCOMPARE(s->conferenceList()->topLevelItem(1)->text(1), QStringLiteral("General"));
    QCOMPARE(s->conferenceList()->selectedItems().size(), 1);
    QCOMPARE(s->tabs()->tabText(Search::PabTab), QStringLiteral("PAB Users"));
    QVERIFY(!s->populateButton()->isEnabled());

    ChooseTab(s, Search::WinsTab);
    QVERIFY(s->populateButton()->isEnabled());
    SelectConferences(s, {FixtureBase::MainBoard, FixtureBase::General, FixtureBase::InternetMail});
    Type(s->winsTo(), QStringLiteral("sysop"));
    Type(s->winsFrom(), QStringLiteral("jo"));
    QTest::mouseClick(s->goButton(), Qt::LeftButton);

    QCOMPARE(h.listed(MessageListModel::ColFrom), (QStringList{"JOHN DOE", "JOHN DOE", "JOAN BAKER", "MARY MAJOR"}));
    QCOMPARE(h.listed(), (QStringList{"Board weekly report", "Weekly report", "weekly REPORT draft", "Lunch plans too"}));
    QCOMPARE(h.window->statusText(), QStringLiteral("Total messages: 4"));
    QVERIFY(!s->isVisible());
    const SearchCriteria& c = h.window->state().Search;
    QVERIFY(c.SearchOnWinsTab);
    QCOMPARE(c.SearchWinsTo, QStringLiteral("sysop"));
    QCOMPARE(c.SearchWinsFrom, QStringLiteral("jo"));
    QVERIFY(c.DidClose);
    QCOMPARE(h.boxes().boxes().size(), 0);

    // Shown again, the window keeps what was typed.
    h.window->runMainTool(WrenMessage::ABSearch);
    QVERIFY(s->isVisible());
    QCOMPARE(h.window->model()->rowCount(), 0);
    QCOMPARE(s->winsFrom()->currentText(), QStringLiteral("jo"));
    QCOMPARE(s->tabs()->currentIndex(), int(Search::WinsTab));
}

void TestSearchWindow::cancelAfterTheFirstConferenceKeepsItsHits()
{
    Harness h;
    QVERIFY(h.open());
    Search* s = h.clickSearch();
    QObject::connect(s, &Search::searchStarted, s, [](WaitInbox* progress) {
        QCOMPARE(progress->parentWidget()->objectName(), QStringLiteral("Search"));
        QObject::connect(progress, &WaitInbox::conferenceShown, progress, [progress](int position) {
            // The second conference comes up: Cancel while it is shown.
            if (position == 2)
                QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
        });
    });
    ChooseTab(s, Search::WinsTab);
    SelectConferences(s, {FixtureBase::MainBoard, FixtureBase::General});
    Type(s->winsTo(), QStringLiteral("SYSOP"));
    QTest::mouseClick(s->goButton(), Qt::LeftButton);

    QCOMPARE(h.listed(), QStringList{"Board weekly report"});
    QCOMPARE(h.window->statusText(), QStringLiteral("Total messages: 1"));
    QVERIFY(!s->isVisible());
    QCOMPARE(h.boxes().boxes().size(), 0);
}

void TestSearchWindow::nothingToDoAndNothingFound()
{
    Harness h;
    QVERIFY(h.open());
    Search* s = h.clickSearch();
    s->conferenceList()->clearSelection();
    QTest::mouseClick(s->goButton(), Qt::LeftButton);
    QCOMPARE(h.boxes().last().text, QStringLiteral("You have selected a conference to search!"));
    QCOMPARE(h.boxes().last().title, QStringLiteral("Nothing to do!"));
    QVERIFY(s->isVisible());

    // Every criterion "(None)" or blank: nothing is searched.
    SelectConferences(s, {FixtureBase::General});
    s->pabSubject()->setText(QStringLiteral("   "));
    QTest::mouseClick(s->goButton(), Qt::LeftButton);
    QCOMPARE(h.boxes().count(QStringLiteral("Nothing meeting your search criteria")), 1);
    QCOMPARE(h.window->statusText(), QStringLiteral("Total messages: 0"));
    QVERIFY(s->isVisible());
    QVERIFY(!h.window->state().Search.SearchOnWinsTab);

    QTest::mouseClick(s->cancelButton(), Qt::LeftButton);
    QVERIFY(!s->isVisible());
    QVERIFY(h.window->state().Search.DidClose);
}

void TestSearchWindow::populateFillsTheUserLists()
{
    Harness h;
    QVERIFY(h.open());
    Search* s = h.clickSearch();
    ChooseTab(s, Search::WinsTab);
    QCOMPARE(Items(s->winsTo()), QStringList{"(None)"});
    Type(s->winsTo(), QStringLiteral("SYSOP"));
    s->winsSubject()->setText(QStringLiteral("report"));
    QTest::mouseClick(s->populateButton(), Qt::LeftButton);

    QStringList users = FixtureBase::userNames();
    users.sort();
    for (QComboBox* box : {s->winsTo(), s->winsFrom()})
        QCOMPARE(Items(box), QStringList{"(None)"} + users);
    QCOMPARE(s->winsTo()->currentText(), QStringLiteral("SYSOP"));
    QCOMPARE(s->winsFrom()->currentText(), QStringLiteral("(None)"));
    QCOMPARE(s->winsSubject()->text(), QStringLiteral("report"));
    QCOMPARE(s->conferenceList()->topLevelItemCount(), 6);

    // A base whose users cannot be read.
    h.server->WildcatServerDeleteContext();
    QTest::mouseClick(s->populateButton(), Qt::LeftButton);
    QCOMPARE(h.boxes().count(QStringLiteral("Error getting User information")), 1);
    QCOMPARE(h.boxes().last().title, QStringLiteral("Database Error"));
}

void TestSearchWindow::addressBookGroupsOfferLiveAddresses()
{
    Harness h;
    QVERIFY(h.open());
    const QString home = h.window->programDir();
    QCOMPARE(CreateGroup(home, QStringLiteral("Friends")), CreateGroupOutcome::Created);
    ContactRecord blankLast;
    blankLast.First = QStringLiteral("Joan");
    blankLast.Email = QStringLiteral("joan@example.org");
    ContactRecord gone;
    gone.Last = QStringLiteral("Gone");
    gone.Email = QStringLiteral("gone@example.org");
    ContactRecord bob;
    bob.Last = QStringLiteral("Brown");
    bob.Email = QStringLiteral("bob@example.org");
    QVERIFY(AddContact(home, QStringLiteral("Friends"), blankLast) > 0);
    const qint64 goneAt = AddContact(home, QStringLiteral("Friends"), gone);
    QVERIFY(DeleteContact(home, QStringLiteral("Friends"), goneAt));
    QVERIFY(AddContact(home, QStringLiteral("Friends"), bob) > 0);

    Search* s = h.clickSearch();
    QVERIFY(Items(s->pabGroup()).contains(QStringLiteral("Friends")));
    QCOMPARE(Items(s->pabGroup()).first(), QStringLiteral("(None)"));
    const int friends = s->pabGroup()->findText(QStringLiteral("Friends"));
    s->pabGroup()->setCurrentIndex(friends);
    emit s->pabGroup()->activated(friends);
    const QStringList offered{"(None)", "bob@example.org", "joan@example.org"};
    QCOMPARE(Items(s->pabTo()), offered);
    QCOMPARE(Items(s->pabFrom()), offered);
    QCOMPARE(s->pabTo()->currentText(), QStringLiteral("(None)"));

    // A group whose file went away: the box, and the lists stay.
    QVERIFY(QFile::remove(GroupFilePath(home, QStringLiteral("Friends"))));
    s->chooseGroup(QStringLiteral("Friends"));
    QCOMPARE(h.boxes().last().text, QStringLiteral("Unable to locate your address book: FRIENDS.PAB"));
    QCOMPARE(h.boxes().last().title, QStringLiteral("Missing file"));
    QCOMPARE(Items(s->pabTo()), offered);

    s->chooseGroup(QStringLiteral("(None)"));
    QCOMPARE(Items(s->pabTo()), QStringList{"(None)"});
}

void TestSearchWindow::searchOnTheseAddressesShowsTheWinsTab()
{
    Harness h;
    QVERIFY(h.open());
    // Left on "PAB Users" last time.
    Search* s = h.clickSearch();
    QTest::mouseClick(s->cancelButton(), Qt::LeftButton);
    QCOMPARE(s->tabs()->currentIndex(), int(Search::PabTab));

    h.window->selectNode(QStringLiteral("A1"));
    h.window->nodeClick(h.window->node(QStringLiteral("A1")));
    const int row = h.listed().indexOf(QStringLiteral("Re: Lunch plans"));
    QVERIFY(row >= 0);
    h.window->list()->setCurrentIndex(h.window->model()->index(row, 0));
    QAction* item = h.window->menuItem(CommandName::mnuMSGSearchAddresses);
    QVERIFY(item->isEnabled());
    item->trigger();

    QVERIFY(s->isVisible());
    QCOMPARE(s->tabs()->currentIndex(), int(Search::WinsTab));
    QCOMPARE(s->winsTo()->currentText(), QStringLiteral("MARY MAJOR"));
    QCOMPARE(s->winsFrom()->currentText(), QStringLiteral("JOHN DOE"));
    QCOMPARE(h.window->selectedNodeKey(), QStringLiteral("Search"));
    QCOMPARE(h.window->state().CurrentConf, QStringLiteral("Search"));
    QCOMPARE(h.window->model()->rowCount(), 0);

    SelectConferences(s, {FixtureBase::General});
    QTest::mouseClick(s->goButton(), Qt::LeftButton);
    QCOMPARE(h.listed(), QStringList{"Re: Lunch plans"});
}

void TestSearchWindow::addressBookHandOff()
{
    Harness h;
    QVERIFY(h.open());
    const QString home = h.window->programDir();
    QCOMPARE(CreateGroup(home, QStringLiteral("Friends")), CreateGroupOutcome::Created);
    ContactRecord mary;
    mary.Last = QStringLiteral("Major");
    mary.Email = QStringLiteral("mary@example.org");
    QVERIFY(AddContact(home, QStringLiteral("Friends"), mary) > 0);

    // The window is open on the WINS tab when the address book hands over.
    Search* s = h.clickSearch();
    ChooseTab(s, Search::WinsTab);
    SearchOnAddress(*h.window, QStringLiteral("Friends"), QStringLiteral("Major, Mary"), QStringLiteral(" mary@example.org "));
    QVERIFY(s->isVisible());
    QCOMPARE(s->tabs()->currentIndex(), int(Search::PabTab));
    QCOMPARE(s->pabGroup()->currentText(), QStringLiteral("Friends"));
    QCOMPARE(Items(s->pabTo()), (QStringList{"(None)", "mary@example.org"}));
    QCOMPARE(s->pabTo()->currentText(), QStringLiteral("mary@example.org"));
    QCOMPARE(h.window->state().Search.SearchPabGroup, QStringLiteral("Friends"));

    SearchOnAddress(*h.window, QStringLiteral("WINS Users"), QStringLiteral("Roe, Jane"), QString());
    QCOMPARE(s->tabs()->currentIndex(), int(Search::WinsTab));
    QCOMPARE(s->winsTo()->currentText(), QStringLiteral("Jane Roe"));
    SelectConferences(s, {FixtureBase::General});
    QTest::mouseClick(s->goButton(), Qt::LeftButton);
    QCOMPARE(h.listed(), (QStringList{"Files", "More files", "Read note"}));
}

void TestSearchWindow::f1OpensTheSearchTopic()
{
    Harness h;
    QVERIFY(h.open());
    Search* s = h.clickSearch();
    QVERIFY(s);
    s->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), s);
    QVERIFY(!CurrentHelpWindow());
    QTest::keyClick(s, Qt::Key_F1);
    HelpWindow* help = CurrentHelpWindow();
    QVERIFY(help);
    QCOMPARE(help->source().fileName(), QStringLiteral("search.html"));
    QCOMPARE(help->source().fragment(), QStringLiteral("search"));
}

void TestSearchWindow::textContainsSearchesTheBodiesAndIsKept()
{
    Harness h;
    QVERIFY(h.open());
    h.base->post(FixtureBase::General, QStringLiteral("JOHN DOE"), QStringLiteral("SYSOP"), QStringLiteral("Modem trouble"),
                 QStringLiteral("The modem hangs up."));
    h.base->post(FixtureBase::MainBoard, QStringLiteral("BOB BROWN"), QStringLiteral("SYSOP"),
                 QStringLiteral("Modem again"), QStringLiteral("Another MODEM."));
    h.base->post(FixtureBase::InternetMail, QStringLiteral("BOB BROWN"), QStringLiteral("SYSOP"),
                 QStringLiteral("Not searched"), QStringLiteral("modem"));
    Search* s = h.clickSearch();
    QVERIFY(s);
    SelectConferences(s, {FixtureBase::MainBoard, FixtureBase::General});
    // Alt+T reaches the field from the keyboard.
    s->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), s);
    QTest::keyClick(s, Qt::Key_T, Qt::AltModifier);
    QTRY_COMPARE(QApplication::focusWidget(), s->textContains());
    QTest::keyClicks(s->textContains(), QStringLiteral("modem"));
    QTest::mouseClick(s->goButton(), Qt::LeftButton);

    QCOMPARE(h.listed(), (QStringList{"Modem again", "Modem trouble"}));
    QCOMPARE(h.window->statusText(), QStringLiteral("Total messages: 2"));
    QVERIFY(!s->isVisible());
    QCOMPARE(h.window->state().Search.SearchText, QStringLiteral("modem"));

    h.window->runMainTool(WrenMessage::ABSearch);
    QVERIFY(s->isVisible());
    QCOMPARE(s->textContains()->text(), QStringLiteral("modem"));
    // With a From the bodies' hits are narrowed to that sender.
    ChooseTab(s, Search::WinsTab);
    Type(s->winsFrom(), QStringLiteral("BOB BROWN"));
    QTest::mouseClick(s->goButton(), Qt::LeftButton);
    QCOMPARE(h.listed(), QStringList{"Modem again"});
}

// A text search lists its first slice of hits while the rest are still to be
// fetched; Cancel pressed then stops it before the next slice, keeping what
// was listed. Left alone, the slices grow until the hits run out.
void TestSearchWindow::textHitsAreListedSliceBySliceAndCancelStopsThem()
{
    Harness h;
    QVERIFY(h.open());
    for (int i = 1; i <= 5; ++i)
        h.base->post(FixtureBase::General, QStringLiteral("JOHN DOE"), QStringLiteral("SYSOP"),
                     QStringLiteral("Modem %1").arg(i), QStringLiteral("The modem, again."));
    Search* s = h.clickSearch();
    QVERIFY(s);
    s->setTextSlices(2, 2);
    SelectConferences(s, {FixtureBase::General});
    s->textContains()->setText(QStringLiteral("modem"));

    WaitInbox* progress = nullptr;
    QObject::connect(s, &Search::searchStarted, s, [&progress](WaitInbox* p) { progress = p; });
    QList<int> listed;
    QStringList shownThen;
    QString statusThen;
    bool stillSearching = false;
    auto connection = QObject::connect(s, &Search::hitsListed, s, [&](int count) {
        listed << count;
        shownThen = h.listed();
        statusThen = h.window->statusText();
        stillSearching = progress && progress->isVisible() && h.window->list()->updatesEnabled();
        QTest::mouseClick(progress->cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(s->goButton(), Qt::LeftButton);
    // The newest two were on screen, counted as more to come, while the search went on.
    QCOMPARE(listed, QList<int>{2});
    QCOMPARE(shownThen, (QStringList{"Modem 5", "Modem 4"}));
    QCOMPARE(statusThen, QStringLiteral("Total messages: 2+"));
    QVERIFY(stillSearching);
    QCOMPARE(h.listed(), (QStringList{"Modem 5", "Modem 4"}));
    QCOMPARE(h.window->statusText(), QStringLiteral("Total messages: 2"));
    QVERIFY(!s->isVisible());
    QCOMPARE(h.boxes().boxes().size(), 0);

    // Again without Cancel: slices of 2 then 4 (which comes back short) list
    // all five. Go waits while the search runs.
    QObject::disconnect(connection);
    listed.clear();
    bool goWaited = true;
    connection = QObject::connect(s, &Search::hitsListed, s, [&](int count) {
        listed << count;
        goWaited = goWaited && !s->goButton()->isEnabled();
    });
    s->setTextSlices(2, 8);
    h.window->runMainTool(WrenMessage::ABSearch);
    QTest::mouseClick(s->goButton(), Qt::LeftButton);
    QCOMPARE(listed, (QList<int>{2, 5}));
    QVERIFY(goWaited);
    QVERIFY(s->goButton()->isEnabled());
    QCOMPARE(h.listed(), (QStringList{"Modem 5", "Modem 4", "Modem 3", "Modem 2", "Modem 1"}));
    QCOMPARE(h.window->statusText(), QStringLiteral("Total messages: 5"));

    // The search window's own Cancel stops a search under way as well.
    QObject::disconnect(connection);
    listed.clear();
    QObject::connect(s, &Search::hitsListed, s, [&](int count) {
        listed << count;
        QTest::mouseClick(s->cancelButton(), Qt::LeftButton);
    });
    s->setTextSlices(1, 1);
    h.window->runMainTool(WrenMessage::ABSearch);
    QTest::mouseClick(s->goButton(), Qt::LeftButton);
    QCOMPARE(listed, QList<int>{1});
    QCOMPARE(h.listed(), QStringList{"Modem 5"});
    QVERIFY(!s->isVisible());
}

// A text query the server refuses is not searched: the box says what is
// wrong with it, and the window stays open with the query in it.
void TestSearchWindow::refusedTextQuerySaysWhy()
{
    Harness h;
    QVERIFY(h.open());
    Search* s = h.clickSearch();
    QVERIFY(s);
    SelectConferences(s, {FixtureBase::General});
    const QString seventeen = QStringLiteral("a b c d e f g h i j k l m n o p q");
    QTest::keyClicks(s->textContains(), seventeen);
    QTest::mouseClick(s->goButton(), Qt::LeftButton);
    QCOMPARE(h.boxes().last().text,
             QStringLiteral("The text to look for cannot be used: it may have at most 16 words or phrases."));
    QCOMPARE(h.boxes().count(QStringLiteral("Nothing meeting your search criteria")), 0);
    QVERIFY(s->isVisible());
    QCOMPARE(s->textContains()->text(), seventeen);
}

QTEST_MAIN(TestSearchWindow)
#include "tst_searchwindow.moc"
