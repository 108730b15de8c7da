#include "support/ApplicationErrors.h"

#include <stdexcept>

#include "support/DebugLog.h"
#include "support/UserInteraction.h"

QString ExceptionMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    const QString text = QString::fromUtf8(e.what()).trimmed();
    if (!text.isEmpty()) return text;
  } catch (...) {
  }
  return QStringLiteral("Ocurrió un error inesperado.");
}

void ReportException(const QString& origin, const std::exception_ptr& error) {
  const QString message = ExceptionMessage(error);
  WriteLog(origin + QStringLiteral(" -> ") + message);
  // Showing the message must not raise again: this runs where nothing above would catch it.
  try {
    Interaction().ShowMessage(TMessageKind::Error, message);
  } catch (...) {
    WriteLog(origin + QStringLiteral(" -> no se pudo mostrar el mensaje de error."));
  }
}
