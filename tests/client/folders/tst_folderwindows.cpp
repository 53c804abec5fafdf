// The personal folder commands driven through the real main window, offscreen:
// adding, renaming and deleting folders, dragging server and folder messages
// onto a folder node (copy and move), packing, and bad folder files. Files are
// checked byte by byte against records built by hand from the offsets.
#include <QAction>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "client/browser/messagelistmodel.h"
#include "client/browser/wrenmessage.h"
#include "client/compose/runmaintool.h"
#include "client/core/commandnames.h"
#include "client/addressbook/addressbookstore.h"
#include "client/browser/folderdragdrop.h"
#include "client/folders/foldersetdialog.h"
#include "client/folders/personalfolders.h"
#include "tests/support/fixturebase.h"
#include "tests/support/localrecords.h"
#include "tests/support/mainwindowharness.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testenvironment.h"

using namespace wren;
using namespace wren::test;

namespace {

struct Harness : MainWindowHarness {
    ProgramHooks hooks;
    PersonalFolders* folders = nullptr;
    FolderDragDrop* drag = nullptr;

    bool open()
    {
        if (!makeWindow())
            return false;
        folders = new PersonalFolders(*window, [this] { return PackAddressBooks(window->programDir()); });
        drag = new FolderDragDrop(*window);
        folders->setPackPause(0);
        // The toolbar's tools run through the program's dispatcher.
        InstallMainCommands(*window, hooks);
        return window->load();
    }
    QByteArray bytes(const QString& relative) const { return ReadBytes(file(relative)); }
    void click(const QString& key)
    {
        window->selectNode(key);
        window->nodeClick(window->node(key));
    }
    void selectRows(std::initializer_list<int> rows)
    {
        QItemSelection selection;
        MessageListModel& m = *window->model();
        for (int r : rows)
            selection.select(m.index(r, 0), m.index(r, MessageListModel::ColumnCount - 1));
        window->list()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    // Drags the list's selection over node key and drops it there; returns
    // whether the node accepted the drag.
    bool dragTo(const QString& key, Qt::KeyboardModifiers modifiers)
    {
        QModelIndexList indexes = window->list()->selectionModel()->selectedIndexes();
        std::unique_ptr<QMimeData> data(window->model()->mimeData(indexes));
        QWidget* viewport = window->tree()->viewport();
        const QPoint at = window->tree()->visualItemRect(window->node(key)).center();
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }
    QStringList children(const QString& key)
    {
        QStringList out;
        QTreeWidgetItem* item = window->node(key);
        for (int i = 0; item && i < item->childCount(); ++i)
            out << item->child(i)->text(0);
        return out;
    }
};

// A folder message record as the copy must write it.
QByteArray CopiedRecord(quint32 folderId, const QByteArray& folderName, const QByteArray& to, const QByteArray& from,
                        const QByteArray& subject, double date, const QByteArray& text, quint32 number)
{
    return FolderMessageBytes(folderId, folderName, number, to, from, subject, date, text);
}

// 12 Dec 2026 10:30 and the two days before it, as OLE dates.
constexpr double kDay = 46368.0 + 10.5 / 24.0;
const QDateTime kWhen(QDate(2026, 12, 12), QTime(10, 30), Qt::UTC);

}  // namespace

class TestFolderWindows : public QObject {
    Q_OBJECT
private slots:
    void addRenameAndDeleteFolders();
    void dragServerMessagesCopyAndMove();
    void dragFolderMessagesThenKillAndPack();
    void moveOfAMessageToTheDeletedMarkKeepsIt();
    void moveIntoAnUnwritableFolderSaysWhy();
    void packOnExit();
    void badFolderFilesGiveEmptyViews();
};

void TestFolderWindows::addRenameAndDeleteFolders()
{
    Harness h;
    QVERIFY(h.open());
    h.boxes().queueInput(QStringLiteral("Work"));
    h.window->menuItem(CommandName::mnuToolsAddPF)->trigger();
    QCOMPARE(h.bytes("Folders/Trees.dat"), IndexRecord(1, "Work", "Folders\\Work.dat"));
    QCOMPARE(h.children("Personal"), (QStringList{"Inbox (All Mail)", "Inbox (New Mail)", "Search",
                                                  "Selected Conferences (All)", "Work"}));
    QCOMPARE(h.boxes().calls().front().text, QStringLiteral("Enter the Folder Name"));
    QCOMPARE(h.boxes().calls().front().title, QStringLiteral("Add new Folder"));

    // The toolbar's tool asks the same; a name that climbs out of the folder
    // stays a file of the folder directory; Cancel adds nothing.
    h.boxes().queueInput(QStringLiteral("../../Archive"));
    h.window->runMainTool(WrenMessage::ABPFolder);
    h.boxes().queueInput(std::nullopt);
    h.window->runMainTool(WrenMessage::ABPFolder);
    QCOMPARE(h.bytes("Folders/Trees.dat"),
             IndexRecord(1, "Work", "Folders\\Work.dat") + IndexRecord(2, "../../Archive", "Folders\\.._.._Archive.dat"));
    QCOMPARE(h.window->node("P2")->text(0), QStringLiteral("../../Archive"));

    // A right-click on a folder node pops up "Delete" and "Properties" and
    // does not open the folder.
    h.click("A1");
    QTreeWidget* tree = h.window->tree();
    const QPoint at = tree->visualItemRect(h.window->node("P1")).center();
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
    QTRY_VERIFY(h.window->folderMenu()->isVisible());
    h.window->folderMenu()->hide();
    QCOMPARE(h.window->state().CurrentConf, QStringLiteral("A1"));
    QCOMPARE(h.window->selectedNodeKey(), QStringLiteral("P1"));

    // Properties: the dialog shows name, key and path; saving writes the record.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<FolderSet*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        seen = true;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Personal Folder Properties"));
        QCOMPARE(dialog->nameBox()->text(), QStringLiteral("Work"));
        QCOMPARE(dialog->keyBox()->text(), QStringLiteral("P1"));
        QVERIFY(dialog->keyBox()->isReadOnly());
        QCOMPARE(dialog->pathBox()->text(), QStringLiteral("Folders\\Work.dat"));
        dialog->nameBox()->setText(QStringLiteral("  Jobs "));
        dialog->pathBox()->setText(QStringLiteral("Folders\\Jobs.dat"));
        dialog->saveButton()->click();
    });
    h.window->menuItem(CommandName::mnuPFProperties)->trigger();
    QVERIFY(seen);
    QCOMPARE(h.bytes("Folders/Trees.dat").left(108), IndexRecord(1, "Jobs", "Folders\\Jobs.dat"));
    QCOMPARE(h.window->node("P1")->text(0), QStringLiteral("Jobs"));

    // Delete: asked first; No keeps it, Yes marks the record and removes the node and file.
    QVERIFY(WriteBytes(h.file("Folders/Jobs.dat"), CopiedRecord(1, "Jobs", "A", "B", "C", kDay, "T", 1)));
    h.boxes().queueAnswer(PromptAnswer::No);
    h.window->menuItem(CommandName::mnuPFDelete)->trigger();
    QVERIFY(h.window->node("P1"));
    h.boxes().queueAnswer(PromptAnswer::Yes);
    h.window->menuItem(CommandName::mnuPFDelete)->trigger();
    QCOMPARE(h.boxes().last().text,
             QStringLiteral("Are you sure you want to delete this Personal folder and any messages that go with it?"));
    QVERIFY(!h.window->node("P1"));
    QVERIFY(!QFile::exists(h.file("Folders/Jobs.dat")));
    QCOMPARE(h.bytes("Folders/Trees.dat").left(108), IndexRecord(1, "", "Folders\\Jobs.dat", true));
    QCOMPARE(h.window->selectedNodeKey(), QStringLiteral("Personal"));
    QCOMPARE(h.window->model()->rowCount(), 0);
    QCOMPARE(h.boxes().unexpectedQuestions(), 0);
    // Nothing was written outside the program's folders.
    for (const QString& f : FilesBelow(h.env.homeDir()))
        QVERIFY2(f.startsWith("Folders/") || f.startsWith("PABData/"), qPrintable(f));
}

