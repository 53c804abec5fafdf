// The build tree as the programs it builds see it. The build writes a marker
// file next to each program it makes (wren_build_tree_marker in CMake) that
// names the build's plugin folder and the source tree's shipped files. An
// install copies programs, never the marker, and no build path is compiled
// into a program: an installed program finds no marker beside it, so it
// never searches, loads from or names the build tree. Only someone who can
// write the program's own folder can put a marker there, and they could
// replace the program itself.
#pragma once

#include <QString>
#include <optional>

namespace wren {

inline constexpr char BuildTreeMarkerName[] = "wren-build-tree.ini";

struct BuildTreeFolders {
    QString PluginDir;  // the built WSTools plugin's folder; empty when the build has none
    QString DataDir;    // the source tree's shipped files (docs/)
};

// The marker beside a program in programFolder: "Key=value" lines with the
// keys PluginDir and DataDir. Nothing when there is none (an installed program).
std::optional<BuildTreeFolders> BuildTreeOf(const QString& programFolder);

}  // namespace wren
