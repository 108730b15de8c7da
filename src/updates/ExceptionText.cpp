#include "updates/ExceptionText.h"

#include "support/ApplicationErrors.h"

QString ExceptionText(const std::exception& e) {
  return ExceptionTypeName(e) + QStringLiteral(": ") + QString::fromUtf8(e.what());
}
