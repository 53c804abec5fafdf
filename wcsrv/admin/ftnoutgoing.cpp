#include "wcsrv/admin/ftnoutgoing.h"

#include <algorithm>
#include <cstdio>

#include "wcsrv/admin/ftnimport.h"
#include "wcsrv/admin/ftntext.h"

namespace wcsrv::admin {
namespace {

// One line of a packed text: CR-ended.
void Line(std::string& out, std::string_view line) {
    out += line;
    out.push_back('\r');
}

void Kludge(std::string& out, std::string_view name, std::string_view value) {
    out.push_back('\1');
    out += name;
    out.push_back(' ');
    Line(out, value);
}

std::string TwoD(const TFidoAddress& a) { return std::to_string(a.Net) + "/" + std::to_string(a.Node); }

// Lines of the body that a tosser or a reader would take for transport lines
// of this message, made harmless. Where editors agree on a form, it is used.
std::string Defused(std::string_view line) {
    if (!line.empty() && line.front() == '\1') return "@" + std::string(line.substr(1));
    if (line.starts_with("SEEN-BY:")) return "SEEN+BY:" + std::string(line.substr(8));
    if (line.starts_with(" * Origin:")) return " + Origin:" + std::string(line.substr(10));
    return std::string(line);
}

bool IsBlank(std::string_view line) { return TrimBlanks(line).empty(); }

}  // namespace

std::string MakeMsgId(const TFidoAddress& address, uint32_t serial) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", serial);
    return FormatFtnAddress(address) + " " + hex;
}

std::string ChrsValue(int32_t codePage) {
    if (codePage == 28591) return "LATIN-1 2";
    return "CP" + std::to_string(codePage) + " 2";
}

std::string ShortNetNodeList(std::vector<std::pair<uint16_t, uint16_t>> netNodes) {
    std::sort(netNodes.begin(), netNodes.end());
    netNodes.erase(std::unique(netNodes.begin(), netNodes.end()), netNodes.end());
    std::string out;
    int lastNet = -1;
    for (const auto& [net, node] : netNodes) {
        if (!out.empty()) out.push_back(' ');
        if (net != lastNet) out += std::to_string(net) + "/";
        out += std::to_string(node);
        lastNet = net;
    }
    return out;
}

PackedMessageFields ComposeOutgoing(const OutgoingMessage& m, const SenderIdentity& s) {
    const bool netmail = m.area.empty();
    const TMsgHeader& h = m.header;
    PackedMessageFields p;
    p.orig = s.address;
    p.dest = netmail ? h.ToAddr : s.uplink;
    // Netmail is private by nature; echomail has no private messages.
    p.attributes = netmail ? uint16_t(FtnAttrPrivate) : uint16_t(0);
    p.date = h.MsgTime;
    p.from = h.From.Name.str();
    p.to = h.To.Name.str();
    p.subject = h.Subject.str();

    // The stored text as lines; its leading kludges are set aside.
    const std::string stored = NormalizeLineEnds(m.text);
    std::vector<std::string_view> lines;
    for (std::size_t pos = 0; pos < stored.size();) {
        std::size_t end = stored.find('\n', pos);
        if (end == std::string::npos) end = stored.size();
        lines.push_back(std::string_view(stored).substr(pos, end - pos));
        pos = end + 1;
    }
    std::string reply;
    std::size_t first = 0;
    while (first < lines.size() && !lines[first].empty() && lines[first].front() == '\1') {
        if (reply.empty() && lines[first].starts_with("\1REPLY:"))
            reply = std::string(TrimBlanks(lines[first].substr(7)));
        ++first;
    }
    if (reply.empty()) reply = m.reply;
    std::size_t last = lines.size();
    while (last > first && IsBlank(lines[last - 1])) --last;

    std::string& t = p.text;
    if (netmail) {
        Kludge(t, "INTL", FormatFtnAddress({h.ToAddr.Zone, h.ToAddr.Net, h.ToAddr.Node, 0}) + " " +
                              FormatFtnAddress({s.address.Zone, s.address.Net, s.address.Node, 0}));
        if (s.address.Point != 0) Kludge(t, "FMPT", std::to_string(s.address.Point));
        if (h.ToAddr.Point != 0) Kludge(t, "TOPT", std::to_string(h.ToAddr.Point));
    } else {
        Line(t, "AREA:" + m.area);
    }
    Kludge(t, "MSGID:", m.msgId);
    if (!reply.empty()) Kludge(t, "REPLY:", reply);
    Kludge(t, "PID:", s.program);
    Kludge(t, "TID:", s.program);
    Kludge(t, "CHRS:", ChrsValue(s.codePage));

    const bool hasTear = last > first && lines[last - 1].starts_with("---");
    for (std::size_t i = first; i < last; ++i) Line(t, i + 1 == last && hasTear ? std::string(lines[i]) : Defused(lines[i]));
    if (!hasTear) Line(t, "--- " + s.program);
    if (netmail) return p;

    const std::string address = " (" + FormatFtnAddress(s.address) + ")";
    std::string origin(TrimBlanks(s.origin));
    for (char& c : origin)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    // An origin line fits on a screen line of 79.
    const std::size_t room = 79 - std::string_view(" * Origin: ").size() - address.size();
    if (origin.size() > room) origin.resize(room);
    Line(t, " * Origin: " + origin + address);
    // A point is known to the network by its boss, which adds itself to the
    // PATH when it passes the message on; a node adds itself here.
    std::vector<std::pair<uint16_t, uint16_t>> seenBy{{s.uplink.Net, s.uplink.Node}};
    if (s.address.Point == 0) seenBy.emplace_back(s.address.Net, s.address.Node);
    Line(t, "SEEN-BY: " + ShortNetNodeList(seenBy));
    if (s.address.Point == 0) Kludge(t, "PATH:", TwoD(s.address));
    return p;
}

}  // namespace wcsrv::admin
