#include "shell/EstacionesSchema.h"

#include <iterator>

namespace {
// One column a line, in SQLite's words. A new column goes at the end; an older Config.db receives it
// with ALTER TABLE ADD COLUMN, so it can carry neither PRIMARY KEY nor UNIQUE.
const char* const kColumns[] = {
    "ID INTEGER PRIMARY KEY AUTOINCREMENT",
    "Nombre TEXT",
    "CabinaIP TEXT",
    "RutaOyentor TEXT",
    "RutaGuardar TEXT",
    "Extra TEXT",
    "Borrado INTEGER DEFAULT 0",
    "TS TEXT DEFAULT CURRENT_TIMESTAMP",
};
}  // namespace

TDBObjectDefinition EstacionesDefinition() {
  TDBObjectDefinition definition;
  definition.ObjectName = QStringLiteral("Estaciones");
  definition.Add(QStringLiteral("CREATE TABLE Estaciones ("));
  const int count = static_cast<int>(std::size(kColumns));
  for (int i = 0; i < count; ++i)
    definition.Add(QStringLiteral("  ") + QLatin1String(kColumns[i]) +
                   (i + 1 < count ? QStringLiteral(",") : QString()));
  definition.Add(QStringLiteral(")"));
  return definition;
}
