// The dispatcher's Kill, New and Reply over a fake main view: no main window
// is made. The fake lists a fixture conference's rows, keeps a selection and
// records what the dispatcher asks of the window.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <memory>

#include "client/browser/maincommands.h"
#include "client/compose/msgadd.h"
#include "client/compose/msgreply.h"
#include "client/compose/programhooks.h"
#include "client/compose/runmaintool.h"
#include "client/messages/mainview.h"
#include "client/startup/startupstate.h"
#include "client/twit/twitlist.h"
#include "tests/support/fixturebase.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"

using namespace wren;
using namespace wren::test;

namespace {

// Implements MainView with plain vectors so a tool can run without a real window. Row, selection,
// listing and count calls change or record state, while most tree, command and event calls do
// nothing. Public fields above the "asked" group are inputs a test sets before RunMainTool, and
// the ones below are what it checks afterwards.
class FakeMainView : public MainView {
public:
    // server_ is only a reference, so the server must outlive the view. Harness declares base
    // before view, so the view is destroyed first.
    explicit FakeMainView(wcsrv::Server& server) : server_(server), pages_(CodePages::forOem(437)) {}

    // --- What the test sets up ---------------------------------------------
    std::vector<MessageRow> rows;
    // Row indexes as the dispatcher sees them. chosenRow prefers the first of these over current.
    std::vector<int> selected;
    // -1 means no current row. It is consulted only while selected is empty.
    int current = -1;
    // Feeds both selectedNodeKind and the key built by selectedNodeKey, so changing it switches
    // the branch the dispatcher takes.
    NodeKind kind = NodeKind::Conference;
    // Its leading number, up to the first '.', is read as the node's conference by
    // ConferenceOfNode.
    QString nodeText;
    // Returned for both programDir and workDir, so one temporary folder serves as both.
    QString programDirectory;

    // --- What the dispatcher asked ------------------------------------------
    std::vector<std::vector<int>> removals;
    // One entry per showRow call, in call order, so a test can tell a single jump from several.
    std::vector<int> shownRows;
    int countsRefreshed = 0;
    int previewsCleared = 0;

    MainState& state() override { return state_; }
    wcsrv::Server& server() override { return server_; }
    const StartupState& startup() const override { return startup_; }
    const CodePages& pages() const override { return pages_; }
    const VersionNumber& version() const override { return version_; }
    QString programDir() const override { return programDirectory; }
    QString workDir() const override { return programDirectory; }
    // A fixed clock keeps any age-dependent display the same on every run.
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 13), QTime(12, 0)); }
    QWidget* widget() override { return &owner_; }

    int rowCount() const override { return int(rows.size()); }
    const MessageRow& row(int r) const override { return rows.at(std::size_t(r)); }
    std::vector<int> selectedRows() const override { return selected; }
    // For example, selected {1, 3} gives 1; an empty selection with current 2 gives 2; both unset
    // give -1.
    int chosenRow() const override { return selected.empty() ? current : selected.front(); }
    // Replaces the whole selection and moves current too, which is why the kill test finds
    // selected equal to the shown row.
    void selectOnly(int r) override
    {
        selected = {r};
        current = r;
    }
    void showRow(int r) override { shownRows.push_back(r); }
    void focusList() override {}
    // Erases from the back so earlier indexes stay valid, which assumes gone is ascending. For
    // example, {0, 2} on four rows erases index 2, then 0, leaving the old rows 1 and 3. The
    // selection is then emptied, so only a later selectOnly can set it again.
    void removeRows(const std::vector<int>& gone) override
    {
        removals.push_back(gone);
        for (auto it = gone.rbegin(); it != gone.rend(); ++it)
            rows.erase(rows.begin() + *it);
        selected.clear();
    }
    void startListing() override {}
    // Each call starts a new load generation and returns its number. appendRows and showsLoad
    // compare against it.
    quint64 setRows(std::vector<MessageRow> r) override
    {
        rows = std::move(r);
        return ++load_;
    }
    // Rows from an older load are refused and left out, so a listing overtaken by a newer setRows
    // cannot mix into it.
    bool appendRows(std::vector<MessageRow> r, quint64 load) override
    {
        if (load != load_)
            return false;
        rows.insert(rows.end(), r.begin(), r.end());
        return true;
    }
    bool showsLoad(quint64 load) const override { return load == load_; }
    void endListing() override {}
    bool selectNextMessage(int) override { return false; }
    void selectPreviousMessage(int) override {}
    void refreshKeepingSelection() override {}
    void setStatusCount(bool) override {}
    void refreshNewCounts() override { ++countsRefreshed; }

    void clearPreview() override { ++previewsCleared; }
    QString previewPlainText() const override { return {}; }
    const QTextDocument* previewDocument() const override { return nullptr; }
    QString headerFieldText(const QString&) const override { return {}; }
    void showAttachmentName(const QString&) override {}

    NodeKind selectedNodeKind() const override { return kind; }
    // The key combines kind with the number parsed from nodeText. "Inbox" gives 0 because it has
    // no leading number.
    QString selectedNodeKey() const override { return NodeKey(kind, ConferenceOfNode()); }
    QString selectedNodeText() const override { return nodeText; }
    void setNodeText(const QString&, const QString&) override {}
    void addTreeNode(const TreeNode&) override {}
    void removeTreeNode(const QString&) override {}
    void showNode(const QString&) override {}
    void jumpToNode(NodeKind) override {}
    void groupSelectorClick() override {}

    // Commands, events and tool enabling are not modelled. Every tool reports enabled, so the
    // dispatcher is never stopped by a disabled tool.
    void onCommand(QLatin1StringView, QObject*, std::function<void()>) override {}
    void setToolDispatcher(std::function<void(int)>) override {}
    void triggerCommand(QLatin1StringView) override {}
    bool toolEnabled(int) const override { return true; }
    void setToolEnabled(int, bool) override {}
    void toggleTodayOnly() override {}
    void closeWindow() override {}
    void onEvent(MainEvent, QObject*, std::function<void()>) override {}

    void applyPreferences() override {}
    const TwitList& twitList() const override { return twits_; }
    void applyTwitList(TwitList list) override { twits_ = std::move(list); }

