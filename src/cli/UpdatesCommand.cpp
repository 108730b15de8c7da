// "updates check" lists the files of this program and of the maker's shared files that would be installed
// today; "updates install" installs exactly those and reports each one.
#include "cli/CliCommand.h"
#include "support/ProgramInfo.h"
#include "updates/ExceptionText.h"
#include "updates/UpdateSettings.h"
#include "updates/mvkActualizaciones.h"

namespace {
// A negative value prints as an empty field, so the tab-separated line still keeps its five
// columns.
QString DateText(TDateTime value) {
  return value.value < 0 ? QString() : FormatDateTime(QStringLiteral("yyyy-mm-dd"), value);
}

// The newer files of every program version that may be installed today; false when a catalogue could
// not be read (the others are still gathered).
bool FilesForToday(TArchivosActualizacion& today) {
  // A catalogue that cannot be read does not stop the loop. The other programs' files are still
  // gathered, and only the result turns false.
  bool allRead = true;
  for (const TProgramaVersion& program : ProgramasActualizables()) {
    TArchivosActualizacion files;
    QString error;
    if (!GetUpdates(program.Programa, program.Version, files, &error)) {
      CliErr(
          QStringLiteral("No se pudo leer el catálogo de %1: %2")
              .arg(program.Programa.isEmpty() ? GetProductName() : program.Programa, ErrorSentence(error)));
      allRead = false;
    }
    // Only the files that MayInstallToday accepts are kept. They are moved out because files ends
    // with this iteration.
    for (TArchivoActualizacion& file : files)
      if (MayInstallToday(file)) today.push_back(std::move(file));
  }
  return allRead;
}

int Updates(const QStringList& args) {
  const QString action = args.value(0);
  if (action != QLatin1String("check") && action != QLatin1String("install"))
    throw TCliUsageError(QStringLiteral("Indique updates check o updates install."));
  const TCliArgs a(args.mid(1), {QStringLiteral("server")});
  if (!a.Positionals().isEmpty())
    throw TCliUsageError(QStringLiteral("updates %1 no lleva argumentos sueltos.").arg(action));
  if (a.Has(QStringLiteral("server"))) {
    if (a.Value(QStringLiteral("server")).trimmed().isEmpty())
      throw TCliUsageError(QStringLiteral("--server necesita la dirección del servidor."));
    // The server given here is set before any catalogue is read, so it takes the place of the
    // configured one for this run.
    SetUpdateServerURL(a.Value(QStringLiteral("server")));
  }
  // This runs after --server is applied, so either source is enough.
  if (UpdateServerURL().isEmpty())
    throw TCliUsageError(
        QStringLiteral("No hay servidor de actualizaciones: indique --server URL o [ACTUALIZACIONES] "
                       "UpdateServerURL en el INI."));

  TArchivosActualizacion today;
  // Both actions gather the same list, so install installs exactly what check would print.
  const bool allRead = FilesForToday(today);
  if (action == QLatin1String("check")) {
    for (const TArchivoActualizacion& file : today)
      CliOut(QStringList{file.Archivo, file.VersionArchivo, file.VersionLocal,
                         DateText(file.FechaActualizacion), file.Destino}
                 .join(u'\t') +
             u'\n');
    // check still prints what it could gather, but it exits with failure when any catalogue was
    // unreadable.
    return allRead ? kExitOk : kExitFailure;
  }
  TArchivosActualizacion installed;
  InstallUpdates(today, installed);
  // Starting from allRead means an unreadable catalogue makes install fail even when every listed
  // file installed.
  bool allInstalled = allRead;
  for (const TArchivoActualizacion& file : installed) {
    QStringList line{file.Archivo, file.VersionArchivo};
    if (file.Errores.isEmpty()) {
      line << QStringLiteral("instalado");
    } else {
      line << QStringLiteral("error")
           << QString(file.Errores).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
      allInstalled = false;
    }
    CliOut(line.join(u'\t') + u'\n');
  }
  return allInstalled ? kExitOk : kExitFailure;
}

const TCliCommandRegistration updates(
    QStringLiteral("updates"),
    QStringLiteral(
        "updates check|install [--server URL]   (actualizaciones del programa y de los archivos movak)"),
    Updates);
}  // namespace
