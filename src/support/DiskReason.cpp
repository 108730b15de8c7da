/*
 * Turns a system error text into a plain reason by looking inside it for the standard messages of
 * a few disk-related errno codes. On Windows no text matches.
 */
#include "support/DiskReason.h"

#ifndef Q_OS_WIN
#include <locale.h>
#include <string.h>

#include <cerrno>
#endif

namespace {
#ifndef Q_OS_WIN
struct TDiskError {
  int code;
  const char* reason;
};
// Entries are checked in order and the first match wins, so the full-disk text is tried before the
// quota text.
const TDiskError kDiskErrors[] = {
    {ENOSPC, "no queda espacio en el disco"},
    {EDQUOT, "no queda espacio en el disco (se agotó la cuota del usuario)"},
    {EROFS, "el disco es de solo lectura"},
    {EFBIG, "el archivo excede el tamaño que admite el disco"},
    {EIO, "el disco no respondió a la lectura o la escritura (error de entrada/salida)"},
    {EACCES, "permiso denegado"},
    {EPERM, "operación no permitida"},
    {ENOENT, "la carpeta no existe"},
};

// The error's text in the C locale (how a program that never set its locale writes it) and in this
// process's.
bool Names(const QString& text, int code) {
  // The C locale is created once and kept; if it cannot be created, only the process's own locale
  // is compared.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const QString plain = c ? QString::fromLocal8Bit(strerror_l(code, c)) : QString();
  // uselocale with a null argument returns the calling thread's current locale without changing
  // it.
  const QString local = QString::fromLocal8Bit(strerror_l(code, uselocale(static_cast<locale_t>(nullptr))));
  return (!plain.isEmpty() && text.contains(plain, Qt::CaseInsensitive)) ||
         (!local.isEmpty() && text.contains(local, Qt::CaseInsensitive));
}
#endif
}  // namespace

QString DiskReason(const QString& text) {
#ifndef Q_OS_WIN
  for (const TDiskError& error : kDiskErrors)
    if (Names(text, error.code)) return QString::fromUtf8(error.reason);
#else
  Q_UNUSED(text);
#endif
  return QString();
}

QString ReasonInWords(const QString& reason) {
  const QString words = DiskReason(reason);
  return words.isEmpty() ? reason : words;
}
