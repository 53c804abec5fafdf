/*
 * Runs one measurement of the scale benchmark and returns its timings. RunMeasure chooses a path
 * from the measure's name and raw flag: the raw path or the program's own code. Each path hands a
 * closure to Repeat, which wraps every run in a Took, so clock and processor milliseconds are
 * pushed in pairs. Raw measures build their SQL with RawSql and step it through sqlite3 or a
 * PostgreSQL connection, reading every value. The program's side loads, sorts, searches or counts
 * through the client's model and server calls, while StartUp builds a whole main window in a
 * QApplication of its own. Each path reports the last run's row count through rows, so the two
 * sides can be compared.
 */
#include "bench/scalemeasures.h"

#include <QApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <functional>
#include <memory>

#include "bench/scalebases.h"
#include "client/browser/messagelistmodel.h"
#include "client/browser/wrenmessage.h"
#include "client/search/messagesearch.h"
#include "wcsrv/fulltext.h"
#include "wcsrv/pg_conn.h"
#include "wcsrv/store_columns.h"
#include "wcsrv/wcsrv.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// This process's processor time in milliseconds: beside the clock, as other
// programs on a busy machine stretch the clock's figures.
double CpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // Seconds and nanoseconds are both turned into milliseconds: 2 s and 500000 ns give 2000.5.
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// What one run took: by the clock and in processor time.
struct Took {
    // Both readings are taken when the Took is made, so a run counts from its construction to the
    // call of into.
    Clock::time_point t0 = Clock::now();
    double cpu0 = CpuMs();
    // Clock first, then processor time, so times holds pairs: five runs give ten figures, and the
    // even indexes are the clock.
    void into(std::vector<double>& times) const {
        times.push_back(Ms(t0));
        times.push_back(CpuMs() - cpu0);
    }
};

// Times `once` runs times; each returns its row count, negative on failure.
// Two figures per run: clock and processor milliseconds.
std::vector<double> Repeat(int runs, long& rows, const std::function<long()>& once) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const Took took;
        // rows keeps only the last run's count. A negative count returns an empty vector, so a
        // failure in any run discards the earlier runs' figures too.
        rows = once();
        if (rows < 0) return {};
        took.into(times);
    }
    return times;
}

// --- Raw queries ------------------------------------------------------------

// A statement stepped to its end, every column of every row read; rows.
long SqliteRows(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        // -1 tells Repeat that the run failed.
        return -1;
    }
    long rows = 0, sum = 0;
    int rc;
    const int columns = sqlite3_column_count(s);
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) {
            // Integers are added as they are. Every other type is read as bytes and adds its first
            // byte plus its length, so text and blobs are fetched, not just counted. A NULL has
            // zero bytes, and n > 0 keeps bytes[0] from being read then.
            if (sqlite3_column_type(s, c) == SQLITE_INTEGER) {
                sum += sqlite3_column_int64(s, c);
            } else {
                const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(s, c));
                const int n = sqlite3_column_bytes(s, c);
                sum += n > 0 ? bytes[0] + n : 0;
            }
        }
    }
    sqlite3_finalize(s);
    if (sum == 42) std::fputs("", stdout);  // the values are used
    // A loop that stopped on an error code rather than SQLITE_DONE gives -1, even if rows were
    // read before it.
    return rc == SQLITE_DONE ? rows : -1;
}

long PgRows(wcsrv::pg::Connection& c, const std::string& sql, const std::vector<wcsrv::pg::Param>& params) {
    wcsrv::pg::Result r = c.exec(sql, params);
    if (!r.ok()) {
        std::fprintf(stderr, "PostgreSQL: %s\n", c.error().c_str());
        return -1;
    }
    long sum = 0;
    for (int i = 0; i < r.rows(); ++i)
        for (int col = 0; col < r.columns(); ++col)
            sum += r.isIntegerColumn(col) ? r.i64(i, col) : long(r.bytes(i, col).size());
    if (sum == 42) std::fputs("", stdout);
    return r.rows();
}

// Every raw query on messages selects this one column list.
std::string Columns() { return wcsrv::detail::kMessageColumns; }

