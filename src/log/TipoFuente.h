#pragma once
// The kind of a station's broadcast log source, decided from its "Extra" text.
#include <QString>

enum class TLogSourceKind { Aurevia, Dalet, Described };

// "Extra" trimmed and in capitals; the empty text counts as "AUREVIA". Any text other than "AUREVIA" or
// "DALET" is a format description (already in capitals, as every later step expects).
QString TipoFuenteDeExtra(const QString& extra);
TLogSourceKind ClaseDeFuente(const QString& kindText);