void TestFolderWindows::dragServerMessagesCopyAndMove()
{
    Harness h;
    FixtureBase& b = *h.base;
    PostOptions o;
    o.date = kWhen.addDays(-2);
    b.post(FixtureBase::General, "JOHN DOE", "SYSOP", "First", "One\r\n", o);
    o.date = kWhen.addDays(-1);
    b.post(FixtureBase::General, "SYSOP", "JANE ROE", "Second", "  Two  ", o);
    o.date = kWhen;
    b.postRaw(FixtureBase::General, "JANE ROE", "ALL", "Third", "Caf\x82 three", o);
    h.boxes().queueInput(QStringLiteral("Keep"));
    QVERIFY(h.open());
    h.window->menuItem(CommandName::mnuToolsAddPF)->trigger();
    h.click("A1");
    QCOMPARE(h.window->model()->rowCount(), 3);

    // Refused: the conference itself, the inbox, the roots.
    h.selectRows({0, 1, 2});
    for (const char* key : {"A1", "Inbox", "Personal", "WCFolders"})
        QVERIFY2(!h.dragTo(QString::fromLatin1(key), Qt::ControlModifier), key);
    QVERIFY(!QFile::exists(h.file("Folders/Keep.dat")));

    // Ctrl: a copy, in list order, the text byte for byte as the server holds it.
    int kills = 0;
    h.drag->setMoveKill([&] { ++kills; });
    QVERIFY(h.dragTo("P1", Qt::ControlModifier));
    const QByteArray copied = CopiedRecord(1, "Keep", "SYSOP", "JOHN DOE", "First", kDay - 2, "One\r\n", 1) +
                              CopiedRecord(1, "Keep", "JANE ROE", "SYSOP", "Second", kDay - 1, "Two", 2) +
                              CopiedRecord(1, "Keep", "ALL", "JANE ROE", "Third", kDay, "Caf\x82 three", 3);
    QCOMPARE(h.bytes("Folders/Keep.dat"), copied);
    QCOMPARE(kills, 0);
    QVERIFY(h.drag->draggedServerMessages().empty());
    QVERIFY(!h.drag->highlighted());

    // No modifier: the copy, then the Kill on exactly the copied messages.
    std::vector<int> killed;
    h.drag->setMoveKill([&] {
        for (const QModelIndex& i : h.window->list()->selectionModel()->selectedRows())
            killed.push_back(i.row());
    });
    h.selectRows({0, 2});
    QVERIFY(h.dragTo("P1", {}));
    std::sort(killed.begin(), killed.end());
    QCOMPARE(killed, (std::vector<int>{0, 2}));
    QCOMPARE(h.bytes("Folders/Keep.dat").size(), 5 * 32471);

    // A message gone from the server at drag start is reported, not copied and not killed.
    h.selectRows({1, 2});
    wcsrv::TMsgHeader gone;
    QVERIFY(b.server().vbGetMessageById(FixtureBase::General, b.server().GetMsgIdFromNumber(1, 2), gone));
    QVERIFY(b.server().vbDeleteMessage(gone));
    killed.clear();
    QVERIFY(h.dragTo("P1", {}));
    QCOMPARE(h.boxes().count(QStringLiteral("Error getting MSG Number 2 from the database")), 1);
    QCOMPARE(h.boxes().last().title, QStringLiteral("WINS Error"));
    QCOMPARE(killed, (std::vector<int>{2}));
    QCOMPARE(h.bytes("Folders/Keep.dat").right(32471),
             CopiedRecord(1, "Keep", "ALL", "JANE ROE", "Third", kDay, "Caf\x82 three", 6));

    // The program's move: the main window's Kill, without its question.
    h.drag->setMoveKill([&] { RunSilentKill(*h.window, h.hooks); });
    h.window->runMainTool(WrenMessage::ABRefresh);  // the list still holds the message deleted above
    const int rows = h.window->model()->rowCount();
    QCOMPARE(rows, 2);
    h.selectRows({0});
    const qint64 moved = h.window->model()->row(0).number;
    const auto boxes = h.boxes().calls().size();
    QVERIFY(h.dragTo("P1", {}));
    QCOMPARE(h.boxes().calls().size(), boxes);
    QCOMPARE(h.window->model()->rowCount(), rows - 1);
    for (int r = 0; r < rows - 1; ++r)
        QVERIFY(h.window->model()->row(r).number != moved);
    QVERIFY(!h.window->state().SilentKill);
    QCOMPARE(h.bytes("Folders/Keep.dat").size(), 7 * 32471);
}

