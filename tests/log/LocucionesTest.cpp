/*
 * Checks HuecosDeLocucion, which goes through one day's aired items in the given order. It returns
 * a gap wherever an item starts at least 5 s after the latest end seen so far, and that latest end
 * begins at the day's midnight. An item without an end never moves the latest end, while an item
 * without a start gives no gap but does move it. An empty list gives no gaps.
 */
#include <gtest/gtest.h>

#include "log/Locuciones.h"

namespace {
// Builds times on 30 December 2023, the day every test here uses; ms gives the 4.9 s case its
// fraction.
TDateTime At(int h, int n, int s, int ms = 0) { return TDateTime::FromDateTime(2023, 12, 30, h, n, s, ms); }
}  // namespace

TEST(Locuciones, GapRule) {
  const TDateTime d1 = TDateTime::FromDate(2023, 12, 30);
  const std::vector<TAiredItem> items{
      {At(0, 0, 3), At(0, 1, 0)},       // 3 s after midnight: no gap
      {At(0, 1, 4, 900), At(0, 2, 0)},  // 4.9 s: no gap
      {At(0, 2, 5), At(0, 3, 0)},       // 5 s: gap 00:02:00 - 00:02:05
      {At(0, 2, 50), At(0, 3, 30)},     // overlap: no gap
      {At(0, 3, 40), At(0, 10, 0)},     // 10 s gap
      {At(0, 4, 0), At(0, 4, 30)},      // inside the longer item: Previous stays at 00:10:00
      {At(0, 10, 2), std::nullopt},     // no end: Previous unchanged
      {At(0, 10, 20), At(0, 11, 0)},    // 20 s after 00:10:00
      {std::nullopt, At(0, 11, 30)},    // no start: no gap, Previous moves
      {At(0, 11, 40), At(0, 12, 0)},    // 10 s
  };
  const auto gaps = HuecosDeLocucion(d1, items);
  const std::vector<std::pair<TDateTime, TDateTime>> expected{{At(0, 2, 0), At(0, 2, 5)},
                                                              {At(0, 3, 30), At(0, 3, 40)},
                                                              {At(0, 10, 0), At(0, 10, 20)},
                                                              {At(0, 11, 30), At(0, 11, 40)}};
  ASSERT_EQ(gaps.size(), expected.size());
  // Times are compared as hh:nn:ss.zzz text, so each check holds to the millisecond and ignores
  // the date.
  for (size_t i = 0; i < gaps.size(); ++i) {
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn:ss.zzz"), gaps[i].inicio),
              FormatDateTime(QStringLiteral("hh:nn:ss.zzz"), expected[i].first))
        << i;
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn:ss.zzz"), gaps[i].fin),
              FormatDateTime(QStringLiteral("hh:nn:ss.zzz"), expected[i].second))
        << i;
  }
}

TEST(Locuciones, FirstGapStartsAtMidnight) {
  const TDateTime d1 = TDateTime::FromDate(2023, 12, 30);
  const auto gaps = HuecosDeLocucion(d1, {{At(6, 0, 0), At(6, 0, 30)}});
  ASSERT_EQ(gaps.size(), 1u);
  // The first item starts 6 h after midnight, so the gap runs from midnight itself to 06:00:00.
  EXPECT_EQ(gaps[0].inicio, d1);
  EXPECT_EQ(gaps[0].fin, At(6, 0, 0));
  EXPECT_TRUE(HuecosDeLocucion(d1, {}).empty());
}
