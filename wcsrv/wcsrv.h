// The message server library: conferences and groups, messages and their
// texts, users and their variables, profiles, read pointers, scan flags and a
// file store for message texts and attachments. A message base is one SQLite
// database file, or a database on a PostgreSQL server that many machines use
// at once (see IsPostgresBaseName).
//
// Operations keep the names the server API is known by. Results are booleans
// (true: success) unless said otherwise. Text fields of records are fixed
// width (FixedText<N>): they are cut to their width when set, and handed out
// NUL-padded, so that reading up to the first NUL and trimming blanks gives the
// value back. Message texts and record texts are bytes in the base's OEM code
// page (437 unless the base was created with another). Dates are file times:
// 100-nanosecond units since 1 January 1601, with no time-zone adjustment;
// 0 is the empty date.
//
// Message ids and message numbers are different things: ids are unique in the
// whole base and never reused; numbers run per conference (1, 2, ...) and are
// translated with GetMsgNumberFromId / GetMsgIdFromNumber.
//
// No Qt here: any program can link this library.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wcsrv {

// A fixed-width text field of N bytes.
template <std::size_t N>
struct FixedText {
    std::array<char, N> data{};  // NUL-padded; all NUL means empty

    FixedText() = default;
    FixedText(std::string_view v) { set(v); }  // NOLINT: convenient for literals

    // Stores v cut to N bytes; the rest is NUL.
    void set(std::string_view v) {
        data.fill('\0');
        std::memcpy(data.data(), v.data(), v.size() < N ? v.size() : N);
    }
    void clear() { data.fill('\0'); }
    // All N bytes, as a record field is handed out.
    std::string_view raw() const { return {data.data(), N}; }
    // The value: up to the first NUL, blanks trimmed at both ends.
    std::string str() const {
        std::string_view v = raw();
        v = v.substr(0, std::min(v.find('\0'), v.size()));
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
        return std::string(v);
    }
    bool empty() const { return str().empty(); }
    static constexpr std::size_t width = N;
};

// The system configuration record.
struct TMakewild {
    FixedText<28> SysopName;
    FixedText<60> BBSName;
    int32_t CodePage = 437;  // OEM code page of message texts and record texts
};

// A user block as it stands in a message header.
struct TUserInfo {
    uint32_t Id = 0;  // 0: not a user of this base
    FixedText<72> Name;
    FixedText<12> Title;
};

struct TFidoAddress {
    uint16_t Zone = 0, Net = 0, Node = 0, Point = 0;
};

// Privacy modes of a conference.
enum : int32_t {
    ConfModePublic = 0,
    ConfModePrivateOnly = 2,
    ConfModeFidoNetmail = 3,
    ConfModeInternetMail = 4,
};

struct TConfDesc {
    int32_t Number = 0;
    FixedText<60> Name;
    int32_t Mode = 0;           // privacy mode 0..7
    int32_t ReturnReceipt = 0;  // above 0: return receipts allowed
    int32_t Attachments = 1;    // below 1: attachments forbidden
    int32_t NameCheck = 0;      // 1: do not ask about unknown names
    FixedText<36> EchoTag;      // FidoNet area tag of an echo conference, empty otherwise
};

struct TMsgHeader {
    int32_t Conference = 0;
    int32_t Id = 0;  // filled in by vbAddMessage
    TUserInfo From;
    TUserInfo To;
    FixedText<72> Subject;
    uint64_t MsgTime = 0;  // file time; vbAddMessage sets now when 0
    int32_t Private = 0;
    int32_t Received = 0;
    int32_t ReceiptRequested = 0;
    int32_t MsgSize = 0;  // bytes of text; set by vbAddMessage
    FixedText<16> AttachedFile;
    int32_t Reference = 0;  // id of the message this one answers, 0 for none
    TFidoAddress FromAddr;
    TFidoAddress ToAddr;
    uint16_t FidoFlags = 0;  // FidoNet attribute word
    int32_t ReplyCount = 0;
};

