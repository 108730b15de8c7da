#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "match/SlidingCorrelation.h"

namespace {
// The normalised correlation at one placement, sample by sample.
double Direct(const std::vector<float>& x, const std::vector<float>& y, size_t k) {
  double xy = 0, xx = 0, yy = 0;
  for (size_t j = 0; j < x.size(); ++j) {
    xy += double(x[j]) * y[k + j];
    xx += double(x[j]) * x[j];
    yy += double(y[k + j]) * y[k + j];
  }
  return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
}

std::vector<float> Noise(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> sample(-1, 1);
  std::vector<float> out(count);
  for (float& value : out) value = sample(random);
  return out;
}
}  // namespace

// Sizes taken in turn, as a thread correlating clips of different lengths does: each result agrees with
// the sum sample by sample, and the stretch hidden in y is found where it was put.
TEST(SlidingCorrelation, AgreesWithTheDirectSumAtEverySizeInTurn) {
  struct Case {
    size_t n, lags, hiddenAt;
  };
  const Case cases[] = {{3000, 200, 137}, {2500, 300, 0}, {700, 61, 5}, {20000, 1325, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.n << ", lags " << c.lags);
    const std::vector<float> x = Noise(c.n, unsigned(c.n + c.hiddenAt));
    std::vector<float> y = Noise(c.n + c.lags - 1, 7);
    for (size_t j = 0; j < c.n; ++j) y[c.hiddenAt + j] += 0.5f * x[j];
    const std::vector<double> correlations = SlidingCorrelation(x.data(), c.n, y.data(), c.lags);
    ASSERT_EQ(correlations.size(), c.lags);
    for (size_t k = 0; k < c.lags; k += std::max<size_t>(1, c.lags / 50))
      EXPECT_NEAR(correlations[k], Direct(x, y, k), 1e-4) << "at " << k;
    EXPECT_NEAR(correlations[c.hiddenAt], Direct(x, y, c.hiddenAt), 1e-4);
    EXPECT_EQ(std::max_element(correlations.begin(), correlations.end()) - correlations.begin(),
              std::ptrdiff_t(c.hiddenAt));
  }
}

TEST(SlidingCorrelation, SilenceCorrelatesWithNothing) {
  const std::vector<float> x = Noise(500, 3);
  const std::vector<float> silence(600, 0.0f);
  const std::vector<double> correlations = SlidingCorrelation(x.data(), x.size(), silence.data(), 101);
  ASSERT_EQ(correlations.size(), 101u);
  for (const double value : correlations) EXPECT_EQ(value, 0.0);
  EXPECT_TRUE(SlidingCorrelation(x.data(), 0, silence.data(), 10).empty());
}
