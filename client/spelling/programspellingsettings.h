// The spelling options kept in the program's settings store, under the
// program's key, as "True"/"False" values named after the options.
#pragma once

#include "client/spelling/spellingoptions.h"

namespace wren {

class ProgramSpellingSettings final : public SpellingSettings {
public:
    QString Read(const QString& name) override;
    bool Write(const std::vector<std::pair<QString, QString>>& values) override;
};

}  // namespace wren
