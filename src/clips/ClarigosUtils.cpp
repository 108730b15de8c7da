#include "clips/ClarigosUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "clips/AureviaUtils.h"
#include "clips/ClipPaths.h"
#include "clips/Mp4BoxSettings.h"
#include "clips/SplitterProcess.h"
#include "support/DebugLog.h"
#include "support/MvkStrings.h"

namespace {
const QString kMomentPattern = QStringLiteral("dd/mm/yyyy HH:nn:ss");
const QString kCannotRun = QStringLiteral(
    "Ocurrió un error al generar los archivos.\r\n  Revise que tenga acceso a los archivos de \r\n  "
    "Movak Oyentor y que tenga permisos de escritura en la carpeta destino.");

QString Moments(TDateTime start, TDateTime clipMoment) {
  return FormatDateTime(kMomentPattern, start) + QStringLiteral(" (") +
         FormatDateTime(kMomentPattern, clipMoment) + u')';
}

// Delphi's ChangeFileExt: replaces the file name's extension, or appends one when it has none.
QString ChangeFileExt(const QString& path, const QString& extension) {
  const qsizetype nameStart = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
  const qsizetype dot = path.lastIndexOf(u'.');
  return (dot >= nameStart ? path.left(dot) : path) + extension;
}

QString FileExtension(const QString& path) {
  const QString suffix = QFileInfo(path).suffix();
  return suffix.isEmpty() ? QString() : u'.' + suffix;
}

// Writes the command line (and, after a failure, what the splitter said) to the diagnostic log.
void LogSplitterStep(const QString& step, const QString& program, const QStringList& arguments,
                     const TSplitterRun* failed = nullptr) {
  QString line = QStringLiteral("ClarigosUtils.ObtenerClarigoOyentor ") + step + QStringLiteral(": ") +
                 CommandLineText(program, arguments);
  if (failed)
    line += QStringLiteral(" -> ") +
            (failed->started ? QStringLiteral("código de salida %1").arg(failed->exitCode)
                             : QStringLiteral("no inició")) +
            (failed->problem.isEmpty() ? QString() : QStringLiteral(": ") + failed->problem);
  WriteLog(line, -1, true, failed == nullptr);
}

bool DurationProblem(const QString& file, double& seconds, QStringList& errors) {
  QString errorText;
  seconds = DuracionArchivo(file, errorText);
  if (errorText.isEmpty()) return false;
  AgregarError(
      QStringLiteral("Ocurrió el siguiente error al obtener la duración del archivo de oyentor:\r\n  ") +
          file + QStringLiteral("\r\n  ") + errorText,
      errors);
  return true;
}

QString TooShort(const QString& file, const char* end, double seconds, long long needed) {
  return QStringLiteral("El archivo de oyentor:\r\n  ") + file + QStringLiteral("\r\n  ") +
         QStringLiteral(
             "No tiene la duracion necesaria para el %1 del clarigo (dura %2 y debe durar mas de %3 "
             "segundos)")
             .arg(QLatin1String(end))
             .arg(static_cast<long long>(std::trunc(seconds)))
             .arg(needed);
}

// An earlier clip of the same name, kept aside until the new cut has succeeded.
class TSetAside {
 public:
  explicit TSetAside(const QString& file) : file_(file) {
    if (!QFileInfo::exists(file)) return;
    const QFileInfo info(file);
    aside_ = info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".anterior"));
    QFile::remove(aside_);
    if (!QFile::rename(file, aside_)) {
      WriteLog(QStringLiteral("ClarigosUtils.ObtenerClarigoOyentor -> no se pudo apartar ") + file);
      aside_.clear();
    }
  }
  // The new file is good: the earlier one goes.
  void Commit() {
    if (!aside_.isEmpty()) QFile::remove(aside_);
    aside_.clear();
  }
  // Whatever the failed cut left goes, and the earlier file comes back.
  ~TSetAside() {
    if (aside_.isEmpty()) return;
    QFile::remove(file_);
    if (!QFile::rename(aside_, file_))
      WriteLog(QStringLiteral("ClarigosUtils.ObtenerClarigoOyentor -> no se pudo restaurar ") + file_ +
               QStringLiteral(" desde ") + aside_);
  }
  TSetAside(const TSetAside&) = delete;
  TSetAside& operator=(const TSetAside&) = delete;

 private:
  QString file_;
  QString aside_;
};
}  // namespace

void AgregarError(const QString& message, QStringList& errors) { AddErrorLine(errors, message); }

