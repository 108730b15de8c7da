/*
 * Turns any caught exception into a log line and an error message. ExceptionMessage rethrows the
 * stored exception to read its text, and ReportException logs before showing, so the log entry
 * exists even if the box fails.
 */
#include "support/ApplicationErrors.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "support/DebugLog.h"
#include "support/UserInteraction.h"

QString ExceptionMessage(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    const QString text = QString::fromUtf8(e.what()).trimmed();
    // A blank what() falls through to the general text, as does any exception not derived from
    // std::exception.
    if (!text.isEmpty()) return text;
  } catch (...) {
  }
  return QStringLiteral("Ocurrió un error inesperado.");
}

QString ExceptionTypeName(const std::exception& e) {
  const char* mangled = typeid(e).name();
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  // When demangling fails, the mangled name is returned as it is.
  return QString::fromUtf8(status == 0 && readable ? readable.get() : mangled);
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