// What became of a message on its way to or from a FidoNet network. A
// message with no mark waits to be sent out: it was written on this system
// after the base learnt of scan-out, and no export has taken it yet.
enum : int32_t {
    ScanMarkOlder = 0,     // in the base before scan-out existed, or generated (demo): never sent
    ScanMarkImported = 1,  // came in from another system: never sent back out
    ScanMarkExported = 2,  // sent out in a packet
};

struct TScanMark {
    int32_t Kind = ScanMarkOlder;
    std::string Packet;  // the export that sent it (Exported); the key its packet file is known by
    int64_t Serial = 0;  // the serial number of the MSGID it was sent with (Exported)
    std::string MsgId;   // its MSGID value, as it came in or as it was sent; may be empty
};

// One conference's counts for one user, from GetNewMessageCounts.
struct TConfNewCounts {
    int32_t Conference = 0;
    int32_t Flags = 0;    // the user's scan flags of the conference (0..3)
    int32_t New = 0;      // messages with an id above the user's last-read pointer
    int32_t NewToMe = 0;  // of those, addressed to the name given and not received
    int32_t ToMe = 0;     // every message addressed to the name given
};

// The full user record. Password is never handed out: it reads empty. Written
// through vbUpdateUser, a non-blank Password replaces the stored (hashed)
// password, upper-cased first; a blank one keeps it.
struct TUser {
    uint32_t Id = 0;
    FixedText<72> Name;
    FixedText<32> From;  // the name the user writes under
    FixedText<32> Password;
    std::array<FixedText<24>, 10> Security;  // security profile names; slot 0 is the main level
    int32_t MultipleLogins = 0;
    FixedText<72> RealName;
    FixedText<16> Phone;
    FixedText<32> Company;
    FixedText<32> Address1;
    FixedText<32> Address2;
    FixedText<32> City;
    FixedText<16> State;
    FixedText<12> Zip;
    FixedText<32> Country;
    int32_t Sex = 0, Editor = 0, HelpLevel = 0, TerminalType = 0, FileDisplay = 0, MsgDisplay = 0,
            PacketType = 0, HotKeys = 0, QuoteOnReply = 0, Sorted = 0, PagingAvailable = 0, EraseMore = 0;
    int32_t Protocol = 0;
    int32_t LinesPerPage = 24;
    FixedText<12> Language;
    uint64_t LastCall = 0, NewFilesDate = 0, ExpireDate = 0, FirstCall = 0, Birthday = 0;
    int32_t Conference = 0, Messages = 0, Uploads = 0, UploadKb = 0, TotalDownloads = 0, TotalDownloadKb = 0,
            DownloadsToday = 0, DownloadKbToday = 0, TimesOn = 0, TimeLeftToday = 0, MinutesLogged = 0,
            SubscriptionBalance = 0, NetmailBalance = 0;
    int32_t LockedOut = 0;
    int32_t MailHeaders = 0;
};

struct TSecurityProfile {
    FixedText<24> Name;
};

// Message search flags.
enum : uint32_t {
    MsgSearchBase = 1,
    MsgSearchFrom = 2,
    MsgSearchTo = 4,
    MsgSearchSubject = 8,
};

// User enumeration keys.
enum : int32_t { UserKeyId = 1, UserKeyName = 2 };

// File store: access, share and disposition values of WcCreateFile.
constexpr uint32_t GENERIC_READ = 0x80000000u;
constexpr uint32_t GENERIC_WRITE = 0x40000000u;
constexpr uint32_t FILE_SHARE_READ = 1;
constexpr uint32_t FILE_SHARE_WRITE = 2;
constexpr uint32_t CREATE_NEW = 1;
constexpr uint32_t CREATE_ALWAYS = 2;
constexpr uint32_t OPEN_EXISTING = 3;
constexpr uint32_t OPEN_ALWAYS = 4;
constexpr uint32_t TRUNCATE_EXISTING = 5;
constexpr int32_t INVALID_HANDLE = -1;

