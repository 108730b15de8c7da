/*
 * Turns a stretch marked in the clip player into a saved clip. CoveredWindow sets the span of air
 * that the played recording and the one after it hold. MomentOf places a time-editor value inside
 * that span, and CheckMarkedStretch collects every reason to refuse the stretch.
 * GenerarClarigoMarcado then asks for a file name and calls SaveMarkedClip, which claims and locks
 * the folder, cleans leftovers and hands the cut to the cutter. All comparisons are made on whole
 * milliseconds.
 */
#include "clips/MarkedClip.h"

#include <QFileInfo>

#include "clips/ClarigosUtils.h"
#include "clips/ClipPaths.h"
#include "clips/ClipScratch.h"
#include "clips/OutputFolder.h"
#include "support/ErrorList.h"
#include "support/FolderLock.h"
#include "support/Progress.h"
#include "support/UserInteraction.h"

namespace {
// a mod b for b > 0, never negative.
long long Modulo(long long a, long long b) { return ((a % b) + b) % b; }

QString TimeText(TDateTime moment) { return FormatDateTime(QStringLiteral("hh:nn:ss"), moment); }

// One error in a box of its own; several offered as a list.
void OfferErrors(const QStringList& errors) {
  // A single error gets a plain notice; two or more go through the prompt that asks whether to
  // show the list.
  if (errors.size() == 1) return NotifySingleError(errors.first());
  NotifyErrorList(errors, QStringLiteral("Ocurrieron errores al realizar la operación. ¿Desea verlos?"),
                  QStringLiteral("Ver errores..."), false,
                  QStringLiteral("Se produjeron los siguientes errores:"));
}
}  // namespace

TRecordingWindow CoveredWindow(const TAiredRecording& played, const TFollowingRecording& following) {
  // With nothing after it, the window is only the played recording's own length, and the reason
  // nothing follows is kept for the end-time error.
  if (!following.Found())
    return {played.start, FloorSeconds(MillisecondsOfSeconds(played.seconds)), following.missing};
  const TAiredRecording& next = following.recording;
  // Example: played starts at 10:00:00 and next at 11:00:00 for 3600 s, so toNext is 3,600,000 ms.
  // The sum is 7,200,000 ms, giving a 7200 s window with its limit at 12:00:00.
  const long long toNext = Milliseconds(next.start) - Milliseconds(played.start);
  return {played.start, FloorSeconds(toNext + MillisecondsOfSeconds(next.seconds)), QString()};
}

TDateTime TRecordingWindow::Limit() const { return start.AddWholeSeconds(seconds); }

TDateTime TRecordingWindow::MomentOf(QTime timeOfDay) const {
  const long long startMs = Milliseconds(start);
  // The offset of the wanted time after the window's start, wrapped into one day. For a start of
  // 23:30 and a time of 00:15, this gives 45 minutes.
  const long long sinceStart = Modulo(timeOfDay.msecsSinceStartOfDay() - startMs, kMsecPerDay);
  const long long lengthMs = seconds * kMsecPerSecond;
  // Example: with a 3600 s window, 45 minutes fits, so the answer is 00:15 on the next day.
  if (sinceStart <= lengthMs) return TDateTime::FromMilliseconds(startMs + sinceStart);
  // Outside the window, the nearer of the two candidates is chosen, and a tie goes to the earlier
  // one. For a start of 23:30 and a time of 23:00, beforeStart is 30 minutes and afterLimit is
  // 22.5 hours, so the answer is 23:00 before the start.
  const long long beforeStart = kMsecPerDay - sinceStart;
  const long long afterLimit = sinceStart - lengthMs;
  return TDateTime::FromMilliseconds(beforeStart <= afterLimit ? startMs - beforeStart
                                                               : startMs + sinceStart);
}

bool CheckMarkedStretch(const TRecordingWindow& window, TDateTime start, TDateTime end, QStringList& errors) {
  // Lines already in errors are not counted, so only this check's own additions decide the answer.
  const qsizetype before = errors.size();
  const long long startMs = Milliseconds(start);
  const long long endMs = Milliseconds(end);
  // The three checks are independent, so one stretch can add several lines at once.
  if (Milliseconds(window.start) > startMs)
    AgregarError(QStringLiteral("La hora de inicio no puede ser menor a ") + TimeText(window.start), errors);
  if (endMs > Milliseconds(window.Limit()))
    AgregarError(QStringLiteral("La hora de fin no puede ser mayor a ") + TimeText(window.Limit()) +
                     (window.beyondLimit.isEmpty() ? QString() : QStringLiteral(": ") + window.beyondLimit),
                 errors);
  // An empty stretch, where start equals end, is refused as well.
  if (startMs >= endMs)
    AgregarError(QStringLiteral("La hora de inicio no puede ser mayor a la hora de fin"), errors);
  return errors.size() == before;
}

QString MarkedClipName(TDateTime start, const QString& playedFile) {
  // A played file with no extension gives a name with no dot.
  const QString suffix = QFileInfo(playedFile).suffix();
  return FormatDateTime(QStringLiteral("yyyymmddhhnnss"), start) +
         (suffix.isEmpty() ? QString() : u'.' + suffix);
}

bool SaveMarkedClip(const QString& root, QString& outFile, TDateTime start, TDateTime end,
                    QStringList& errors, TClipCutter cut) {
  const QString folder = QFileInfo(outFile).absolutePath();
  // The lock lives until this function returns, so it covers the whole cut.
  TFolderLock lock(folder);
  if (!ClaimOutputFolder(folder, root, lock, errors)) return false;
  // Leftovers are cleaned only after the folder has passed the checks and is held by this work.
  CleanClipLeftovers(folder, ClipTempFolder());
  // The length is end minus start in milliseconds, turned into the TDateTime value the cutter
  // takes.
  const double duration = TDateTime::FromMilliseconds(Milliseconds(end) - Milliseconds(start)).value;
  // Margin 0: only the marked stretch is cut.
  return cut(root, outFile, 0, errors, duration, start);
}

TMarkedClipResult GenerarClarigoMarcado(const TMarkedStretch& stretch) {
  TMarkedClipResult result;
  if (!CheckMarkedStretch(stretch.window, stretch.start, stretch.end, result.errors)) {
    OfferErrors(result.errors);
    return result;
  }
  QString clip =
      Interaction().SelectSaveFile(QStringLiteral("Guardar clarigo como.."), QStringLiteral("*.m4a"),
                                   QStringLiteral("m4a"), MarkedClipName(stretch.start, stretch.playedFile));
  // An empty name means the dialog was cancelled, and the result then carries no clip and no
  // errors.
  if (clip.isEmpty()) return result;
  bool made = false;
  {
    const TWaitCursor busy;
    made =
        SaveMarkedClip(stretch.recordingsRoot, clip, stretch.start, stretch.end, result.errors, stretch.cut);
  }
  if (!made) {
    OfferErrors(result.errors);
    return result;
  }
  result.clip = clip;
  Interaction().ShowMessage(TMessageKind::Information,
                            QStringLiteral("El clarigo fué generado exitosamente."));
  return result;
}
