// JAM message bases: the header file (.jhr), the texts (.jdt), the optional
// index (.jdx); the last-read file (.jlr) is not read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wcsrv/admin/ftnimport.h"

namespace wcsrv::admin {

struct JamContents {
    std::vector<FtnMessage> messages;   // by message number
    int deleted = 0;                    // messages marked deleted, left out
    int skipped = 0;                    // damaged headers left out
    std::vector<std::string> notes;     // why they were left out, for the first 20 of them
    std::vector<std::string> warnings;  // where the index, the headers and the base header disagree
};

// Reads every message of a JAM base. The headers are walked from the first
// on; a header that cannot be read is stepped over to the next one that
// can (with a warning), and one whose subfields do not add up is left out.
// The index is not trusted: headers it lists that the walk missed are read
// from it, and what disagrees is reported. Header subfields become the
// names, subject, addresses and kludge lines (MSGID, REPLY, PID and the
// others as they are), SEEN-BY and PATH subfields the lines after the text.
// A base whose last header, or a text, runs past the end of its file is
// cut short: that is an error, as is a file with no JAM header.
bool ReadJam(std::string_view jhr, std::string_view jdt, const std::optional<std::string_view>& jdx,
             JamContents& out, std::string& error);

// Imports PATH.jhr and PATH.jdt (and PATH.jdx when present) into the
// conference, all or nothing: everything is read before anything is stored,
// in one batch.
bool ImportJam(Server& server, int32_t conference, const std::string& basePath, ImportSummary& summary,
               std::string& error);

}  // namespace wcsrv::admin
