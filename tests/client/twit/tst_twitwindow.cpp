// The twit list in the main window and its message list model, offscreen:
// entries hide, dim or cut rows to their header at every load, the view
// toggle brings hidden rows back, and the server keeps every message.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>

#include "client/browser/messagelistmodel.h"
#include "client/browser/wrenmessage.h"
#include "client/compose/runmaintool.h"
#include "client/core/commandnames.h"
#include "client/reader/msgread.h"
#include "client/reader/readerhooks.h"
#include "client/twit/twitlist.h"
#include "tests/support/fixturebase.h"
#include "tests/support/mainwindowharness.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"

using namespace wren;
using namespace wren::test;

namespace {

const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 30, 0), Qt::UTC);

MessageRow Row(int number, const QString& from, const QString& subject)
{
    MessageRow r;
    r.number = number;
    r.conference = 1;
    r.setTexts(QString(), from, subject);
    return r;
}

QStringList Column(const MessageListModel& m, int col)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, col)).toString();
    return out;
}

bool Dimmed(const MessageListModel& m, int row)
{
    return m.data(m.index(row, MessageListModel::ColFrom), Qt::ForegroundRole).isValid();
}

// A window over a fresh base whose General conference holds three messages:
// 1 "Troll"/"Flame", 2 "Ann"/"Hello", 3 "Troll"/"Re: Hello".
struct Harness : MainWindowHarness {
    ProgramHooks hooks;
    Harness()
    {
        PostOptions at;
        at.date = kNow;
        base->post(FixtureBase::General, "Troll", "ALL", "Flame", "angry words", at);
        base->post(FixtureBase::General, "Ann", "ALL", "Hello", "kind words", at);
        base->post(FixtureBase::General, "Troll", "ALL", "Re: Hello", "more angry words", at);
    }
    bool open()
    {
        if (!makeWindow())
            return false;
        InstallMainCommands(*window, hooks);
        InstallReader(*window, hooks, {window->menuBar(), window->previewHeaderPanel(), window->previewText()});
        window->setClock([] { return kNow; });
        if (!window->load())
            return false;
        // Snoop off: the read bookkeeping runs, so a kept-back text must not be marked read.
        if (window->snoopBox()->isChecked())
            QTest::mouseClick(window->snoopBox(), Qt::LeftButton, {}, QPoint(5, 5));
        window->selectNode(QStringLiteral("A1"));
        window->nodeClick(window->node(QStringLiteral("A1")));
        return true;
    }
    MessageListModel& model() { return *window->model(); }
};

}  // namespace

class TestTwitWindow : public QObject {
    Q_OBJECT
private slots:
    void modelHidesAndRestoresRowsKeepingTheirState();
    void ignoreFromTheMenuHidesAndTheToggleRestores();
    void storedListDimsAndKeepsTextBack();
};

void TestTwitWindow::modelHidesAndRestoresRowsKeepingTheirState()
{
    MessageListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setTwitList({{TwitField::Author, QStringLiteral("troll"), TwitAction::Hide},
                       {TwitField::Subject, QStringLiteral("news"), TwitAction::Dim}});
    model.setRows({Row(1, "Troll", "a"), Row(2, "Ann", "b"), Row(3, "Bob", "RE: News"), Row(4, "TROLL", "c"),
                   Row(5, "Cy", "d")});
    QCOMPARE(Column(model, MessageListModel::ColNumber), (QStringList{" 2", " 3", " 5"}));
    QCOMPARE(model.hiddenCount(), 2);
    QVERIFY(!Dimmed(model, 0));
    QVERIFY(Dimmed(model, 1));
    QCOMPARE(model.twitMark(1), TwitMark::Dim);

    // What happened to listed rows survives the toggle; hidden rows come
    // back in their load order and show dimmed.
    model.markRead(0);
    model.removeRowsAt({2});
    model.setShowIgnored(true);
    QCOMPARE(Column(model, MessageListModel::ColNumber), (QStringList{" 1", " 2", " 3", " 4"}));
    QVERIFY(model.row(1).received);
    QVERIFY(Dimmed(model, 0));
    QVERIFY(Dimmed(model, 3));
    QCOMPARE(model.hiddenCount(), 2);

    // A sort in force holds for the refiltered rows, with their marks.
    model.sort(MessageListModel::ColNumber, Qt::DescendingOrder);
    model.setShowIgnored(false);
    QCOMPARE(Column(model, MessageListModel::ColNumber), (QStringList{" 3", " 2"}));
    QCOMPARE(model.twitMark(0), TwitMark::Dim);
    QCOMPARE(model.twitMark(1), TwitMark::None);

    // An emptied list hides nothing.
    model.setTwitList({});
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.hiddenCount(), 0);
}

