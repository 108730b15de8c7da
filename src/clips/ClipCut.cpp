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
// What starts a line of the splitter's output that warns of a join it could not make gapless, and one
// that notes how it made its output (audio it had to encode again).
const QString kWarningPrefix = QStringLiteral("clarigos-split: aviso: ");
const QString kNotePrefix = QStringLiteral("clarigos-split: nota: ");

// Adds the lines of text that start with prefix, without it, to lines (once each).
void KeepLines(const QString& text, const QString& prefix, QStringList& lines) {
  for (const QString& line : text.split(u'\n'))
    if (line.startsWith(prefix) && !lines.contains(line.mid(prefix.size()))) lines << line.mid(prefix.size());
}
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

long long LengthMs(double seconds) { return std::llround(seconds * 1000.0); }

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
  RemoveScratch();
}

long long TClipCut::TRecording::EndMs() const { return Milliseconds(start) + LengthMs(seconds); }

TDateTime TClipCut::ClipStart() const {
  return TDateTime::FromMilliseconds(Milliseconds(recordings_.front().start) + offsets_.a * 1000);
}

long long TClipCut::ClipLengthMs() const {
  if (recordings_.size() == 1) return (offsets_.b - offsets_.a) * 1000;
  // Across recordings the clip holds the rest of the first, the whole of those between, and the start of
  // the last: each as long as the recording holds it.
  long long length = LengthMs(recordings_.front().seconds) - offsets_.a * 1000 + offsets_.c * 1000;
  for (size_t i = 1; i + 1 < recordings_.size(); ++i) length += LengthMs(recordings_[i].seconds);
  return length;
}

QStringList TClipCut::Recordings() const {
  QStringList files;
  for (const TRecording& recording : recordings_) files << recording.file;
  return files;
}

bool TClipCut::Run(QStringList& errors) {
  return CheckInputs(errors) && FindRecordings(errors) && CheckRecordings(errors) &&
         (recordings_.size() == 1 ? Cut(errors) : CutAndJoin(errors));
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
  if (root.isEmpty() || !QFileInfo(root).isDir()) {
    AgregarError(MissingRecordingsFolder(root), errors);
    return false;
  }
  root = WithTrailingSeparator(root);
  monthFolder_ = MonthFolder(root, request_.start);
  if (!QFileInfo(monthFolder_).isDir()) {
    AgregarError(MissingRecordingsFolder(monthFolder_), errors);
    return false;
  }
  return true;
}

bool TClipCut::FindRecordings(QStringList& errors) {
  span_ = ClipSpan(request_.start, request_.duration, request_.margin);
  int count = 0;
  TRecording first;
  TRecording last;
  BuscarArchivoOyentor(request_.root, first.start, count, first.file, span_.Start());
  BuscarArchivoOyentor(request_.root, last.start, count, last.file, span_.End());
  if (!first.file.isEmpty() && !last.file.isEmpty()) {
    request_.outFile = ChangeFileExt(request_.outFile, FileExtension(first.file));
    offsets_ = ClipOffsets(span_, first.start, last.start);
    recordings_ = {first};
    if (last.file != first.file) recordings_.push_back(last);
    return true;
  }
  if (count == 0) {
    AgregarError(QStringLiteral("No se encontró ningún archivo .m4a en la ruta:\r\n  \"") + monthFolder_ +
                     QStringLiteral("\"."),
                 errors);
    return false;
  }
  if (first.file.isEmpty())
    AgregarError(
        QStringLiteral("No se encuentra el archivo .m4a de oyentor en que comienza el spot del:\r\n  ") +
            Moments(request_.start, span_.Start()),
        errors);
  if (last.file.isEmpty())
    AgregarError(
        QStringLiteral("No se encuentra el archivo .m4a de oyentor en que termina el spot del:\r\n  ") +
            Moments(request_.start, span_.End()),
        errors);
  return false;
}

