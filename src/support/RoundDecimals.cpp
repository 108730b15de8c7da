/*
 * Rounds to digits decimals: with 2, 1.236 gives trunc(124.1)/100 = 1.24.
 */
#include "support/RoundDecimals.h"

#include <cmath>

double RoundDecimals(int digits, double value) {
  const double scale = std::pow(10.0, digits);
  return std::trunc(value * scale + 0.5) / scale;
}