// The raw SQL of each measurement on each engine.
std::string RawSql(const std::string& what, bool pg) {
    const std::string cols = Columns();
    if (what == "list") return "SELECT " + cols + " FROM messages WHERE conf = 1 ORDER BY id";
    if (what == "sort-subject")
        return "SELECT " + cols + " FROM messages WHERE conf = 1 ORDER BY " +
               (pg ? "upper(convert_from(subject, 'LATIN1'))" : "subject COLLATE NOCASE");
    if (what == "sort-date") return "SELECT " + cols + " FROM messages WHERE conf = 1 ORDER BY msg_time";
    if (what == "startup") return "SELECT number, name FROM conferences ORDER BY number";
    if (what == "counts")
        return pg ? "SELECT conf, count(*), count(*) FILTER (WHERE to_key = convert_to('SYSOP', 'UTF8')) "
                    "FROM messages GROUP BY conf ORDER BY conf"
                  : "SELECT conf, count(*), sum(to_key = 'SYSOP') FROM messages GROUP BY conf ORDER BY conf";
    // Any name not matched above is taken as a search. kCommonWord is parsed into a TextQuery,
    // which is written below as FTS5 MATCH text for SQLite; PostgreSQL gets it instead as the
    // bound parameter $1 from RunRaw.
    wcsrv::TextQuery query;
    wcsrv::ParseTextQuery(kCommonWord, query, nullptr);
    // search-first stops at kFirstSlice rows, the same size Searching gives the program's first
    // slice.
    const std::string limit = what == "search-first" ? " LIMIT " + std::to_string(kFirstSlice) : "";
    // The hits newest first by date, as the search lists them, sorted by
    // the engine from the plain columns.
    if (pg)  // the query as $1
        return "SELECT " + cols + " FROM messages WHERE id IN (SELECT id FROM text_index WHERE words @@ $1::tsquery) "
               "AND conf = 1 ORDER BY msg_time DESC, id DESC" + limit;
    // The mask keeps the low 31 bits of the index's rowid for the comparison with id.
    return "SELECT " + cols + " FROM messages WHERE id IN (SELECT rowid & 2147483647 FROM text_index WHERE text_index "
           "MATCH '" + wcsrv::Fts5MatchExpression(query) + "') AND conf = 1 ORDER BY msg_time DESC, id DESC" + limit;
}