// Error numbers reported by GetLastError.
enum : uint32_t {
    WC_OK = 0,
    WC_FILE_NOT_FOUND = 2,
    WC_INVALID_HANDLE = 6,
    WC_ACCESS_DENIED = 5,
    WC_READ_ONLY = 19,     // the base or its folder cannot be written
    WC_BASE_LOCKED = 33,   // another program held the write lock past the busy timeout
    WC_DISK_FULL = 112,
    WC_FILE_EXISTS = 80,
    WC_INVALID_PARAMETER = 87,
    WC_NOT_CONNECTED = 1000,
    WC_DATABASE_ERROR = 1001,
    WC_NOT_FOUND = 1002,
    WC_INDEX_INCOMPLETE = 1003,  // the text index is not built yet (wcadmin reindex builds it)
    WC_QUERY_TOO_LARGE = 1004,   // a text query asks more than one query may (see ParseTextQuery)
};

// A short English sentence for an error number ("the message base is locked
// by another program"), for tools that report errors to people.
std::string ErrorText(uint32_t error);

// Why TextSearch refused a query, as a sentence for the user: for a query
// it could not read or found too large, what is wrong with it ("The text to
// look for cannot be used: at most 16 words or phrases."); for any other
// error, ErrorText.
std::string TextSearchErrorText(uint32_t error, std::string_view query);

// Where a page of text search hits ended: the date and id of its last hit.
// The default (id 0) stands above every hit.
struct TextSearchCursor {
    uint64_t MsgTime = 0;
    int32_t Id = 0;
    static TextSearchCursor After(const TMsgHeader& hit) { return {hit.MsgTime, hit.Id}; }
};

class Store;  // the SQL store behind the operations

// One server context. A program holds one; each plugin object holds its own.
// Several contexts, in one process or several, may use the same base at once;
// one context is used by one thread at a time.
class Server {
public:
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // --- Connection -------------------------------------------------------
    // Opens the base named by path (a file path or a PostgreSQL connection
    // string); an empty path opens the default base (DefaultServerPath). Fails
    // (nullptr) on a missing file, an unreachable server or anything that is
    // not a message base, without creating anything.
    friend std::unique_ptr<Server> WildcatServerConnect(const char* path);
    // The same, saying why when it fails (missing, not a base, read-only
    // folder, ...).
    friend std::unique_ptr<Server> WildcatServerConnect(const char* path, std::string* why);
    bool WildcatServerCreateContext();
    bool LoginSystem();
    void WildcatServerDeleteContext();  // closes the base; later calls fail
    uint32_t GetLastError() const { return lastError_; }
    // The base's name as given, a password in it included: for connecting
    // again. Show DisplayBaseName(Path()).
    const std::string& Path() const { return path_; }

    // --- System -----------------------------------------------------------
    bool vbGetMakewild(TMakewild& mw);
    bool GetMakewild(TMakewild& mw) { return vbGetMakewild(mw); }
    int32_t GetWildcatVersion();  // for example 5
    int32_t GetWildcatBuild();    // for example 2
    int32_t GetServerCodePage();  // the base's OEM code page (437, 866)

    // --- Conferences ------------------------------------------------------
    // Groups are numbered 0..count-1; enumerating group 0 yields every conference.
    int32_t GetConferenceGroupCount();
    bool vbGetConferenceGroup(int32_t index, FixedText<32>& name);
    int32_t GetConferenceCount();
    // Conference numbers in ascending order; negative at the end.
    int32_t GetFirstConference(int32_t group, int32_t reserved);
    int32_t GetNextConference(int32_t group, int32_t reserved, int32_t previous);
    bool vbGetConfDesc(int32_t number, TConfDesc& desc);

