#pragma once
// The pieces of a printed table's layout that need no painter: column widths sized to their content, and
// a cell's text broken into lines that fit its column.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct TColumnNeed {
  double natural = 0;  // the width that shows its widest cell on one line
  bool flexible =
      false;  // long text that may wrap (a title, a file name); the others keep their natural width
};

// Widths that add up to total: every column that is not flexible gets its natural width (at most a
// quarter of the total), the flexible ones share the rest, the narrower ones first getting all they need;
// room still left goes to the flexible columns in proportion to their needs.
std::vector<double> FitColumns(const std::vector<TColumnNeed>& needs, double total);

// The text in lines no wider than width (as advance measures them): broken after a space, "/", "\\", "_"
// or "-" where one is near enough, and inside a word only when the word alone is wider than a line.
// Spaces at a line's end are dropped.
QStringList BreakIntoLines(const QString& text, double width,
                           const std::function<double(const QString&)>& advance);
