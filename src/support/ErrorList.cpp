/*
 * Presents collected errors. NotifyErrors trims the text, optionally asks first, records the
 * outcome through the installed activity recorder, and shows the lines through the interaction
 * layer's list window. NotifyErrorList joins a list into that text, and NotifySingleError uses a
 * message box instead.
 */
#include "support/ErrorList.h"

#include <QRegularExpression>

#include "support/DebugLog.h"
#include "support/UserInteraction.h"

namespace {
// The recorder is a function-local static, so it exists before any caller installs or uses one.
TActivityRecorder& ActivityRecorder() {
  static TActivityRecorder recorder;
  return recorder;
}

// The activity record is a courtesy for support: a failure to write it never stops the user seeing the list.
void RecordActivity(const QString& action) {
  // An empty function means no recorder is installed.
  if (!ActivityRecorder()) return;
  try {
    ActivityRecorder()(action);
  } catch (...) {
    WriteLog(QStringLiteral("MvkStrings.NotifyErrors -> No se pudo registrar la actividad."), -1, true, true);
  }
}
}  // namespace

void SetActivityRecorder(TActivityRecorder recorder) { ActivityRecorder() = std::move(recorder); }

int ShowStringList(const QString& caption, const QString& prompt, bool showCancel, const QStringList& lines) {
  return Interaction().ShowTextLines(caption, prompt, showCancel, lines);
}

int ShowStringListText(const QString& caption, const QString& prompt, bool showCancel, const QString& text) {
  // CRLF is tried first, so a Windows break splits once rather than leaving an extra empty line.
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  return ShowStringList(caption, prompt, showCancel, text.split(lineBreak));
}

int NotifyErrors(const QString& errors, const QString& question, const QString& caption, bool showCancel,
                 const QString& prompt) {
  const QString text = errors.trimmed();
  // Text that is only whitespace counts as no errors, and no window appears.
  if (text.isEmpty()) return kModalNone;
  if (!question.isEmpty() && !Interaction().Confirm(question, caption)) {
    RecordActivity(QStringLiteral("El usuario eligió no ver los siguientes errores: \r\n") + text);
    return kModalCancel;
  }
  RecordActivity(QStringLiteral("Se notificó al usuario de errores: \r\n") + text);
  return ShowStringListText(caption, prompt, showCancel, text);
}

int NotifyErrorList(const QStringList& errors, const QString& question, const QString& caption,
                    bool showCancel, const QString& prompt) {
  // An empty list shows nothing; a list of blank entries also ends as kModalNone, after joining
  // and trimming.
  if (errors.isEmpty()) return kModalNone;
  return NotifyErrors(errors.join(QStringLiteral("\r\n")), question, caption, showCancel, prompt);
}

void NotifySingleError(const QString& error) {
  const QString text = error.trimmed();
  if (text.isEmpty()) return;
  RecordActivity(QStringLiteral("Se notificó al usuario de errores: \r\n") + text);
  const QString bullet = QStringLiteral("- ");
  // A leading bullet is dropped once, since a single error needs none: "- x" shows as "x".
  Interaction().ShowMessage(TMessageKind::Error, text.startsWith(bullet) ? text.mid(bullet.size()) : text);
}