    // --- Messages ---------------------------------------------------------
    int32_t GetMsgIdFromNumber(int32_t conference, int32_t number);  // 0 when none
    int32_t GetMsgNumberFromId(int32_t conference, int32_t id);      // 0 when none
    bool vbGetMessageById(int32_t conference, int32_t id, TMsgHeader& header);
    // The stored text of "wc:\conf(N)\message(ID)" (bytes in the OEM code page).
    bool vbGetText(std::string_view path, std::string& text);
    // The first message of the conference with id >= startId whose flagged
    // fields match text: From (2) / To (4) compare the whole name, trimmed and
    // upper-cased (ASCII letters only), with text; Subject (8) looks for the
    // trimmed text in the subject without regard to letter case, by Unicode's
    // full case folding of both in the base's code page. With several field
    // flags any one matching is enough. Empty text, or no field flag, matches
    // every message.
    // Called with startId = previous hit + 1 it streams: a conference listed
    // this way costs about what one SQL select of the same rows costs.
    bool vbMessageSearch(int32_t conference, int32_t startId, uint32_t flags, std::string_view text,
                         TMsgHeader& header);
    // Stores a new message: fills in Id, MsgSize and, when 0, MsgTime. The text
    // is stored as given (bytes in the OEM code page).
    bool vbAddMessage(TMsgHeader& header, std::string_view text);
    bool vbDeleteMessage(const TMsgHeader& header);      // with its text and attachment
    bool vbMarkMessageRead(const TMsgHeader& header);    // sets the received flag
    bool vbIncrementReplyCount(const TMsgHeader& header);

    // --- Text search of message bodies ----------------------------------
    // The messages of the conferences whose text holds what the query asks
    // for, newest first by date (to the second; equal dates by id, highest
    // first): up to `limit` of them, starting after the cursor (the last
    // hit of a page, TextSearchCursor::After, asks for the next page; the
    // default starts at the newest). Each page is found from an index bound
    // where the last one ended, however far down it lies. The
    // query is UTF-8: words that must all occur, "a phrase", prefix* (see
    // ParseTextQuery in fulltext.h, which also says why a query is refused).
    // Letters match whatever their case or accents; transport lines (kludges,
    // SEEN-BY, AREA) are not searched. An empty list finds nothing. Fails with
    // WC_INVALID_PARAMETER for a query that cannot be read,
    // WC_QUERY_TOO_LARGE for one that asks too much at once (too long, too
    // many words, too many or too short prefixes), and WC_INDEX_INCOMPLETE
    // while the index of an upgraded base is being built. TextSearchErrorText
    // says why in a sentence. With numbers given, it gets each hit's message number, in the hits'
    // order (no GetMsgNumberFromId per hit).
    bool TextSearch(const std::vector<int32_t>& conferences, std::string_view query, const TextSearchCursor& after,
                    int32_t limit, std::vector<TMsgHeader>& hits, std::vector<int32_t>* numbers = nullptr);

    // --- Scan-out to a FidoNet network --------------------------------
    // Up to `limit` messages of the conference with id >= startId that wait
    // to be sent out (no scan mark), ascending.
    bool GetWaitingMessages(int32_t conference, int32_t startId, int32_t limit, std::vector<TMsgHeader>& headers);
    // Gives the message its mark. Fails with WC_FILE_EXISTS when it has one
    // already: a message is sent out once, however many exports run at once.
    bool SetScanMark(int32_t id, const TScanMark& mark);
    // The mark of a message; WC_NOT_FOUND when it has none (it waits).
    bool GetScanMark(int32_t id, TScanMark& mark);
    // How many messages an export marked as sent in packet; -1 on failure.
    int32_t CountPacketMessages(std::string_view packet);
    // The highest MSGID serial number an export used; 0 for none, -1 on failure.
    int64_t GetHighestMsgIdSerial();
    // The lowest id of a message of the conference whose mark holds this
    // MSGID (imported or sent); 0 when there is none, -1 on failure.
    int32_t FindMessageByMsgId(int32_t conference, std::string_view msgId);
    // Gives every waiting message of the base the mark kind (ScanMarkOlder
    // for generated messages that must never leave).
    bool MarkWaitingMessages(int32_t kind);
    // Sixteen hex digits made at random when the base learnt of exports:
    // what an export names its files by, so that two bases exporting into
    // one folder never take each other's. Empty on failure.
    std::string GetScanIdentity();

