// A printed table's columns sized to their content, and cells broken into lines at separators first.
#include <gtest/gtest.h>

#include "proof/TableLayout.h"

namespace {
// One unit per character: a monospaced font.
double Chars(const QString& text) { return double(text.size()); }
}  // namespace

TEST(TableLayout, ColumnsTakeWhatTheirContentNeedsAndTheLongTextsShareTheRest) {
  struct Case {
    std::vector<TColumnNeed> needs;
    double total;
    std::vector<double> widths;
  };
  const Case cases[] = {
      // Room for everything: the fixed columns keep their need, the flexible ones share the rest by need.
      {{{20, false}, {30, true}, {10, false}, {10, true}}, 100, {20, 52.5, 10, 17.5}},
      // Too little room: the narrow flexible column gets its need, the wide one the rest.
      {{{20, false}, {100, true}, {10, false}, {15, true}}, 100, {20, 55, 10, 15}},
      // Two wide flexible columns share evenly what is left.
      {{{10, false}, {200, true}, {300, true}}, 110, {10, 50, 50}},
      // A fixed column never takes more than a quarter.
      {{{80, false}, {10, true}}, 100, {25, 75}},
      // Nothing flexible: natural widths.
      {{{10, false}, {20, false}}, 100, {10, 20}},
  };
  for (const Case& c : cases) {
    const std::vector<double> widths = FitColumns(c.needs, c.total);
    ASSERT_EQ(widths.size(), c.widths.size());
    for (size_t i = 0; i < widths.size(); ++i) EXPECT_NEAR(widths[i], c.widths[i], 1e-9) << i;
  }
}

TEST(TableLayout, TextBreaksAtSeparatorsBeforeInsideAWord) {
  struct Case {
    const char* text;
    double width;
    QStringList lines;
  };
  const Case cases[] = {
      {"Radio Norte Chihuahua_20231116_100020.m4a", 22, {"Radio Norte Chihuahua_", "20231116_100020.m4a"}},
      {"Radio Norte Chihuahua_20231116_100020.m4a",
       12,
       {"Radio Norte", "Chihuahua_", "20231116_", "100020.m4a"}},
      {"/grabaciones/XEABC/2024-05-17", 14, {"/grabaciones/", "XEABC/2024-05-", "17"}},
      {"corto", 10, {"corto"}},
      {"", 10, {""}},
      // A word wider than a line is cut where the line is full.
      {"Supercalifragilistico", 8, {"Supercal", "ifragili", "stico"}},
      {"ab Supercalifragilistico", 8, {"ab", "Supercal", "ifragili", "stico"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(BreakIntoLines(QString::fromUtf8(c.text), c.width, Chars), c.lines);
  }
}
