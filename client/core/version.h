// The program's version, taken from the project's version at build time.
#pragma once

#include <QString>

namespace wren {

struct VersionNumber {
    int Major = 0;
    int Minor = 0;
    int Revision = 0;
};

VersionNumber ProgramVersion();
// "1.50.5": major, minor and revision joined with points.
QString ProgramVersionText();

}  // namespace wren
