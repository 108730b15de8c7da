#pragma once
// DALET log files for tests: one line from its field values, each padded or cut to its column's width,
// and a day's file of ten-column commercial lines.
#include <QFile>
#include <QStringList>
#include <vector>

#include "log/FormatoArchivo.h"

inline QString DaletLine(const QStringList& values) {
  QString line;
  for (size_t i = 0; i < DaletLayout().size(); ++i)
    line += values.value(qsizetype(i)).leftJustified(DaletLayout()[i].width, u' ', true);
  return line;
}

struct TDaletItem {
  QString at;  // "HH:NN:SS"
  int seconds = 0;
  QString key;
  QString title{};  // "SPOT " + key when empty
};

// Writes the items as commercials of the station siglas, lines ended by CR LF as DALET writes them.
inline bool WriteDaletFile(const QString& path, const QString& siglas, const std::vector<TDaletItem>& items) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (const TDaletItem& item : items) {
    const QString title = item.title.isEmpty() ? QStringLiteral("SPOT ") + item.key : item.title;
    const QString line =
        DaletLine({siglas, item.at, QString::number(item.seconds), item.key, title,
                   QStringLiteral("COMERCIAL"), QStringLiteral("CARTUCHERA"), QStringLiteral("C")});
    if (file.write((line + QStringLiteral("\r\n")).toLatin1()) < 0) return false;
  }
  return file.flush();
}