void TestFolderWindows::dragFolderMessagesThenKillAndPack()
{
    Harness h;
    QVERIFY(h.base->isValid());
    QDir().mkpath(h.file("Folders"));
    QVERIFY(WriteBytes(h.file("Folders/Trees.dat"), IndexRecord(1, "Old", "Folders\\Old.dat") +
                                                        IndexRecord(2, "", "Folders\\Gone.dat", true) +
                                                        IndexRecord(3, "New", "Folders\\New.dat")));
    const QByteArray a = CopiedRecord(9, "Was", "A", "B", "Alpha", kDay, "a", 1);
    const QByteArray c = CopiedRecord(9, "Was", "C", "D", "Gamma", kDay, "c", 3);
    QVERIFY(WriteBytes(h.file("Folders/Old.dat"), a + DeletedMessage(2) + c));
    QVERIFY(h.open());

    // The folder lists its live messages and shows the first.
    h.click("P1");
    QCOMPARE(h.window->state().CurrentFolderFile, h.file("Folders/Old.dat"));
    QCOMPARE(h.window->state().CurrentFolderKey, QStringLiteral("P1"));
    QCOMPARE(h.window->model()->rowCount(), 2);
    QCOMPARE(h.window->statusText(), QStringLiteral("Total messages: 2"));
    QCOMPARE(h.window->headerFieldText("Flags"), QStringLiteral("Recv"));
    QCOMPARE(h.window->captionBarText(), QStringLiteral("Current Conference (Old)"));
    QVERIFY(h.window->previewPlainText().startsWith(QStringLiteral("Subject: Alpha\r\n\r\na")));
    QVERIFY(!h.dragTo("P1", Qt::ControlModifier));  // the folder shown

    // Both dragged into the other folder: copies keep every byte but the
    // folder and the number; a move kills the copied ones.
    std::vector<qint64> killed;
    h.drag->setMoveKill([&] {
        for (const QModelIndex& i : h.window->list()->selectionModel()->selectedRows())
            killed.push_back(h.window->model()->row(i.row()).number);
    });
    h.selectRows({0, 1});
    QVERIFY(h.dragTo("P3", {}));
    std::sort(killed.begin(), killed.end());
    QCOMPARE(killed, (std::vector<qint64>{1, 3}));
    QByteArray a2 = a, c2 = c;
    for (QByteArray* r : {&a2, &c2}) {
        PutInt32(*r, 0, 3);
        PutText(*r, 4, 50, "New");
    }
    PutInt32(c2, 32467, 2);
    QCOMPARE(h.bytes("Folders/New.dat"), a2 + c2);

    // Kill the first in the old folder (the Kill command marks it), then pack
    // from the Tools menu: the index and the files lose their deleted
    // records and are renumbered; the tree is rebuilt with the new numbers.
    QVERIFY(MarkFolderMessageDeleted(h.file("Folders/Old.dat"), 1));
    QList<std::pair<int, QString>> steps;
    connect(h.folders, &PersonalFolders::packProgress, this, [&](QWidget* w, int percent, const QString& caption) {
        steps.append({percent, caption});
        QVERIFY(w->isVisible());
        QVERIFY(!w->findChild<QPushButton*>()->isVisible());
        QCOMPARE(w->findChild<QLabel*>("StatusLabel")->text(), QString());
    });
    h.window->menuItem(CommandName::mnuToolsPack)->trigger();
    QCOMPARE(steps, (QList<std::pair<int, QString>>{{0, "Packing Folders..."},
                                                    {33, "Packing Messages..."},
                                                    {66, "Packing Addresses..."},
                                                    {100, "Packing Addresses..."}}));
    QCOMPARE(h.bytes("Folders/Trees.dat"),
             IndexRecord(1, "Old", "Folders\\Old.dat") + IndexRecord(2, "New", "Folders\\New.dat"));
    QByteArray packed = c;
    PutInt32(packed, 32467, 1);
    QCOMPARE(h.bytes("Folders/Old.dat"), packed);
    QCOMPARE(h.bytes("Folders/New.dat"), a2 + c2);
    QVERIFY(h.window->node("P2") && !h.window->node("P3"));
    QCOMPARE(h.window->node("P2")->text(0), QStringLiteral("New"));
    QCOMPARE(QDir(h.file("Folders")).entryList(QDir::Files), (QStringList{"New.dat", "Old.dat", "Trees.dat"}));
}

