#pragma once
// The normalised correlation of a stretch of sound against every placement in a longer one, computed
// through FFmpeg's Fourier transform: a few milliseconds where comparing sample by sample at every
// placement would take a good part of a second.
#include <cstddef>
#include <vector>

// For each k in [0, lags): the correlation of x[0, n) with y[k, k + n), between −1 and 1 (0 where either
// is silent). y must hold n + lags − 1 samples. Empty when the transform cannot be set up.
std::vector<double> SlidingCorrelation(const float* x, size_t n, const float* y, size_t lags);
