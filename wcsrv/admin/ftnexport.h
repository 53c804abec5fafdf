// Scan-out: the messages written on this system that wait to be sent (echo
// conferences and netmail) as FidoNet type 2+ packets for one uplink.
//
// Each message is sent once. A packet is written under a temporary name and
// synced before the base marks its messages as sent; only then does it get
// its real name (and, in an outbound, its flow-file line first, under the
// mailer's busy flag). The base's commit decides: an export that dies before
// it leaves nothing but a temporary file, which the next export deletes; one
// that dies after it leaves a temporary file the next export gives its real
// name. No message ends up in two packets, none in none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "wcsrv/wcsrv.h"

namespace wcsrv::admin {

// The points at which an export may die; tests stop there on purpose.
enum class ExportStep {
    Staged,     // the packet is written and synced under its temporary name
    Listed,     // (outbound) the uplink's flow file names it
    Marked,     // the base holds its messages as sent
    Published,  // it has its real name
};

struct ExportOptions {
    TFidoAddress address;  // ours
    TFidoAddress uplink;
    std::string password;  // packet password, up to 8 characters
    std::string folder;    // where the packets go
    // The folder is a BinkleyTerm-style outbound (the one of the uplink's
    // zone): each packet is listed in the uplink's flow file for the mailer
    // to send and delete. Otherwise packets are only put into the folder
    // (a tosser's inbound, say).
    bool outbound = false;
    // Echo tags of conferences, besides the conferences' own echo tags.
    std::map<std::string, int32_t> areas;
    // Netmail conferences besides those in FidoNet netmail mode.
    std::vector<int32_t> netmail;
    std::string origin;  // the origin line's text in the base's code page; empty: the system's name
    std::size_t packetBytes = 1u << 20;  // a packet is closed once it is this large
    int busyWaitMs = 10000;              // how long to wait for the mailer's busy flag
    std::function<void(ExportStep)> afterStep;
};

struct ExportSummary {
    int exported = 0;
    int packets = 0;
    int finished = 0;   // packets of an interrupted export given their real names
    int discarded = 0;  // temporary packets of an interrupted export whose messages were never marked
    int cut = 0;        // names or subjects cut to fit a packet's fields
    std::vector<std::string> files;     // the packets written, full paths
    std::vector<std::string> warnings;  // messages left waiting, and why
    std::string line() const;
};

// The program as PID, TID and tear line show it: "WrenMSG 1.50.5".
std::string ExportProgramName();

// Exports everything that waits. False (with error set) when nothing more
// could be done; what was exported before that stays exported.
bool ExportPackets(Server& server, const ExportOptions& options, ExportSummary& summary, std::string& error);

}  // namespace wcsrv::admin
