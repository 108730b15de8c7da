#include "clips/ClipCut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "audio/engine/Mp4Header.h"
#include "clips/AureviaUtils.h"
#include "clips/ClarigosUtils.h"
#include "clips/ClipPaths.h"
#include "clips/ClipScratch.h"
#include "clips/Mp4BoxSettings.h"
#include "support/DebugLog.h"
#include "support/DiskReason.h"
#include "support/MvkStrings.h"
#include "support/SafeReplace.h"

namespace {
const QString kMomentPattern = QStringLiteral("dd/mm/yyyy HH:nn:ss");
const QString kCannotRun = QStringLiteral(
    "Ocurrió un error al generar los archivos.\r\n  Revise que tenga acceso a los archivos de \r\n  "
    "Movak Oyentor y que tenga permisos de escritura en la carpeta destino.");
const QString kJoinStep = QStringLiteral("Combinar archivos");
const QString kCutStep = QStringLiteral("Separar archivos");
// A cut may come out shorter than asked by up to this much (the splitter cuts on whole audio frames).
constexpr double kClipLengthSlackSeconds = 1.0;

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
  if (failed) {
    const QString outcome = !failed->started   ? QStringLiteral("no inició")
                            : failed->timedOut ? QStringLiteral("no terminó a tiempo y se detuvo")
                            : failed->stopped  ? QStringLiteral("se detuvo porque se canceló la generación")
                                               : QStringLiteral("código de salida %1").arg(failed->exitCode);
    line += QStringLiteral(" -> ") + outcome +
            (failed->problem.isEmpty() ? QString() : QStringLiteral(": ") + failed->problem);
  }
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

// A failed step's line, with the reason when the disk is what failed (what the splitter or the system
// said is in the diagnostic log either way).
QString WithDiskReason(const QString& line, const QString& said) {
  const QString disk = DiskReason(said);
  return disk.isEmpty() ? line + u'.' : line + QStringLiteral("; ") + disk + u'.';
}

}  // namespace

TClipCut::TClipCut(TClipRequest request, TSplitterLimits limits)
    : request_(std::move(request)), limits_(std::move(limits)) {}

TClipCut::~TClipCut() {
  if (!temporary_.isEmpty()) QFile::remove(temporary_);
  if (!joined_.isEmpty() && !IsDebugMode()) QFile::remove(joined_);
}

TDateTime TClipCut::ClipStart() const {
  return TDateTime::FromMilliseconds(Milliseconds(start1_) + offsets_.a * 1000);
}

long long TClipCut::ClipLengthMs() const { return (offsets_.b - offsets_.a) * 1000; }

QStringList TClipCut::Recordings() const {
  QStringList recordings{file1_};
  if (file2_ != file1_) recordings << file2_;
  return recordings;
}

bool TClipCut::Run(QStringList& errors) {
  return CheckInputs(errors) && FindRecordings(errors) && CheckRecordings(errors) && Join(errors) &&
         Cut(errors);
}

bool TClipCut::CheckInputs(QStringList& errors) {
  if (!ValidClipDuration(request_.duration)) {
    AgregarError(QStringLiteral("La duracion del audio es inválida"), errors);
    return false;
  }
  if (const TClipSpan span = ClipSpan(request_.start, request_.duration, request_.margin);
      span.endMs <= span.startMs) {
    AgregarError(
        QStringLiteral("El margen de %1 segundos no deja nada que cortar del spot del %2, que dura %3 "
                       "segundos")
            .arg(request_.margin)
            .arg(FormatDateTime(kMomentPattern, request_.start))
            .arg(CeilSeconds(Milliseconds(request_.duration))),
        errors);
    return false;
  }
  catParams_ = Mp4BoxCatParams();
  splitParams_ = Mp4BoxSplitParams();
  exePath_ = Mp4BoxExePath();
  if (!QFileInfo(exePath_).isFile()) {
    AgregarError(QStringLiteral("No se encuentra el archivo ") + exePath_ + u'.', errors);
    return false;
  }
  QString& root = request_.root;
  if (root.isEmpty()) {
    AgregarError(QStringLiteral("No se se ha especificado la ruta de los archivos de oyentor."), errors);
    return false;
  }
  if (!QFileInfo(root).isDir()) {
    AgregarError(
        QStringLiteral("No se encuentra la ruta de los archivos de oyentor (") + root + QStringLiteral(")."),
        errors);
    return false;
  }
  root = WithTrailingSeparator(root);
  monthFolder_ = MonthFolder(root, request_.start);
  if (!QFileInfo(monthFolder_).isDir()) {
    AgregarError(QStringLiteral("No se encuentra la ruta de los archivos de oyentor (") + monthFolder_ +
                     QStringLiteral(")."),
                 errors);
    return false;
  }
  return true;
}

