#include "wcsrv/admin/demobase.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <optional>
#include <vector>

#include "wcsrv/admin/admintime.h"
#include "wcsrv/admin/demotext.h"
#include "wcsrv/admin/fileutil.h"
#include "wcsrv/admin/ftntext.h"
#include "wcsrv/codepage.h"

namespace wcsrv::admin {
namespace {

enum class Kind { MainBoard, Netmail, Internet, Local, Echo, Sent, Deleted };

struct ConfPlan {
    TConfDesc desc;
    Kind kind = Kind::Local;
    int group = 0;   // index into the named groups, 1-based as the library numbers them
    int weight = 3;  // share of the messages
};

struct Topic {
    const char* name;
    Kind kind;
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
    uint32_t id = 0;
};

// What later replies need of a message.
struct Recent {
    TMsgHeader header;
    std::string quoteLines;  // a few body lines to quote
    std::string msgid;
};

std::string Reversed(std::string s) {
    std::reverse(s.begin(), s.end());
    return s;
}

std::string Hex8(uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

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
        p.desc.Attachments = (kind == Kind::Echo || kind == Kind::Netmail) ? 0 : 1;
        p.desc.NameCheck = kind == Kind::Internet ? 1 : 0;
    };
    set(DemoMainBoard, "Main Board", Kind::MainBoard, 1, ConfModePublic, 4);
    set(DemoNetmail, "FidoNet Netmail", Kind::Netmail, 2, ConfModeFidoNetmail, 2);
    set(DemoInternetMail, "Internet Mail", Kind::Internet, 3, ConfModeInternetMail, 2);
    const int topics = o.conferences - 5;
    constexpr int kTopicCount = static_cast<int>(sizeof kTopics / sizeof kTopics[0]);
    for (int t = 0; t < topics; ++t) {
        const Topic& topic = kTopics[t % kTopicCount];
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
    DateSpread(uint64_t todayMidnight, int messages) : today_(todayMidnight / FileTimeTicksPerSecond) {
        older_ = static_cast<int64_t>(messages) * 97 / 100;
        yesterday_ = static_cast<int64_t>(messages) * 2 / 100;
        total_ = messages;
    }
    uint64_t at(int64_t i, DemoRandom& r) const {
        constexpr int64_t day = 86400;
        if (i < older_) return place(i, older_, today_ - 730 * day, 728 * day, r);
        if (i < older_ + yesterday_) return place(i - older_, yesterday_, today_ - day, day, r);
        return place(i - older_ - yesterday_, total_ - older_ - yesterday_, today_, 6 * 3600, r);
    }

private:
    static uint64_t place(int64_t i, int64_t count, int64_t start, int64_t length, DemoRandom& r) {
        const int64_t slot = std::max<int64_t>(1, length / std::max<int64_t>(1, count));
        const int64_t second = start + i * slot + r.below(static_cast<uint32_t>(std::min<int64_t>(slot, 0x7FFFFFFF)));
        return static_cast<uint64_t>(second) * FileTimeTicksPerSecond;
    }
    int64_t today_, older_, yesterday_, total_;
};

class DemoBuilder {
public:
    DemoBuilder(Server& server, const DemoOptions& o, DemoSummary& summary)
        : server_(server), o_(o), summary_(summary), rnd_(o.seed), bank_(server.GetServerCodePage()) {}

    bool run(std::string& error);

private:
    bool fail(std::string& error, const std::string& what) {
        error = what + " (error " + std::to_string(server_.GetLastError()) + ")";
        return false;
    }
    bool addProfiles(std::string& error);
    bool addGroupsAndConferences(std::string& error);
    bool addUsers(std::string& error);
    bool spendFirstId(std::string& error);
    bool addMessage(int64_t index, std::string& error);
    bool storeAttachment(const TMsgHeader& h, std::string& error);
    bool setSysopPointers(std::string& error);

    int32_t pickConference();
    const Person& somebody() { return people_[1 + rnd_.below(static_cast<uint32_t>(people_.size() - 1))]; }
    void quote(const Recent& original, std::string& text);
    void body(const Person& to, bool toAll, std::string& text, std::string& quoteLines);
    void kludgesForEcho(const Person& from, const Recent* original, std::string& text, std::string& msgid);
    void kludgesForNetmail(const Person& from, const Person& to, const Recent* original, std::string& text,
                           std::string& msgid);
    void internetHeader(const Person& from, const TMsgHeader& h, std::string& text);

