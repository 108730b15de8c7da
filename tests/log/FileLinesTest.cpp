#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "log/FileLines.h"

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
  TFileLines lines(in);
  QList<QByteArray> read;
  QByteArrayView line;
  while (lines.Next(line)) read << line.toByteArray();
  EXPECT_TRUE(lines.Error().isEmpty());
  return read;
}
}  // namespace

// Lines that straddle the reading blocks, a line longer than a block, CR LF and LF breaks, blank lines
// and a last line without a break all come back as written.
TEST(FileLines, LinesComeBackWhateverTheBlocks) {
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

// A lone CR ends a line as LF and CR LF do (files of old Mac systems), also when it is the last byte of
// a reading block and its LF comes with the next one.
TEST(FileLines, LoneCarriageReturnsBreakLines) {
  EXPECT_EQ(ReadAll("uno\rdos\r\ntres\ncuatro\r"), (QList<QByteArray>{"uno", "dos", "tres", "cuatro"}));
  EXPECT_EQ(ReadAll("a\r\rb"), (QList<QByteArray>{"a", "", "b"}));
  constexpr qsizetype kBlock = 64 * 1024;
  for (const qsizetype at : {kBlock - 1, kBlock, 2 * kBlock - 1}) {
    const QByteArray first(at, 'x');
    EXPECT_EQ(ReadAll(first + "\r\nfin"), (QList<QByteArray>{first, "fin"})) << at;
    EXPECT_EQ(ReadAll(first + "\rfin"), (QList<QByteArray>{first, "fin"})) << at;
  }
}

// A line longer than the cap is not gathered in memory: the reading stops there, says which line, and
// the lines before it were read.
TEST(FileLines, ALineOverTheCapEndsTheReadingWithItsNumber) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("sin-saltos.txt"));
  for (const qsizetype extra : {0, 1}) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("primera\nsegunda\n");
    out.write(QByteArray(TFileLines::kMaxLineBytes + extra, 'z'));
    out.write("\nultima\n");
    out.close();
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    TFileLines lines(in);
    QByteArrayView line;
    int read = 0;
    while (lines.Next(line)) ++read;
    if (extra == 0) {
      EXPECT_EQ(read, 4);
      EXPECT_TRUE(lines.Error().isEmpty()) << lines.Error().toStdString();
    } else {
      EXPECT_EQ(read, 2);
      EXPECT_TRUE(lines.Error().contains(QStringLiteral("la línea 3 pasa de")))
          << lines.Error().toStdString();
      EXPECT_EQ(lines.LineNumber(), 2);
    }
  }
}