void TestTwitWindow::ignoreFromTheMenuHidesAndTheToggleRestores()
{
    Harness h;
    QVERIFY(h.open());
    WrenMessage& w = *h.window;
    QCOMPARE(h.model().rowCount(), 3);

    // The first row (Troll) is current: ignore its author.
    w.list()->setCurrentIndex(h.model().index(0, 0));
    w.menuItem(CommandName::mnuMSGIgnoreAuthor)->trigger();
    QCOMPARE(Column(h.model(), MessageListModel::ColFrom), QStringList{"Ann"});
    QCOMPARE(w.statusText(), QStringLiteral("Total messages: 1 (2 hidden)"));
    const TwitList stored = {{TwitField::Author, QStringLiteral("Troll"), TwitAction::Hide}};
    QVERIFY(ReadTwitList() == stored);

    // A later load of the conference is filtered too.
    w.nodeClick(w.node(QStringLiteral("A1")));
    QCOMPARE(h.model().rowCount(), 1);
    QCOMPARE(w.statusText(), QStringLiteral("Total messages: 1 (2 hidden)"));

    QAction* toggle = w.menuItem(CommandName::mnuViewIgnored);
    QVERIFY(toggle->isCheckable() && !toggle->isChecked());
    toggle->trigger();
    QCOMPARE(Column(h.model(), MessageListModel::ColFrom), (QStringList{"Troll", "Ann", "Troll"}));
    QCOMPARE(w.statusText(), QStringLiteral("Total messages: 3"));
    toggle->trigger();
    QCOMPARE(h.model().rowCount(), 1);

    // The toggle is kept for the next start.
    toggle->trigger();
    QVERIFY(ReadShowIgnored());
    h.window.reset();
    QVERIFY(h.open());
    toggle = h.window->menuItem(CommandName::mnuViewIgnored);
    QVERIFY(toggle->isChecked());
    QCOMPARE(h.model().rowCount(), 3);
    toggle->trigger();
    QVERIFY(!ReadShowIgnored());
    QCOMPARE(h.model().rowCount(), 1);

    // Ignoring a subject takes it without its reply prefix, and the same
    // subject again adds nothing.
    WrenMessage& w2 = *h.window;  // the window opened again above
    w2.list()->setCurrentIndex(h.model().index(0, 0));
    w2.menuItem(CommandName::mnuMSGIgnoreSubject)->trigger();
    QCOMPARE(h.model().rowCount(), 0);
    QCOMPARE(ReadTwitList().size(), std::size_t(2));
    QCOMPARE(ReadTwitList().back().text, QStringLiteral("Hello"));

    // Nothing changed on the server: a fresh window without the list sees all three.
    QVERIFY(WriteTwitList({}));
    h.window.reset();
    QVERIFY(h.open());
    QCOMPARE(h.model().rowCount(), 3);
}

void TestTwitWindow::storedListDimsAndKeepsTextBack()
{
    Harness h;
    QVERIFY(WriteTwitList({{TwitField::Author, QStringLiteral("TROLL"), TwitAction::Dim},
                           {TwitField::Subject, QStringLiteral("hello"), TwitAction::HeaderOnly}}));
    QVERIFY(h.open());
    WrenMessage& w = *h.window;
    QCOMPARE(h.model().rowCount(), 3);
    QCOMPARE(w.statusText(), QStringLiteral("Total messages: 3"));
    QVERIFY(Dimmed(h.model(), 0));
    QVERIFY(!Dimmed(h.model(), 1));
    // Row 3 is both dimmed (author) and header only (subject): header only wins.
    QCOMPARE(h.model().twitMark(2), TwitMark::HeaderOnly);

    // The dimmed first message shows in full.
    QVERIFY(w.previewPlainText().contains(QStringLiteral("angry words")));

    // A header-only message shows its header, not its text, and stays unread.
    w.itemClick(1);
    QCOMPARE(w.headerFieldText(QStringLiteral("From")), QStringLiteral("Ann"));
    QVERIFY(!w.previewPlainText().contains(QStringLiteral("kind words")));
    QVERIFY(!h.model().row(1).received);

    // The read window opened on it keeps the text back too.
    msgREAD* reader = OpenReadWindow(w, h.hooks);
    QVERIFY(reader);
    QVERIFY(!reader->messagePane()->toPlainText().contains(QStringLiteral("kind words")));
    QCOMPARE(reader->fieldText(QStringLiteral("From")), QStringLiteral("Ann"));

    // With ignored messages shown the text is there.
    w.menuItem(CommandName::mnuViewIgnored)->trigger();
    w.itemClick(1);
    QVERIFY(w.previewPlainText().contains(QStringLiteral("kind words")));
    reader = OpenReadWindow(w, h.hooks);
    QVERIFY(reader->messagePane()->toPlainText().contains(QStringLiteral("kind words")));
    delete reader;
}

QTEST_MAIN(TestTwitWindow)
#include "tst_twitwindow.moc"
