// The program folder and its subfolders (Work, Groups, TagLines.txt), and the
// folder of the files shipped with the program.
#pragma once

#include <QString>
#include <QStringList>

namespace wren {

// Uses DIR as the program folder (from --home); an empty text goes back to
// the environment's choice.
void SetProgramDirOverride(const QString& dir);

// The program folder, created when missing: the --home folder, else
// $WRENMSG_HOME, else $XDG_DATA_HOME/WrenMSG. Absolute and clean.
QString ProgramDir();

// The folder of the files that ship with the program (help pages, what's new,
// the spelling checker's corrections). The first that exists of: the folder
// compiled in as WREN_DATA_DIR (set by packagers), the install's data folder
// found from the folder of the program (<bin>/../share/wrenmsg under any
// prefix), the source tree's docs/ folder (a build tree). Empty when none
// exists.
QString InstallDataDir();

// The folders searched for plugins, best first, found from the folder of the
// program: the install's plugin folder (<bin>/../lib/<multiarch>/wrenmsg/plugins
// or <bin>/../lib/wrenmsg/plugins, as configured), then the other of the two
// forms. Empty before the application object exists. A build tree adds its
// own plugin folder after these.
QStringList PluginDirs();

// The subfolder of parent whose name matches name in any letter case, as an
// absolute path; empty when there is none.
QString FindChildDirNoCase(const QString& parent, const QString& name);

// The work folder: an existing "work" folder in any letter case, else
// <programDir>/Work (which may not exist yet).
QString WorkDir(const QString& programDir);
// The Groups folder, found in any letter case like WorkDir.
QString GroupsDir(const QString& programDir);
// The tag line file: TagLines.txt in any letter case, else its usual path.
QString TagLinesPath(const QString& programDir);

// Deletes the *.tmp files (any letter case) of the work folder; returns how
// many were deleted.
int DeleteWorkTempFiles(const QString& programDir);

}  // namespace wren
