// A personal folder as the message list and the preview show it, from files
// built by hand: the rows and their column texts, and one message's preview.
#include <QtTest>

#include "client/browser/folderview.h"
#include "client/browser/messagelistmodel.h"
#include "tests/support/localrecords.h"

using namespace wren;
using namespace wren::test;

namespace {

// 7 March 1999 14:05 as an OLE date.
constexpr double kMarch7 = 36226.0 + (14 * 60 + 5) / 1440.0;

}  // namespace

// Each slot makes its own ProgramFolder and writes into it only the files it needs, so no slot
// depends on files another slot wrote.
class TestFolderView : public QObject {
    Q_OBJECT
private slots:
    void rowsOfAFolder();
    void previewOfAFolderMessage_data();
    void previewOfAFolderMessage();
    void deletedOrMissingMessagesShowNothing();
};

void TestFolderView::rowsOfAFolder()
{
    ProgramFolder home;
    // The index names folder 1 "Keep" with a path in another directory; FolderFile is expected
    // under home's Folders directory instead, so the listing does not open the stored path as
    // written.
    QVERIFY(home.put("Folders/Trees.dat", IndexRecord(1, "Keep", "C:\\Old\\Folders\\Keep.dat")));
    // The middle record is deleted, so the listing must pass over it and still reach message 3
    // behind it.
    QVERIFY(home.put("Folders/Keep.dat", MessageRecord(1, "JOHN DOE", "SYSOP", "First", kMarch7) +
                                             DeletedMessage(2) +
                                             MessageRecord(3, "ALL", "JANE ROE", "Third", kMarch7 + 1)));
    // Key "P1" picks folder number 1 from the index; Listed says a folder was found and read.
    const FolderView view = ListFolderView(home.home(), "P1");
    QVERIFY(view.Listed);
    QCOMPARE(view.FolderFile, home.path("Folders/Keep.dat"));
    // Two rows, not three: the deleted message 2 gives no row.
    QCOMPARE(int(view.Rows.size()), 2);
    QStringList cells;
    // Every column is read in turn, so adding a column or changing one column's format breaks this
    // comparison.
    for (int c = 0; c < MessageListModel::ColumnCount; ++c)
        cells << CellText(view.Rows[0], c);
    // kMarch7 appears twice, once as the short shown date and once as the sortable year-first
    // text.
    QCOMPARE(cells, (QStringList{"1", "*", "03/07/99 14:05", "*", "JOHN DOE", "SYSOP", "First", "1999/03/07 14:05"}));
    QCOMPARE(CellText(view.Rows[1], 0), QStringLiteral("3"));
    // The second row is message 3, listed with the new-mail picture.
    QCOMPARE(view.Rows[1].picture, ListPic::NewMail);

    // "Personal" and keys of no folder list nothing and touch no file.
    for (const char* key : {"Personal", "P2", "P0", "Inbox", "P../1"}) {
        // "P2" and "P0" name no folder in the index, "Personal" and "Inbox" are not of the
        // P-number form, and "P../1" carries a path piece; each must give no file and no rows.
        const FolderView none = ListFolderView(home.home(), QString::fromLatin1(key));
        QVERIFY2(none.FolderFile.isEmpty() && none.Rows.empty(), key);
    }
    // After all the listings, only the two written files exist, so listing created nothing on
    // disk.
    QCOMPARE(FilesBelow(home.home()), (QStringList{"Folders/Keep.dat", "Folders/Trees.dat"}));
}

