#pragma once
// Program identity (compiled in from the build's version) and the home folder that holds Config.db,
// the INI file, LOGS and DEBUG: the "home" switch, else CLARIGOS_HOME, else the executable's folder, or
// for an installed program (under /usr, in a package's usr/bin unpacked elsewhere, or in a folder the user
// may not write in) the user's data folder ~/.local/share/clarigos.
#include <QString>

QString GetProductName();            // upper-cased, "CLARIGOS"
QString GetMajorVersion();           // "1"
QString GetProgramVersion();         // four numbers, "1.0.0.1"
QString GetProgramDisplayVersion();  // three numbers for captions, "1.0.0"

// Base name of the running executable without extension ("clarigos", "clarigos-cli").
QString GetExeBaseName();

// The folder of the running executable, without a trailing separator; SetExecutableFolder pins another
// (tests).
QString GetExecutableFolder();
void SetExecutableFolder(const QString& folder);
// Whether a program folder is an installed program's: under /usr, a package's usr/bin unpacked
// elsewhere, or a folder the user may not write in. Such a folder is the package manager's, never the
// program's to change.
bool IsInstalledProgramFolder(const QString& folder);

// Home folder with a trailing separator. SetHomeFolder overrides the lookup (CLI --home, tests).
QString GetHomeFolder();
void SetHomeFolder(const QString& folder);
// The home that the executable's folder gives when neither the switch nor the environment name one.
QString HomeOfExecutableFolder(const QString& exeFolder);

// Full path of a file or folder under the home folder.
QString HomePath(const QString& relative);

// The INI file, named after the executable: "<home>/<exe>.ini". Tests and the CLI may pin the name.
QString GetIniFileName();
void SetIniBaseName(const QString& baseName);
