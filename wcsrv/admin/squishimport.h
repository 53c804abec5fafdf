// Squish message bases (.sqd data file, optional .sqi index).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wcsrv/admin/ftnimport.h"

namespace wcsrv::admin {

struct SquishContents {
    std::vector<FtnMessage> messages;  // in base order
    int skipped = 0;                   // damaged frames left out
    std::vector<std::string> notes;    // why each was left out
};

// Reads every message of a Squish data file. With the index, the frames it
// lists are read and a damaged frame is skipped; without it the frame chain
// is followed and a damaged frame ends the read with an error, since the
// chain cannot be trusted past it. A file shorter than its header or its
// frames say is an error either way.
bool ReadSquish(std::string_view sqd, const std::optional<std::string_view>& sqi, SquishContents& out,
                std::string& error);

// Imports base.sqd (and base.sqi when present) into the conference, all or
// nothing: the file is read completely before anything is stored, and the
// messages are stored in one batch.
bool ImportSquish(Server& server, int32_t conference, const std::string& basePath, ImportSummary& summary,
                  std::string& error);

}  // namespace wcsrv::admin