void TestFolderView::previewOfAFolderMessage_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("hideHeaders");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("headerBlock");

    // The text opens with a control line and ends with CR LF.
    const QByteArray kludged = "\x01MSGID: 1:2/3 4\r\nHello there\r\n";
    // With headers shown, the preview is the subject line, a blank line, then the whole text, and
    // the header block is the control line.
    QTest::newRow("headers shown, closing line end dropped")
        << kludged << false << "Subject: Greeting\r\n\r\n\x01MSGID: 1:2/3 4\r\nHello there\r\n"
        << "\x01MSGID: 1:2/3 4\r\n";
    // With headers hidden, the control line leaves the preview and the closing CR LF goes too,
    // while the header block is unchanged.
    QTest::newRow("headers hidden") << kludged << true << "Subject: Greeting\r\n\r\nHello there"
                                    << "\x01MSGID: 1:2/3 4\r\n";
    // A text without a closing line end keeps every character.
    QTest::newRow("no line end") << QByteArray("Hello there") << false
                                 << "Subject: Greeting\r\n\r\nHello there\r\n" << "(No Header Available)";
}

void TestFolderView::previewOfAFolderMessage()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, hideHeaders);
    QFETCH(QString, preview);
    QFETCH(QString, headerBlock);
    ProgramFolder home;
    // Message 2 sits behind a deleted record, so the lookup by number has to pass that record.
    QVERIFY(home.put("Folders/Keep.dat", DeletedMessage(1) + MessageRecord(2, "JOHN DOE", "SYSOP", "Greeting",
                                                                           kMarch7, text)));
    SettingsValues settings;
    settings.HideHeaders = hideHeaders;
    // The folder name given here is what the caption shows.
    const ShownFolderMessage m = LoadShownFolderMessage(home.path("Folders/Keep.dat"), 2, "Keep", settings);
    QVERIFY(m.Found);
    QCOMPARE(m.CaptionBar, QStringLiteral("Current Conference (Keep)"));
    QCOMPARE(m.Fields.PreviewTo, QStringLiteral("JOHN DOE"));
    QCOMPARE(m.Fields.PreviewFrom, QStringLiteral("SYSOP"));
    QCOMPARE(m.Fields.PreviewSubject, QStringLiteral("Greeting"));
    QCOMPARE(m.Fields.PreviewAttachment, QStringLiteral("None"));
    QCOMPARE(m.Fields.PreviewFlags, QStringLiteral("Recv"));
    // A folder message has no conference or message number to show, so both fields stay empty.
    QVERIFY(m.Fields.PreviewConfNumber.isEmpty() && m.Fields.PreviewMsgNumber.isEmpty());
    QCOMPARE(m.PreviewText, preview);
    QCOMPARE(m.HeaderBlock, headerBlock);
}

void TestFolderView::deletedOrMissingMessagesShowNothing()
{
    ProgramFolder home;
    QVERIFY(home.put("Folders/Keep.dat", DeletedMessage(1) + MessageRecord(2, "A")));
    const QString file = home.path("Folders/Keep.dat");
    // 1 is deleted, 3 is past the last record, and 0 and -1 are no message numbers; none of them
    // is found.
    for (qint64 n : {1, 3, 0, -1}) {
        const ShownFolderMessage m = LoadShownFolderMessage(file, n, "Keep", {});
        QVERIFY2(!m.Found && m.Fields.PreviewTo.isEmpty(), qPrintable(QString::number(n)));
        // The caption is set even when nothing is found.
        QCOMPARE(m.CaptionBar, QStringLiteral("Current Conference (Keep)"));
    }
    // A file that does not exist gives no message.
    QVERIFY(!LoadShownFolderMessage(home.path("Folders/Missing.dat"), 1, "Keep", {}).Found);
    // A truncated file: the whole record is there, the piece after it is not a record.
    QVERIFY(home.put("Folders/Cut.dat", MessageRecord(1, "A") + QByteArray(100, 'x')));
    // Record 1 is whole, so it is found; the 100 bytes after it must not be read as record 2.
    QVERIFY(LoadShownFolderMessage(home.path("Folders/Cut.dat"), 1, "Cut", {}).Found);
    QVERIFY(!LoadShownFolderMessage(home.path("Folders/Cut.dat"), 2, "Cut", {}).Found);
}

QTEST_GUILESS_MAIN(TestFolderView)
#include "tst_folderview.moc"
