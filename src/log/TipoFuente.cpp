/*
 * Turns a station's Extra text into a source kind name, with empty text meaning AUREVIA, and maps
 * that name to its enum; any other name is Described.
 */
#include "log/TipoFuente.h"

QString TipoFuenteDeExtra(const QString& extra) {
  const QString kind = extra.trimmed().toUpper();
  return kind.isEmpty() ? QStringLiteral("AUREVIA") : kind;
}

TLogSourceKind ClaseDeFuente(const QString& kindText) {
  if (kindText == u"AUREVIA") return TLogSourceKind::Aurevia;
  if (kindText == u"DALET") return TLogSourceKind::Dalet;
  return TLogSourceKind::Described;
}