private:
    // toInt yields 0 when the text before the first '.' is not a number.
    int ConferenceOfNode() const { return nodeText.section(QLatin1Char('.'), 0, 0).toInt(); }

    wcsrv::Server& server_;
    MainState state_;
    StartupState startup_;
    CodePages pages_;
    VersionNumber version_;
    QWidget owner_;
    TwitList twits_;
    // Load generation, 0 until the first setRows.
    quint64 load_ = 0;
};

// The subjects of a conference's messages on the server, in id order.
QStringList Subjects(wcsrv::Server& server, int conference)
{
    // Each search starts just past the last id found and the loop ends when the search fails. An
    // empty conference therefore gives an empty list, and the shared header h carries the id
    // forward.
    QStringList out;
    wcsrv::TMsgHeader h;
    for (int start = 1; server.vbMessageSearch(conference, start, 0, "", h); start = h.Id + 1)
        out << QString::fromLatin1(h.Subject.str().c_str()).trimmed();
    return out;
}

// Returns the first visible top-level widget of the given type, or nullptr. Hidden windows are
// ignored, and cleanup deletes all top-level widgets, so a window left by an earlier test is not
// found.
template <class Window>
Window* OpenWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(w); window && window->isVisible())
            return window;
    return nullptr;
}

// Declaration order matters: the members are destroyed in reverse, so the view goes before the
// base whose server it references.
struct Harness {
    TestEnvironment env;
    PromptsScope prompts;
    std::unique_ptr<FixtureBase> base;
    std::unique_ptr<FakeMainView> view;
    ProgramHooks hooks;

    // Four messages in "General", listed in the fake view.
    bool open()
    {
        // open returns false when the fixture base is not valid or the listing fails. In either
        // case the tests stop at their QVERIFY.
        base = std::make_unique<FixtureBase>(env.basePath());
        if (!base->isValid())
            return false;
        for (const char* subject : {"One", "Two", "Three", "Four"})
            base->post(FixtureBase::General, QStringLiteral("JOHN"), QStringLiteral("SYSOP"),
                       QString::fromLatin1(subject), QStringLiteral("Text of ") + QString::fromLatin1(subject));
        view = std::make_unique<FakeMainView>(base->server());
        view->programDirectory = env.homeDir();
        // The kill test expects deleted messages to land in the conference set here, and the new
        // test expects the From field to show MyName.
        MainState& st = view->state();
        st.MyName = QStringLiteral("SYSOP");
        st.Settings.KillConfNumber = FixtureBase::DeletedMail;
        st.Settings.SentConfNumber = FixtureBase::SentMail;
        view->nodeText = QStringLiteral("1. General");
        // Fills view->rows from the server, so the fake lists exactly the four posted messages.
        return LoadConferenceMessages(base->server(), FixtureBase::General, {}, st, QDate(2026, 12, 13), view->rows);
    }
    QStringList listed() const
    {
        QStringList out;
        for (const MessageRow& r : view->rows)
            out << r.subject().trimmed();
        return out;
    }
};

}  // namespace

