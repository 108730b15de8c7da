#include "match/ReferenceAudio.h"

#include <chromaprint.h>

#include <QDir>
#include <algorithm>
#include <memory>

#include "audio/aac/AvOwners.h"
#include "audio/engine/AudioDecoder.h"
#include "support/FileHash.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace {
constexpr int kReadFrames = 8192;
// Fewer fingerprint items than this (about two seconds) is too little sound to find anywhere.
constexpr size_t kFewestItems = 16;

struct ChromaprintFreer {
  void operator()(ChromaprintContext* context) const { chromaprint_free(context); }
};

// The fingerprint looks at nothing above 3.5 kHz: a filter half FFmpeg's default length does for it.
constexpr int kPrintFilterTaps = 16;

// Mono samples at kPrintRate through FFmpeg's resampler; empty when it fails. Given its own rate,
// Chromaprint skips its own resampler, which takes several times as long. The input goes in a block at a
// time: given a whole clip at once, the resampler zeroes buffers for all of it, which costs more than the
// resampling.
std::vector<int16_t> AtPrintRate(const std::vector<int16_t>& samples, int rate) {
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  SwrContext* raw = nullptr;
  if (swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_S16, kPrintRate, &mono, AV_SAMPLE_FMT_S16, rate, 0,
                          nullptr) < 0)
    return {};
  Resampler resampler(raw);
  if (av_opt_set_int(resampler.get(), "filter_size", kPrintFilterTaps, 0) < 0 ||
      swr_init(resampler.get()) < 0)
    return {};
  const auto total = static_cast<long long>(samples.size());
  std::vector<int16_t> out(static_cast<size_t>(total * kPrintRate / std::max(rate, 1) + kReadFrames));
  long long made = 0;
  for (long long at = 0;; at += kReadFrames) {
    const int count = static_cast<int>(std::clamp(total - at, 0LL, static_cast<long long>(kReadFrames)));
    const auto* in = count > 0 ? reinterpret_cast<const uint8_t*>(samples.data() + at) : nullptr;
    auto* to = reinterpret_cast<uint8_t*>(out.data() + made);
    // No more input: what the resampler still holds is flushed.
    const int converted = swr_convert(resampler.get(), &to, static_cast<int>(out.size() - size_t(made)),
                                      count > 0 ? &in : nullptr, count);
    if (converted < 0) return {};
    made += converted;
    if (count == 0) break;
  }
  out.resize(static_cast<size_t>(made));
  return out;
}

// The sound at kMatchRate from the sound at kPrintRate: the mean of every kMatchStep samples, as floats
// from -1 to 1. The correlation that places the spot needs no finer filter than the mean.
std::vector<float> AtMatchRate(const std::vector<int16_t>& samples) {
  std::vector<float> out(samples.size() / kMatchStep);
  constexpr float kScale = 1.0f / (32768.0f * kMatchStep);
  for (size_t j = 0; j < out.size(); ++j) {
    int sum = 0;
    for (int k = 0; k < kMatchStep; ++k) sum += samples[j * kMatchStep + size_t(k)];
    out[j] = float(sum) * kScale;
  }
  return out;
}
}  // namespace

std::optional<TMatchAudio> MatchAudioFromSamples(const std::vector<int16_t>& samples, int rate,
                                                 QString& error) {
  std::vector<int16_t> resampled;
  if (rate != kPrintRate) {
    resampled = AtPrintRate(samples, rate);
    if (resampled.empty() && !samples.empty()) {
      error = QStringLiteral("no se pudo convertir su audio para compararlo");
      return std::nullopt;
    }
  }
  const std::vector<int16_t>& low = rate == kPrintRate ? samples : resampled;
  std::unique_ptr<ChromaprintContext, ChromaprintFreer> context(
      chromaprint_new(CHROMAPRINT_ALGORITHM_DEFAULT));
  TMatchAudio audio;
  uint32_t* print = nullptr;
  int items = 0;
  if (!context || !chromaprint_start(context.get(), kPrintRate, 1) ||
      !chromaprint_feed(context.get(), low.data(), static_cast<int>(low.size())) ||
      !chromaprint_finish(context.get()) || !chromaprint_get_raw_fingerprint(context.get(), &print, &items)) {
    error = QStringLiteral("no se pudo calcular la huella del audio");
    return std::nullopt;
  }
  audio.print.assign(print, print + items);
  chromaprint_dealloc(print);
  if (audio.print.size() < kFewestItems) {
    error = QStringLiteral("tiene muy poco audio para compararlo");
    return std::nullopt;
  }
  audio.itemMs =
      1000.0 * chromaprint_get_item_duration(context.get()) / chromaprint_get_sample_rate(context.get());
  audio.sound = AtMatchRate(low);
  audio.lengthMs = static_cast<long long>(samples.size()) * 1000 / rate;
  return audio;
}

std::optional<TMatchAudio> ReadMatchAudio(const QString& path, QString& error) {
  Audio::TError code = Audio::kOk;
  QString text;
  const std::unique_ptr<TAudioDecoder> decoder = TAudioDecoder::Open(path, true, code, text);
  if (!decoder) {
    error = QStringLiteral("no se puede leer su audio (%1)").arg(text);
    return std::nullopt;
  }
  std::vector<int16_t> samples;
  samples.reserve(static_cast<size_t>(std::max<int64_t>(decoder->LengthFrames(), 0)));
  std::vector<int16_t> block(kReadFrames);
  for (int read; (read = decoder->Read(block.data(), kReadFrames)) != 0;) {
    if (read < 0) {
      error = QStringLiteral("su audio no se puede decodificar");
      return std::nullopt;
    }
    samples.insert(samples.end(), block.begin(), block.begin() + read);
  }
  return MatchAudioFromSamples(samples, decoder->SampleRate(), error);
}

std::optional<TReferenceAudio> ReadReference(const QString& path, QString& error) {
  std::optional<TMatchAudio> audio = ReadMatchAudio(path, error);
  if (!audio) return std::nullopt;
  return TReferenceAudio{path, FileSha256(path), std::move(*audio)};
}
