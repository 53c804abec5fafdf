// The list's compact rows: the texts of a load kept once each and converted
// when asked, and the sort by column keys, which must give exactly the order
// that comparing the shown texts without regard to case gives.
#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <numeric>

#include "client/browser/listorder.h"
#include "client/browser/messagelistmodel.h"
#include "common/text/textutil.h"

using namespace wren;

namespace {

// The order the list had when it compared the cells' texts themselves.
std::vector<uint32_t> ReferenceOrder(const std::vector<MessageRow>& rows, const std::vector<uint32_t>& listed,
                                     int column, Qt::SortOrder order)
{
    std::vector<uint32_t> out = listed;
    std::stable_sort(out.begin(), out.end(), [&](uint32_t a, uint32_t b) {
        const int c = QString::compare(CellText(rows[a], column),
                                       CellText(rows[b], column), Qt::CaseInsensitive);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    return out;
}

// Code page 437 bytes that try the folding: letters of both cases, accented
// ones, Σ and σ (the same letter), µ (folds to Greek mu), ß, digits, blanks.
const char kOemLetters[] = "aAbBzZ09 .-\x80\x87\x81\x9a\x82\x90\x84\x8e\xe4\xe5\xe6\xe1\xa5\xa4";

QByteArray RandomOem(QRandomGenerator& r, int maxLength)
{
    QByteArray out;
    const int n = r.bounded(maxLength + 1);
    for (int i = 0; i < n; ++i)
        out += kOemLetters[r.bounded(int(sizeof kOemLetters) - 1)];
    return out;
}

// Texts beyond one code page: accents, and letters outside the BMP with case
// (Deseret 𐐀/𐐨), whose code units fold only as a pair.
QString RandomUnicode(QRandomGenerator& r)
{
    static const QStringList parts = {QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("é"),
                                      QStringLiteral("É"), QStringLiteral("\U00010400"), QStringLiteral("\U00010428"),
                                      QStringLiteral("ẞ"), QStringLiteral("ß"), QStringLiteral("z"), QStringLiteral(" ")};
    QString out;
    for (int i = r.bounded(5); i > 0; --i)
        out += parts[r.bounded(int(parts.size()))];
    return out;
}

uint64_t RandomTime(QRandomGenerator& r)
{
    // Now and then the same moment as another row, to try the ties.
    static const uint64_t moments[] = {0, DateTimeToFileTime(QDateTime(QDate(1998, 3, 7), QTime(14, 5, 9), Qt::UTC))};
    if (r.bounded(4) == 0)
        return moments[r.bounded(2)];
    return DateTimeToFileTime(QDateTime(QDate(1980 + r.bounded(60), 1 + r.bounded(12), 1 + r.bounded(28)),
                                        QTime(r.bounded(24), r.bounded(60), r.bounded(60), r.bounded(1000)), Qt::UTC));
}

void FillNumbers(MessageRow& row, QRandomGenerator& r)
{
    static const int numbers[] = {0, 1, 9, 10, -1, -10, 2147483647, -2147483647 - 1};
    row.number = r.bounded(3) == 0 ? numbers[r.bounded(8)] : r.bounded(-20, 200000);
    row.conference = r.bounded(-3, 120);
    row.size = r.bounded(4) == 0 ? numbers[r.bounded(8)] : r.bounded(0, 2000000000);
    row.msgTime = RandomTime(r);
}

// Rows of one load: every text from the base's code page.
std::vector<MessageRow> OemRows(int count, quint32 seed)
{
    QRandomGenerator r(seed);
    const RowTextsPtr texts(new RowTexts(CodePages::forOem(437)));
    std::vector<MessageRow> rows(static_cast<std::size_t>(count));
    for (MessageRow& row : rows) {
        FillNumbers(row, r);
        row.texts = texts;
        row.toRef = texts->add(RandomOem(r, 3));
        row.fromRef = texts->add(RandomOem(r, 3));
        row.subjectRef = texts->add(RandomOem(r, 6));
    }
    texts->seal();
    return rows;
}

// Rows made one by one (each with texts of its own), and personal folder rows.
std::vector<MessageRow> MixedRows(int count, quint32 seed, bool folders)
{
    QRandomGenerator r(seed);
    std::vector<MessageRow> rows(static_cast<std::size_t>(count));
    for (MessageRow& row : rows) {
        FillNumbers(row, r);
        row.setTexts(RandomUnicode(r), RandomUnicode(r), RandomUnicode(r));
        if (&row == &rows.front())
            // A five-digit year: as text, "10500/..." comes before "1998/...".
            row.msgTime = DateTimeToFileTime(QDateTime(QDate(10500, 6, 1), QTime(12, 0), Qt::UTC));
        if (folders && r.bounded(2) == 0) {
            row.inFolder = true;
            row.folderDate = 30000.0 + r.bounded(20000) + r.bounded(1000) / 1000.0;
        }
    }
    return rows;
}

}  // namespace

class TestListOrder : public QObject {
    Q_OBJECT
private slots:
    void textsAreKeptOnceAndConvertedWhenAsked();
    void keptTextsDoNotMixUp();
    void sortMatchesTheShownTexts_data();
    void sortMatchesTheShownTexts();
};

void TestListOrder::textsAreKeptOnceAndConvertedWhenAsked()
{
    RowTexts texts(CodePages::forOem(437));
    const uint32_t jurgen = texts.add(QByteArrayView("J\x81RGEN"));  // 0x81 is ü in code page 437
    QCOMPARE(texts.add(QByteArrayView("J\x81RGEN")), jurgen);
    QCOMPARE(texts.add(QByteArrayView("")), 0u);
    QVERIFY(texts.add(QByteArrayView("j\x81rgen")) != jurgen);  // kept as stored: case counts
    QCOMPARE(texts.text(jurgen), QStringLiteral("JüRGEN"));
    QCOMPARE(texts.count(), 3u);  // the empty text and the two names
    // Sealed, the texts stay readable, and a later addition still finds equal ones.
    texts.seal();
    QCOMPARE(texts.convert(jurgen), QStringLiteral("JüRGEN"));
    QCOMPARE(texts.add(QByteArrayView("J\x81RGEN")), jurgen);
    QCOMPARE(texts.addText(QStringLiteral("Ärger")), 3u);
    QCOMPARE(texts.text(3), QStringLiteral("Ärger"));

    // Thousands of distinct texts: each found again under its own reference.
    RowTexts many;
    std::vector<uint32_t> refs;
    for (int i = 0; i < 5000; ++i)
        refs.push_back(many.addText(QStringLiteral("Subject %1").arg(i)));
    for (int i = 0; i < 5000; i += 7)
        QCOMPARE(many.addText(QStringLiteral("Subject %1").arg(i)), refs[std::size_t(i)]);
    QCOMPARE(many.text(refs[4999]), QStringLiteral("Subject 4999"));
    QCOMPARE(many.count(), 5001u);
}

void TestListOrder::keptTextsDoNotMixUp()
{
    // Texts whose references share a place among the kept conversions.
    RowTexts texts;
    std::vector<uint32_t> refs;
    for (int i = 0; i < 2000; ++i)
        refs.push_back(texts.addText(QString::number(i)));
    for (int round = 0; round < 2; ++round)
        for (int i : {1, 513, 1025, 1, 1537, 513})
            QCOMPARE(texts.text(refs[std::size_t(i)]), QString::number(i));
}

void TestListOrder::sortMatchesTheShownTexts_data()
{
    QTest::addColumn<int>("kind");  // 0: one load of stored texts; 1: rows of their own; 2: with folder rows
    QTest::addColumn<quint32>("seed");
    QTest::newRow("one load") << 0 << 1u;
    QTest::newRow("one load, other rows") << 0 << 7u;
    QTest::newRow("rows of their own") << 1 << 2u;
    QTest::newRow("personal folder rows") << 2 << 3u;
}

void TestListOrder::sortMatchesTheShownTexts()
{
    QFETCH(int, kind);
    QFETCH(quint32, seed);
    std::vector<MessageRow> rows = kind == 0 ? OemRows(3000, seed) : MixedRows(800, seed, kind == 2);
    // A list already sorted once, so the ties keep an order that is not load order.
    std::vector<uint32_t> listed(rows.size());
    std::iota(listed.begin(), listed.end(), 0u);
    std::reverse(listed.begin(), listed.end());
    listed.erase(listed.begin() + 5);  // one removed
    for (int column : {int(MessageListModel::ColNumber), int(MessageListModel::ColConf),
                       int(MessageListModel::ColSortDate), int(MessageListModel::ColSize),
                       int(MessageListModel::ColTo), int(MessageListModel::ColFrom),
                       int(MessageListModel::ColSubject)}) {
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            const auto got = SortedListing(rows, listed, column, order);
            const auto wanted = ReferenceOrder(rows, listed, column, order);
            if (got != wanted) {
                std::size_t at = 0;
                while (got[at] == wanted[at])
                    ++at;
                QFAIL(qPrintable(QStringLiteral("column %1, order %2: place %3 holds \"%4\", not \"%5\"")
                                     .arg(column)
                                     .arg(int(order))
                                     .arg(at)
                                     .arg(CellText(rows[got[at]], column),
                                          CellText(rows[wanted[at]], column))));
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestListOrder)
#include "tst_listorder.moc"