    // --- Pointers and flags -----------------------------------------------
    int32_t GetUserLastRead(uint32_t userId, int32_t conference);  // 0 when unset, -1 on failure
    bool SetUserLastRead(uint32_t userId, int32_t conference, int32_t id);
    int32_t GetUserConfFlags(uint32_t userId, int32_t conference);  // 0..3, -1 on failure
    bool SetUserConfFlags(uint32_t userId, int32_t conference, int32_t flags);

    // --- New-message counts ---
    // Every conference in ascending order with the user's counts of it, in one
    // query however many conferences there are; an unset pointer reads as 0.
    // "Addressed to" compares the To name as vbMessageSearch's To flag does;
    // an empty name is addressed by nothing.
    bool GetNewMessageCounts(uint32_t userId, std::string_view name, std::vector<TConfNewCounts>& counts);

    // --- Users ------------------------------------------------------------
    bool vbGetUserByName(std::string_view name, TUser& user);  // name compared trimmed, upper-cased
    bool GetUserByName(std::string_view name, TUser& user) { return vbGetUserByName(name, user); }
    bool GetUserById(uint32_t id, TUser& user);
    // Enumeration by key (UserKeyName: by name, UserKeyId: by id); GetNextUser
    // continues after the record it is given.
    bool vbGetFirstUser(int32_t key, TUser& user);
    bool vbGetNextUser(int32_t key, TUser& user);
    bool GetFirstUser(int32_t key, TUser& user) { return vbGetFirstUser(key, user); }
    bool GetNextUser(int32_t key, TUser& user) { return vbGetNextUser(key, user); }
    bool vbUpdateUser(const TUser& user);
    bool DeleteOtherUser(const TUser& user);  // with its variables, pointers and flags
    std::string vbGetUserVariable(uint32_t userId, std::string_view section, std::string_view name,
                                  std::string_view defaultValue);
    bool SetUserVariable(uint32_t userId, std::string_view section, std::string_view name, std::string_view value);
    int32_t GetSecurityProfileCount();
    bool GetSecurityProfileByIndex(int32_t index, TSecurityProfile& profile);
    int32_t GetAccessProfileCount();
    bool vbGetAccessProfileName(int32_t index, FixedText<24>& name);

    // --- File store -------------------------------------------------------
    // Paths are "wc:\..." server paths, compared without regard to case.
    bool WcExistFile(std::string_view path);
    bool WcDeleteFile(std::string_view path);
    int32_t WcCreateFile(std::string_view path, uint32_t access, uint32_t share, uint32_t disposition);
    bool WcReadFile(int32_t handle, void* buffer, uint32_t size, uint32_t& read);  // read 0: end
    bool WcWriteFile(int32_t handle, const void* buffer, uint32_t size, uint32_t& written);
    bool WcCloseHandle(int32_t handle);

    // --- Administration (wcadmin, fixtures) ---------------------------------
    // Creates a new base at path; fails when the file exists, or for a
    // PostgreSQL base when the schema it would use holds any table. With
    // withSysopUser the sysop's user record is part of it. A base appears
    // only complete: a file is built under a temporary name beside path, a
    // PostgreSQL base in one transaction. error says why, without the
    // base's name, for the caller's "cannot create NAME: ...".
    static bool CreateBase(const std::string& path, std::string_view sysopName, std::string_view bbsName,
                           int32_t codePage, std::string* error = nullptr, bool withSysopUser = false);
    // Whether something is there: a file, or any table in the PostgreSQL
    // schema. An unreachable server answers false.
    static bool BaseExists(const std::string& path);
    // Removes a base made by CreateBase: the file with its journal files, or
    // the base's tables. A PostgreSQL schema is touched only when it holds a
    // message base. For undoing a creation that could not be completed.
    static bool RemoveBase(const std::string& path, std::string* error = nullptr);
    int32_t AddConferenceGroup(std::string_view name);  // the new index, -1 on failure
    bool AddConference(const TConfDesc& desc);          // fails when the number is taken
    bool UpdateConference(const TConfDesc& desc);
    bool AddConferenceToGroup(int32_t group, int32_t conference);
    bool AddSecurityProfile(std::string_view name);
    bool AddAccessProfile(std::string_view name);
    // Adds a user (Id filled in); password may be empty.
    bool AddUser(TUser& user, std::string_view password);
    bool SetUserPassword(uint32_t userId, std::string_view password);  // stored upper-cased, hashed
    bool CheckUserPassword(uint32_t userId, std::string_view password);
    bool SetMakewild(const TMakewild& mw);  // SysopName and BBSName; the code page is fixed at creation