bool TClipCut::FindRecordings(QStringList& errors) {
  span_ = ClipSpan(request_.start, request_.duration, request_.margin);
  int count = 0;
  BuscarArchivoOyentor(request_.root, start1_, count, file1_, span_.Start());
  BuscarArchivoOyentor(request_.root, start2_, count, file2_, span_.End());
  if (!file1_.isEmpty() && !file2_.isEmpty()) {
    request_.outFile = ChangeFileExt(request_.outFile, FileExtension(file1_));
    offsets_ = ClipOffsets(span_, start1_, start2_);
    return true;
  }
  if (count == 0) {
    AgregarError(QStringLiteral("No se encontró ningún archivo .m4a en la ruta:\r\n  \"") + monthFolder_ +
                     QStringLiteral("\"."),
                 errors);
    return false;
  }
  if (file1_.isEmpty())
    AgregarError(
        QStringLiteral("No se encuentra el archivo .m4a de oyentor en que comienza el spot del:\r\n  ") +
            Moments(request_.start, span_.Start()),
        errors);
  if (file2_.isEmpty())
    AgregarError(
        QStringLiteral("No se encuentra el archivo .m4a de oyentor en que termina el spot del:\r\n  ") +
            Moments(request_.start, span_.End()),
        errors);
  return false;
}

bool TClipCut::CheckRecordings(QStringList& errors) {
  if (DurationProblem(file1_, seconds1_, errors)) return false;
  if (offsets_.a > seconds1_) {
    AgregarError(TooShort(file1_, "INICIO", seconds1_, offsets_.a), errors);
    return false;
  }
  if (DurationProblem(file2_, seconds2_, errors)) return false;
  if (offsets_.c > seconds2_) {
    AgregarError(TooShort(file2_, "FIN", seconds2_, offsets_.c), errors);
    return false;
  }
  if (file1_ == file2_) return true;
  // The offsets into the joined file assume the second recording starts where the first one ends; a
  // logger gap or restart would shift the clip, so it is refused instead of cut.
  const long long end1Ms = Milliseconds(start1_) + std::llround(seconds1_ * 1000.0);
  const long long gapMs = Milliseconds(start2_) - end1Ms;
  if (std::llabs(gapMs) <= std::llround(kMaxJoinGapSeconds * 1000.0)) return true;
  AgregarError(QStringLiteral("Los archivos de oyentor no son continuos (el primero termina el %1 y el "
                              "segundo comienza el %2); no se generó el clarigo del:\r\n  %3\r\n  %4\r\n  %5")
                   .arg(FormatDateTime(kMomentPattern, TDateTime::FromMilliseconds(end1Ms)),
                        FormatDateTime(kMomentPattern, start2_), Moments(request_.start, span_.Start()),
                        file1_, file2_),
               errors);
  return false;
}

bool TClipCut::RunStep(const QString& step, const QStringList& arguments, const QString& output,
                       TSplitterRun& run, QStringList& errors) {
  if (IsDebugMode()) LogSplitterStep(step, exePath_, arguments);
  run = RunSplitter(exePath_, arguments, limits_);
  // A splitter that was stopped or failed may have left its own staging file for the output.
  if (run.pid > 0) QFile::remove(SplitterStagingName(output, run.pid));
  if (!run.started) {
    LogSplitterStep(step, exePath_, arguments, &run);
    AgregarError(kCannotRun, errors);
    return false;
  }
  if (run.stopped) {
    LogSplitterStep(step, exePath_, arguments, &run);
    stopped_ = true;
    return false;
  }
  if (run.timedOut) {
    LogSplitterStep(step, exePath_, arguments, &run);
    AgregarError(QStringLiteral("El programa de corte no terminó en %1 segundos y se detuvo; no se generó "
                                "el archivo: \"%2\".")
                     .arg(limits_.timeoutSeconds)
                     .arg(request_.outFile),
                 errors);
    return false;
  }
  return true;
}