bool ObtenerClarigoOyentor(QString root, QString& outFile, int margin, QStringList& errors, double duration,
                           TDateTime start) {
  if (!(duration > 0)) {
    AgregarError(QStringLiteral("La duracion del audio es inválida"), errors);
    return errors.isEmpty();
  }
  const QString catParams = Mp4BoxCatParams();
  const QString splitParams = Mp4BoxSplitParams();
  const QString exePath = Mp4BoxExePath();
  if (!QFileInfo(exePath).isFile()) {
    AgregarError(QStringLiteral("No se encuentra el archivo ") + exePath + u'.', errors);
    return errors.isEmpty();
  }
  if (root.isEmpty()) {
    AgregarError(QStringLiteral("No se se ha especificado la ruta de los archivos de oyentor."), errors);
    return errors.isEmpty();
  }
  if (!QFileInfo(root).isDir()) {
    AgregarError(
        QStringLiteral("No se encuentra la ruta de los archivos de oyentor (") + root + QStringLiteral(")."),
        errors);
    return errors.isEmpty();
  }
  root = WithTrailingSeparator(root);
  const QString monthFolder = MonthFolder(root, start);
  if (!QFileInfo(monthFolder).isDir()) {
    AgregarError(QStringLiteral("No se encuentra la ruta de los archivos de oyentor (") + monthFolder +
                     QStringLiteral(")."),
                 errors);
    return errors.isEmpty();
  }

  const long long seconds = CeilSeconds(duration);
  const TDateTime clipStart = start.AddSeconds(-margin);
  const TDateTime clipEnd = start.AddSeconds(static_cast<double>(margin + seconds));

  int count = 0;
  TDateTime start1, start2;
  QString file1, file2;
  BuscarArchivoOyentor(root, start1, count, file1, clipStart);
  BuscarArchivoOyentor(root, start2, count, file2, clipEnd);
  if (file1.isEmpty() || file2.isEmpty()) {
    if (count != 0) {
      if (file1.isEmpty())
        AgregarError(
            QStringLiteral("No se encuentra el archivo .m4a de oyentor en que comienza el spot del:\r\n  ") +
                Moments(start, clipStart),
            errors);
      if (file2.isEmpty())
        AgregarError(
            QStringLiteral("No se encuentra el archivo .m4a de oyentor en que termina el spot del:\r\n  ") +
                Moments(start, clipEnd),
            errors);
    } else {
      AgregarError(QStringLiteral("No se encontró ningún archivo .m4a en la ruta:\r\n  \"") + monthFolder +
                       QStringLiteral("\"."),
                   errors);
    }
    return errors.isEmpty();
  }

  outFile = ChangeFileExt(outFile, FileExtension(file1));
  const long long a = FloorSeconds(clipStart.value - start1.value);
  const long long b = CeilSeconds(clipEnd.value - start1.value);
  const long long c = CeilSeconds(clipEnd.value - start2.value);
  const QString tiempos = QStringLiteral("%1:%2").arg(a).arg(b);

  double d1 = 0;
  if (DurationProblem(file1, d1, errors)) return errors.isEmpty();
  if (a > d1) {
    AgregarError(TooShort(file1, "INICIO", d1, a), errors);
    return errors.isEmpty();
  }
  double d2 = 0;
  if (DurationProblem(file2, d2, errors)) return errors.isEmpty();
  if (c > d2) {
    AgregarError(TooShort(file2, "FIN", d2, c), errors);
    return errors.isEmpty();
  }

  const bool join = file1 != file2;
  // The offsets into the joined file assume the second recording starts where the first one ends; a
  // logger gap or restart would shift the clip, so it is refused instead of cut.
  if (join) {
    const TDateTime end1 = start1.AddSeconds(d1);
    if (std::abs((start2.value - end1.value) * kSecondsPerDay) > kMaxJoinGapSeconds) {
      AgregarError(
          QStringLiteral("Los archivos de oyentor no son continuos (el primero termina el %1 y el "
                         "segundo comienza el %2); no se generó el clarigo del:\r\n  %3\r\n  %4\r\n  %5")
              .arg(FormatDateTime(kMomentPattern, end1), FormatDateTime(kMomentPattern, start2),
                   Moments(start, clipStart), file1, file2),
          errors);
      return errors.isEmpty();
    }
  }

  QString source = file1;
  QString joined;
  if (join) {
    joined = ClipTempPath() + FileBaseName(outFile) + QStringLiteral("_tmp") + FileExtension(outFile);
    QFile::remove(joined);  // a kept one from an earlier run must not pass for this join
    const QStringList arguments = FillTemplate(catParams, {{QStringLiteral("%ARCHIVO_FIN%"), file2},
                                                           {QStringLiteral("%ARCHIVO_INICIO%"), file1},
                                                           {QStringLiteral("%ARCHIVO_DESTINO%"), joined}});
    if (IsDebugMode()) LogSplitterStep(QStringLiteral("Combinar archivos"), exePath, arguments);
    const TSplitterRun run = RunSplitter(exePath, arguments);
    if (!run.started) {
      LogSplitterStep(QStringLiteral("Combinar archivos"), exePath, arguments, &run);
      AgregarError(kCannotRun, errors);
      return errors.isEmpty();
    }
    if (!run.succeeded() || !QFileInfo::exists(joined)) {
      LogSplitterStep(QStringLiteral("Combinar archivos"), exePath, arguments, &run);
      QFile::remove(joined);
      AgregarError(
          QStringLiteral("Hubo un error al crear el archivo temporal para unir dos audios:\r\n  \"") +
              joined + QStringLiteral("\"."),
          errors);
      return errors.isEmpty();
    }
    source = joined;
  }

  {
    TSetAside earlier(outFile);
    const QStringList arguments =
        FillTemplate(splitParams, {{QStringLiteral("%TIEMPOS%"), tiempos},
                                   {QStringLiteral("%ARCHIVO_ORIGEN%"), source},
                                   {QStringLiteral("%ARCHIVO_DESTINO%"), outFile},
                                   {QStringLiteral("%RUTA_TEMP%"), ClipTempFolder()}});
    if (IsDebugMode()) LogSplitterStep(QStringLiteral("Separar archivos"), exePath, arguments);
    const TSplitterRun run = RunSplitter(exePath, arguments);
    if (!run.started) {
      LogSplitterStep(QStringLiteral("Separar archivos"), exePath, arguments, &run);
      AgregarError(kCannotRun, errors);
    } else if (!run.succeeded() || !QFileInfo::exists(outFile)) {
      LogSplitterStep(QStringLiteral("Separar archivos"), exePath, arguments, &run);
      QFile::remove(outFile);  // a splitter that failed half-way must not leave a clip behind
      AgregarError(
          QStringLiteral("Ocurrió un error al generar el archivo: \"") + outFile + QStringLiteral("\"."),
          errors);
    } else {
      earlier.Commit();
    }
  }
  if (!joined.isEmpty() && !IsDebugMode()) QFile::remove(joined);
  return errors.isEmpty();
}
