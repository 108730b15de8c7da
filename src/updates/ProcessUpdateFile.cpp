// Downloading and installing one file of the catalogue (a single file or a 7z package).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/Archive7z.h"
#include "support/DebugLog.h"
#include "support/DesktopShortcut.h"
#include "support/FileHash.h"
#include "support/InstalledVersions.h"
#include "support/MvkStrings.h"
#include "updates/ExceptionText.h"
#include "updates/UpdateURL.h"
#include "updates/mvkActualizaciones.h"

namespace {
// Deletes a downloaded copy when the processing of its file ends, whatever happens.
class TRemoveWhenDone {
 public:
  // The destructor removes the downloaded copy on every return path of ProcessUpdateFile,
  // including the one through its catch.
  explicit TRemoveWhenDone(QString fileName) : fileName_(std::move(fileName)) {}
  ~TRemoveWhenDone() { QFile::remove(fileName_); }
  TRemoveWhenDone(const TRemoveWhenDone&) = delete;
  TRemoveWhenDone& operator=(const TRemoveWhenDone&) = delete;

 private:
  QString fileName_;
};

// An empty folder becomes "/", because an empty text does not end with a slash.
QString WithSeparator(const QString& folder) { return folder.endsWith(u'/') ? folder : folder + u'/'; }

// Surrounding spaces and letter case are ignored, so " %crear_shortcut% " also asks for the
// launcher.
bool WantsShortcut(const TArchivoActualizacion& file) {
  return file.Extra.trimmed().toUpper() == QLatin1String("%CREAR_SHORTCUT%");
}

// Returns true when the path is refused, after adding the reason to Errores; the callers then stop
// with false.
bool RefuseOutside(TArchivoActualizacion& file, const QString& path) {
  if (InsideProgramFolder(path)) return false;
  AppendErrorText(
      QStringLiteral("El destino \"%1\" queda fuera de la carpeta del programa \"%2\"; no se instala.")
          .arg(path, ProgramFolder()),
      file.Errores);
  return true;
}

// Installs one file and records the version it was installed as, so that it is not offered again.
bool InstallAndRecord(const TArchivoActualizacion& file, const QString& source, const QString& target) {
  // A failure to record the version is only logged, and the file still counts as installed, so it
  // may be offered again on a later check.
  if (!InstallFile(source, target)) return false;
  QString error;
  if (!RecordInstalledVersion(target, file.VersionArchivo, &error))
    WriteLog(QStringLiteral("mvkActualizaciones.ProcessUpdateFile -> ") + error);
  return true;
}

// Where a file of the catalogue goes: the program's executables beside the running one (or nowhere,
// with the reason in Errores), everything else to destino + relative, inside the program's folder.
QString TargetOf(TArchivoActualizacion& file, const QString& destino, const QString& relative) {
  // Executables ignore destino and any subfolder in relative: only the file name is kept and put
  // in the folder from ExecutableDestination. An empty result means refused, with the reason
  // already in Errores.
  if (IsProgramExecutable(relative)) {
    QString refusal;
    const QString folder = ExecutableDestination(relative, refusal);
    if (folder.isEmpty()) AppendErrorText(refusal, file.Errores);
    return folder.isEmpty() ? QString() : folder + QFileInfo(relative).fileName();
  }
  // destino already ends with a slash (ProcessUpdateFile passes it through WithSeparator), so
  // plain concatenation gives the path.
  const QString target = destino + relative;
  return RefuseOutside(file, target) ? QString() : target;
}

bool InstallSingle(TArchivoActualizacion& file, const QString& destino, const QString& local) {
  // A single download keeps the file name under which it was saved.
  const QString target = TargetOf(file, destino, QFileInfo(local).fileName());
  if (target.isEmpty()) return false;
  if (!InstallAndRecord(file, local, target)) {
    AppendErrorText(QStringLiteral("No se pudo copiar el archivo a \"%1\"").arg(target), file.Errores);
    return false;
  }
  if (WantsShortcut(file)) CreateDesktopShortcut(target);
  return true;
}

bool InstallPackage(TArchivoActualizacion& file, const QString& destino, const QString& local,
                    const QString& workingFolder) {
  // A folder of its own, so that leftovers of earlier packages never mix with this one.
  QTemporaryDir unpacked(workingFolder + QStringLiteral("paquete-XXXXXX"));
  // In debug mode the unpacked folder is kept after the package has been processed.
  unpacked.setAutoRemove(!IsDebugMode());
  QStringList files;
  // The reason starts as the temporary folder's own error, and the package listing is given a
  // chance to add its cause before the message is written.
  if (!unpacked.isValid() || !Extraer7Zip(local, unpacked.path(), false, files)) {
    QString reason = unpacked.errorString();
    if (unpacked.isValid()) List7ZipFiles(local, unpacked.path(), files, &reason);
    AppendErrorText(QStringLiteral("No fue posible extraer los archivos de \"%1\"").arg(local) +
                        (reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)),
                    file.Errores);
    return false;
  }
  const QDir root(unpacked.path());
  bool allInstalled = true;
  for (const QString& extracted : files) {
    // Paths keep the package's layout: root/datos/a.txt gives "datos/a.txt", which goes to destino
    // + "datos/a.txt".
    const QString relative = root.relativeFilePath(extracted);
    const QString target = TargetOf(file, destino, relative);
    if (target.isEmpty()) {
      // A program executable the package manager keeps is left out; the data files still go in.
      if (!IsProgramExecutable(relative)) return false;
      // The package as a whole reports failure even when every other file went in.
      allInstalled = false;
      continue;
    }
    if (!InstallAndRecord(file, extracted, target)) {
      AppendErrorText(QStringLiteral("No se pudo copiar el archivo \"%1\" a \"%2\"").arg(extracted, target),
                      file.Errores);
      return false;
    }
    // Of all the package's files, only the one whose name matches Archivo, ignoring case, gets the
    // desktop launcher.
    if (WantsShortcut(file) && QFileInfo(target).fileName().compare(file.Archivo, Qt::CaseInsensitive) == 0)
      CreateDesktopShortcut(target);
    // Each extracted file is removed once it has been installed, so only files that were not
    // installed remain in the unpacked folder.
    QFile::remove(extracted);
  }
  return allInstalled;
}
}  // namespace

