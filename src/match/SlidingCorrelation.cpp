#include "match/SlidingCorrelation.h"

#include <algorithm>
#include <cmath>

#include "audio/aac/AvOwners.h"

namespace {
// A forward and an inverse complex transform of one size, with the buffers they work in. Kept per
// thread: every clip of a batch is correlated at the same size, and setting a transform up and touching
// fresh buffers cost as much as the transforms themselves.
struct TTransforms {
  int size = 0;
  Transform forward, inverse;
  av_tx_fn runForward = nullptr, runInverse = nullptr;
  std::vector<AVComplexFloat> signal, spectrum;
};

// The thread's transforms of this size; null when FFmpeg cannot make them.
TTransforms* TransformsOfSize(int size) {
  thread_local TTransforms kept;
  if (kept.size == size) return &kept;
  kept = {};
  const float scale = 1.0f;
  AVTXContext* forward = nullptr;
  AVTXContext* inverse = nullptr;
  const bool made =
      av_tx_init(&forward, &kept.runForward, AV_TX_FLOAT_FFT, 0, size, &scale, AV_TX_UNALIGNED) >= 0 &&
      av_tx_init(&inverse, &kept.runInverse, AV_TX_FLOAT_FFT, 1, size, &scale, AV_TX_UNALIGNED) >= 0;
  kept.forward.reset(forward);
  kept.inverse.reset(inverse);
  if (!made) return nullptr;
  kept.signal.resize(size_t(size));
  kept.spectrum.resize(size_t(size));
  kept.size = size;
  return &kept;
}
}  // namespace

std::vector<double> SlidingCorrelation(const float* x, size_t n, const float* y, size_t lags) {
  if (n == 0 || lags == 0) return {};
  const size_t span = n + lags - 1;
  size_t size = 1;
  while (size < span) size *= 2;
  TTransforms* transforms = TransformsOfSize(static_cast<int>(size));
  if (!transforms) return {};
  // x in the real parts and y in the imaginary parts: one transform gives both spectra.
  std::vector<AVComplexFloat>& signal = transforms->signal;
  std::vector<AVComplexFloat>& spectrum = transforms->spectrum;
  std::fill(signal.begin(), signal.end(), AVComplexFloat{0, 0});
  for (size_t j = 0; j < n; ++j) signal[j].re = x[j];
  for (size_t j = 0; j < span; ++j) signal[j].im = y[j];
  transforms->runForward(transforms->forward.get(), spectrum.data(), signal.data(), sizeof(AVComplexFloat));
  // X[f] = (S[f] + conj(S[-f])) / 2 and Y[f] = (S[f] − conj(S[-f])) / 2i; the correlation's spectrum is
  // conj(X[f]) · Y[f]. It is built in the signal's buffer, which is free again.
  for (size_t f = 0; f < size; ++f) {
    const AVComplexFloat s = spectrum[f], m = spectrum[f == 0 ? 0 : size - f];
    const double xr = 0.5 * (s.re + m.re), xi = 0.5 * (s.im - m.im);
    const double yr = 0.5 * (s.im + m.im), yi = -0.5 * (s.re - m.re);
    signal[f] = {static_cast<float>(xr * yr + xi * yi), static_cast<float>(xr * yi - xi * yr)};
  }
  transforms->runInverse(transforms->inverse.get(), spectrum.data(), signal.data(), sizeof(AVComplexFloat));
  double xEnergy = 0;
  for (size_t j = 0; j < n; ++j) xEnergy += double(x[j]) * x[j];
  double yEnergy = 0;  // of y[k, k + n), slid along
  for (size_t j = 0; j < n; ++j) yEnergy += double(y[j]) * y[j];
  std::vector<double> correlations(lags);
  for (size_t k = 0; k < lags; ++k) {
    if (k > 0) yEnergy += double(y[k + n - 1]) * y[k + n - 1] - double(y[k - 1]) * y[k - 1];
    const double energies = xEnergy * std::max(yEnergy, 0.0);
    correlations[k] = energies > 0 ? spectrum[k].re / double(size) / std::sqrt(energies) : 0;
  }
  return correlations;
}
