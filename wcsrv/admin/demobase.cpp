/*
 * Fills a message base with generated conferences, users and messages from a seeded random
 * generator. DemoBuilder::run keeps a fixed order: profiles, groups and conferences, users, one
 * deleted message, a full plan of every message, the writing of each message, then the sysop's
 * scan flags and last-read pointers. FillDemoBase runs this inside one batch on an existing, empty
 * base. CreateDemoBase makes a new base, fills it with password setting deferred, sets the
 * passwords on several threads, and removes the base's files if any step fails.
 */
#include "wcsrv/admin/demobase.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "wcsrv/admin/admintime.h"
#include "wcsrv/admin/demotext.h"
#include "wcsrv/admin/fileutil.h"
#include "wcsrv/admin/ftntext.h"
#include "wcsrv/codepage.h"

namespace wcsrv::admin {
namespace {

// Kind decides whom messages go to, which header text and kludges they get, and the conference's
// receipt and attachment flags.
enum class Kind { MainBoard, Netmail, Internet, Local, Echo, Sent, Deleted };

struct ConfPlan {
    TConfDesc desc;
    Kind kind = Kind::Local;
    // Group 0 is never used: addGroupsAndConferences keeps a placeholder at index 0, so 1, 2 and 3
    // index its group ids directly.
    int group = 0;   // index into the named groups, 1-based as the library numbers them
    int weight = 3;  // share of the messages
};

struct Topic {
    const char* name;
    Kind kind;
    // Matches the order in which addGroupsAndConferences adds Local, FidoNet and Internet.
    int group;  // 1 Local, 2 FidoNet, 3 Internet
    const char* echoTag;
};

constexpr Topic kTopics[] = {
    {"Café Chat", Kind::Local, 1, ""},
    {"FidoNet Sysops", Kind::Echo, 2, "FIDO.SYSOP"},
    {"Linux Help", Kind::Echo, 2, "LINUX.HELP"},
    {"Web Links", Kind::Local, 3, ""},
    {"Programming", Kind::Local, 1, ""},
    {"Retro Computing", Kind::Echo, 2, "RETRO.COMP"},
    {"For Sale", Kind::Local, 1, ""},
    {"ANSI Art", Kind::Local, 1, ""},
    {"Usenet News", Kind::Local, 3, ""},
    {"Amateur Radio", Kind::Echo, 2, "HAM.RADIO"},
};

// A person of the base: a user record and the addresses messages give them.
struct Person {
    std::string name;  // code page bytes
    std::string firstName;
    std::string initials;
    std::string email;
    TFidoAddress address;
    // Filled from the user record that addUsers finds or adds; messages carry it as their From or
    // To id.
    uint32_t id = 0;
};

// The shape of one message, decided before any text is written so that
// each message is stored once, complete with its reply count.
struct Planned {
    int32_t conf = 0;
    // Always an earlier index than the message itself, because replies are only chosen among
    // messages already planned.
    int32_t original = -1;  // index of the message this one answers
    int16_t from = 0;
    int16_t to = -1;        // -1: "All"
    bool isPrivate = false, receipt = false, read = false, attach = false;
    // Counted while later messages are planned, before anything is stored, so each header gets its
    // final value.
    int32_t replies = 0;
    uint64_t date = 0;
    std::string subject;  // code page bytes
};

// What the text of a later reply needs of a stored message.
struct Written {
    int32_t index = 0;
    int32_t id = 0;
    // The first two body lines, which a reply quotes.
    std::string quoteLines;
    // Empty except in echo and netmail conferences; a reply adds a REPLY kludge only when this is
    // set.
    std::string msgid;
};

// planMessages and writeMessage cap their per-conference windows at this same size and push the
// same messages in the same order, so a planned original is still in the written window when its
// reply is written.
constexpr std::size_t kReplyWindow = 24;  // replies answer one of the last few messages of their conference
constexpr int32_t kProgressStep = 500;    // messages between progress reports

std::string Reversed(std::string s) {
    std::reverse(s.begin(), s.end());
    return s;
}

std::string Hex8(uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

// Example: "Ann Lee" at index 3 gives first name "Ann", initials "AL" and address 2:103/13.0.
Person MakePerson(const std::string& name, const std::string& email, int index) {
    Person p;
    p.name = name;
    p.firstName = name.substr(0, std::min(name.find(' '), name.size()));
    bool start = true;
    for (char c : name) {
        if (c == ' ') start = true;
        else if (start) p.initials.push_back(c), start = false;
    }
    p.email = email;
    p.address = TFidoAddress{static_cast<uint16_t>(1 + index % 2), static_cast<uint16_t>(100 + index % 7),
                             static_cast<uint16_t>(10 + index), static_cast<uint16_t>(index % 3)};
    return p;
}

std::vector<ConfPlan> PlanConferences(const DemoOptions& o, DemoTextBank& bank) {
    // The vector is indexed by conference number, and set writes plan[number], so later code can
    // look up a conference by its number.
    std::vector<ConfPlan> plan(static_cast<std::size_t>(o.conferences));
    auto set = [&](int32_t number, const std::string& name, Kind kind, int group, int32_t mode, int weight) {
        ConfPlan& p = plan[static_cast<std::size_t>(number)];
        p.desc.Number = number;
        p.desc.Name.set(bank.encode(name));
        p.desc.Mode = mode;
        p.kind = kind;
        p.group = group;
        p.weight = weight;
        p.desc.ReturnReceipt = (kind == Kind::MainBoard || kind == Kind::Netmail || kind == Kind::Internet ||
                                kind == Kind::Sent) ? 1 : 0;
        // Echo and netmail conferences refuse attachments; every other kind takes them.
        p.desc.Attachments = (kind == Kind::Echo || kind == Kind::Netmail) ? 0 : 1;
        p.desc.NameCheck = kind == Kind::Internet ? 1 : 0;
    };
    set(DemoMainBoard, "Main Board", Kind::MainBoard, 1, ConfModePublic, 4);
    set(DemoNetmail, "FidoNet Netmail", Kind::Netmail, 2, ConfModeFidoNetmail, 2);
    set(DemoInternetMail, "Internet Mail", Kind::Internet, 3, ConfModeInternetMail, 2);
    // Five slots go to the conferences set around this loop; topics take the numbers from 3
    // upward.
    const int topics = o.conferences - 5;
    constexpr int kTopicCount = static_cast<int>(sizeof kTopics / sizeof kTopics[0]);
    for (int t = 0; t < topics; ++t) {
        const Topic& topic = kTopics[t % kTopicCount];
        // Topics repeat with a numeric suffix: with ten topics, t = 12 gives "Linux Help 2" and
        // echo tag "LINUX.HELP.2"; local topics keep an empty tag.
        const int round = t / kTopicCount;
        std::string name = topic.name;
        std::string tag = topic.echoTag;
        if (round > 0) {
            name += " " + std::to_string(round + 1);
            if (!tag.empty()) tag += "." + std::to_string(round + 1);
        }
        set(3 + t, name, topic.kind, topic.group, ConfModePublic, 3);
        plan[static_cast<std::size_t>(3 + t)].desc.EchoTag.set(tag);
    }
    set(DemoSentMail(o), "Sent Mail", Kind::Sent, 1, ConfModePrivateOnly, 1);
    set(DemoDeletedMail(o), "Deleted Mail", Kind::Deleted, 1, ConfModePrivateOnly, 1);
    return plan;
}

// Message dates rise with the message index: most over the last two years,
// then yesterday, then the small hours of today.
class DateSpread {
public:
    // Example with 1000 messages: 970 older ones, 20 from yesterday and 10 in the first six hours
    // of today; any rounding remainder falls into today.
    DateSpread(uint64_t todayMidnight, int messages) : today_(todayMidnight / FileTimeTicksPerSecond) {
        older_ = static_cast<int64_t>(messages) * 97 / 100;
        yesterday_ = static_cast<int64_t>(messages) * 2 / 100;
        total_ = messages;
    }
    uint64_t at(int64_t i, DemoRandom& r) const {
        constexpr int64_t day = 86400;
        // The older messages start 730 days back and spread over 728 days, so they end a day
        // before yesterday begins.
        if (i < older_) return place(i, older_, today_ - 730 * day, 728 * day, r);
        if (i < older_ + yesterday_) return place(i - older_, yesterday_, today_ - day, day, r);
        return place(i - older_ - yesterday_, total_ - older_ - yesterday_, today_, 6 * 3600, r);
    }

private:
    static uint64_t place(int64_t i, int64_t count, int64_t start, int64_t length, DemoRandom& r) {
        // Each message gets an equal slot plus a random offset inside it, so dates rise with the
        // index: 970 messages over 728 days give 64844-second slots. Both max calls keep the slot
        // at least one second and avoid dividing by zero when a share is empty.
        const int64_t slot = std::max<int64_t>(1, length / std::max<int64_t>(1, count));
        const int64_t second = start + i * slot + r.below(static_cast<uint32_t>(std::min<int64_t>(slot, 0x7FFFFFFF)));
        return static_cast<uint64_t>(second) * FileTimeTicksPerSecond;
    }
    int64_t today_, older_, yesterday_, total_;
};

class DemoBuilder {
public:
    DemoBuilder(Server& server, const DemoOptions& o, DemoSummary& summary, bool deferPasswords)
        : server_(server), o_(o), summary_(summary), shape_(o.seed), words_(o.seed * 2654435761u + 1),
          bank_(server.GetServerCodePage()), deferPasswords_(deferPasswords) {}

    bool run(std::string& error);
    // Users whose passwords are still to be set (with deferPasswords).
    const std::vector<std::pair<uint32_t, std::string>>& passwords() const { return passwords_; }

private:
    bool fail(std::string& error, const std::string& what) {
        error = what + ": " + ErrorText(server_.GetLastError());
        return false;
    }
    bool addProfiles(std::string& error);
    bool addGroupsAndConferences(std::string& error);
    bool addUsers(std::string& error);
    bool spendFirstId(std::string& error);
    void planMessages();
    bool writeMessage(int32_t index, std::string& error);
    bool storeAttachment(const TMsgHeader& h, std::string& error);
    bool setSysopPointers(std::string& error);

    int32_t pickConference();
    // Adds 1 to the draw so the sysop at index 0 is skipped.
    int16_t somebody() { return static_cast<int16_t>(1 + shape_.below(static_cast<uint32_t>(people_.size() - 1))); }
    void quote(const Planned& original, const Written& written, std::string& text);
    void body(const Planned& m, std::string& text, std::string& quoteLines);
    void kludgesForEcho(const Person& from, const Written* original, std::string& text, std::string& msgid);
    void kludgesForNetmail(const Person& from, const Person& to, const Written* original, std::string& text,
                           std::string& msgid);
    void internetHeader(const Person& from, uint64_t date, std::string& text);

    Server& server_;
    const DemoOptions& o_;
    DemoSummary& summary_;
    // Drives every planning choice, including subjects, while words_ is used only for the texts.
    DemoRandom shape_;  // who writes what to whom, and where
    DemoRandom words_;  // the texts
    DemoTextBank bank_;
    bool deferPasswords_;
    std::vector<std::pair<uint32_t, std::string>> passwords_;
    std::vector<ConfPlan> confs_;
    std::vector<Person> people_;  // the sysop first
    std::vector<Planned> messages_;
    // Message ids in the order they were stored, indexed by conference number; setSysopPointers
    // takes last-read positions from these.
    std::vector<std::vector<int32_t>> ids_;      // per conference, in order
    std::vector<std::deque<Written>> written_;   // per conference, the last few
    int totalWeight_ = 0;
    uint64_t today_ = 0;
};

bool DemoBuilder::run(std::string& error) {
    today_ = o_.today;
    // Truncates the current time to midnight, so a run without o_.today is still dated from the
    // start of the day.
    if (today_ == 0) today_ = FileTimeNow() / FileTimeTicksPerDay * FileTimeTicksPerDay;
    if (!addProfiles(error) || !addGroupsAndConferences(error) || !addUsers(error) || !spendFirstId(error))
        return false;
    planMessages();
    const int64_t total = static_cast<int64_t>(messages_.size());
    for (int32_t i = 0; i < total; ++i) {
        if (!writeMessage(i, error)) return false;
        // Reports every 500 messages and once more at the end, so the last call always reports
        // total of total.
        if (o_.progress && ((i + 1) % kProgressStep == 0 || i + 1 == total)) o_.progress(i + 1, total);
    }
    if (!setSysopPointers(error)) return false;
    // Generated messages pretend to have come from a network; an export must
    // never send them out.
    if (!server_.MarkWaitingMessages(ScanMarkOlder)) return fail(error, "cannot mark the messages as not to be sent");
    summary_.unmapped = bank_.unmapped();
    return true;
}

bool DemoBuilder::addProfiles(std::string& error) {
    // Profiles that already exist are left alone, so a base made with init, which may hold some of
    // them, doesn't fail on duplicates.
    auto hasSecurity = [&](const std::string& name) {
        TSecurityProfile p;
        for (int32_t i = 0, n = server_.GetSecurityProfileCount(); i < n; ++i)
            if (server_.GetSecurityProfileByIndex(i, p) && p.Name.str() == name) return true;
        return false;
    };
    auto hasAccess = [&](const std::string& name) {
        FixedText<24> p;
        for (int32_t i = 0, n = server_.GetAccessProfileCount(); i < n; ++i)
            if (server_.vbGetAccessProfileName(i, p) && p.str() == name) return true;
        return false;
    };
    for (const char* name : {"Sysop", "Normal", "New User"})
        if (!hasSecurity(name) && !server_.AddSecurityProfile(name))
            return fail(error, std::string("cannot add the security profile ") + name);
    for (const char* name : {"Full Access", "Read Only"})
        if (!hasAccess(name) && !server_.AddAccessProfile(name))
            return fail(error, std::string("cannot add the access profile ") + name);
    return true;
}

bool DemoBuilder::addGroupsAndConferences(std::string& error) {
    // The 0 placeholder lets ConfPlan::group, which runs from 1 to 3, index the returned group ids
    // directly.
    std::vector<int32_t> groups{0};
    for (const char* name : {"Local", "FidoNet", "Internet"}) {
        const int32_t g = server_.AddConferenceGroup(name);
        if (g < 0) return fail(error, std::string("cannot add the conference group ") + name);
        groups.push_back(g);
        ++summary_.groups;
    }
    confs_ = PlanConferences(o_, bank_);
    for (const ConfPlan& p : confs_) {
        if (!server_.AddConference(p.desc)) return fail(error, "cannot add conference " + std::to_string(p.desc.Number));
        if (!server_.AddConferenceToGroup(groups[static_cast<std::size_t>(p.group)], p.desc.Number))
            return fail(error, "cannot put conference " + std::to_string(p.desc.Number) + " in its group");
        totalWeight_ += p.weight;
        ++summary_.conferences;
    }
    // Sized by conference count and indexed by conference number, which matches the numbering
    // PlanConferences produces.
    ids_.assign(confs_.size(), {});
    written_.assign(confs_.size(), {});
    return true;
}

bool DemoBuilder::addUsers(std::string& error) {
    people_.push_back(MakePerson(bank_.encode(o_.sysop), "sysop@example.com", 0));
    // Passing people_.size() as the index gives each person an address from their own position;
    // index i >= 1 corresponds to bank_.people()[i - 1], which the lookups below rely on.
    for (const DemoPerson& p : bank_.people()) people_.push_back(MakePerson(p.name, p.email, static_cast<int>(people_.size())));

    for (std::size_t i = 0; i < people_.size(); ++i) {
        Person& p = people_[i];
        TUser user;
        // A user already in the base is reused by name and not counted in the summary.
        if (server_.vbGetUserByName(p.name, user)) {
            p.id = user.Id;  // a base made with init already holds the sysop
            continue;
        }
        user.Name.set(p.name);
        user.From.set(i == 0 ? p.name : bank_.people()[i - 1].alias);
        user.RealName.set(i == 0 ? p.name : bank_.people()[i - 1].realName);
        // Every fifth user gets the New User profile and the rest get Normal; all three names were
        // made sure to exist in addProfiles.
        user.Security[0].set(i == 0 ? "Sysop" : (i % 5 == 0 ? "New User" : "Normal"));
        user.City.set(i % 2 ? "Springfield" : "Riverside");
        user.Country.set(i % 3 ? "USA" : "Canada");
        user.FirstCall = today_ - (400 + 17 * i) * FileTimeTicksPerDay;
        user.LastCall = today_ - (i % 9) * FileTimeTicksPerDay;
        user.TimesOn = static_cast<int32_t>(10 + 37 * i);
        // The password is the user's name reversed; with deferPasswords the user is stored without
        // it and the pair is kept for SetPasswordsInParallel.
        const std::string password = Reversed(p.name);
        if (!server_.AddUser(user, deferPasswords_ ? std::string() : password)) return fail(error, "cannot add a user");
        if (deferPasswords_) passwords_.emplace_back(user.Id, password);
        p.id = user.Id;
        ++summary_.users;
    }
    return true;
}

bool DemoBuilder::spendFirstId(std::string& error) {
    // A live base has gaps where messages were deleted; one here also keeps
    // every message id apart from its number from the start.
    TMsgHeader h;
    h.Conference = DemoDeletedMail(o_);
    h.From.Name.set(people_[0].name);
    h.To.Name.set(people_[0].name);
    h.Subject.set("Test");
    // Dated 731 days back, one day before the earliest generated message, which DateSpread places
    // at most 730 days back.
    h.MsgTime = today_ - 731 * FileTimeTicksPerDay;
    if (!server_.vbAddMessage(h, "Test\n")) return fail(error, "cannot store a message");
    if (!server_.vbDeleteMessage(h)) return fail(error, "cannot delete a message");
    return true;
}

int32_t DemoBuilder::pickConference() {
    // Weighted draw: with weights 4, 2, 2 and w = 5, the first conference fails (5 >= 4), w
    // becomes 1, and the second one (1 < 2) is chosen.
    int w = static_cast<int>(shape_.below(static_cast<uint32_t>(totalWeight_)));
    for (const ConfPlan& p : confs_) {
        if (w < p.weight) return p.desc.Number;
        w -= p.weight;
    }
    // Only reached if the weights sum to less than totalWeight_.
    return confs_.back().desc.Number;
}

void DemoBuilder::planMessages() {
    const DateSpread dates(today_, o_.messages);
    std::vector<std::deque<int32_t>> recent(confs_.size());
    messages_.resize(static_cast<std::size_t>(o_.messages));
    constexpr int16_t sysop = 0, all = -1;
    for (int32_t i = 0; i < o_.messages; ++i) {
        Planned& m = messages_[static_cast<std::size_t>(i)];
        m.conf = pickConference();
        m.date = dates.at(i, shape_);
        const ConfPlan& conf = confs_[static_cast<std::size_t>(m.conf)];
        std::deque<int32_t>& window = recent[static_cast<std::size_t>(m.conf)];
        // 35 percent of messages in conferences other than Sent and Deleted answer one of the last
        // 24 planned messages of the same conference.
        if (!window.empty() && conf.kind != Kind::Sent && conf.kind != Kind::Deleted && shape_.percent(35))
            m.original = window[shape_.below(static_cast<uint32_t>(window.size()))];

        m.from = somebody();
        switch (conf.kind) {
        case Kind::MainBoard:
            m.to = shape_.percent(60) ? sysop : (shape_.percent(50) ? all : somebody());
            m.isPrivate = m.to == sysop && shape_.percent(50);
            break;
        case Kind::Netmail:
        case Kind::Internet:
            m.to = shape_.percent(50) ? sysop : somebody();
            m.isPrivate = true;
            break;
        case Kind::Local:
        case Kind::Echo:
            if (shape_.percent(10)) m.from = sysop;
            m.to = shape_.percent(70) ? all : (shape_.percent(35) ? sysop : somebody());
            m.isPrivate = m.to != all && shape_.percent(5);
            break;
        case Kind::Sent:
            m.from = sysop;
            m.to = somebody();
            m.isPrivate = true;
            break;
        case Kind::Deleted:
            m.to = shape_.percent(50) ? sysop : somebody();
            m.isPrivate = shape_.percent(50);
            break;
        }
        if (m.original >= 0) {
            // A reply goes back to the author, from the one it was written to.
            Planned& o = messages_[static_cast<std::size_t>(m.original)];
            m.to = o.from;
            // When the original went to "All", the sender drawn above stays; the check after this
            // picks another sender if both ends would be the same person.
            if (o.to != all && o.to != m.to) m.from = o.to;
            if (m.from == m.to) m.from = m.to == sysop ? somebody() : sysop;
            std::string s = o.subject;
            if (s.rfind("Re: ", 0) != 0) s = "Re: " + s;
            // "Re: " is added only once, so a reply to a reply keeps a single prefix, and the
            // subject is cut to 72 bytes.
            m.subject = s.substr(0, 72);
            // o is earlier in messages_, so its count is complete once planning ends and before it
            // is written.
            ++o.replies;
        } else {
            m.subject = bank_.subject(shape_);
        }
        // The last guard against a message to oneself: the sysop writes to user 1, and anyone else
        // writes to the sysop.
        if (m.from == m.to) m.to = m.from == sysop ? 1 : sysop;
        // A receipt is only asked for on private mail to a named user, in conferences whose
        // ReturnReceipt is set.
        m.receipt = m.isPrivate && conf.desc.ReturnReceipt > 0 && m.to != all && shape_.percent(8);
        // Older personal mail has mostly been read.
        m.read = m.to != all && m.date + 3 * FileTimeTicksPerDay < today_ && shape_.percent(60);
        m.attach = conf.desc.Attachments > 0 && shape_.percent(3);

        window.push_back(i);
        if (window.size() > kReplyWindow) window.pop_front();
    }
}

void DemoBuilder::quote(const Planned& original, const Written& written, std::string& text) {
    const Person& author = people_[static_cast<std::size_t>(original.from)];
    // Either the "-> " form or the author's initials, as in " AL> ", starts every quoted line.
    const std::string prefix = words_.percent(40) ? std::string("-> ") : " " + author.initials + "> ";
    text += "Quoting " + author.name + ":\n\n";
    std::size_t pos = 0;
    const std::string& lines = written.quoteLines;
    // Each line of the stored excerpt gets the prefix; the last line needs no newline of its own.
    while (pos < lines.size()) {
        std::size_t end = lines.find('\n', pos);
        if (end == std::string::npos) end = lines.size();
        text += prefix;
        text.append(lines, pos, end - pos);
        text.push_back('\n');
        pos = end + 1;
    }
    text.push_back('\n');
}

void DemoBuilder::body(const Planned& m, std::string& text, std::string& quoteLines) {
    if (m.to < 0) text += "Hello All!";
    else text += "Hi " + people_[static_cast<std::size_t>(m.to)].firstName + "!";
    text += "\n\n";
    const std::size_t first = text.size();
    const int paragraphs = words_.between(1, 3);
    for (int p = 0; p < paragraphs; ++p) {
        bank_.paragraph(words_, text);
        if (p + 1 < paragraphs) text.push_back('\n');
    }
    // The first two lines are what a reply quotes.
    std::size_t end = text.find('\n', first);
    if (end != std::string::npos) end = text.find('\n', end + 1);
    quoteLines.assign(text, first, (end == std::string::npos ? text.size() : end) - first);
    if (words_.percent(15)) {
        text.push_back('\n');
        bank_.link(words_, text);
    }
    text.push_back('\n');
    bank_.signature(words_, text);
}

void DemoBuilder::kludgesForEcho(const Person& from, const Written* original, std::string& text, std::string& msgid) {
    // The MSGID is the author's address and a random eight-digit hex serial, also returned so
    // later replies can cite it.
    msgid = FormatFtnAddress(from.address) + " " + Hex8(words_.below(0xFFFFFFFFu));
    text += "\1MSGID: " + msgid + "\n";
    if (original && !original->msgid.empty()) text += "\1REPLY: " + original->msgid + "\n";
    text += "\1CHRS: IBMPC 2\n\1TZUTC: 0100\n";
}

void DemoBuilder::kludgesForNetmail(const Person& from, const Person& to, const Written* original, std::string& text,
                                    std::string& msgid) {
    // Destination first, then origin, each as zone:net/node; points go into FMPT and TOPT and only
    // when they are nonzero.
    text += "\1INTL " + std::to_string(to.address.Zone) + ":" + std::to_string(to.address.Net) + "/" +
            std::to_string(to.address.Node) + " " + std::to_string(from.address.Zone) + ":" +
            std::to_string(from.address.Net) + "/" + std::to_string(from.address.Node) + "\n";
    if (from.address.Point) text += "\1FMPT " + std::to_string(from.address.Point) + "\n";
    if (to.address.Point) text += "\1TOPT " + std::to_string(to.address.Point) + "\n";
    msgid = FormatFtnAddress(from.address) + " " + Hex8(words_.below(0xFFFFFFFFu));
    text += "\1MSGID: " + msgid + "\n";
    if (original && !original->msgid.empty()) text += "\1REPLY: " + original->msgid + "\n";
    text += "\1PID: WrenDemo 1.0\n";
}

void DemoBuilder::internetHeader(const Person& from, uint64_t date, std::string& text) {
    const CivilTime t = CivilFromFileTime(date);
    char stamp[64];
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::snprintf(stamp, sizeof stamp, "%d %s %04d %02d:%02d:%02d +0000", t.day, months[t.month - 1], t.year, t.hour,
                  t.minute, t.second);
    // If the address has no '@', find returns npos and npos + 1 wraps to 0, so the whole address
    // serves as the domain.
    const std::string domain = from.email.substr(from.email.find('@') + 1);
    text += "Received: from mail." + domain + " (mail." + domain + " [192.0.2." +
            std::to_string(1 + words_.below(250)) + "])\n\tby bbs.example.com with SMTP; " + stamp + "\n";
    text += "From: " + from.email + "\n";
    text += "Message-Id: <" + Hex8(words_.below(0xFFFFFFFFu)) + "@" + domain + ">\n";
    text += "Content-Type: text/plain; charset=IBM437\n";
    // These receipt requests in the header text are counted apart from the header flag counted in
    // writeMessage.
    if (words_.percent(15)) {
        text += "Return-receipt-to: someone@example.com\n";
        ++summary_.receipts;
    }
    text += "\n";
}

bool DemoBuilder::storeAttachment(const TMsgHeader& h, std::string& error) {
    // h.Id is read here, so this is only called after vbAddMessage has stored the message.
    std::string content = "Attached file " + h.AttachedFile.str() + " of message " + std::to_string(h.Id) + ".\n";
    content += bank_.tagline(words_);
    content += "\n";
    const int32_t handle = server_.WcCreateFile(AttachmentPath(h.Conference, h.Id), GENERIC_WRITE, 0, CREATE_ALWAYS);
    if (handle == INVALID_HANDLE) return fail(error, "cannot store an attachment");
    uint32_t written = 0;
    const bool ok = server_.WcWriteFile(handle, content.data(), static_cast<uint32_t>(content.size()), written) &&
                    written == content.size();
    // The handle is closed even when the write failed, before the error is returned.
    const bool closed = server_.WcCloseHandle(handle);
    if (!ok || !closed) return fail(error, "cannot write an attachment");
    ++summary_.attachments;
    return true;
}

bool DemoBuilder::writeMessage(int32_t index, std::string& error) {
    const Planned& m = messages_[static_cast<std::size_t>(index)];
    const ConfPlan& conf = confs_[static_cast<std::size_t>(m.conf)];
    std::deque<Written>& window = written_[static_cast<std::size_t>(m.conf)];
    const Person& from = people_[static_cast<std::size_t>(m.from)];
    const Person* to = m.to < 0 ? nullptr : &people_[static_cast<std::size_t>(m.to)];

    const Written* original = nullptr;
    // Always found when a reply was planned, because the written window mirrors the planning
    // window.
    if (m.original >= 0)
        for (const Written& w : window)
            if (w.index == m.original) original = &w;

    TMsgHeader h;
    h.Conference = m.conf;
    h.MsgTime = m.date;
    h.From.Id = from.id;
    h.From.Name.set(from.name);
    h.To.Id = to ? to->id : 0;
    h.To.Name.set(to ? to->name : std::string("All"));
    h.Subject.set(m.subject);
    h.Private = m.isPrivate ? 1 : 0;
    h.Received = m.read ? 1 : 0;
    h.ReceiptRequested = m.receipt ? 1 : 0;
    h.ReplyCount = m.replies;
    // 0 marks a message that answers nothing.
    h.Reference = original ? original->id : 0;
    if (m.receipt) ++summary_.receipts;

    std::string text;
    text.reserve(1024);
    std::string msgid, quoteLines;
    if (conf.kind == Kind::Echo) {
        kludgesForEcho(from, original, text, msgid);
        h.FromAddr = from.address;
    }
    // Netmail always has a recipient here, since planning never sends it to "All"; the check keeps
    // *to from being read without one.
    if (conf.kind == Kind::Netmail && to) {
        kludgesForNetmail(from, *to, original, text, msgid);
        h.FromAddr = from.address;
        h.ToAddr = to->address;
        h.FidoFlags = 0x0001 | 0x0100;  // private, local
    }
    // Header lines, kludges or quotes come before the greeting, and the author's first name
    // follows the body as its sign-off.
    if (conf.kind == Kind::Internet) internetHeader(from, m.date, text);
    if (original) quote(messages_[static_cast<std::size_t>(m.original)], *original, text);
    body(m, text, quoteLines);
    text += from.firstName;
    text.push_back('\n');
    // Echo mail ends with a tearline, origin line, SEEN-BY and PATH; netmail gets only the
    // tearline; other conferences sometimes get a tagline.
    if (conf.kind == Kind::Echo) {
        const std::string node = std::to_string(from.address.Net) + "/" + std::to_string(from.address.Node);
        text += "\n--- WrenDemo 1.0\n * Origin: The Wren's Nest BBS (" + FormatFtnAddress(from.address) + ")\n";
        text += "SEEN-BY: " + node + " 10 20 30\n\1PATH: " + node + "\n";
    } else if (conf.kind == Kind::Netmail) {
        text += "\n--- WrenDemo 1.0\n";
    } else if (words_.percent(20)) {
        text += "\n";
        text += bank_.tagline(words_);
        text += "\n";
    }
    if (m.attach) h.AttachedFile.set(bank_.attachmentName(words_));

    if (!server_.vbAddMessage(h, text)) return fail(error, "cannot store message " + std::to_string(index + 1));
    if (m.attach && !storeAttachment(h, error)) return false;
    if (original) ++summary_.replies;

    ids_[static_cast<std::size_t>(m.conf)].push_back(h.Id);
    window.push_back(Written{index, h.Id, std::move(quoteLines), std::move(msgid)});
    if (window.size() > kReplyWindow) window.pop_front();
    ++summary_.messages;
    return true;
}

bool DemoBuilder::setSysopPointers(std::string& error) {
    const uint32_t sysop = people_[0].id;
    // Only used when it is at least 3, so a fixed conference is never the one left unscanned.
    const int lastTopic = o_.conferences - 3;  // left unscanned, as some always are
    for (const ConfPlan& p : confs_) {
        const int32_t c = p.desc.Number;
        // Scanned conferences get flags 1, 2 or 3 in turn by conference number; Sent, Deleted and
        // the last topic get 0.
        int32_t flags = 1 + c % 3;
        if (p.kind == Kind::Sent || p.kind == Kind::Deleted || (c == lastTopic && lastTopic >= 3)) flags = 0;
        if (!server_.SetUserConfFlags(sysop, c, flags)) return fail(error, "cannot set scan flags");
        const std::vector<int32_t>& ids = ids_[static_cast<std::size_t>(c)];
        // The pointer goes three quarters of the way in: with 100 messages it points at ids[75],
        // leaving a quarter unread. Fewer than four messages leave no pointer.
        if (flags != 0 && ids.size() >= 4) {
            if (!server_.SetUserLastRead(sysop, c, ids[ids.size() * 3 / 4]))
                return fail(error, "cannot set a last-read pointer");
        }
    }
    return true;
}

// Sets passwords through connections of their own, a few at a time: the
// hashing is deliberately slow, and this way it runs on every core.
bool SetPasswordsInParallel(const std::string& path, const std::vector<std::pair<uint32_t, std::string>>& passwords,
                            std::string& error) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // At most four workers, and never more than there are passwords; an empty list starts no
    // thread.
    const std::size_t workers = std::min<std::size_t>({cores, passwords.size(), 4});
    // char rather than bool: std::vector<bool> packs bits, and threads writing neighbouring
    // entries would touch the same byte. Worker w takes indexes w, w + workers and so on, so each
    // entry has one writer.
    std::vector<char> done(passwords.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            std::unique_ptr<Server> server = WildcatServerConnect(path.c_str());
            // A worker that can't connect leaves its entries at 0, and the serial pass below sets
            // them.
            if (!server) return;
            for (std::size_t i = w; i < passwords.size(); i += workers)
                done[i] = server->SetUserPassword(passwords[i].first, passwords[i].second) ? 1 : 0;
        });
    }
    for (std::thread& t : threads) t.join();
    // A write that met another writer's lock is simply tried again.
    std::unique_ptr<Server> server = WildcatServerConnect(path.c_str());
    // Runs after every join, so it sees all results; any password that still fails makes the whole
    // call fail.
    for (std::size_t i = 0; i < passwords.size(); ++i) {
        if (done[i]) continue;
        if (!server || !server->SetUserPassword(passwords[i].first, passwords[i].second)) {
            error = "cannot set the users' passwords";
            return false;
        }
    }
    return true;
}

