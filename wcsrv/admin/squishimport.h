// Squish message bases (.sqd data file, optional .sqi index).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wcsrv/admin/ftnimport.h"

namespace wcsrv::admin {

struct SquishContents {
    std::vector<FtnMessage> messages;   // in base order
    int skipped = 0;                    // damaged frames left out
    std::vector<std::string> notes;     // why they were left out, for the first 20 of them
    std::vector<std::string> warnings;  // where the index, the chain and the header disagree
};

// Reads every message of a Squish data file, each frame once. The frame
// chain is followed until it ends or reaches a frame that cannot be trusted
// (damaged, or inside another frame); the link of such a frame is not
// followed. Without an index that is an error. With the index, the chain is
// cross-checked: frames the index lacks are read all the same, frames it
// lists twice are read once, and past a break of the chain (or when the
// chain holds fewer messages than the header counts) the frames only the
// index lists are read, a damaged one skipped. What disagrees is reported
// in warnings, among them a message count other than the header's. A file
// shorter than its header or its frames say is an error either way.
bool ReadSquish(std::string_view sqd, const std::optional<std::string_view>& sqi, SquishContents& out,
                std::string& error);

// Imports base.sqd (and base.sqi when present) into the conference, all or
// nothing: the file is read completely before anything is stored, and the
// messages are stored in one batch.
bool ImportSquish(Server& server, int32_t conference, const std::string& basePath, ImportSummary& summary,
                  std::string& error, const ProgressFn& progress = {});

}  // namespace wcsrv::admin