    Server& server_;
    const DemoOptions& o_;
    DemoSummary& summary_;
    DemoRandom rnd_;
    DemoTextBank bank_;
    std::vector<ConfPlan> plan_;
    std::vector<Person> people_;  // the sysop first
    std::string all_;
    std::vector<std::vector<int32_t>> ids_;     // per conference, in order
    std::vector<std::deque<Recent>> recent_;    // per conference, the last few
    int totalWeight_ = 0;
    uint64_t today_ = 0;
    std::optional<DateSpread> dates_;
};

bool DemoBuilder::run(std::string& error) {
    today_ = o_.today;
    if (today_ == 0) today_ = FileTimeNow() / FileTimeTicksPerDay * FileTimeTicksPerDay;
    dates_.emplace(today_, o_.messages);
    if (!addProfiles(error) || !addGroupsAndConferences(error) || !addUsers(error) || !spendFirstId(error))
        return false;
    for (int64_t i = 0; i < o_.messages; ++i)
        if (!addMessage(i, error)) return false;
    if (!setSysopPointers(error)) return false;
    summary_.unmapped = bank_.unmapped();
    return true;
}

bool DemoBuilder::addProfiles(std::string& error) {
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
    std::vector<int32_t> groups{0};
    for (const char* name : {"Local", "FidoNet", "Internet"}) {
        const int32_t g = server_.AddConferenceGroup(name);
        if (g < 0) return fail(error, std::string("cannot add the conference group ") + name);
        groups.push_back(g);
        ++summary_.groups;
    }
    plan_ = PlanConferences(o_, bank_);
    for (const ConfPlan& p : plan_) {
        if (!server_.AddConference(p.desc)) return fail(error, "cannot add conference " + std::to_string(p.desc.Number));
        if (!server_.AddConferenceToGroup(groups[static_cast<std::size_t>(p.group)], p.desc.Number))
            return fail(error, "cannot put conference " + std::to_string(p.desc.Number) + " in its group");
        totalWeight_ += p.weight;
        ++summary_.conferences;
    }
    ids_.assign(plan_.size(), {});
    recent_.assign(plan_.size(), {});
    return true;
}

bool DemoBuilder::addUsers(std::string& error) {
    const std::string sysop = bank_.encode(o_.sysop);
    people_.push_back(MakePerson(sysop, "sysop@example.com", 0));
    for (const DemoPerson& p : bank_.people()) people_.push_back(MakePerson(p.name, p.email, static_cast<int>(people_.size())));
    all_ = "All";

    for (std::size_t i = 0; i < people_.size(); ++i) {
        Person& p = people_[i];
        TUser user;
        if (server_.vbGetUserByName(p.name, user)) {
            p.id = user.Id;  // an existing base may already hold the sysop
            continue;
        }
        user.Name.set(p.name);
        user.From.set(i == 0 ? p.name : bank_.people()[i - 1].alias);
        user.RealName.set(i == 0 ? p.name : bank_.people()[i - 1].realName);
        user.Security[0].set(i == 0 ? "Sysop" : (i % 5 == 0 ? "New User" : "Normal"));
        user.City.set(i % 2 ? "Springfield" : "Riverside");
        user.Country.set(i % 3 ? "USA" : "Canada");
        user.FirstCall = today_ - (400 + 17 * i) * FileTimeTicksPerDay;
        user.LastCall = today_ - (i % 9) * FileTimeTicksPerDay;
        user.TimesOn = static_cast<int32_t>(10 + 37 * i);
        if (!server_.AddUser(user, Reversed(p.name))) return fail(error, "cannot add a user");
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
    h.MsgTime = today_ - 731 * FileTimeTicksPerDay;
    if (!server_.vbAddMessage(h, "Test\n")) return fail(error, "cannot store a message");
    if (!server_.vbDeleteMessage(h)) return fail(error, "cannot delete a message");
    return true;
}

int32_t DemoBuilder::pickConference() {
    int w = static_cast<int>(rnd_.below(static_cast<uint32_t>(totalWeight_)));
    for (const ConfPlan& p : plan_) {
        if (w < p.weight) return p.desc.Number;
        w -= p.weight;
    }
    return plan_.back().desc.Number;
}

void DemoBuilder::quote(const Recent& original, std::string& text) {
    const std::string author = original.header.From.Name.str();
    const bool arrows = rnd_.percent(40);
    std::string prefix;
    if (arrows) {
        prefix = "-> ";
    } else {
        std::string initials;
        bool start = true;
        for (char c : author) {
            if (c == ' ') start = true;
            else if (start) initials.push_back(c), start = false;
        }
        prefix = " " + initials + "> ";
    }
    text += "Quoting " + author + ":\n\n";
    std::size_t pos = 0;
    const std::string& lines = original.quoteLines;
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

void DemoBuilder::body(const Person& to, bool toAll, std::string& text, std::string& quoteLines) {
    text += toAll ? std::string("Hello All!") : "Hi " + to.firstName + "!";
    text += "\n\n";
    const std::size_t first = text.size();
    const int paragraphs = rnd_.between(1, 3);
    for (int p = 0; p < paragraphs; ++p) {
        bank_.paragraph(rnd_, text);
        if (p + 1 < paragraphs) text.push_back('\n');
    }
    // The first two lines are what a reply quotes.
    std::size_t end = text.find('\n', first);
    if (end != std::string::npos) end = text.find('\n', end + 1);
    quoteLines.assign(text, first, (end == std::string::npos ? text.size() : end) - first);
    if (rnd_.percent(15)) {
        text.push_back('\n');
        bank_.link(rnd_, text);
    }
    text.push_back('\n');
    bank_.signature(rnd_, text);
}

void DemoBuilder::kludgesForEcho(const Person& from, const Recent* original, std::string& text, std::string& msgid) {
    msgid = FormatFtnAddress(from.address) + " " + Hex8(rnd_.below(0xFFFFFFFFu));
    text += "\1MSGID: " + msgid + "\n";
    if (original && !original->msgid.empty()) text += "\1REPLY: " + original->msgid + "\n";
    text += "\1CHRS: IBMPC 2\n\1TZUTC: 0100\n";
}

void DemoBuilder::kludgesForNetmail(const Person& from, const Person& to, const Recent* original, std::string& text,
                                    std::string& msgid) {
    text += "\1INTL " + std::to_string(to.address.Zone) + ":" + std::to_string(to.address.Net) + "/" +
            std::to_string(to.address.Node) + " " + std::to_string(from.address.Zone) + ":" +
            std::to_string(from.address.Net) + "/" + std::to_string(from.address.Node) + "\n";
    if (from.address.Point) text += "\1FMPT " + std::to_string(from.address.Point) + "\n";
    if (to.address.Point) text += "\1TOPT " + std::to_string(to.address.Point) + "\n";
    msgid = FormatFtnAddress(from.address) + " " + Hex8(rnd_.below(0xFFFFFFFFu));
    text += "\1MSGID: " + msgid + "\n";
    if (original && !original->msgid.empty()) text += "\1REPLY: " + original->msgid + "\n";
    text += "\1PID: WrenDemo 1.0\n";
}

void DemoBuilder::internetHeader(const Person& from, const TMsgHeader& h, std::string& text) {
    const CivilTime t = CivilFromFileTime(h.MsgTime);
    char date[64];
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::snprintf(date, sizeof date, "%d %s %04d %02d:%02d:%02d +0000", t.day, months[t.month - 1], t.year, t.hour,
                  t.minute, t.second);
    const std::string domain = from.email.substr(from.email.find('@') + 1);
    text += "Received: from mail." + domain + " (mail." + domain + " [192.0.2." + std::to_string(1 + rnd_.below(250)) +
            "])\n\tby bbs.example.com with SMTP; " + date + "\n";
    text += "From: " + from.email + "\n";
    text += "Message-Id: <" + Hex8(rnd_.below(0xFFFFFFFFu)) + "." + std::to_string(h.MsgTime % 100000) + "@" + domain + ">\n";
    text += "Content-Type: text/plain; charset=IBM437\n";
    if (rnd_.percent(15)) {
        text += "Return-receipt-to: someone@example.com\n";
        ++summary_.receipts;
    }
    text += "\n";
}

bool DemoBuilder::storeAttachment(const TMsgHeader& h, std::string& error) {
    std::string content = "Attached file " + h.AttachedFile.str() + " of message " + std::to_string(h.Id) + ".\n";
    content += bank_.tagline(rnd_);
    content += "\n";
    const int32_t handle = server_.WcCreateFile(AttachmentPath(h.Conference, h.Id), GENERIC_WRITE, 0, CREATE_ALWAYS);
    if (handle == INVALID_HANDLE) return fail(error, "cannot store an attachment");
    uint32_t written = 0;
    const bool ok = server_.WcWriteFile(handle, content.data(), static_cast<uint32_t>(content.size()), written) &&
                    written == content.size();
    const bool closed = server_.WcCloseHandle(handle);
    if (!ok || !closed) return fail(error, "cannot write an attachment");
    ++summary_.attachments;
    return true;
}

bool DemoBuilder::addMessage(int64_t index, std::string& error) {
    const int32_t conf = pickConference();
    const ConfPlan& plan = plan_[static_cast<std::size_t>(conf)];
    std::deque<Recent>& recent = recent_[static_cast<std::size_t>(conf)];

    TMsgHeader h;
    h.Conference = conf;
    h.MsgTime = dates_->at(index, rnd_);

    Recent* original = nullptr;
    if (!recent.empty() && plan.kind != Kind::Sent && plan.kind != Kind::Deleted && rnd_.percent(35))
        original = &recent[rnd_.below(static_cast<uint32_t>(recent.size()))];

    const Person* from = &somebody();
    const Person* to = nullptr;
    bool toAll = false;
    const Person& sysop = people_[0];
    switch (plan.kind) {
    case Kind::MainBoard:
        if (rnd_.percent(60)) to = &sysop;
        else if (rnd_.percent(50)) toAll = true;
        else to = &somebody();
        h.Private = (to == &sysop && rnd_.percent(50)) ? 1 : 0;
        break;
    case Kind::Netmail:
    case Kind::Internet:
        to = rnd_.percent(50) ? &sysop : &somebody();
        h.Private = 1;
        break;
    case Kind::Local:
    case Kind::Echo:
        if (rnd_.percent(10)) from = &sysop;
        if (rnd_.percent(70)) toAll = true;
        else to = rnd_.percent(35) ? &sysop : &somebody();
        h.Private = (!toAll && rnd_.percent(5)) ? 1 : 0;
        break;
    case Kind::Sent:
        from = &sysop;
        to = &somebody();
        h.Private = 1;
        break;
    case Kind::Deleted:
        to = rnd_.percent(50) ? &sysop : &somebody();
        h.Private = rnd_.percent(50) ? 1 : 0;
        break;
    }
    if (original) {
        // A reply goes back to the author, usually from the one it was sent to.
        const std::string author = original->header.From.Name.str();
        for (const Person& p : people_)
            if (p.name == author) to = &p;
        toAll = false;
        const std::string wasTo = original->header.To.Name.str();
        for (const Person& p : people_)
            if (p.name == wasTo && &p != to && rnd_.percent(70)) from = &p;
        if (from == to) from = to == &sysop ? &somebody() : &sysop;
    }
    if (!toAll && !to) to = &sysop;
    if (from == to) to = from == &sysop ? &people_[1] : &sysop;

    h.From.Id = from->id;
    h.From.Name.set(from->name);
    if (toAll) {
        h.To.Name.set(all_);
    } else {
        h.To.Id = to->id;
        h.To.Name.set(to->name);
    }
    if (original) {
        std::string s = original->header.Subject.str();
        if (s.rfind("Re: ", 0) != 0) s = "Re: " + s;
        h.Subject.set(s);
        h.Reference = original->header.Id;
    } else {
        h.Subject.set(bank_.subject(rnd_));
    }

    std::string text;
    text.reserve(1024);
    std::string msgid, quoteLines;
    if (plan.kind == Kind::Echo) kludgesForEcho(*from, original, text, msgid);
    if (plan.kind == Kind::Netmail) {
        kludgesForNetmail(*from, *to, original, text, msgid);
        h.FromAddr = from->address;
        h.ToAddr = to->address;
        h.FidoFlags = 0x0001 | 0x0100;  // private, local
    }
    if (plan.kind == Kind::Internet) internetHeader(*from, h, text);
    if (original) quote(*original, text);
    body(toAll ? sysop : *to, toAll, text, quoteLines);
    text += from->firstName;
    text.push_back('\n');
    if (plan.kind == Kind::Echo) {
        h.FromAddr = from->address;
        text += "\n--- WrenDemo 1.0\n * Origin: The Wren's Nest BBS (" + FormatFtnAddress(from->address) + ")\n";
        text += "SEEN-BY: " + std::to_string(from->address.Net) + "/" + std::to_string(from->address.Node) +
                " 10 20 30\n\1PATH: " + std::to_string(from->address.Net) + "/" + std::to_string(from->address.Node) +
                "\n";
    } else if (plan.kind == Kind::Netmail) {
        text += "\n--- WrenDemo 1.0\n";
    } else if (rnd_.percent(20)) {
        text += "\n";
        text += bank_.tagline(rnd_);
        text += "\n";
    }

    if (h.Private && plan.desc.ReturnReceipt > 0 && !toAll && rnd_.percent(8)) {
        h.ReceiptRequested = 1;
        ++summary_.receipts;
    }
    // Older personal mail has mostly been read.
    const bool read = !toAll && h.MsgTime + 3 * FileTimeTicksPerDay < today_ && rnd_.percent(60);
    h.Received = read ? 1 : 0;
    const bool attach = plan.desc.Attachments > 0 && rnd_.percent(3);
    if (attach) h.AttachedFile.set(bank_.attachmentName(rnd_));

    if (!server_.vbAddMessage(h, text)) return fail(error, "cannot store message " + std::to_string(index + 1));
    if (read && !server_.vbMarkMessageRead(h)) return fail(error, "cannot mark a message read");
    if (attach && !storeAttachment(h, error)) return false;
    if (original) {
        if (!server_.vbIncrementReplyCount(original->header)) return fail(error, "cannot count a reply");
        ++original->header.ReplyCount;
        ++summary_.replies;
    }

    ids_[static_cast<std::size_t>(conf)].push_back(h.Id);
    recent.push_back(Recent{h, std::move(quoteLines), std::move(msgid)});
    if (recent.size() > 24) recent.pop_front();
    ++summary_.messages;
    return true;
}

bool DemoBuilder::setSysopPointers(std::string& error) {
    const uint32_t sysop = people_[0].id;
    const int lastTopic = o_.conferences - 3;  // left unscanned, as some always are
    for (const ConfPlan& p : plan_) {
        const int32_t c = p.desc.Number;
        int32_t flags = 1 + c % 3;
        if (p.kind == Kind::Sent || p.kind == Kind::Deleted || (c == lastTopic && lastTopic >= 3)) flags = 0;
        if (!server_.SetUserConfFlags(sysop, c, flags)) return fail(error, "cannot set scan flags");
        const std::vector<int32_t>& ids = ids_[static_cast<std::size_t>(c)];
        if (flags != 0 && ids.size() >= 4) {
            if (!server_.SetUserLastRead(sysop, c, ids[ids.size() * 3 / 4]))
                return fail(error, "cannot set a last-read pointer");
        }
    }
    return true;
}

}  // namespace

bool FillDemoBase(Server& server, const DemoOptions& options, DemoSummary& summary, std::string& error) {
    if (!ValidDemoOptions(options, error)) return false;
    if (server.GetConferenceCount() != 0) {
        error = "the base already has conferences; the demo needs a new or empty base";
        return false;
    }
    Server::Batch batch(server);
    DemoSummary result;
    DemoBuilder builder(server, options, result);
    if (!builder.run(error)) return false;
    if (!batch.commit()) {
        error = "the base could not store the demo (error " + std::to_string(server.GetLastError()) + ")";
        return false;
    }
    summary = result;
    return true;
}

bool CreateDemoBase(const std::string& path, const DemoOptions& options, DemoSummary& summary, std::string& error) {
    if (!ValidDemoOptions(options, error)) return false;
    if (FileExists(path)) {
        error = path + ": the file exists already";
        return false;
    }
    DemoTextBank names(437);
    std::string createError;
    if (!Server::CreateBase(path, names.encode(options.sysop), "The Wren's Nest BBS", 437, &createError)) {
        error = "cannot create " + path + (createError.empty() ? std::string() : ": " + createError);
        RemoveBaseFiles(path);
        return false;
    }
    bool ok = false;
    {
        std::unique_ptr<Server> server = WildcatServerConnect(path.c_str());
        if (!server) error = "cannot open the new base " + path;
        else ok = FillDemoBase(*server, options, summary, error);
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
