#include "match/ReferenceAudio.h"

#include <chromaprint.h>

#include <QDir>
#include <algorithm>
#include <memory>

#include "audio/aac/AvOwners.h"
#include "audio/engine/AudioDecoder.h"
#include "support/FileHash.h"

namespace {
constexpr int kReadFrames = 8192;
// Fewer fingerprint items than this (about two seconds) is too little sound to find anywhere.
constexpr size_t kFewestItems = 16;

struct ChromaprintFreer {
  void operator()(ChromaprintContext* context) const { chromaprint_free(context); }
};

// Mono float samples at kMatchRate, through FFmpeg's resampler (which filters out what the low rate
// cannot carry). Fed a block at a time: given a whole clip at once, the resampler zeroes buffers for all
// of it, which costs more than the resampling.
std::vector<float> AtMatchRate(const std::vector<int16_t>& samples, int rate) {
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  SwrContext* raw = nullptr;
  if (swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_FLT, kMatchRate, &mono, AV_SAMPLE_FMT_S16, rate, 0,
                          nullptr) < 0)
    return {};
  Resampler resampler(raw);
  if (swr_init(resampler.get()) < 0) return {};
  const auto total = static_cast<long long>(samples.size());
  std::vector<float> out(static_cast<size_t>(total * kMatchRate / std::max(rate, 1) + kReadFrames));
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
}  // namespace

std::optional<TMatchAudio> MatchAudioFromSamples(const std::vector<int16_t>& samples, int rate,
                                                 QString& error) {
  std::unique_ptr<ChromaprintContext, ChromaprintFreer> context(
      chromaprint_new(CHROMAPRINT_ALGORITHM_DEFAULT));
  TMatchAudio audio;
  uint32_t* print = nullptr;
  int items = 0;
  if (!context || !chromaprint_start(context.get(), rate, 1) ||
      !chromaprint_feed(context.get(), samples.data(), static_cast<int>(samples.size())) ||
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
  audio.sound = AtMatchRate(samples, rate);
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
