#include "wcsrv/basecopy.h"

#include "wcsrv/store.h"
#include "wcsrv/store_columns.h"
#include "wcsrv/wcsrv.h"

#include <array>
#include <memory>

namespace wcsrv {
namespace {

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
    if (t.table != BaseTable::Files) {
        if (t.count) ++(counts.*t.count);
        return;
    }
    if (previous.empty() || previous[0] != row[0]) ++counts.files;
    if (const auto* data = std::get_if<std::string>(&row[3])) counts.fileBytes += static_cast<int64_t>(data->size());
}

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
            difference = std::string("cannot read the ") + t.name + ": " + (readerA ? b : a).lastError();
            return false;
        }
        for (int64_t n = 1;; ++n) {
            const bool hasA = readerA->next(ra), hasB = readerB->next(rb);
            if (readerA->failed() || readerB->failed()) {
                difference = std::string("cannot read the ") + t.name + ": " + (readerA->failed() ? a : b).lastError();
                return false;
            }
            if (!hasA && !hasB) break;
            if (hasA != hasB) {
                difference = std::string("the ") + t.name + " differ: the " + (hasA ? "first" : "second") +
                             " base has more (from row " + std::to_string(n) + " on)";
                return false;
            }
            if (ra != rb) {
                std::size_t col = 0;
                while (col < ra.size() && col < rb.size() && ra[col] == rb[col]) ++col;
                difference = std::string("the ") + t.name + " differ at row " + std::to_string(n) + " (" +
                             detail::ColumnName(t.table, 0) + " " + Describe(ra.empty() ? BaseValue{} : ra[0]) +
                             "), in " + detail::ColumnName(t.table, col) + ": " +
                             (col < ra.size() ? Describe(ra[col]) : "nothing") + " against " +
                             (col < rb.size() ? Describe(rb[col]) : "nothing");
                return false;
            }
            Count(t, ra, previous, counts);
            previous = ra;
        }
    }
    return true;
}

constexpr int64_t kIndexSlice = 1000;

// Every table from src into the new base dst, in one transaction.
bool CopyTables(Store& src, Store& dst, BaseCounts& counts, std::string& error, const CopyProgressFn& progress) {
    if (!src.beginSnapshot()) {
        error = "cannot start reading the source";
        return false;
    }
    if (!dst.beginBatch()) {
        error = "cannot start writing the copy";
        return false;
    }
    for (const TableInfo& t : kTables) {
        std::unique_ptr<RowReader> reader = src.readTable(t.table);
        if (!reader) {
            error = std::string("cannot read the ") + t.name + ": " + src.lastError();
            return false;
        }
        BaseRow row, previous;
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
            previous = std::move(row);
            if (progress && t.table == BaseTable::Messages && n % kIndexSlice == 0) progress("messages", n);
        }
        if (reader->failed()) {
            error = std::string("cannot read the ") + t.name + ": " + src.lastError();
            return false;
        }
        if (progress && t.table == BaseTable::Messages) progress("messages", counts.messages);
    }
    src.endSnapshot();
    // The text index is made from the copied texts, in the same transaction.
    int64_t indexed = 0, indexedAll = 0;
    if (!dst.resetTextIndex()) indexed = -1;
    while (indexed >= 0 && (indexed = dst.indexTextSlice(kIndexSlice)) > 0)
        if (progress) progress("text index", indexedAll += indexed);
    if (indexed < 0) {
        error = "cannot index the texts of the copy: " + dst.lastError();
        return false;
    }
    if (!dst.commitBatch()) {
        error = "cannot store the copy: " + dst.lastError();
        return false;
    }
    return true;
}

}  // namespace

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
              const CopyProgressFn& progress) {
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
    if (Server::BaseExists(to)) {
        error = DisplayBaseName(to) + " exists already; the copy makes a new base";
        return false;
    }
    std::string why;
    if (!Server::CreateBase(to, mw.SysopName.str(), mw.BBSName.str(), mw.CodePage, &why)) {
        error = "cannot create " + DisplayBaseName(to) + (why.empty() ? "" : ": " + why);
        return false;
    }
    bool ok;
    {
        // Both connections are closed before the new base is removed on failure.
        Opened src = Open(from), dst = Open(to);
        ok = src.store && dst.store;
        if (!ok) error = src.store ? dst.error : src.error;
        else ok = CopyTables(*src.store, *dst.store, counts, error, progress);
    }
    // Read both back from the start: what is stored is what counts.
    BaseCounts compared;
    std::string difference;
    if (ok && !CompareBases(from, to, compared, difference)) {
        error = "the copy does not match: " + difference;
        ok = false;
    }
    if (!ok) Server::RemoveBase(to, nullptr);
    return ok;
}

}  // namespace wcsrv