bool Fill(Server& server, const DemoOptions& options, DemoSummary& summary, bool deferPasswords,
          std::vector<std::pair<uint32_t, std::string>>& passwords, std::string& error) {
    if (!ValidDemoOptions(options, error)) return false;
    // A base that already has conferences is refused, since the plan numbers conferences from 0.
    if (server.GetConferenceCount() != 0) {
        error = "the base already has conferences; the demo needs a new or empty base";
        return false;
    }
    Server::Batch batch(server);
    if (!batch.ok()) {
        error = ErrorText(server.GetLastError());
        return false;
    }
    // The builder fills a local summary, and the caller's summary and passwords are only set after
    // the commit succeeded.
    DemoSummary result;
    DemoBuilder builder(server, options, result, deferPasswords);
    if (!builder.run(error)) return false;
    if (!batch.commit()) {
        error = "the base could not store the demo: " + ErrorText(server.GetLastError());
        return false;
    }
    summary = result;
    passwords = builder.passwords();
    return true;
}

}  // namespace

bool FillDemoBase(Server& server, const DemoOptions& options, DemoSummary& summary, std::string& error) {
    std::vector<std::pair<uint32_t, std::string>> none;
    // Passwords are set inside the batch here, because this base is not removed on failure.
    return Fill(server, options, summary, false, none, error);
}

