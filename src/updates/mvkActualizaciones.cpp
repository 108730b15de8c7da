/*
 * Implements the update flow. GetUpdateCatalogue fetches and parses the server's catalogue.
 * GetUpdates keeps the files IsUpdateNeeded accepts, after filling in their resolved Destino and
 * local version and date. MayInstallToday filters by weekday. InstallUpdates makes a working
 * folder for the run and passes each approved file to ProcessUpdateFile; faults are collected in
 * each file's Errores instead of stopping the run.
 */
#include "updates/mvkActualizaciones.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/DebugLog.h"
#include "support/FileVersion.h"
#include "support/Leftovers.h"
#include "support/MvkStrings.h"
#include "support/ProgramInfo.h"
#include "support/SafeReplace.h"
#include "support/TempFolder.h"
#include "updates/MainThreadWaitCursor.h"
#include "updates/UpdateSettings.h"
#include "updates/mvkWSGet.h"

namespace {
// Only "/" counts as a trailing separator here.
QString WithSeparator(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }
}  // namespace

std::vector<TProgramaVersion> ProgramasActualizables() {
  // Two entries: this program at its major version, and "movak" at version 0.
  return {{QString(), -1}, {QStringLiteral("movak"), 0}};
}

bool GetUpdateCatalogue(const QString& programa, int version, const QString& archivo,
                        TArchivosActualizacion& files, QString* error) {
  files.clear();
  const QString server = UpdateServerURL();
  // No server set is not a failure: the answer is true with an empty list.
  if (server.isEmpty()) return true;  // no server set: nothing is asked
  const TMainThreadWaitCursor waitCursor;
  // For example, programa empty, version -1 and a major version of "3" ask for
  // "...programa=<product name>&version=3&archivo="; a major version that is not a number becomes
  // 0.
  const QString path = QStringLiteral("api/actualizaciones/actualizaciones.php?programa=") +
                       (programa.isEmpty() ? GetProductName() : programa) + QStringLiteral("&version=") +
                       QString::number(version == -1 ? GetMajorVersion().toInt() : version) +
                       QStringLiteral("&archivo=") + archivo;
  QString requestError;
  QByteArray body;
  mvkWSGet(server, path, requestError, body);
  if (!requestError.isEmpty()) {
    if (error) *error = requestError;
    return false;
  }
  // The list is cleared on a bad answer, so a caller never sees part of a catalogue.
  if (!ExtraerArchivosDeJSON(body, files)) {
    files.clear();
    if (error)
      *error = QStringLiteral("La respuesta del servidor de actualizaciones no es un catálogo válido.");
    return false;
  }
  return true;
}

bool IsUpdateNeeded(TArchivoActualizacion& file) {
  const TMainThreadWaitCursor waitCursor;
  // The local fields are reset first, so a missing copy leaves an empty version and a date of -1.
  file.VersionLocal.clear();
  file.FechaLocal = TDateTime(-1);
  file.Destino = ResolveDestino(file.Destino);
  // The program's own executables are the ones beside the running executable.
  const QString folder = IsProgramExecutable(file.Archivo) ? GetExecutableFolder() : file.Destino;
  const QFileInfo installed(WithSeparator(folder) + file.Archivo);
  const bool present = installed.isFile();
  if (present) {
    file.VersionLocal = GetFileVersion(installed.filePath());
    file.FechaLocal = TDateTime::FromQDateTime(installed.lastModified());
  }
  if (!file.VersionArchivo.trimmed().isEmpty())
    return CompareVersions(file.VersionLocal, file.VersionArchivo, 0) < 0;
  // By date: a missing copy is older than any date, even one that could not be read.
  return !present || file.FechaLocal < file.FechaActualizacion;
}

bool GetUpdates(const QString& programa, int version, TArchivosActualizacion& files, QString* error) {
  TArchivosActualizacion catalogue;
  // Even when the catalogue fails, files is cleared and the loop runs over an empty catalogue, so
  // the caller gets an empty list together with false.
  const bool ok = GetUpdateCatalogue(programa, version, QString(), catalogue, error);
  files.clear();
  for (TArchivoActualizacion& file : catalogue)
    if (IsUpdateNeeded(file)) files.push_back(std::move(file));
  return ok;
}

bool MayInstallToday(const TArchivoActualizacion& file) {
  if (IsDebugMode()) return true;
  // Qt numbers the weekdays from 1 for Monday to 7 for Sunday; 7 falls to the default case.
  switch (QDate::currentDate().dayOfWeek()) {
    case 1:
      return file.ActLun;
    case 2:
      return file.ActMar;
    case 3:
      return file.ActMie;
    case 4:
      return file.ActJue;
    case 5:
      return file.ActVie;
    case 6:
      return file.ActSab;
    default:
      return file.ActDom;
  }
}

void InstallUpdates(const TArchivosActualizacion& approved, TArchivosActualizacion& installed) {
  installed.clear();
  const TMainThreadWaitCursor waitCursor;
  // A working folder of this run's own, so that two instances updating at once never share downloads;
  // its name carries the process id, so that the folders of runs that were killed can be removed.
  static const QRegularExpression leftover(QStringLiteral(R"(^actualizacion-(\d+)-.+$)"));
  // In debug mode the folders of earlier runs are kept for inspection.
  if (!IsDebugMode())
    RemoveLeftoversIn(GetProgramTempPath(), leftover, QStringLiteral("mvkActualizaciones.InstallUpdates"));
  // For example, process 1234 gets "actualizacion-1234-" followed by six random characters, which
  // the leftover pattern matches.
  QTemporaryDir workingFolder(GetProgramTempPath() +
                              QStringLiteral("actualizacion-%1-XXXXXX").arg(CurrentProcessId()));
  // In debug mode this run's downloads also stay on disk.
  workingFolder.setAutoRemove(!IsDebugMode());
  // Each file is taken by value, so approved is left unchanged, and every approved file reaches
  // installed in order, even when the working folder could not be made.
  for (TArchivoActualizacion file : approved) {
    file.Errores.clear();
    if (workingFolder.isValid())
      ProcessUpdateFile(file, workingFolder.path());
    else
      AppendErrorText(QStringLiteral("No se pudo crear la carpeta de trabajo en \"%1\": %2")
                          .arg(GetProgramTempPath(), workingFolder.errorString()),
                      file.Errores);
    installed.push_back(std::move(file));
  }
}

bool InstallUpdates(const QString& programa, int version, TArchivosActualizacion& installed, QString* error) {
  TArchivosActualizacion offered;
  const bool ok = GetUpdates(programa, version, offered, error);
  // The weekday filter runs after the newer-than-disk filter, the same order the dialog uses.
  std::erase_if(offered, [](const TArchivoActualizacion& file) { return !MayInstallToday(file); });
  InstallUpdates(offered, installed);
  // The result reflects only the catalogue fetch; each file's installation faults are in
  // installed.
  return ok;
}
