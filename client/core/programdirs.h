// The program folder and its subfolders (Groups, TagLines.txt), the work
// folder of temporary copies, and the folder of the files shipped with the
// program.
#pragma once

#include <QString>
#include <QStringList>

namespace wren {

// Uses DIR as the program folder (from --home); an empty text goes back to
// the environment's choice.
void SetProgramDirOverride(const QString& dir);

// The program folder, created (private, 0700) when missing: the --home
// folder, else $WRENMSG_HOME, else $XDG_DATA_HOME/WrenMSG. Absolute and clean.
QString ProgramDir();

// The folder of the files that ship with the program (help pages, what's new,
// the spelling checker's corrections), for a program in programFolder. The
// first that exists of: the folder compiled in as WREN_DATA_DIR (set by
// packagers), the install's data folder found from the program's folder
// (<bin>/../share/wrenmsg under any prefix), and, only for a program of the
// build tree (the build's marker beside it), the source tree's docs/ folder.
// Empty when none exists. Without an argument, for the running program.
QString InstallDataDir(const QString& programFolder);
QString InstallDataDir();

// The folders searched for plugins, best first, found from the folder of the
// program: the install's plugin folder (<bin>/../lib/<multiarch>/wrenmsg/plugins
// or <bin>/../lib/wrenmsg/plugins, as configured), then the other of the two
// forms. Empty before the application object exists. (The plugin's loader
// adds a build tree's own plugin folder after these.)
QStringList PluginDirs();

// The subfolder of parent whose name matches name in any letter case, as an
// absolute path; empty when there is none.
QString FindChildDirNoCase(const QString& parent, const QString& name);

// The work folder of the program's temporary copies (message texts, opened
// attachments): $XDG_CACHE_HOME/WrenMSG/work. Nothing else is kept there, and
// the program deletes only the files it noted as made (NoteWorkFile).
QString WorkDir();
// Makes a folder and any missing parent private to the user (0700) as it
// creates them; an existing folder is left as it is. False when the path
// cannot be a folder.
bool MakePrivateDir(const QString& dir);
// Makes the work folder (private) when missing and makes an existing one
// private too. False when it cannot be made.
bool MakeWorkDir(const QString& workDir);
// Notes that the program is making the file name in workDir, before it makes
// it, so that a run that ends without cleaning up leaves it to the next one.
// The names are kept in the folder's hidden file ".wrenmsg-made".
void NoteWorkFile(const QString& workDir, const QString& name);
// Deletes the files noted as made in workDir (by this run or an earlier one),
// and nothing else: a noted name that is not a plain file name of the folder
// is passed over. Returns how many were deleted.
int DeleteWorkFiles(const QString& workDir);
// Where saved files start when no download folder is set: the desktop's
// download folder (XDG_DOWNLOAD_DIR, usually ~/Downloads), or the home folder
// when that does not exist.
QString DownloadFolder();

// The Groups folder: an existing "Groups" folder in any letter case, else
// <programDir>/Groups (which may not exist yet).
QString GroupsDir(const QString& programDir);
// The tag line file: TagLines.txt in any letter case, else its usual path.
QString TagLinesPath(const QString& programDir);

}  // namespace wren
