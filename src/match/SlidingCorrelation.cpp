#include "match/SlidingCorrelation.h"

#include <cmath>

#include "audio/aac/AvOwners.h"

namespace {
// A forward or inverse complex transform of length `size`; null when FFmpeg cannot make one.
Transform NewTransform(int size, bool inverse, av_tx_fn& run) {
  AVTXContext* raw = nullptr;
  const float scale = 1.0f;
  if (av_tx_init(&raw, &run, AV_TX_FLOAT_FFT, inverse ? 1 : 0, size, &scale, AV_TX_UNALIGNED) < 0)
    return nullptr;
  return Transform(raw);
}
}  // namespace

std::vector<double> SlidingCorrelation(const float* x, size_t n, const float* y, size_t lags) {
  if (n == 0 || lags == 0) return {};
  const size_t span = n + lags - 1;
  size_t size = 1;
  while (size < span) size *= 2;
  av_tx_fn forward = nullptr, inverse = nullptr;
  const Transform forwardContext = NewTransform(static_cast<int>(size), false, forward);
  const Transform inverseContext = NewTransform(static_cast<int>(size), true, inverse);
  if (!forwardContext || !inverseContext) return {};
  // x in the real parts and y in the imaginary parts: one transform gives both spectra.
  std::vector<AVComplexFloat> both(size, AVComplexFloat{0, 0}), spectrum(size);
  for (size_t j = 0; j < n; ++j) both[j].re = x[j];
  for (size_t j = 0; j < span; ++j) both[j].im = y[j];
  forward(forwardContext.get(), spectrum.data(), both.data(), sizeof(AVComplexFloat));
  // X[f] = (S[f] + conj(S[-f])) / 2 and Y[f] = (S[f] − conj(S[-f])) / 2i; the correlation's spectrum is
  // conj(X[f]) · Y[f].
  std::vector<AVComplexFloat> product(size);
  for (size_t f = 0; f < size; ++f) {
    const AVComplexFloat s = spectrum[f], m = spectrum[(size - f) % size];
    const double xr = 0.5 * (s.re + m.re), xi = 0.5 * (s.im - m.im);
    const double yr = 0.5 * (s.im + m.im), yi = -0.5 * (s.re - m.re);
    product[f] = {static_cast<float>(xr * yr + xi * yi), static_cast<float>(xr * yi - xi * yr)};
  }
  inverse(inverseContext.get(), both.data(), product.data(), sizeof(AVComplexFloat));
  double xEnergy = 0;
  for (size_t j = 0; j < n; ++j) xEnergy += double(x[j]) * x[j];
  double yEnergy = 0;  // of y[k, k + n), slid along
  for (size_t j = 0; j < n; ++j) yEnergy += double(y[j]) * y[j];
  std::vector<double> correlations(lags);
  for (size_t k = 0; k < lags; ++k) {
    if (k > 0) yEnergy += double(y[k + n - 1]) * y[k + n - 1] - double(y[k - 1]) * y[k - 1];
    const double energies = xEnergy * std::max(yEnergy, 0.0);
    correlations[k] = energies > 0 ? both[k].re / double(size) / std::sqrt(energies) : 0;
  }
  return correlations;
}
