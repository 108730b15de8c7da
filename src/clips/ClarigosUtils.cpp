/*
 * Thin wrappers over the clip cut that put errors into the caller's list.
 */
#include "clips/ClarigosUtils.h"

#include "clips/ClipCut.h"
#include "clips/Mp4BoxSettings.h"
#include "support/MvkStrings.h"

void AgregarError(const QString& message, QStringList& errors) { AddErrorLine(errors, message); }

bool ObtenerClarigoOyentor(QString root, QString& outFile, int margin, QStringList& errors, double duration,
                           TDateTime start) {
  TClipCut cut({root, outFile, margin, duration, start}, {nullptr, Mp4BoxTimeoutSeconds()});
  cut.Run(errors);
  // The cut may give outFile the recording's extension, so the caller gets back the name actually
  // written.
  outFile = cut.OutFile();
  return errors.isEmpty();
}
