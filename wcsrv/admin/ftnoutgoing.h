// A message written on this system as it goes out to a FidoNet network:
// the packed message with its AREA line, kludges (MSGID, REPLY, PID, TID,
// CHRS; INTL, FMPT and TOPT for netmail), tear and origin lines, SEEN-BY and
// PATH. Plain functions over plain values; nothing here touches a base.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wcsrv/admin/pktwrite.h"
#include "wcsrv/wcsrv.h"

namespace wcsrv::admin {

// Who sends: our address and our uplink's, and the lines we sign with.
struct SenderIdentity {
    TFidoAddress address;  // ours: a node, or a point of the uplink
    TFidoAddress uplink;
    std::string origin;   // the origin line's text (the system's name), in the base's code page
    std::string program;  // "WrenMSG 1.50.5": PID, TID and the tear line
    int32_t codePage = 437;
};

// One stored message on its way out.
struct OutgoingMessage {
    TMsgHeader header;
    std::string text;   // as stored: the base's code page, any line ends
    std::string area;   // echo tag; empty for netmail
    std::string msgId;  // "2:5020/1.7 1a2b3c4d"
    std::string reply;  // the MSGID it answers, when the text has no REPLY line of its own; may be empty
};

// "2:5020/1.7 1a2b3c4d": our address and the serial as eight hex digits.
std::string MakeMsgId(const TFidoAddress& address, uint32_t serial);
// The CHRS kludge value of a code page: "CP866 2", "LATIN-1 2".
std::string ChrsValue(int32_t codePage);

// The packed message. Leading kludge lines of the stored text are dropped
// (a REPLY among them is kept): this system writes its own.
// Further down the text, lines that a tosser would take for transport
// lines (a kludge, SEEN-BY, an origin line) are defused ("@", "SEEN+BY",
// " + Origin"), as editors do with forwarded texts. A last line starting
// with "---" is kept as the tear line, else one is added.
PackedMessageFields ComposeOutgoing(const OutgoingMessage& message, const SenderIdentity& sender);

// The SEEN-BY and PATH entries of a message we send: net/node of ours and
// the uplink's, sorted; "5020/1 2", written in FTS-0004's short form.
std::string ShortNetNodeList(std::vector<std::pair<uint16_t, uint16_t>> netNodes);

}  // namespace wcsrv::admin