class TestMainTools : public QObject {
    Q_OBJECT
private slots:
    // Deletes every compose window a test opened so OpenWindow starts clean in the next test.
    void cleanup() { qDeleteAll(QApplication::topLevelWidgets()); }
    void killDeletesTheSelectionAndShowsTheNeighbour_data();
    void killDeletesTheSelectionAndShowsTheNeighbour();
    void killOfFolderEntriesGoesThroughTheFolderHook();
    void killWithNothingListedSaysSo();
    void newTakesTheConferenceOfTheRowOrTheNode_data();
    void newTakesTheConferenceOfTheRowOrTheNode();
    void replyAnswersTheShownMessage();
};

void TestMainTools::killDeletesTheSelectionAndShowsTheNeighbour_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<std::vector<int>>("selection");
    QTest::addColumn<QStringList>("left");
    // The data shows the expected row is the one just before the first deleted row, or 0 when the
    // first row goes. For example, "last" deletes index 3 and shows 2, and "middle two" deletes
    // {1, 2} and shows 0 ("One").
    QTest::addColumn<int>("shown");  // -1: nothing shown

    QTest::newRow("middle two") << true << std::vector<int>{1, 2} << QStringList{"One", "Four"} << 0;
    QTest::newRow("last") << true << std::vector<int>{3} << QStringList{"One", "Two", "Three"} << 2;
    QTest::newRow("first") << true << std::vector<int>{0} << QStringList{"Two", "Three", "Four"} << 0;
    QTest::newRow("gaps") << true << std::vector<int>{0, 2} << QStringList{"Two", "Four"} << 0;
    // A No answer must leave the server, the list and the view untouched.
    QTest::newRow("refused") << false << std::vector<int>{1} << QStringList{"One", "Two", "Three", "Four"} << -1;
}

void TestMainTools::killDeletesTheSelectionAndShowsTheNeighbour()
{
    QFETCH(bool, confirm);
    QFETCH(std::vector<int>, selection);
    QFETCH(QStringList, left);
    QFETCH(int, shown);
    Harness h;
    QVERIFY(h.open());
    QCOMPARE(h.listed(), (QStringList{"One", "Two", "Three", "Four"}));
    h.view->selected = selection;
    // Queued before RunMainTool because the confirmation is asked during it.
    h.prompts->queueAnswer(confirm ? PromptAnswer::Yes : PromptAnswer::No);

    RunMainTool(*h.view, h.hooks, MainTool::ABKill);

    // The confirmation is asked exactly once whether or not it is accepted.
    QCOMPARE(h.prompts->count(QStringLiteral("Are you sure you want to delete these message(s)?")), 1);
    QCOMPARE(Subjects(h.base->server(), FixtureBase::General), left);
    QCOMPARE(h.listed(), left);
    const int killed = confirm ? int(selection.size()) : 0;
    QCOMPARE(Subjects(h.base->server(), FixtureBase::DeletedMail).size(), killed);
    // A confirmed kill removes all selected rows in one removeRows batch and refreshes counts and
    // preview once each.
    QCOMPARE(h.view->removals.size(), std::size_t(confirm ? 1 : 0));
    QCOMPARE(h.view->countsRefreshed, confirm ? 1 : 0);
    QCOMPARE(h.view->previewsCleared, confirm ? 1 : 0);
    if (shown < 0) {
        QVERIFY(h.view->shownRows.empty());
    } else {
        QCOMPARE(h.view->shownRows, std::vector<int>{shown});
        QCOMPARE(h.view->selected, std::vector<int>{shown});
    }
}

void TestMainTools::killOfFolderEntriesGoesThroughTheFolderHook()
{
    Harness h;
    QVERIFY(h.open());
    // A folder node makes the dispatcher hand deletion to the KillFolderEntries hook instead of
    // the server.
    h.view->kind = NodeKind::Folder;
    h.view->selected = {1, 3};
    std::vector<int> asked;
    // The folder deletes only the first of the two entries.
    h.hooks.MainTools.KillFolderEntries = [&](MainView&, const std::vector<int>& rows) {
        asked = rows;
        // Only the rows the hook returns leave the list. Here that is row 1 ("Two"), and the shown
        // row becomes 0.
        return std::vector<int>{rows.front()};
    };
    h.prompts->queueAnswer(PromptAnswer::Yes);

    RunMainTool(*h.view, h.hooks, MainTool::ABKill);

    QCOMPARE(h.prompts->count(QStringLiteral("Are you sure you want to delete the selected item(s)?")), 1);
    QCOMPARE(asked, (std::vector<int>{1, 3}));
    QCOMPARE(h.listed(), (QStringList{"One", "Three", "Four"}));
    // The server is not touched, nor are its counts read again.
    QCOMPARE(Subjects(h.base->server(), FixtureBase::General).size(), 4);
    QCOMPARE(h.view->countsRefreshed, 0);
    QCOMPARE(h.view->shownRows, std::vector<int>{0});
}