std::vector<double> RunRaw(const Measure& m, long& rows) {
    const std::string sql = RawSql(m.what, wcsrv::IsPostgresBaseName(m.base));
    if (wcsrv::IsPostgresBaseName(m.base)) {
        wcsrv::pg::Connection c(m.base);
        // A connection that failed gives an empty result, the same as a failed run.
        if (!c.connected()) return {};
        wcsrv::TextQuery query;
        wcsrv::ParseTextQuery(kCommonWord, query, nullptr);
        const std::string tsquery = wcsrv::PgTsQuery(query);
        std::vector<wcsrv::pg::Param> params;
        // Only the searches use $1. For the other statements params stays empty.
        if (m.what.starts_with("search")) params.push_back(wcsrv::pg::Param::text(tsquery));
        return Repeat(m.runs, rows, [&] { return PgRows(c, sql, params); });
    }
    sqlite3* db = nullptr;
    // The file is opened read-only, so the measurement cannot change the cached base.
    if (sqlite3_open_v2(m.base.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return {};
    // The page cache the store gives its connection.
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    auto times = Repeat(m.runs, rows, [&] { return SqliteRows(db, sql); });
    // The statement is finalized within each run; the connection is closed only after all runs.
    sqlite3_close(db);
    return times;
}

// --- The program's side ------------------------------------------------------

class NoProgress : public wren::ScanProgress {
public:
    // A progress sink that draws nothing and never cancels, so the search goes on without any
    // window.
    void start(int, const QString&) override {}
    void conference(int, const QString&) override {}
    bool cancelled() const override { return false; }
    void finish() override {}
};

std::vector<double> Listing(wcsrv::Server& server, int runs, long& rows) {
    wren::MessageListModel model;
    wren::MainState state;
    state.MyName = QStringLiteral("Sysop");
    return Repeat(runs, rows, [&]() -> long {
        // The rows the model held are taken back and filled again, so from the second run on the
        // load reuses their storage.
        std::vector<wren::MessageRow> loaded = model.releaseRows();
        wren::LoadConferenceMessages(server, 1, {}, state, QDate::currentDate(), loaded);
        model.setRows(std::move(loaded));
        return model.rowCount();
    });
}

std::vector<double> Sorting(wcsrv::Server& server, int column, int runs, long& rows) {
    wren::MessageListModel model;
    wren::MainState state;
    std::vector<wren::MessageRow> loaded;
    // The list is loaded once, before any timing. Each run only toggles the sort on column, so the
    // runs alternate between the two orders.
    wren::LoadConferenceMessages(server, 1, {}, state, QDate::currentDate(), loaded);
    model.setRows(std::move(loaded));
    return Repeat(runs, rows, [&]() -> long {
        model.toggleSort(column);
        return model.rowCount();
    });
}

std::vector<double> Searching(wcsrv::Server& server, bool firstOnly, int runs, long& rows) {
    wren::MessageListModel model;
    // Only conference 1 is searched, and the terms hold nothing but kCommonWord.
    const std::vector<wren::SearchConference> conferences = {{1, QStringLiteral("General"), true}};
    const wren::SearchTerms terms = wren::TermsInForce({}, {}, {}, QString::fromLatin1(kCommonWord));
    return Repeat(runs, rows, [&]() -> long {
        bool first = true;
        wren::SearchStream stream;
        stream.firstSlice = kFirstSlice;
        // The first slice replaces the model's rows and later slices are appended. The return is
        // false for search-first, which is how that measure ends after its first slice.
        stream.deliver = [&](std::vector<wren::MessageRow>& slice) {
            if (first)
                model.setRows(std::move(slice));
            else
                model.appendRows(std::move(slice));
            first = false;
            return !firstOnly;
        };
        NoProgress progress;
        std::vector<wren::MessageRow> rest;
        // A failed search makes the run -1, which ends the measurement.
        if (!wren::GetNewSearchMail(server, conferences, terms, progress, rest, &stream)) return -1;
        return model.rowCount();
    });
}

std::vector<double> Counting(wcsrv::Server& server, int runs, long& rows) {
    wcsrv::TUser reader;
    // The reader is the one BuildCountsBase adds. Without it the measure fails before any run.
    if (!server.vbGetUserByName(kReader, reader)) return {};
    std::vector<wcsrv::TConfNewCounts> counts;
    return Repeat(runs, rows, [&]() -> long {
        // counts is reused across runs, and its size is the row count.
        if (!server.GetNewMessageCounts(reader.Id, "Sysop", counts)) return -1;
        return long(counts.size());
    });
}

// The main window's start-up, in this process: a fresh program folder and
// settings, then from connecting to the window shown.
std::vector<double> StartUp(const std::string& base, int runs, long& rows) {
    QTemporaryDir dir;
    // Every folder and settings file these variables name points into the temporary folder, so
    // each measurement starts with nothing kept. The folder is removed when dir goes at the end of
    // StartUp.
    qputenv("WRENMSG_HOME", dir.filePath(QStringLiteral("home")).toUtf8());
    qputenv("WRENMSG_SETTINGS", dir.filePath(QStringLiteral("WrenMSG.conf")).toUtf8());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());
    // This is set before the QApplication is made, which is when the platform is picked, so no
    // display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notes on window hints would fill the table.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        // Only critical and fatal messages get through.
        if (type != QtWarningMsg && type != QtDebugMsg && type != QtInfoMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    // QApplication keeps references to argc and argv, so these must outlive app, as they do here.
    int argc = 1;
    char name[] = "bench_scale";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("WrenMSG"));
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const Took took;
        wren::StartupState startup;
        auto server = wcsrv::WildcatServerConnect(base.c_str());
        // Each run connects, creates a context and logs in again within the timing, and any
        // failure drops every time.
        if (!server || !server->WildcatServerCreateContext() || !server->LoginSystem()) return {};
        // window is declared after server, so it is destroyed first, while the server it uses
        // still exists.
        wren::WrenMessage window(*server, startup);
        if (!window.load() || !window.isVisible()) return {};
        took.into(times);
        // The row count is the window's conference count.
        rows = window.state().ConfCount;
        // The counts the window asked for come now, after the time taken.
        QApplication::processEvents();
        window.close();
    }
    return times;
}

}  // namespace

std::vector<double> RunMeasure(const Measure& m, long& rows) {
    // rows starts at zero, so a failure before any run leaves it zero.
    rows = 0;
    // Raw measures are sent on before the name is looked at, whatever their name.
    if (m.raw) return RunRaw(m, rows);
    if (m.what == "startup") return StartUp(m.base, m.runs, rows);
    // startup makes its own connection each run. Every other measure shares this one, and an
    // unknown name returns empty, the same as a failure.
    auto server = wcsrv::WildcatServerConnect(m.base.c_str());
    if (!server) return {};
    if (m.what == "list") return Listing(*server, m.runs, rows);
    if (m.what == "sort-subject") return Sorting(*server, wren::MessageListModel::ColSubject, m.runs, rows);
    if (m.what == "sort-date") return Sorting(*server, wren::MessageListModel::ColDateTime, m.runs, rows);
    if (m.what == "search-first") return Searching(*server, true, m.runs, rows);
    if (m.what == "search-all") return Searching(*server, false, m.runs, rows);
    if (m.what == "counts") return Counting(*server, m.runs, rows);
    return {};
}

}  // namespace bench
