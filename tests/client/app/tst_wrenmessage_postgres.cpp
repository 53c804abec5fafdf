// WrenMSG on a demo base copied to PostgreSQL does what it does on the file
// it was copied from: the same lists, the same previews, and the same read
// marks, pointers and receipts left on the server.
#include <QCheckBox>
#include <QFile>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <sqlite3.h>

#include "client/browser/messagelistmodel.h"
#include "client/browser/wrenmessage.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testbases.h"
#include "tests/support/testenvironment.h"
#include "wcsrv/admin/admintime.h"
#include "wcsrv/admin/demobase.h"
#include "wcsrv/basecopy.h"

using namespace wren;
using namespace wren::test;

namespace {

const QDateTime kToday(QDate(2026, 3, 10), QTime(10, 30, 0), Qt::UTC);

// One session as a user has it, written down line by line: every conference
// clicked, every message shown in turn (bookkeeping on), the list with its
// pictures afterwards, then the two inbox scans.
QStringList Session(const std::string& base, ScriptedPrompts& boxes)
{
    QStringList out;
    auto server = wcsrv::WildcatServerConnect(base.c_str());
    if (!server)
        return {"cannot connect"};
    StartupState startup;
    WrenMessage window(*server, startup);
    window.setClock([] { return kToday; });
    if (!window.load())
        return {"cannot load"};
    if (window.snoopBox()->isChecked())
        QTest::mouseClick(window.snoopBox(), Qt::LeftButton, {}, QPoint(5, 5));
    auto listed = [&] {
        MessageListModel& m = *window.model();
        for (int r = 0; r < m.rowCount(); ++r) {
            QString line = QString::number(static_cast<int>(m.row(r).picture));
            for (int c = 0; c < m.columnCount(); ++c)
                line += "|" + m.data(m.index(r, c)).toString();
            out << line;
        }
    };
    auto shown = [&] {
        out << window.previewPlainText() << window.headerFieldText("From") + "|" + window.headerFieldText("To") + "|" +
                                                  window.headerFieldText("Attach") + "|" +
                                                  window.headerFieldText("Flags") + "|" + window.lastReadText();
    };
    for (int32_t c = server->GetFirstConference(0, 0); c >= 0; c = server->GetNextConference(0, 0, c)) {
        const QString key = "A" + QString::number(c);
        window.selectNode(key);
        window.nodeClick(window.node(key));
        out << "conference " + key + ": " + window.statusText() + " " + window.captionBarText();
        if (window.model()->rowCount() > 0) {
            shown();
            window.list()->setFocus();
            while (window.selectNextMessage(0))
                shown();
        }
        listed();
    }
    for (const QString key : {"InboxNew", "InboxAll"}) {
        window.state().CurrentConf.clear();
        window.selectNode(key);
        window.nodeClick(window.node(key));
        out << key + ": " + window.statusText();
        listed();
    }
    for (const RecordedPrompt& p : boxes.boxes())
        out << "box: " + p.text;
    window.close();
    return out;
}

// Receipts are posted with the moment as their date; the two sessions ran at
// different moments. Everything else must be the same byte for byte.
bool ForgetReceiptDates(const std::string& base, int32_t afterId, std::string& error)
{
    const std::string sql = "UPDATE messages SET msg_time = 0 WHERE id > " + std::to_string(afterId);
    if (!wcsrv::IsPostgresBaseName(base)) {
        sqlite3* db = nullptr;
        const bool ok = sqlite3_open(base.c_str(), &db) == SQLITE_OK &&
                        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok)
            error = sqlite3_errmsg(db);
        sqlite3_close(db);
        return ok;
    }
    return RunSql(base, sql, &error);
}

}  // namespace

class TestWrenMessagePostgres : public QObject {
    Q_OBJECT
private slots:
    void copiedDemoBaseBehavesAsTheFile();
};

void TestWrenMessagePostgres::copiedDemoBaseBehavesAsTheFile()
{
    const std::string skip = StoreSkipReason();
    if (!skip.empty())
        QSKIP(skip.c_str());
    TestEnvironment env;
    PromptsScope prompts;
    const std::string file = env.basePath().toStdString();
    wcsrv::admin::DemoOptions o;
    o.messages = 400;
    o.today = wcsrv::admin::FileTimeFromIsoDate("2026-03-10");
    wcsrv::admin::DemoSummary summary;
    std::string error;
    QVERIFY2(wcsrv::admin::CreateDemoBase(file, o, summary, error), error.c_str());
    const std::string pg = NewBaseName(env.root().toStdString(), "");
    wcsrv::BaseCounts counts;
    QVERIFY2(wcsrv::CopyBase(file, pg, counts, error), error.c_str());
    int32_t lastId = 0;
    {
        auto s = wcsrv::WildcatServerConnect(file.c_str());
        for (int32_t c = s->GetFirstConference(0, 0); c >= 0; c = s->GetNextConference(0, 0, c)) {
            wcsrv::TMsgHeader h;
            for (int32_t id = 0; s->vbMessageSearch(c, id, 1, "", h); id = h.Id + 1)
                lastId = std::max(lastId, h.Id);
        }
    }

    const QStringList onFile = Session(file, prompts.script());
    QFile::remove(env.settingsFile());  // the second session starts as the first did
    prompts.script().clear();
    const QStringList onServer = Session(pg, prompts.script());
    QVERIFY(onFile.size() > 2 * summary.messages);
    QCOMPARE(onServer.size(), onFile.size());
    for (int i = 0; i < onFile.size(); ++i)
        QCOMPARE(onServer.at(i), onFile.at(i));

    // What the sessions left on the server: the same on both.
    QVERIFY2(ForgetReceiptDates(file, lastId, error), error.c_str());
    QVERIFY2(ForgetReceiptDates(pg, lastId, error), error.c_str());
    std::string difference;
    QVERIFY2(wcsrv::CompareBases(file, pg, counts, difference), difference.c_str());
    QVERIFY(counts.messages > summary.messages);  // the sessions answered receipts
}

QTEST_MAIN(TestWrenMessagePostgres)
#include "tst_wrenmessage_postgres.moc"
