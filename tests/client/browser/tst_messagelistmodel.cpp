// The message list's model: column texts, sorting by text (each header click
// inverts the one order, "Date/Time" sorts by "Sort Date", case does not
// matter), and the model contract checked by QAbstractItemModelTester.
#include <QAbstractItemModelTester>
#include <QtTest>

#include "client/browser/messagelistmodel.h"
#include "common/text/textutil.h"

using namespace wren;

namespace {

MessageRow row(int number, const QString& to, const QDateTime& when)
{
    MessageRow r;
    r.number = number;
    r.conference = 1;
    r.id = 100 + number;
    r.to = to;
    r.from = QStringLiteral("X");
    r.subject = QStringLiteral("s%1").arg(number);
    r.msgTime = DateTimeToFileTime(when);
    return r;
}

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
};

void TestMessageListModel::sortingInvertsAndIgnoresCase()
{
    MessageListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QDateTime t(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    model.setRows({row(9, "bob", t), row(10, "Carol", t), row(2, "alice", t)});

    // The first click inverts the list's starting (ascending) order.
    model.toggleSort(MessageListModel::ColTo);
    QCOMPARE(model.sortOrder(), Qt::DescendingOrder);
    QCOMPARE(column(model, MessageListModel::ColTo), (QStringList{"Carol", "bob", "alice"}));
    model.toggleSort(MessageListModel::ColTo);
    QCOMPARE(model.sortOrder(), Qt::AscendingOrder);
    QCOMPARE(column(model, MessageListModel::ColTo), (QStringList{"alice", "bob", "Carol"}));

    // Numbers sort as the texts they show: " 10" before " 2" before " 9".
    model.toggleSort(MessageListModel::ColNumber);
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
    QCOMPARE(model.sortColumn(), int(MessageListModel::ColSortDate));
    QCOMPARE(column(model, MessageListModel::ColTo), (QStringList{"a", "c", "b"}));
    model.toggleSort(MessageListModel::ColDateTime);
    QCOMPARE(column(model, MessageListModel::ColTo), (QStringList{"b", "c", "a"}));
}

void TestMessageListModel::sortStaysForLaterLoads()
{
    MessageListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QDateTime t(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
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
    attached.picture = ListPic::AttachmentUnread;
    model.setRows({row(1, "a", t), attached});
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    for (int r : {0, 1})
        model.markRead(r);
    QCOMPARE(model.row(0).picture, ListPic::Read);
    QCOMPARE(model.row(1).picture, ListPic::AttachmentUnread);  // an attachment keeps its picture
    QCOMPARE(model.data(model.index(0, 0), Qt::AccessibleTextRole).toString(), QStringLiteral(" 1, read"));
    QCOMPARE(model.data(model.index(1, 0), Qt::AccessibleTextRole).toString(), QStringLiteral(" 2, read, attachment"));
    QCOMPARE(changes.size(), 2);
    for (const QList<QVariant>& change : changes)
        QCOMPARE(change.at(2).value<QList<int>>(), (QList<int>{Qt::DecorationRole, Qt::AccessibleTextRole}));
}

QTEST_MAIN(TestMessageListModel)
#include "tst_messagelistmodel.moc"
