#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "log/LineasArchivo.h"

namespace {
QList<QByteArray> ReadAll(const QByteArray& content) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("dia.txt"));
  QFile out(path);
  EXPECT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(content);
  out.close();
  QFile in(path);
  EXPECT_TRUE(in.open(QIODevice::ReadOnly));
  TLineasArchivo lines(in);
  QList<QByteArray> read;
  QByteArrayView line;
  while (lines.Next(line)) read << line.toByteArray();
  EXPECT_TRUE(lines.Error().isEmpty());
  return read;
}
}  // namespace

// Lines that straddle the reading blocks, a line longer than a block, CR LF and LF breaks, blank lines
// and a last line without a break all come back as written.
TEST(LineasArchivo, LinesComeBackWhateverTheBlocks) {
  QList<QByteArray> lines;
  for (int i = 0; i < 3000; ++i) lines << QByteArray(i % 157, char('a' + i % 26));
  lines << QByteArray(200000, 'L') << QByteArray() << QByteArray("fin sin salto");
  QByteArray content;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    content += lines[i];
    if (i + 1 < lines.size()) content += i % 2 ? "\r\n" : "\n";
  }
  EXPECT_EQ(ReadAll(content), lines);
  EXPECT_EQ(ReadAll(content + "\r\n"), lines) << "un salto final no agrega una línea";
  EXPECT_TRUE(ReadAll(QByteArray()).isEmpty());
}
