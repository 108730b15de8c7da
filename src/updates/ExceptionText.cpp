#include "updates/ExceptionText.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

QString ExceptionText(const std::exception& e) {
  const char* mangled = typeid(e).name();
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  const QString type = QString::fromUtf8(status == 0 && readable ? readable.get() : mangled);
  return type + QStringLiteral(": ") + QString::fromUtf8(e.what());
}