bool TClipCut::Join(QStringList& errors) {
  source_ = file1_;
  if (file1_ == file2_) return true;
  joined_ = JoinedRecordingName(request_.outFile, ClipTempPath());
  const QStringList arguments = FillTemplate(catParams_, {{QStringLiteral("%ARCHIVO_FIN%"), file2_},
                                                          {QStringLiteral("%ARCHIVO_INICIO%"), file1_},
                                                          {QStringLiteral("%ARCHIVO_DESTINO%"), joined_}});
  TSplitterRun run;
  const bool ran = RunStep(kJoinStep, arguments, joined_, run, errors);
  if (ran && run.succeeded() && QFileInfo::exists(joined_)) {
    KeepWarnings(run);
    source_ = joined_;
    return true;
  }
  QFile::remove(joined_);
  if (ran) {
    LogSplitterStep(kJoinStep, exePath_, arguments, &run);
    AgregarError(WithDiskReason(QStringLiteral("Hubo un error al crear el archivo temporal para unir dos "
                                               "audios:\r\n  \"") +
                                    joined_ + u'"',
                                run.problem),
                 errors);
  }
  return false;
}

bool TClipCut::Cut(QStringList& errors) {
  temporary_ = TemporarySiblingName(request_.outFile);
  const QStringList arguments =
      FillTemplate(splitParams_, {{QStringLiteral("%TIEMPOS%"), offsets_.Tiempos()},
                                  {QStringLiteral("%ARCHIVO_ORIGEN%"), source_},
                                  {QStringLiteral("%ARCHIVO_DESTINO%"), temporary_},
                                  {QStringLiteral("%RUTA_TEMP%"), ClipTempFolder()}});
  TSplitterRun run;
  const bool ran = RunStep(kCutStep, arguments, temporary_, run, errors);
  QString reason;
  if (ran && run.succeeded() && CompleteClip(temporary_)) {
    if (ReplaceFile(temporary_, request_.outFile, reason)) {
      KeepWarnings(run);
      return true;
    }
    WriteLog(QStringLiteral("ClarigosUtils.ObtenerClarigoOyentor -> no se pudo renombrar ") + temporary_ +
             QStringLiteral(" como ") + request_.outFile + QStringLiteral(": ") + reason);
  } else if (ran) {
    LogSplitterStep(kCutStep, exePath_, arguments, &run);
  }
  QFile::remove(temporary_);
  if (ran)
    AgregarError(
        WithDiskReason(QStringLiteral("Ocurrió un error al generar el archivo: \"") + request_.outFile + u'"',
                       run.problem + u'\n' + reason),
        errors);
  return false;
}

bool TClipCut::CompleteClip(const QString& file) const {
  QString errorText;
  double seconds = 0.0;
  // The container alone answers for a well-formed AAC clip; anything else is opened as a recording.
  if (const std::optional<TMp4Audio> audio = ReadMp4Audio(file); audio && audio->sampleRate > 0)
    seconds = static_cast<double>(audio->lengthFrames) / audio->sampleRate;
  else if (QFileInfo(file).size() > 0)
    seconds = DuracionArchivo(file, errorText);
  const double asked = static_cast<double>(offsets_.b - offsets_.a);
  if (errorText.isEmpty() && seconds > 0 && seconds >= asked - kClipLengthSlackSeconds) return true;
  WriteLog(QStringLiteral("ClarigosUtils.ObtenerClarigoOyentor -> el corte ") + file +
           QStringLiteral(" no está completo (dura %1 s de %2 s) %3").arg(seconds).arg(asked).arg(errorText));
  return false;
}

void TClipCut::KeepWarnings(const TSplitterRun& run) {
  static const QString prefix = QStringLiteral("clarigos-split: aviso: ");
  for (const QString& line : run.problem.split(u'\n'))
    if (line.trimmed().startsWith(prefix)) warnings_ << line.trimmed().mid(prefix.size());
}
