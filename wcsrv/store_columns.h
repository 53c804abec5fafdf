// The columns of the message and user tables, shared by the stores: their
// names in the order they are read and bound, and the mapping to the records.
#pragma once

#include "wcsrv/store.h"
#include "wcsrv/wcsrv.h"

#include <string>
#include <tuple>

namespace wcsrv::detail {

// --- User record columns, in the order they are bound and read -------------
#define WC_USER_TEXTS(X)                                                                                   \
    X(from_name, From) X(real_name, RealName) X(phone, Phone) X(company, Company) X(address1, Address1) \
    X(address2, Address2) X(city, City) X(state, State) X(zip, Zip) X(country, Country)              \
    X(language, Language)
#define WC_USER_INTS(X)                                                                                    \
    X(multiple_logins, MultipleLogins) X(sex, Sex) X(editor, Editor) X(help_level, HelpLevel)           \
    X(terminal_type, TerminalType) X(file_display, FileDisplay) X(msg_display, MsgDisplay)              \
    X(packet_type, PacketType) X(hot_keys, HotKeys) X(quote_on_reply, QuoteOnReply) X(sorted, Sorted)   \
    X(paging_available, PagingAvailable) X(erase_more, EraseMore) X(protocol, Protocol)                 \
    X(lines_per_page, LinesPerPage) X(conference, Conference) X(messages, Messages) X(uploads, Uploads) \
    X(upload_kb, UploadKb) X(total_downloads, TotalDownloads) X(total_download_kb, TotalDownloadKb)     \
    X(downloads_today, DownloadsToday) X(download_kb_today, DownloadKbToday) X(times_on, TimesOn)       \
    X(time_left_today, TimeLeftToday) X(minutes_logged, MinutesLogged)                                  \
    X(subscription_balance, SubscriptionBalance) X(netmail_balance, NetmailBalance)                     \
    X(locked_out, LockedOut) X(mail_headers, MailHeaders)
#define WC_USER_TIMES(X)                                                                                  \
    X(last_call, LastCall) X(new_files_date, NewFilesDate) X(expire_date, ExpireDate)                  \
    X(first_call, FirstCall) X(birthday, Birthday)

constexpr int kSecuritySlots = std::tuple_size_v<decltype(TUser::Security)>;

// The user columns after id and name, comma separated.
inline std::string UserColumnList() {
    std::string cols;
    auto add = [&](const std::string& c) {
        if (!cols.empty()) cols += ", ";
        cols += c;
    };
#define X(col, member) add(#col);
    WC_USER_TEXTS(X)
#undef X
    for (int i = 0; i < kSecuritySlots; ++i) add("security" + std::to_string(i));
#define X(col, member) add(#col);
    WC_USER_INTS(X)
    WC_USER_TIMES(X)
#undef X
    return cols;
}

inline const std::string& UserColumns() {
    static const std::string cols = UserColumnList();
    return cols;
}

inline int UserColumnCount() {
    int n = kSecuritySlots;
#define X(col, member) ++n;
    WC_USER_TEXTS(X)
    WC_USER_INTS(X)
    WC_USER_TIMES(X)
#undef X
    return n;
}

// Column definitions of the user table after id and name, each starting with
// ",\n  ", with the store's type clauses for texts, integers and file times.
inline std::string UserColumnDefinitions(const std::string& text, const std::string& integer,
                                         const std::string& time) {
    std::string defs;
#define X(col, member) defs += ",\n  " #col " " + text;
    WC_USER_TEXTS(X)
#undef X
    for (int i = 0; i < kSecuritySlots; ++i) defs += ",\n  security" + std::to_string(i) + " " + text;
#define X(col, member) defs += ",\n  " #col " " + integer;
    WC_USER_INTS(X)
#undef X
#define X(col, member) defs += ",\n  " #col " " + time;
    WC_USER_TIMES(X)
#undef X
    return defs;
}

// Fills a user record from columns "id, name, UserColumns()" starting at
// column 0; text(c) gives a column's bytes, integer(c) its value.
template <class Text, class Int>
void ReadUserFields(TUser& u, Text&& text, Int&& integer) {
    u = TUser{};
    u.Id = static_cast<uint32_t>(integer(0));
    u.Name.set(text(1));
    int c = 2;
#define X(col, member) u.member.set(text(c++));
    WC_USER_TEXTS(X)
#undef X
    for (auto& sec : u.Security) sec.set(text(c++));
#define X(col, member) u.member = static_cast<int32_t>(integer(c++));
    WC_USER_INTS(X)
#undef X
#define X(col, member) u.member = static_cast<uint64_t>(integer(c++));
    WC_USER_TIMES(X)
#undef X
}

// Hands the values of UserColumns() to visit, in order: texts as std::string,
// numbers as int64_t.
template <class Visit>
void VisitUserFields(const TUser& u, Visit&& visit) {
#define X(col, member) visit(u.member.str());
    WC_USER_TEXTS(X)
#undef X
    for (const auto& sec : u.Security) visit(sec.str());
#define X(col, member) visit(static_cast<int64_t>(u.member));
    WC_USER_INTS(X)
#undef X
#define X(col, member) visit(static_cast<int64_t>(u.member));
    WC_USER_TIMES(X)
#undef X
}

// --- Message columns -----------------------------------------------------------
constexpr const char* kMessageColumns =
    "id, conf, number, from_id, from_name, from_title, to_id, to_name, to_title, subject, msg_time, private, "
    "received, receipt_requested, size, attached_file, reference, from_addr, to_addr, fido_flags, reply_count";
constexpr int kMessageColumnCount = 21;

// FidoNet addresses are kept as one 64-bit number.
inline uint64_t PackAddress(const TFidoAddress& a) {
    return (uint64_t(a.Zone) << 48) | (uint64_t(a.Net) << 32) | (uint64_t(a.Node) << 16) | uint64_t(a.Point);
}
inline TFidoAddress UnpackAddress(uint64_t v) {
    TFidoAddress a;
    a.Zone = uint16_t(v >> 48);
    a.Net = uint16_t(v >> 32);
    a.Node = uint16_t(v >> 16);
    a.Point = uint16_t(v);
    return a;
}

// Fills a message row from the kMessageColumns starting at column 0.
template <class Text, class Int>
void ReadMessageFields(MessageRow& r, Text&& text, Int&& integer) {
    TMsgHeader& h = r.header;
    h.Id = static_cast<int32_t>(integer(0));
    h.Conference = static_cast<int32_t>(integer(1));
    r.number = static_cast<int32_t>(integer(2));
    h.From.Id = static_cast<uint32_t>(integer(3));
    h.From.Name.set(text(4));
    h.From.Title.set(text(5));
    h.To.Id = static_cast<uint32_t>(integer(6));
    h.To.Name.set(text(7));
    h.To.Title.set(text(8));
    h.Subject.set(text(9));
    h.MsgTime = static_cast<uint64_t>(integer(10));
    h.Private = static_cast<int32_t>(integer(11));
    h.Received = static_cast<int32_t>(integer(12));
    h.ReceiptRequested = static_cast<int32_t>(integer(13));
    h.MsgSize = static_cast<int32_t>(integer(14));
    h.AttachedFile.set(text(15));
    h.Reference = static_cast<int32_t>(integer(16));
    h.FromAddr = UnpackAddress(static_cast<uint64_t>(integer(17)));
    h.ToAddr = UnpackAddress(static_cast<uint64_t>(integer(18)));
    h.FidoFlags = static_cast<uint16_t>(integer(19));
    h.ReplyCount = static_cast<int32_t>(integer(20));
}

// Hands the values of the kMessageColumns after id, conf and number to visit,
// in order: texts as std::string, numbers as int64_t.
template <class Visit>
void VisitMessageFields(const TMsgHeader& h, Visit&& visit) {
    const std::string from = h.From.Name.str(), to = h.To.Name.str();
    visit(static_cast<int64_t>(h.From.Id));
    visit(from);
    visit(h.From.Title.str());
    visit(static_cast<int64_t>(h.To.Id));
    visit(to);
    visit(h.To.Title.str());
    visit(h.Subject.str());
    visit(static_cast<int64_t>(h.MsgTime));
    visit(static_cast<int64_t>(h.Private));
    visit(static_cast<int64_t>(h.Received));
    visit(static_cast<int64_t>(h.ReceiptRequested));
    visit(static_cast<int64_t>(h.MsgSize));
    visit(h.AttachedFile.str());
    visit(static_cast<int64_t>(h.Reference));
    visit(static_cast<int64_t>(PackAddress(h.FromAddr)));
    visit(static_cast<int64_t>(PackAddress(h.ToAddr)));
    visit(static_cast<int64_t>(h.FidoFlags));
    visit(static_cast<int64_t>(h.ReplyCount));
}

// --- Whole-base transfer ------------------------------------------------------
// A transferred table as both stores keep it: its columns in transfer order,
// each column's kind ('i' number, 'b' bytes) and the order of its rows.
// Files and Counters are read differently by each store and have no shape.
struct TableShape {
    const char* table;
    std::string columns;
    std::string kinds;
    const char* order;
};

// The kinds of UserColumns(): the texts and security slots, then numbers.
inline std::string UserKinds() {
    std::string k(kSecuritySlots, 'b');
#define X(col, member) k += 'b';
    WC_USER_TEXTS(X)
#undef X
#define X(col, member) k += 'i';
    WC_USER_INTS(X)
    WC_USER_TIMES(X)
#undef X
    return k;
}

inline TableShape ShapeOf(BaseTable t) {
    switch (t) {
    case BaseTable::Groups: return {"conf_groups", "idx, name", "ib", "idx"};
    case BaseTable::Conferences:
        return {"conferences", "number, name, mode, return_receipt, attachments, name_check, echo_tag, last_number",
                "ibiiiibi", "number"};
    case BaseTable::GroupMembers: return {"group_members", "grp, conf", "ii", "grp, conf"};
    case BaseTable::Users: return {"users", "id, name, password_hash, " + UserColumns(), "ibb" + UserKinds(), "id"};
    case BaseTable::Messages: return {"messages", kMessageColumns, "iiiibbibbbiiiiibiiiii", "id"};
    case BaseTable::UserVars: return {"user_vars", "user_id, section, name, value", "ibbb", "user_id, section, name"};
    case BaseTable::Pointers: return {"pointers", "user_id, conf, last_read, flags", "iiii", "user_id, conf"};
    case BaseTable::Profiles: return {"profiles", "kind, idx, name", "iib", "kind, idx"};
    case BaseTable::ScanMarks: return {"scan_marks", "id, kind, packet, serial, msgid", "iibib", "id"};
    case BaseTable::Files:
    case BaseTable::Counters: break;
    }
    return {"", "", "", ""};
}

// Whether a row has the kinds given ('i' number, 'b' bytes, '?' bytes or
// nothing, '#' number or nothing).
inline bool RowHasKinds(const BaseRow& row, std::string_view kinds) {
    if (row.size() != kinds.size()) return false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const bool none = std::holds_alternative<std::monostate>(row[i]);
        const bool number = std::holds_alternative<int64_t>(row[i]);
        const bool bytes = std::holds_alternative<std::string>(row[i]);
        switch (kinds[i]) {
        case 'i': if (!number) return false; break;
        case 'b': if (!bytes) return false; break;
        case '#': if (!number && !none) return false; break;
        case '?': if (!bytes && !none) return false; break;
        default: return false;
        }
    }
    return true;
}

// Row kinds of the Files and Counters tables.
constexpr std::string_view kFileRowKinds = "bi#?";
constexpr std::string_view kCounterRowKinds = "bi";

// The kinds of any transferred table's rows.
inline std::string RowKinds(BaseTable t) {
    if (t == BaseTable::Files) return std::string(kFileRowKinds);
    if (t == BaseTable::Counters) return std::string(kCounterRowKinds);
    return ShapeOf(t).kinds;
}

// The name of a column of a transferred table, for messages.
inline std::string ColumnName(BaseTable t, std::size_t index) {
    std::string columns = t == BaseTable::Files ? "path, size, chunk, data"
                          : t == BaseTable::Counters ? "name, value"
                                                     : ShapeOf(t).columns;
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        start = columns.find(", ", start);
        if (start == std::string::npos) return "column " + std::to_string(index + 1);
        start += 2;
    }
    return columns.substr(start, columns.find(", ", start) - start);
}

}  // namespace wcsrv::detail