bool TClipCut::CheckRecordings(QStringList& errors) {
  TRecording& first = recordings_.front();
  if (DurationProblem(first.file, first.seconds, errors)) return false;
  if (offsets_.a > first.seconds) {
    AgregarError(TooShort(first.file, "INICIO", first.seconds, offsets_.a), errors);
    return false;
  }
  if (recordings_.size() > 1) {
    TRecording last = recordings_.back();
    recordings_.pop_back();
    if (DurationProblem(last.file, last.seconds, errors)) return false;
    // Each recording must follow the one before it on the air (the clip's offsets take them as one
    // continuous recording); a logger gap or restart would shift the clip, so it is refused instead.
    for (;;) {
      TRecording next;
      if (!FollowingRecording(recordings_.back(), last, next, errors)) return false;
      if (next.file == last.file) break;
      recordings_.push_back(next);
    }
    recordings_.push_back(last);
    // A clip that ends where the last recording starts (at the hour) holds nothing of it.
    if (offsets_.c == 0) {
      recordings_.pop_back();
      offsets_.c = CeilSeconds(span_.endMs - Milliseconds(recordings_.back().start));
    }
  }
  return HoldsTheEnd(recordings_.back(), errors);
}

bool TClipCut::HoldsTheEnd(const TRecording& last, QStringList& errors) {
  // The clip's end is whole seconds from the recording's start; the recording's length is measured to
  // the sample, so it is compared to the millisecond above.
  if (offsets_.c * 1000 <= static_cast<long long>(std::ceil(last.seconds * 1000.0))) return true;
  AgregarError(TooShort(last.file, "FIN", last.seconds, offsets_.c), errors);
  return false;
}

