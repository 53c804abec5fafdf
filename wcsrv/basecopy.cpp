/*
 * Copies a whole base into a new store and compares two bases, both by walking the fixed table
 * list kTables through each store's row readers in lockstep order. CopyBase reads the source's
 * system record, creates the destination already inside a batch (MakeNewBase), streams every table
 * into it under one source snapshot (CopyTables), builds the text index, commits, and then reopens
 * both bases and compares them with CompareBases before a file copy is moved into place. Every
 * failure after the destination exists reaches Discard, which removes what it can. Count tallies
 * rows the same way during copying and comparing, so a comparison recounts what was actually
 * stored.
 */
#include "wcsrv/basecopy.h"

#include "wcsrv/store.h"
#include "wcsrv/store_columns.h"
#include "wcsrv/wcsrv.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace wcsrv {
namespace {

// A table, its name for messages, and the BaseCounts member its rows increment; a null count means
// the rows are read and compared but not counted.
struct TableInfo {
    BaseTable table;
    const char* name;
    int64_t BaseCounts::*count;
};

// In the order they are written: everything a row refers to comes first.
constexpr std::array<TableInfo, 11> kTables{{
    {BaseTable::Groups, "conference groups", &BaseCounts::groups},
    {BaseTable::Conferences, "conferences", &BaseCounts::conferences},
    {BaseTable::GroupMembers, "group members", &BaseCounts::groupMembers},
    {BaseTable::Users, "users", &BaseCounts::users},
    {BaseTable::Messages, "messages", &BaseCounts::messages},
    {BaseTable::UserVars, "user variables", &BaseCounts::variables},
    {BaseTable::Pointers, "pointers and flags", &BaseCounts::pointers},
    {BaseTable::Profiles, "profiles", &BaseCounts::profiles},
    {BaseTable::Files, "files", &BaseCounts::files},
    {BaseTable::Counters, "id counters", nullptr},
    {BaseTable::ScanMarks, "scan-out marks", nullptr},
}};

// Files come a chunk per row: a file is counted at its first row.
void Count(const TableInfo& t, const BaseRow& row, const BaseRow& previous, BaseCounts& counts) {
    // Rows of one file are assumed adjacent: a file is counted when column 0 differs from the
    // previous row's, so ids 5, 5, 7 add two files; previous is empty at the first row.
    if (t.table != BaseTable::Files) {
        if (t.count) ++(counts.*t.count);
        return;
    }
    if (previous.empty() || previous[0] != row[0]) ++counts.files;
    // Each chunk row adds the size of column 3 when it holds a string; any other value there adds
    // nothing.
    if (const auto* data = std::get_if<std::string>(&row[3])) counts.fileBytes += static_cast<int64_t>(data->size());
}

// Integers as digits, a string over 40 bytes as its size only (a 100-byte text gives "(100
// bytes)"), shorter strings quoted; any other value gives "nothing".
std::string Describe(const BaseValue& v) {
    if (const auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (const auto* s = std::get_if<std::string>(&v)) {
        if (s->size() > 40) return "(" + std::to_string(s->size()) + " bytes)";
        std::string out = "\"";
        // Bytes of the base's code page are no text for the terminal.
        for (char c : *s) out += (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) ? '?' : c;
        return out + "\"";
    }
    return "nothing";
}

struct Opened {
    std::unique_ptr<Store> store;
    std::string error;
};

Opened Open(const std::string& name) {
    Opened o;
    o.store = OpenStore(name, &o.error);
    // The name goes through DisplayBaseName so a connection string's password is masked; the
    // store's own reason is appended only when it gave one.
    if (!o.store) o.error = "cannot open " + DisplayBaseName(name) + (o.error.empty() ? "" : ": " + o.error);
    return o;
}

// Both snapshots taken, the system records compared; the tables row by row.
bool CompareStores(Store& a, Store& b, BaseCounts& counts, std::string& difference) {
    TMakewild ma, mb;
    if (!a.readMakewild(ma) || !b.readMakewild(mb)) {
        difference = "cannot read the system records";
        return false;
    }
    if (ma.SysopName.raw() != mb.SysopName.raw() || ma.BBSName.raw() != mb.BBSName.raw() ||
        ma.CodePage != mb.CodePage) {
        difference = "the system records differ (sysop, BBS name or code page)";
        return false;
    }
    for (const TableInfo& t : kTables) {
        BaseRow ra, rb, previous;
        // One reader open at a time on each store; both read in lockstep.
        std::unique_ptr<RowReader> readerA = a.readTable(t.table), readerB = b.readTable(t.table);
        if (!readerA || !readerB) {
            // Only one reader can be missing here when the other opened, so its store's lastError
            // is the one reported; if both failed, a's is used.
            difference = std::string("cannot read the ") + t.name + ": " + (readerA ? b : a).lastError();
            return false;
        }
        for (int64_t n = 1;; ++n) {
            const bool hasA = readerA->next(ra), hasB = readerB->next(rb);
            // Failure is checked before end of rows, since next returning false may mean an error
            // rather than the end.
            if (readerA->failed() || readerB->failed()) {
                difference = std::string("cannot read the ") + t.name + ": " + (readerA->failed() ? a : b).lastError();
                return false;
            }
            if (!hasA && !hasB) break;
            // n is the first row only one base has.
            if (hasA != hasB) {
                difference = std::string("the ") + t.name + " differ: the " + (hasA ? "first" : "second") +
                             " base has more (from row " + std::to_string(n) + " on)";
                return false;
            }
            if (ra != rb) {
                // col stops at the first differing column or at the shorter row's length; rows
                // {1,"a","b"} against {1,"a"} give col 2 and "\"b\" against nothing".
                std::size_t col = 0;
                while (col < ra.size() && col < rb.size() && ra[col] == rb[col]) ++col;
                difference = std::string("the ") + t.name + " differ at row " + std::to_string(n) + " (" +
                             detail::ColumnName(t.table, 0) + " " + Describe(ra.empty() ? BaseValue{} : ra[0]) +
                             "), in " + detail::ColumnName(t.table, col) + ": " +
                             (col < ra.size() ? Describe(ra[col]) : "nothing") + " against " +
                             (col < rb.size() ? Describe(rb[col]) : "nothing");
                return false;
            }
            // The rows are equal here, so counting A's row counts B's as well.
            Count(t, ra, previous, counts);
            previous = ra;
        }
    }
    return true;
}

// Both the size of a text-index slice and the step of message progress: every 1000th message is
// reported.
constexpr int64_t kIndexSlice = 1000;

// Every table from src into the new base dst, inside dst's batch.
bool CopyTables(Store& src, Store& dst, BaseCounts& counts, std::string& error, const CopyProgressFn& progress) {
    // One snapshot over all tables, so rows that refer to each other come from one state of the
    // source; dst is already in its batch.
    if (!src.beginSnapshot()) {
        error = "cannot start reading the source";
        return false;
    }
    for (const TableInfo& t : kTables) {
        std::unique_ptr<RowReader> reader = src.readTable(t.table);
        if (!reader) {
            error = std::string("cannot read the ") + t.name + ": " + src.lastError();
            return false;
        }
        BaseRow row, previous;
        // Each row's values are checked against the table's expected kinds before writing, so a
        // mistyped source row stops the copy instead of being stored.
        const std::string kinds = detail::RowKinds(t.table);
        for (int64_t n = 1; reader->next(row); ++n) {
            if (!detail::RowHasKinds(row, kinds)) {
                error = std::string("row ") + std::to_string(n) + " of the " + t.name +
                        " of the source holds values of the wrong kinds";
                return false;
            }
            if (!dst.writeRow(t.table, row)) {
                error = std::string("cannot write the ") + t.name + ": " + dst.lastError();
                return false;
            }
            Count(t, row, previous, counts);
            // previous keeps the last row written so Count can tell a new file from another chunk
            // of the same one.
            previous = std::move(row);
            if (progress && t.table == BaseTable::Messages && n % kIndexSlice == 0) progress("messages", n);
        }
        if (reader->failed()) {
            error = std::string("cannot read the ") + t.name + ": " + src.lastError();
            return false;
        }
        // After the table, the final message total is reported, also when it is not a multiple of
        // 1000.
        if (progress && t.table == BaseTable::Messages) progress("messages", counts.messages);
    }
    src.endSnapshot();
    // The text index is made from the copied texts, in the same transaction.
    int64_t indexed = 0, indexedAll = 0;
    // A failed reset sets indexed to -1, which skips the loop and reports the error below.
    if (!dst.resetTextIndex()) indexed = -1;
    // Each slice returns how many texts it indexed, 0 when done, or a negative number on failure;
    // if every slice indexes 1000, 2500 texts report 1000, 2000, 2500 and then end.
    while (indexed >= 0 && (indexed = dst.indexTextSlice(kIndexSlice)) > 0)
        if (progress) progress("text index", indexedAll += indexed);
    if (indexed < 0) {
        error = "cannot index the texts of the copy: " + dst.lastError();
        return false;
    }
    return true;
}

// The copy while it is made: a store in its batch, and where it is (for a
// file, a path in a folder of the copy's own beside the destination).
struct NewBase {
    std::unique_ptr<Store> store;
    std::string name;
    std::string folder;
};

bool MakeNewBase(const std::string& to, const TMakewild& mw, NewBase& out, std::string& error) {
    std::string why;
    if (IsPostgresBaseName(to)) {
        out.name = to;
        out.store = CreatePgBaseInBatch(to, mw.SysopName.str(), mw.BBSName.str(), mw.CodePage, &why);
    } else {
        // mkdtemp replaces the trailing XXXXXX in place with a unique suffix and creates the
        // folder, so two copies to one destination never share a folder.
        std::string folder = to + ".partial-XXXXXX";
        if (!::mkdtemp(folder.data())) {
            error = "cannot create " + to + ": " + std::strerror(errno);
            return false;
        }
        out.folder = folder;
        out.name = folder + "/copy.wcdb";
        if (CreateSqliteBase(out.name, mw.SysopName.str(), mw.BBSName.str(), mw.CodePage, &why)) {
            out.store = OpenSqliteStore(out.name, &why);
            if (out.store && !out.store->beginBatch()) {
                why = out.store->lastError();
                out.store.reset();
            }
        }
        if (!out.store) ::rmdir(folder.c_str());
    }
    // Names the requested destination through DisplayBaseName, with the store's reason only when
    // there is one.
    if (!out.store) error = "cannot create " + DisplayBaseName(to) + (why.empty() ? "" : ": " + why);
    return out.store != nullptr;
}

// Removes a copy that failed: a file with its folder; a PostgreSQL base
// only once it was committed (before, ending the connection undid it).
bool Discard(NewBase& b, bool committed, std::string& why) {
    // The store is closed first, so the file is released, or an uncommitted PostgreSQL batch is
    // undone, before removal.
    b.store.reset();
    if (!b.folder.empty()) {
        if (!RemoveSqliteBase(b.name, &why)) return false;
        // A folder already gone counts as removed.
        if (::rmdir(b.folder.c_str()) != 0 && errno != ENOENT) {
            why = "cannot remove " + b.folder + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }
    // An uncommitted PostgreSQL base needs no removal; a committed one is dropped.
    return !committed || DropPgBase(b.name, &why);
}

}  // namespace

// counts start at zero; both snapshots are ended whatever the comparison found.
bool CompareBases(const std::string& a, const std::string& b, BaseCounts& counts, std::string& difference) {
    counts = BaseCounts{};
    Opened oa = Open(a), ob = Open(b);
    if (!oa.store || !ob.store) {
        difference = oa.store ? ob.error : oa.error;
        return false;
    }
    if (!oa.store->beginSnapshot() || !ob.store->beginSnapshot()) {
        difference = "cannot start reading the bases";
        return false;
    }
    const bool same = CompareStores(*oa.store, *ob.store, counts, difference);
    oa.store->endSnapshot();
    ob.store->endSnapshot();
    return same;
}

bool CopyBase(const std::string& from, const std::string& to, BaseCounts& counts, std::string& error,
              const CopyProgressFn& progress, bool* leftBehind) {
    if (leftBehind) *leftBehind = false;
    counts = BaseCounts{};
    TMakewild mw;
    {
        Opened src = Open(from);
        if (!src.store) {
            error = src.error;
            return false;
        }
        if (!src.store->readMakewild(mw)) {
            error = "cannot read the system record of " + DisplayBaseName(from);
            return false;
        }
    }
    // Refuses an existing destination before anything is created, so nothing of it is overwritten
    // or discarded.
    if (Server::BaseExists(to)) {
        error = DisplayBaseName(to) + " exists already; the copy makes a new base";
        return false;
    }
    NewBase dst;
    if (!MakeNewBase(to, mw, dst, error)) return false;
    // committed tells Discard whether a PostgreSQL copy must be dropped; commitFailed marks a
    // commit whose outcome is unknown.
    bool ok, committed = false, commitFailed = false;
    {
        // The source is opened again, now for the snapshot that CopyTables reads.
        Opened src = Open(from);
        ok = src.store != nullptr;
        if (!ok) error = src.error;
        else ok = CopyTables(*src.store, *dst.store, counts, error, progress);
        if (ok) {
            committed = ok = dst.store->commitBatch();
            commitFailed = !ok;
            if (!ok) error = "cannot store the copy: " + dst.store->lastError();
        } else {
            // On a failed copy the batch is rolled back, leaving committed false.
            dst.store->rollbackBatch();
        }
        // The destination is closed before comparing, so CompareBases reads what was committed
        // through a fresh connection.
        dst.store.reset();
    }
    // A commit whose answer was lost with the server may have been made:
    // unless the schema is seen empty, it is cleaned up as made.
    if (commitFailed && dst.folder.empty()) committed = ProbePgSchema(to, nullptr) != PgSchemaState::Empty;
    // Read both back from the start: what is stored is what counts.
    BaseCounts compared;
    std::string difference;
    // For a file, dst.name is the copy inside the folder; it is compared before being moved to
    // `to`.
    if (ok && !CompareBases(from, dst.name, compared, difference)) {
        error = "the copy does not match: " + difference;
        ok = false;
    }
    if (ok && !dst.folder.empty()) {
        std::string why;
        // Only a copy that compared equal is moved to `to`; the folder, then empty, is removed.
        ok = MoveSqliteBase(dst.name, to, &why);
        if (ok) ::rmdir(dst.folder.c_str());
        else error = "cannot put the copy in place: " + why;
    }
    if (ok) return true;
    std::string why;
    // When Discard fails, leftBehind is set and error gains where the remains are: the folder for
    // a file, the masked destination name for PostgreSQL.
    if (!Discard(dst, committed, why)) {
        if (leftBehind) *leftBehind = true;
        error += "; the failed copy at " + (dst.folder.empty() ? DisplayBaseName(to) : dst.folder) +
                 " could not be removed: " + why;
    }
    return false;
}

}  // namespace wcsrv
