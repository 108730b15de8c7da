/*
 * Both functions are pure. FitColumns sizes columns in two passes, fixed columns first and then
 * flexible ones. BreakIntoLines fills lines from the pieces Pieces cuts, measured only through the
 * caller's advance function.
 */
#include "proof/TableLayout.h"

#include <algorithm>
#include <numeric>

namespace {
// Cap on a fixed column's share of the total: with a total of 400, a fixed column gets at most
// 100.
constexpr double kMostForAFixedColumn = 0.25;

bool IsBreak(QChar c) { return c == u' ' || c == u'/' || c == u'\\' || c == u'_' || c == u'-'; }

// The text cut after every break character, each piece keeping its break at its end.
QStringList Pieces(const QString& text) {
  QStringList pieces;
  QString piece;
  for (const QChar c : text) {
    piece += c;
    if (IsBreak(c)) {
      pieces << piece;
      piece.clear();
    }
  }
  if (!piece.isEmpty()) pieces << piece;
  return pieces;
}
}  // namespace

std::vector<double> FitColumns(const std::vector<TColumnNeed>& needs, double total) {
  std::vector<double> widths(needs.size(), 0.0);
  double left = total;
  std::vector<size_t> flexible;
  for (size_t c = 0; c < needs.size(); ++c) {
    if (needs[c].flexible) {
      flexible.push_back(c);
      continue;
    }
    widths[c] = std::min(needs[c].natural, total * kMostForAFixedColumn);
    left -= widths[c];
  }
  if (flexible.empty()) return widths;
  // Fixed columns can add up to more than total; the flexible ones then get 0.
  left = std::max(left, 0.0);
  // The narrower needs first: each gets what it needs or an even share of what is left.
  std::sort(flexible.begin(), flexible.end(),
            [&](size_t a, size_t b) { return needs[a].natural < needs[b].natural; });
  double room = left;
  for (size_t i = 0; i < flexible.size(); ++i) {
    const size_t c = flexible[i];
    // With room 300 and needs 50 and 60, the first gets 50 (room 250) and the second 60 (room
    // 190). The 190 left is then split 50:60, about 86.4 and 103.6.
    widths[c] = std::min(needs[c].natural, room / double(flexible.size() - i));
    room -= widths[c];
  }
  if (room > 0) {
    const double wanted = std::accumulate(flexible.begin(), flexible.end(), 0.0,
                                          [&](double sum, size_t c) { return sum + needs[c].natural; });
    for (const size_t c : flexible)
      widths[c] += wanted > 0 ? room * needs[c].natural / wanted : room / double(flexible.size());
  }
  return widths;
}

QStringList BreakIntoLines(const QString& text, double width,
                           const std::function<double(const QString&)>& advance) {
  QStringList lines;
  QString line;
  auto endLine = [&] {
    while (line.endsWith(u' ')) line.chop(1);
    lines << line;
    line.clear();
  };
  for (const QString& piece : Pieces(text)) {
    // The piece is measured trimmed, so a trailing space never pushes a line over; endLine drops
    // it later.
    if (advance(line + piece.trimmed()) <= width) {
      line += piece;
      continue;
    }
    if (!line.isEmpty()) endLine();
    if (advance(piece.trimmed()) <= width) {
      line = piece;
      continue;
    }
    // A word wider than a line: cut where the line is full.
    for (const QChar c : piece) {
      // No break on an empty line or before a space, so each line holds at least one character.
      if (!line.isEmpty() && advance(line + c) > width && c != u' ') endLine();
      line += c;
    }
  }
  // Empty text still gives one empty line.
  if (!line.isEmpty() || lines.isEmpty()) endLine();
  return lines;
}