bool CreateDemoBase(const std::string& path, const DemoOptions& options, DemoSummary& summary, std::string& error) {
    if (!ValidDemoOptions(options, error)) return false;
    if (Server::BaseExists(path)) {
        error = DisplayBaseName(path) + ": the base exists already";
        return false;
    }
    DemoTextBank names(437);
    std::string createError;
    // A failed creation leaves nothing behind by itself.
    if (!Server::CreateBase(path, names.encode(options.sysop), "The Wren's Nest BBS", 437, &createError)) {
        error = "cannot create " + DisplayBaseName(path) + (createError.empty() ? std::string() : ": " + createError);
        return false;
    }
    // A new base is removed again on failure, so the passwords may be set
    // after the batch, in parallel.
    bool ok = false;
    {
        std::vector<std::pair<uint32_t, std::string>> passwords;
        // The block ends this connection before RemoveBaseFiles runs, so the base is no longer
        // open when its files are removed.
        std::unique_ptr<Server> server = WildcatServerConnect(path.c_str());
        if (!server) error = "cannot open the new base " + DisplayBaseName(path);
        else ok = Fill(*server, options, summary, true, passwords, error) &&
                  SetPasswordsInParallel(path, passwords, error);
    }
    if (!ok) RemoveBaseFiles(path);
    return ok;
}

bool ValidDemoOptions(const DemoOptions& o, std::string& error) {
    if (o.conferences < DemoMinConferences || o.conferences > DemoMaxConferences) {
        error = "--conferences must be between " + std::to_string(DemoMinConferences) + " and " +
                std::to_string(DemoMaxConferences);
        return false;
    }
    // Zero messages is allowed; the base then has conferences and users but only the deleted first
    // message.
    if (o.messages < 0 || o.messages > DemoMaxMessages) {
        error = "--messages must be between 0 and " + std::to_string(DemoMaxMessages);
        return false;
    }
    if (TrimBlanks(o.sysop).empty()) {
        error = "--sysop must not be empty";
        return false;
    }
    return true;
}

}  // namespace wcsrv::admin
