/*
 * Builds the program's version as numbers and as dotted text from the build-time WREN_VERSION
 * macros.
 */
#include "client/core/version.h"

namespace wren {

VersionNumber ProgramVersion()
{
    return {WREN_VERSION_MAJOR, WREN_VERSION_MINOR, WREN_VERSION_REVISION};
}

QString ProgramVersionText()
{
    const VersionNumber v = ProgramVersion();
    return QStringLiteral("%1.%2.%3").arg(v.Major).arg(v.Minor).arg(v.Revision);
}

}  // namespace wren
