/*
 * Cuts one clip with TClipCut, then fills its manifest entry in a fixed order: the times and
 * sources the cut reports, a verdict (decoded when verification is on, otherwise only the check
 * for a missing part of the item), then the file's size and SHA-256. ObtenerClarigoVerificado
 * wraps this for callers that want only the error lines and the final file name.
 */
#include "proof/ProvenClip.h"

#include <QFileInfo>

#include "clips/ClarigosUtils.h"
#include "clips/Mp4BoxSettings.h"
#include "support/FileHash.h"

TProvenClip CutProvenClip(const TClipRequest& request, const TSplitterLimits& limits,
                          const TVerificationSettings& verification, bool keepSound) {
  TProvenClip clip;
  TClipCut cut(request, limits);
  clip.made = cut.Run(clip.errors);
  clip.stopped = cut.Stopped();
  TManifestClip& entry = clip.entry;
  entry.file = cut.OutFile();
  // An unmade clip comes back with only its file name and the cut's errors; no size or hash is
  // taken.
  if (!clip.made) return clip;
  entry.airedStart = request.start;
  entry.airedLengthMs = Milliseconds(request.duration);
  entry.clipStart = cut.ClipStart();
  entry.clipLengthMs = cut.ClipLengthMs();
  entry.recordings = cut.Recordings();
  entry.warnings = cut.Warnings();
  entry.notes = cut.Notes();
  // The item's offset inside the clip: aired at 10:00:05.000 in a clip starting at 10:00:00.000
  // gives 5000 ms.
  const TClipExpectation expected{entry.clipLengthMs,
                                  Milliseconds(entry.airedStart) - Milliseconds(entry.clipStart),
                                  entry.airedLengthMs, verification.silenceThresholdDb};
  // A window that leaves part of the item out, or a join the splitter warned about, is known without
  // decoding: it is judged also when the verification is off.
  entry.verification = WithSplitterWarnings(
      verification.enabled ? VerifyClip(entry.file, expected, keepSound ? &clip.sound : nullptr)
                           : MissingPartOfItem(expected),
      entry.warnings);
  // A failed verdict only adds an error line; made stays true and the file is kept.
  if (entry.verification && !entry.verification->Passed())
    AgregarError(VerificationFailure(entry.file, *entry.verification), clip.errors);
  // Size and hash are taken last, after the verdict, from the file as it is on disk.
  entry.bytes = QFileInfo(entry.file).size();
  entry.sha256 = FileSha256(entry.file);
  return clip;
}

bool ObtenerClarigoVerificado(QString root, QString& outFile, int margin, QStringList& errors,
                              double duration, TDateTime start) {
  // The verification settings are read from the INI on every call, and no sound is kept.
  const TProvenClip clip = CutProvenClip({root, outFile, margin, duration, start},
                                         {nullptr, Mp4BoxTimeoutSeconds()}, ReadVerificationSettings());
  // Lines already in errors stay there, so they also make the answer false.
  for (const QString& line : clip.errors) AgregarError(line, errors);
  outFile = clip.entry.file;
  return errors.isEmpty();
}