    // Groups many changes into one transaction: much faster for imports, and a
    // failed import leaves nothing behind. Roll back unless committed.
    // A batch that cannot begin (another program holds the write lock past
    // the busy timeout, WCSRV_BUSY_TIMEOUT_MS, default 10 s) says so through
    // ok() and GetLastError(); while it lives the context refuses every
    // operation with that error, so nothing is stored piecemeal outside it.
    class Batch {
    public:
        explicit Batch(Server& server);
        ~Batch();
        bool ok() const { return open_; }  // the transaction began
        bool commit();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Server& server_;
        bool open_ = false;
        bool refused_ = false;
    };

private:
    Server(std::string path, std::unique_ptr<Store> store);

    std::string path_;
    std::unique_ptr<Store> store_;
    uint32_t lastError_ = 0;
    bool loggedIn_ = false;
    int refusedBatches_ = 0;       // live batches that could not begin
    uint32_t batchError_ = 0;      // why the first of them could not

    struct OpenFile;
    std::vector<std::unique_ptr<OpenFile>> files_;
    struct SearchCursor;
    std::unique_ptr<SearchCursor> cursor_;

    Store* open();                  // the store, or nullptr (WC_NOT_CONNECTED)
    bool report(uint32_t error);    // sets the last error (a database error refined by its cause); true for WC_OK
    void changed();                 // after a write: drops the search read-ahead
    OpenFile* fileFor(int32_t handle);
    bool loadChunk(OpenFile& f, int64_t index);
    bool flushChunk(OpenFile& f);
    void closeAllFiles();
};

std::unique_ptr<Server> WildcatServerConnect(const char* path = nullptr);
std::unique_ptr<Server> WildcatServerConnect(const char* path, std::string* why);

// Whether a base name names a base on a PostgreSQL server: a
// "postgresql://" (or "postgres://") URI, or a libpq connection string of
// "keyword=value" pairs starting with a keyword libpq knows ("host=...",
// "dbname=...", "service=..."). Anything else is a file path ("./dbname=x"
// is a file).
bool IsPostgresBaseName(std::string_view name);
// The name as it may be shown or logged: every secret field (password,
// sslpassword, any field libpq marks secret) reads "****". A URI's password
// is masked from the first ':' after "://" to the last '@', so one holding an
// unencoded '@', '/' or '?' is masked whole.
std::string DisplayBaseName(std::string_view name);
// A message about the base named name (libpq's reasons quote the name or
// pieces of it) with every secret of the name masked: the name itself as
// DisplayBaseName shows it, each secret value as written and as libpq reads
// it, and, for a name libpq cannot read or reads otherwise than written,
// everything the message quotes.
std::string MaskConnectionSecrets(std::string_view text, std::string_view name);
// Whether libpq would read a URI's password otherwise than written (an
// unencoded '@', '/' or '?' in it): such a name is refused, not sent.
bool MisreadUriPassword(std::string_view name);

// The base WildcatServerConnect opens when given no path: the one set with
// SetDefaultServerPath, else $WCSRV_SERVER, else $XDG_DATA_HOME/wcsrv/default.wcdb
// (~/.local/share when XDG_DATA_HOME is unset).
std::string DefaultServerPath();
void SetDefaultServerPath(const std::string& path);

// Server path forms of message texts and attachments.
std::string MessageTextPath(int32_t conference, int32_t id);    // wc:\conf(C)\message(I)
std::string AttachmentPath(int32_t conference, int32_t id);     // wc:\conf(C)\message(I)\attach

// File time of the current moment (local wall-clock time, as the server shows it).
uint64_t FileTimeNow();

}  // namespace wcsrv