void TestFolderWindows::moveOfAMessageToTheDeletedMarkKeepsIt()
{
    // Anyone may address a message to the name that marks a deleted folder
    // record. Moved into a folder that already holds a message and packed, it
    // stays listed, and only then is it gone from the server.
    Harness h;
    FixtureBase& b = *h.base;
    PostOptions o;
    o.date = kWhen;
    b.post(FixtureBase::General, "JANE ROE", "<Deleted>", "Forged", "keep me", o);
    QDir().mkpath(h.file("Folders"));
    QVERIFY(WriteBytes(h.file("Folders/Trees.dat"), IndexRecord(1, "Keep", "Folders\\Keep.dat")));
    QVERIFY(WriteBytes(h.file("Folders/Keep.dat"), CopiedRecord(1, "Keep", "A", "B", "Old", kDay, "old", 1)));
    QVERIFY(h.open());
    h.drag->setMoveKill([&] { RunSilentKill(*h.window, h.hooks); });
    h.click("A1");
    QCOMPARE(h.window->model()->rowCount(), 1);
    h.selectRows({0});
    QVERIFY(h.dragTo("P1", {}));
    QCOMPARE(h.window->model()->rowCount(), 0);
    QCOMPARE(b.server().GetMsgIdFromNumber(FixtureBase::General, 1), 0);

    h.window->menuItem(CommandName::mnuToolsPack)->trigger();
    h.click("P1");
    QCOMPARE(h.window->model()->rowCount(), 2);
    const MessageRow& moved = h.window->model()->row(1);
    QCOMPARE(moved.subject(), QStringLiteral("Forged"));
    QCOMPARE(moved.to(), QStringLiteral("\u2039Deleted\u203a"));
    QCOMPARE(h.bytes("Folders/Keep.dat").size(), 2 * 32471);
    QCOMPARE(h.boxes().boxes().size(), 0);
}