void TestMainTools::killWithNothingListedSaysSo()
{
    Harness h;
    QVERIFY(h.open());
    // Cleared after loading so the dispatcher sees no rows and must report that instead of asking
    // to confirm.
    h.view->rows.clear();
    RunMainTool(*h.view, h.hooks, MainTool::ABKill);
    QCOMPARE(h.prompts->boxTexts(), QStringList{"There isn't a message loaded to take action on!"});
    QVERIFY(h.view->removals.empty());
}

void TestMainTools::newTakesTheConferenceOfTheRowOrTheNode_data()
{
    // kind is passed as an int and turned back into NodeKind in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("nodeText");
    QTest::addColumn<int>("conference");  // -1: refused
    const int conference = int(NodeKind::Conference), inbox = int(NodeKind::Inbox);

    // With a row chosen, the row's conference wins over the node text. "3. Internet Mail" still
    // yields General.
    QTest::newRow("listed row") << conference << true << "3. Internet Mail" << int(FixtureBase::General);
    QTest::newRow("empty conference") << conference << false << "3. Internet Mail" << int(FixtureBase::InternetMail);
    // An empty Inbox node gives conference 0.
    QTest::newRow("empty inbox") << inbox << false << "Inbox" << 0;
    // The deleted and sent mail nodes get a "Bad Conference Number" prompt and no window.
    QTest::newRow("deleted mail") << conference << false << "11. Deleted Mail" << -1;
    QTest::newRow("sent mail") << conference << false << "10. Sent Mail" << -1;
}

void TestMainTools::newTakesTheConferenceOfTheRowOrTheNode()
{
    QFETCH(int, kind);
    QFETCH(bool, listed);
    QFETCH(QString, nodeText);
    QFETCH(int, conference);
    Harness h;
    QVERIFY(h.open());
    h.view->kind = NodeKind(kind);
    h.view->nodeText = nodeText;
    // With rows listed, current is set to 2 while selected stays empty, so chosenRow picks row 2.
    if (!listed)
        h.view->rows.clear();
    else
        h.view->current = 2;

    RunMainTool(*h.view, h.hooks, MainTool::ABNew);

    MSGAdd* window = OpenWindow<MSGAdd>();
    if (conference < 0) {
        QVERIFY(!window);
        // A refused target leaves no compose window, and the last prompt shown carries the refusal
        // title.
        QCOMPARE(h.prompts->last().title, QStringLiteral("Bad Conference Number"));
        return;
    }
    QVERIFY(window);
    QCOMPARE(window->targetConf(), conference);
    QCOMPARE(window->fromText()->text(), QStringLiteral("SYSOP"));
}

void TestMainTools::replyAnswersTheShownMessage()
{
    Harness h;
    QVERIFY(h.open());
    // With the Preview fields still empty, a reply is refused with a box and no window.
    RunMainTool(*h.view, h.hooks, MainTool::ABReply);
    // Nothing is shown in the preview yet.
    QCOMPARE(h.prompts->boxTexts(), QStringList{"There isn't a message loaded to take action on!"});
    QVERIFY(!OpenWindow<MSGReply>());

    // The reply takes its addressee, subject and conference from these Preview fields and the
    // selected row.
    PreviewFields& p = h.view->state().Preview;
    p.PreviewTo = QStringLiteral("SYSOP");
    p.PreviewFrom = QStringLiteral("John");
    p.PreviewSubject = QStringLiteral("Two");
    p.PreviewConfNumber = QString::number(FixtureBase::General);
    h.view->selected = {1};
    RunMainTool(*h.view, h.hooks, MainTool::ABReply);

    MSGReply* window = OpenWindow<MSGReply>();
    QVERIFY(window);
    QCOMPARE(window->kind(), ComposeKind::Reply);
    QCOMPARE(window->targetConf(), int(FixtureBase::General));
    // To is expected as "JOHN", not the "John" spelling set in PreviewFrom.
    QCOMPARE(window->toText()->text(), QStringLiteral("JOHN"));
    // The subject gets a "RE: " prefix.
    QCOMPARE(window->subjectText()->text(), QStringLiteral("RE: Two"));
}

QTEST_MAIN(TestMainTools)
#include "tst_maintools.moc"