// Steps run in this order: derive the download name, check the destination, download, verify the
// hash, then install. Each failure adds a message to Errores and returns false.
bool ProcessUpdateFile(TArchivoActualizacion& file, const QString& workingFolder) {
  const QString url = file.Ubicacion;
  QString reason;
  const QString name = DownloadFileName(url, reason);
  if (name.isEmpty()) {
    AppendErrorText(
        QStringLiteral("No se pudo descargar el archivo \"%1\" (%2)").arg(url, ErrorSentence(reason)),
        file.Errores);
    return false;
  }
  const QString destino = WithSeparator(ResolveDestino(file.Destino));
  // The destination is checked before downloading, so nothing is fetched for a refused folder.
  // Executables skip this check because TargetOf sends them beside the running program.
  if (!IsProgramExecutable(name) && RefuseOutside(file, destino)) return false;

  const QString local = WithSeparator(workingFolder) + name;
  if (!DownloadFile(url, local, reason, true)) {
    AppendErrorText(QStringLiteral("No se pudo descargar el archivo \"%1\" en \"%2\" (%3)")
                        .arg(url, local, ErrorSentence(reason)),
                    file.Errores);
    return false;
  }
  const TRemoveWhenDone removeLocal(local);
  // From here on Ubicacion holds the local path, which the catch message quotes, although that
  // copy is removed on return.
  file.Ubicacion = local;
  try {
    // An empty Sha256 means the catalogue gave no hash, and the file is installed without that
    // check.
    if (!file.Sha256.isEmpty() && FileSha256(local) != file.Sha256) {
      AppendErrorText(
          QStringLiteral(
              "El archivo descargado de \"%1\" no coincide con su huella SHA-256 del catálogo; no se instala")
              .arg(url),
          file.Errores);
      return false;
    }
    // The "7z" suffix is matched in any letter case; any other suffix is installed as a single
    // file.
    if (QFileInfo(local).suffix().toUpper() == QLatin1String("7Z"))
      return InstallPackage(file, destino, local, WithSeparator(workingFolder));
    return InstallSingle(file, destino, local);
  } catch (const std::exception& e) {
    WriteLog(QStringLiteral("mvkActualizaciones.ProcessUpdateFile -> ") + ExceptionText(e));
    AppendErrorText(QStringLiteral("Ocurrio un error al procesar el archivo \"%1\". (%2)")
                        .arg(file.Ubicacion, QString::fromUtf8(e.what())),
                    file.Errores);
    return false;
  }
}