bool TClipCut::FollowingRecording(const TRecording& current, const TRecording& last, TRecording& next,
                                  QStringList& errors) {
  const long long endMs = current.EndMs();
  const long long toleranceMs = LengthMs(kMaxJoinGapSeconds);
  // The recording that holds the moment the current one ends, unless the last one starts right there.
  next = last;
  if (std::llabs(Milliseconds(last.start) - endMs) > toleranceMs) {
    TRecording found;
    int count = 0;
    BuscarArchivoOyentor(request_.root, found.start, count, found.file,
                         TDateTime::FromMilliseconds(endMs + toleranceMs));
    if (!found.file.isEmpty() && Milliseconds(found.start) > Milliseconds(current.start) &&
        Milliseconds(found.start) < Milliseconds(last.start)) {
      next = found;
      if (DurationProblem(next.file, next.seconds, errors)) return false;
    }
  }
  const long long gapMs = Milliseconds(next.start) - endMs;
  if (std::llabs(gapMs) <= toleranceMs) return true;
  // Name the recording that really follows the gap, which may come before the one that ends the clip.
  TRecording after = next;
  if (gapMs > 0)
    FindRecordingAfter(request_.root, TDateTime::FromMilliseconds(endMs), next.start, after.start,
                       after.file);
  AgregarError(QStringLiteral("Los archivos de oyentor no son continuos (el primero termina el %1 y el "
                              "segundo comienza el %2); no se generó el clarigo del:\r\n  %3\r\n  %4\r\n  %5")
                   .arg(FormatDateTime(kMomentPattern, TDateTime::FromMilliseconds(endMs)),
                        FormatDateTime(kMomentPattern, after.start), Moments(request_.start, span_.Start()),
                        current.file, after.file),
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
  if (run.succeeded()) {
    KeepLines(run.problem, kWarningPrefix, warnings_);
    KeepLines(run.problem, kNotePrefix, notes_);
  }
  return true;
}

QString TClipCut::ScratchName() {
  scratch_ << JoinedRecordingName(request_.outFile, ClipTempPath());
  return scratch_.back();
}

bool TClipCut::CutStretch(const QString& source, const QString& tiempos, const QString& output,
                          QStringList& errors) {
  const QStringList arguments =
      FillTemplate(splitParams_, {{QStringLiteral("%TIEMPOS%"), tiempos},
                                  {QStringLiteral("%ARCHIVO_ORIGEN%"), source},
                                  {QStringLiteral("%ARCHIVO_DESTINO%"), output},
                                  {QStringLiteral("%RUTA_TEMP%"), ClipTempFolder()}});
  TSplitterRun run;
  if (!RunStep(kCutStep, arguments, output, run, errors)) return false;
  if (run.succeeded() && QFileInfo::exists(output)) return true;
  LogSplitterStep(kCutStep, exePath_, arguments, &run);
  QFile::remove(output);
  AgregarError(
      WithDiskReason(QStringLiteral("Ocurrió un error al generar el archivo: \"") + request_.outFile + u'"',
                     run.problem),
      errors);
  return false;
}

bool TClipCut::JoinStretches(const QString& first, const QString& last, const QString& output,
                             QStringList& errors) {
  const QStringList arguments = FillTemplate(catParams_, {{QStringLiteral("%ARCHIVO_FIN%"), last},
                                                          {QStringLiteral("%ARCHIVO_INICIO%"), first},
                                                          {QStringLiteral("%ARCHIVO_DESTINO%"), output}});
  TSplitterRun run;
  if (!RunStep(kJoinStep, arguments, output, run, errors)) return false;
  if (run.succeeded() && QFileInfo::exists(output)) return true;
  LogSplitterStep(kJoinStep, exePath_, arguments, &run);
  QFile::remove(output);
  AgregarError(WithDiskReason(QStringLiteral("Hubo un error al crear el archivo temporal para unir dos "
                                             "audios:\r\n  \"") +
                                  output + u'"',
                              run.problem),
               errors);
  return false;
}

bool TClipCut::Cut(QStringList& errors) {
  temporary_ = TemporarySiblingName(request_.outFile);
  return CutStretch(recordings_.front().file, offsets_.Tiempos(), temporary_, errors) && PlaceClip(errors);
}

bool TClipCut::CutAndJoin(QStringList& errors) {
  const bool made = CutStretchesAndJoin(errors) && PlaceClip(errors);
  RemoveScratch();
  return made;
}

void TClipCut::RemoveScratch() {
  if (!IsDebugMode())
    for (const QString& file : scratch_) QFile::remove(file);
  scratch_.clear();
}

bool TClipCut::CutStretchesAndJoin(QStringList& errors) {
  temporary_ = TemporarySiblingName(request_.outFile);
  QString joined;
  for (size_t i = 0; i < recordings_.size(); ++i) {
    const TRecording& recording = recordings_[i];
    // The first from the clip's start, those between whole (their length rounded up to whole seconds,
    // which the splitter ends at the recording's end), the last a second past the clip's end when it
    // holds that second: a join may move what follows its seam by up to half a frame.
    const long long whole = std::llround(std::ceil(recording.seconds));
    const long long from = i == 0 ? offsets_.a : 0;
    const long long to = i + 1 == recordings_.size() ? std::min(offsets_.c + 1, whole) : whole;
    const QString stretch = ScratchName();
    if (!CutStretch(recording.file, Tiempos(from, to), stretch, errors)) return false;
    if (i > 0) {
      const QString output = ScratchName();
      if (!JoinStretches(joined, stretch, output, errors)) return false;
      joined = output;
    } else {
      joined = stretch;
    }
  }
  // The clip is the window cut out of the joined stretches, to the millisecond.
  const long long lengthMs = ClipLengthMs();
  const QString end = lengthMs % 1000 == 0 ? QString::number(lengthMs / 1000)
                                           : QString::number(static_cast<double>(lengthMs) / 1000.0, 'f', 3);
  return CutStretch(joined, QStringLiteral("0:") + end, temporary_, errors);
}

bool TClipCut::PlaceClip(QStringList& errors) {
  QString reason;
  if (CompleteClip(temporary_)) {
    if (ReplaceFile(temporary_, request_.outFile, reason)) return true;
    WriteLog(QStringLiteral("ClarigosUtils.ObtenerClarigoOyentor -> no se pudo renombrar ") + temporary_ +
             QStringLiteral(" como ") + request_.outFile + QStringLiteral(": ") + reason);
  }
  QFile::remove(temporary_);
  AgregarError(
      WithDiskReason(QStringLiteral("Ocurrió un error al generar el archivo: \"") + request_.outFile + u'"',
                     reason),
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
  const double asked = static_cast<double>(ClipLengthMs()) / 1000.0;
  if (errorText.isEmpty() && seconds > 0 && seconds >= asked - kClipLengthSlackSeconds) return true;
  WriteLog(QStringLiteral("ClarigosUtils.ObtenerClarigoOyentor -> el corte ") + file +
           QStringLiteral(" no está completo (dura %1 s de %2 s) %3").arg(seconds).arg(asked).arg(errorText));
  return false;
}
