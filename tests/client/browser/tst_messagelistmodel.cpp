// The message list's model: column texts, sorting by text (each header click
// inverts the one order, "Date/Time" sorts by "Sort Date", case does not
// matter), and the model contract checked by QAbstractItemModelTester.
#include <QAbstractItemModelTester>
#include <QtTest>

#include "client/browser/messagelistmodel.h"
#include "client/twit/twitlist.h"
#include "common/text/textutil.h"

using namespace wren;

namespace {

// Builds a conference-1 row with id 100 plus its number, sender "X" and subject "s" plus the
// number, so within a test only the number, the To text and the time tell rows apart.
MessageRow row(int number, const QString& to, const QDateTime& when)
{
    MessageRow r;
    r.number = number;
    r.conference = 1;
    r.id = 100 + number;
    r.setTexts(to, QStringLiteral("X"), QStringLiteral("s%1").arg(number));
    r.msgTime = DateTimeToFileTime(when);
    return r;
}

// Collects one column's display texts in the order the view sees the rows, which after a sort is
// the sorted order, not the order given to setRows.
QStringList column(const MessageListModel& m, int col)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, col)).toString();
    return out;
}

}  // namespace

class TestMessageListModel : public QObject {
    Q_OBJECT
private slots:
    void sortingInvertsAndIgnoresCase();
    void dateTimeSortsByTheFullTimeStamp();
    void sortStaysForLaterLoads();
    void markReadChangesPictureAndText();
    void appendedRowsTakeTheirPlaces();
    void removedRowsStayGoneWhenRefiltered();
};

void TestMessageListModel::sortingInvertsAndIgnoresCase()
{
    MessageListModel model;
    // The tester checks every later change of the model and fails the test on any broken model
    // rule, so it is created before setRows and lives through all the calls below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QDateTime t(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    // The rows are given out of order (9, 10, 2 and bob, Carol, alice), so no expected list could
    // pass with the input left as it was.
    model.setRows({row(9, "bob", t), row(10, "Carol", t), row(2, "alice", t)});

    // The first click inverts the list's starting (ascending) order.
    model.toggleSort(MessageListModel::ColTo);
    QCOMPARE(model.sortOrder(), Qt::DescendingOrder);
    // A case-sensitive descending sort would give "bob", "alice", "Carol", because "C" precedes
    // "b" in code points; "Carol" first shows that case is ignored.
    QCOMPARE(column(model, MessageListModel::ColTo), (QStringList{"Carol", "bob", "alice"}));
    model.toggleSort(MessageListModel::ColTo);
    QCOMPARE(model.sortOrder(), Qt::AscendingOrder);
    QCOMPARE(column(model, MessageListModel::ColTo), (QStringList{"alice", "bob", "Carol"}));

    // Numbers sort as the texts they show: " 10" before " 2" before " 9".
    model.toggleSort(MessageListModel::ColNumber);
    // Descending as text, " 9" precedes " 2", which precedes " 10", because the second characters
    // compare as 9 > 2 > 1.
    QCOMPARE(column(model, MessageListModel::ColNumber), (QStringList{" 9", " 2", " 10"}));
    model.toggleSort(MessageListModel::ColNumber);
    QCOMPARE(column(model, MessageListModel::ColNumber), (QStringList{" 10", " 2", " 9"}));
}

void TestMessageListModel::dateTimeSortsByTheFullTimeStamp()
{
    MessageListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // "Date/Time" texts compare wrongly across years ("01/02/25" < "12/31/24")
    // and hide the seconds; "Sort Date" does neither.
    model.setRows({row(1, "a", QDateTime(QDate(2025, 1, 2), QTime(8, 0, 0), Qt::UTC)),
                   row(2, "b", QDateTime(QDate(2024, 12, 31), QTime(8, 0, 0), Qt::UTC)),
                   row(3, "c", QDateTime(QDate(2024, 12, 31), QTime(8, 0, 30), Qt::UTC))});
    model.toggleSort(MessageListModel::ColDateTime);
    // A click on "Date/Time" sorts the hidden "Sort Date" column, and sortColumn reports that
    // column.
    QCOMPARE(model.sortColumn(), int(MessageListModel::ColSortDate));
    // Descending puts a (2025) first, then c before b; both of those show "12/31/24 08:00" and
    // differ only by the 30 seconds kept in the sort text.
    QCOMPARE(column(model, MessageListModel::ColTo), (QStringList{"a", "c", "b"}));
    model.toggleSort(MessageListModel::ColDateTime);
    QCOMPARE(column(model, MessageListModel::ColTo), (QStringList{"b", "c", "a"}));
}

