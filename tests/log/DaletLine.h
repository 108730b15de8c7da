#pragma once
// Builds one DALET log line from its field values, each padded or cut to its column's width.
#include <QStringList>

#include "log/FormatoArchivo.h"

inline QString DaletLine(const QStringList& values) {
  QString line;
  for (size_t i = 0; i < DaletLayout().size(); ++i)
    line += values.value(qsizetype(i)).leftJustified(DaletLayout()[i].width, u' ', true);
  return line;
}