void TestFolderWindows::moveIntoAnUnwritableFolderSaysWhy()
{
    Harness h;
    FixtureBase& b = *h.base;
    b.post(FixtureBase::General, "JANE ROE", "SYSOP", "Stays", "text");
    QDir().mkpath(h.file("Folders"));
    QVERIFY(WriteBytes(h.file("Folders/Trees.dat"), IndexRecord(1, "Keep", "Folders\\Keep.dat")));
    // A folder stands where the folder's message file should be.
    QVERIFY(QDir().mkpath(h.file("Folders/Keep.dat")));
    QVERIFY(h.open());
    h.drag->setMoveKill([&] { RunSilentKill(*h.window, h.hooks); });
    h.click("A1");
    h.selectRows({0});
    QVERIFY(h.dragTo("P1", {}));

    QCOMPARE(h.boxes().boxTexts(), QStringList{"1 message could not be copied into the folder \"Keep\"; "
                                               "it was left where it was."});
    QCOMPARE(h.boxes().last().title, QStringLiteral("Copy Failed"));
    QVERIFY2(h.boxes().last().detail.startsWith(h.file("Folders/Keep.dat") + QStringLiteral(": ")),
             qPrintable(h.boxes().last().detail));
    QVERIFY(h.boxes().last().detail.size() > h.file("Folders/Keep.dat").size() + 2);
    QCOMPARE(h.window->model()->rowCount(), 1);
    QVERIFY(b.server().GetMsgIdFromNumber(FixtureBase::General, 1) > 0);
}