void TestMessageListModel::sortStaysForLaterLoads()
{
    MessageListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QDateTime t(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    // The order is chosen while the model is empty, and rows loaded afterwards come out already in
    // that order.
    model.toggleSort(MessageListModel::ColTo);  // descending
    model.setRows({row(1, "a", t), row(2, "c", t), row(3, "b", t)});
    QCOMPARE(column(model, MessageListModel::ColTo), (QStringList{"c", "b", "a"}));
    model.clear();
    QCOMPARE(model.rowCount(), 0);
}

void TestMessageListModel::markReadChangesPictureAndText()
{
    MessageListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QDateTime t(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    MessageRow attached = row(2, "b", t);
    attached.hasAttachment = true;
    // The row starts with the attachment picture, which markRead leaves in place.
    attached.picture = ListPic::AttachmentUnread;
    model.setRows({row(1, "a", t), attached});
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    for (int r : {0, 1})
        model.markRead(r);
    QCOMPARE(model.row(0).picture, ListPic::Read);
    QCOMPARE(model.row(1).picture, ListPic::AttachmentUnread);  // an attachment keeps its picture
    // The accessible text joins the number text, the read state and, for a row with a file,
    // "attachment", separated by ", ".
    QCOMPARE(model.data(model.index(0, 0), Qt::AccessibleTextRole).toString(), QStringLiteral(" 1, read"));
    QCOMPARE(model.data(model.index(1, 0), Qt::AccessibleTextRole).toString(), QStringLiteral(" 2, read, attachment"));
    // There is one notification per markRead call, even for row 1, whose picture stayed the same.
    QCOMPARE(changes.size(), 2);
    for (const QList<QVariant>& change : changes)
        QCOMPARE(change.at(2).value<QList<int>>(), (QList<int>{Qt::DecorationRole, Qt::AccessibleTextRole}));
}

void TestMessageListModel::appendedRowsTakeTheirPlaces()
{
    MessageListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QDateTime t(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    // Unsorted: a slice goes after the rows already listed, in its own order.
    model.setRows({row(1, "c", t), row(2, "a", t)});
    // loadSerial identifies a load: appending keeps it, and only a new setRows changes it, as the
    // end of this test checks.
    const quint64 load = model.loadSerial();
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.appendRows({row(3, "d", t), row(4, "b", t)});
    QCOMPARE(column(model, MessageListModel::ColTo), (QStringList{"c", "a", "d", "b"}));
    // While unsorted, both new rows form one block after the old ones, so a single insertion is
    // announced.
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(model.loadSerial(), load);

    // Sorted: each row goes to its place, and the current row follows its message.
    model.sort(MessageListModel::ColTo, Qt::AscendingOrder);
    // With To ascending the list reads a, b, c, d, so view row 2 holds "c", which is message 1.
    QPersistentModelIndex current = model.index(2, 0);  // "c"
    model.appendRows({row(5, "B", t), row(6, "aa", t)});
    // "aa" sorts after "a"; the new "B" ties with the old "b" once case is ignored and goes after
    // it.
    QCOMPARE(column(model, MessageListModel::ColTo), (QStringList{"a", "aa", "b", "B", "c", "d"}));
    // "aa" and "B" were inserted ahead of "c", moving it from row 2 to row 4; the persistent index
    // follows only because each insert is announced at its own place.
    QCOMPARE(current.row(), 4);
    QCOMPARE(model.row(current.row()).number, 1);
    model.setRows({});
    QVERIFY(model.loadSerial() != load);
}

void TestMessageListModel::removedRowsStayGoneWhenRefiltered()
{
    MessageListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QDateTime t(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    std::vector<MessageRow> rows;
    for (int n = 1; n <= 4; ++n) {
        // Numbers 1 to 4 get the To texts "b" to "e"; odd numbers come from "Friend" and even ones
        // from "Twit".
        rows.push_back(row(n, QString(QChar(u'a' + n)), t));
        rows.back().setTexts(rows.back().to(), n % 2 ? QStringLiteral("Friend") : QStringLiteral("Twit"),
                             rows.back().subject());
    }
    // The entry names "twit" in small letters, yet the authors "Twit" are hidden, so the author
    // match ignores case.
    model.setTwitList({{TwitField::Author, QStringLiteral("twit"), TwitAction::Hide}});
    model.setRows(std::move(rows));
    QCOMPARE(column(model, MessageListModel::ColNumber), (QStringList{" 1", " 3"}));
    QCOMPARE(model.hiddenCount(), 2);
    model.sort(MessageListModel::ColNumber, Qt::DescendingOrder);
    // After the descending sort, row 0 is message 3.
    model.removeRowsAt({0});  // message 3
    QCOMPARE(column(model, MessageListModel::ColNumber), QStringList{" 1"});

    // Shown again with the ignored ones, sorted, without the removed message.
    model.setShowIgnored(true);
    // Message 3 does not come back, so removal drops it from the loaded rows and not just from the
    // view; the ignored rows join in the current descending order.
    QCOMPARE(column(model, MessageListModel::ColNumber), (QStringList{" 4", " 2", " 1"}));
    QCOMPARE(model.twitMark(0), TwitMark::Hide);
    QCOMPARE(model.twitMark(2), TwitMark::None);
    QCOMPARE(model.data(model.index(0, 0), Qt::AccessibleTextRole).toString(), QStringLiteral(" 4, unread, ignored"));
    // The count stays 2 while ignored rows are shown, so it counts ignored rows rather than rows
    // missing from the view.
    QCOMPARE(model.hiddenCount(), 2);
    // An ignored message removed while shown is no longer counted as hidden.
    model.removeRowsAt({0});
    model.setShowIgnored(false);
    QCOMPARE(column(model, MessageListModel::ColNumber), QStringList{" 1"});
    QCOMPARE(model.hiddenCount(), 1);

    // The storage of a load goes back to the next one, emptied.
    const std::vector<MessageRow> storage = model.releaseRows();
    QVERIFY(storage.empty());
    QVERIFY(storage.capacity() >= 4);
    QCOMPARE(model.rowCount(), 0);
}

QTEST_MAIN(TestMessageListModel)
#include "tst_messagelistmodel.moc"
