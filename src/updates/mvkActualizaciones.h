#pragma once
// The update client and installer: reads the server's catalogue for a program version, decides which
// files are newer than the copies on disk, downloads them into the program's scratch folder and
// installs them (backing up the old copies under "Versiones_Anteriores"), unpacking 7z packages first.
#include <QByteArray>
#include <QString>

#include "updates/ArchivoActualizacion.h"

// Parses a catalogue answer: the array "records" of a JSON object, one record per element (an empty
// array: no files). A body that is not a JSON object, has no "records" array or holds a malformed record
// gives no files and false.
bool ExtraerArchivosDeJSON(const QByteArray& body, TArchivosActualizacion& files);

// Asks the server for the catalogue of a program version (programa empty: this program; version -1:
// this program's major version; archivo empty: all files). With no server set nothing is asked.
// False, with the reason in error when given, when the server could not be asked or its answer read.
bool GetUpdateCatalogue(const QString& programa, int version, const QString& archivo,
                        TArchivosActualizacion& files, QString* error = nullptr);

// The folder that "%EXE_DIR%" names: the program's home folder, without a trailing separator.
QString ProgramFolder();
// Destino with "%EXE_DIR%" replaced and separators made the platform's; the program's folder (with a
// trailing separator) when empty.
QString ResolveDestino(const QString& destino);
// Whether path, with links and ".." resolved, lies inside the program's folder.
bool InsideProgramFolder(const QString& path);
// Whether a file name is one of the program's own executables (the running one, clarigos, clarigos-cli,
// clarigos-split). They go only beside the running executable, never to the home folder.
bool IsProgramExecutable(const QString& fileName);
// The folder of the running executable with a trailing separator, where the program's executables are
// installed; empty, with the reason for fileName in refusal, when that folder is an installed program's
// (the package manager's to update) or may not be written in.
QString ExecutableDestination(const QString& fileName, QString& refusal);

// Resolves the file's Destino, reads the installed copy's version and date into it (for the program's
// own executables, the copy beside the running executable) and decides: by version when VersionArchivo
// is set, by date otherwise.
bool IsUpdateNeeded(TArchivoActualizacion& file);

// The catalogue's files for which IsUpdateNeeded is true, in catalogue order.
bool GetUpdates(const QString& programa, int version, TArchivosActualizacion& files,
                QString* error = nullptr);

// The file's flag for today's weekday is set, or debug mode is on.
bool MayInstallToday(const TArchivoActualizacion& file);

// Downloads an update server address into fileName (replaced only when the download is complete),
// optionally with a progress bar. False with error = "<kind>: <message>".
bool DownloadFile(const QString& url, const QString& fileName, QString& error, bool showProgress);

// Puts source in place of target: the new content is written under a temporary name beside target
// (with the old file's permissions when there is one), the old file is kept in "Versiones_Anteriores",
// and the new one is renamed into place. On any failure target is left as it was; the reason is logged.
bool InstallFile(const QString& source, const QString& target);

// Downloads and installs one file of the catalogue, collecting its faults in file.Errores.
bool ProcessUpdateFile(TArchivoActualizacion& file, const QString& workingFolder);

// Installs exactly the given files (those the user approved), in order; installed receives each file
// with its Errores.
void InstallUpdates(const TArchivosActualizacion& approved, TArchivosActualizacion& installed);
// Fetches the catalogue once and installs the newer files that may be installed today.
bool InstallUpdates(const QString& programa, int version, TArchivosActualizacion& installed,
                    QString* error = nullptr);