void TestFolderWindows::packOnExit()
{
    Harness h;
    QVERIFY(h.base->isValid());
    QDir().mkpath(h.file("Folders"));
    const QByteArray live = CopiedRecord(1, "Box", "A", "B", "C", kDay, "x", 2);
    QVERIFY(WriteBytes(h.file("Folders/Trees.dat"), IndexRecord(1, "Box", "Folders\\Box.dat")));
    QVERIFY(WriteBytes(h.file("Folders/Box.dat"), DeletedMessage(1) + live));
    QVERIFY(h.open());
    h.window->close();
    QCOMPARE(h.bytes("Folders/Box.dat"), DeletedMessage(1) + live);  // PackOnExit off

    Harness on;
    QVERIFY(on.base->isValid());
    QDir().mkpath(on.file("Folders"));
    QVERIFY(WriteBytes(on.file("Folders/Trees.dat"), IndexRecord(1, "Box", "Folders\\Box.dat")));
    QVERIFY(WriteBytes(on.file("Folders/Box.dat"), DeletedMessage(1) + live));
    QVERIFY(on.open());
    on.window->state().Settings.PackOnExit = true;
    on.window->close();
    QByteArray packed = live;
    PutInt32(packed, 32467, 1);
    QCOMPARE(on.bytes("Folders/Box.dat"), packed);

    // A mailto start's hidden window leaves the folders alone.
    Harness mailto;
    QVERIFY(mailto.base->isValid());
    QDir().mkpath(mailto.file("Folders"));
    QVERIFY(WriteBytes(mailto.file("Folders/Trees.dat"), IndexRecord(1, "Box", "Folders\\Box.dat")));
    QVERIFY(WriteBytes(mailto.file("Folders/Box.dat"), DeletedMessage(1) + live));
    mailto.startup.Options.MailtoMode = true;
    QVERIFY(mailto.open());
    mailto.window->state().Settings.PackOnExit = true;
    mailto.window->close();
    QCOMPARE(mailto.bytes("Folders/Box.dat"), DeletedMessage(1) + live);
}

void TestFolderWindows::badFolderFilesGiveEmptyViews()
{
    Harness h;
    QVERIFY(h.base->isValid());
    QDir().mkpath(h.file("Folders"));
    // A truncated index (record 2 cut short), a folder whose path points
    // nowhere, and a message file cut in the middle of its second record.
    const QByteArray index = IndexRecord(1, "Cut", "Folders\\Cut.dat") + IndexRecord(2, "Far", "D:\\Nowhere\\Far.dat") +
                             IndexRecord(3, "Half", "Folders\\Half.dat").left(60);
    QVERIFY(WriteBytes(h.file("Folders/Trees.dat"), index));
    const QByteArray first = CopiedRecord(1, "Cut", "A", "B", "C", kDay, "x", 1);
    QVERIFY(WriteBytes(h.file("Folders/Cut.dat"), first + first.left(500)));
    QVERIFY(h.open());
    QCOMPARE(h.children("Personal"), (QStringList{"Cut", "Far", "Inbox (All Mail)", "Inbox (New Mail)", "Search",
                                                  "Selected Conferences (All)"}));

    h.click("P1");
    QCOMPARE(h.window->model()->rowCount(), 1);
    h.click("P2");
    QCOMPARE(h.window->model()->rowCount(), 0);
    QCOMPARE(h.window->previewPlainText(), QString());
    QCOMPARE(h.window->state().CurrentFolderFile, h.file("Folders/Far.dat"));
    // The cut file is said to be damaged, once, and its whole record listed.
    QCOMPARE(h.boxes().boxTexts(), QStringList{"The folder \"Cut\" looks damaged; 1 record could not be read."});
    QCOMPARE(h.boxes().last().title, QStringLiteral("Damaged Folder"));
    QCOMPARE(h.bytes("Folders/Trees.dat"), index);
    QCOMPARE(FilesBelow(h.file("Folders")), (QStringList{"Cut.dat", "Trees.dat"}));
}

QTEST_MAIN(TestFolderWindows)
#include "tst_folderwindows.moc"
