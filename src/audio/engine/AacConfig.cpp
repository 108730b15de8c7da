#include "audio/engine/AacConfig.h"

#include <array>
#include <cstdint>

namespace {
constexpr int kAacLc = 2;
constexpr int kSbr = 5;
constexpr int kPs = 29;
constexpr uint32_t kSyncExtension = 0x2b7;
constexpr uint32_t kPsSyncExtension = 0x548;

constexpr std::array<int, 13> kRates{96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                     22050, 16000, 12000, 11025, 8000,  7350};

class TBits {
 public:
  explicit TBits(const QByteArray& data) : data_(data) {}
  int64_t Left() const { return int64_t{data_.size()} * 8 - at_; }
  bool Ok() const { return ok_; }

  uint32_t Peek(int count) const {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
      const int64_t bit = at_ + i;
      const int set =
          bit < int64_t{data_.size()} * 8
              ? (static_cast<uint8_t>(data_[static_cast<qsizetype>(bit / 8)]) >> (7 - bit % 8)) & 1
              : 0;
      value = (value << 1) | static_cast<uint32_t>(set);
    }
    return value;
  }
  uint32_t Take(int count) {
    if (Left() < count) ok_ = false;
    const uint32_t value = Peek(count);
    at_ += count;
    return value;
  }

  int ObjectType() {
    const int type = static_cast<int>(Take(5));
    return type == 31 ? 32 + static_cast<int>(Take(6)) : type;
  }
  // A rate from the table; 0 for reserved indexes and explicitly written rates, which the decoder
  // refuses.
  int SampleRate() {
    const uint32_t index = Take(4);
    if (index == 15) Take(24);
    return index < kRates.size() ? kRates[index] : 0;
  }

 private:
  const QByteArray& data_;
  int64_t at_ = 0;
  bool ok_ = true;
};

int ChannelsOfConfiguration(uint32_t configuration) {
  if (configuration >= 1 && configuration <= 6) return static_cast<int>(configuration);
  return configuration == 7 ? 8 : 0;
}
}  // namespace

std::optional<TAacOutput> ReadAacOutput(const QByteArray& config) {
  TBits bits(config);
  int objectType = bits.ObjectType();
  const int coreRate = bits.SampleRate();
  const int channels = ChannelsOfConfiguration(bits.Take(4));
  int extensionRate = 0;
  int sbr = -1;  // -1: not signalled (the stream itself may still carry it)
  int ps = -1;
  const bool hierarchical = objectType == kSbr || objectType == kPs;
  if (hierarchical) {
    // The extension's rate, then the core's object type. A PS type followed by what looks like an
    // MP3-on-MP4 layer header is not HE-AAC at all.
    if (objectType == kPs && (bits.Peek(3) & 0x03) != 0 && (bits.Peek(9) & 0x3F) == 0) return std::nullopt;
    sbr = 1;
    ps = objectType == kPs ? 1 : -1;
    extensionRate = bits.SampleRate();
    if (extensionRate == 0) return std::nullopt;
    objectType = bits.ObjectType();
  }
  if (objectType != kAacLc || coreRate == 0 || channels == 0 || !bits.Ok()) return std::nullopt;

  // The GA specific config of a plain LC core: frame length, no core coder, no extension.
  TBits ga = bits;
  ga.Take(1);
  if (ga.Take(1) != 0 || ga.Take(1) != 0 || !ga.Ok()) return std::nullopt;

  if (!hierarchical) {
    // Backward-compatible signalling: a sync extension found by scanning on from the core's object type,
    // as the decoder does.
    while (bits.Left() > 15) {
      if (bits.Peek(11) != kSyncExtension) {
        bits.Take(1);
        continue;
      }
      bits.Take(11);
      if (bits.ObjectType() != kSbr) return std::nullopt;
      sbr = static_cast<int>(bits.Take(1));
      if (sbr == 1) {
        extensionRate = bits.SampleRate();
        if (extensionRate == 0) return std::nullopt;
        if (extensionRate == coreRate) sbr = -1;
      }
      if (bits.Left() > 11 && bits.Take(11) == kPsSyncExtension) ps = static_cast<int>(bits.Take(1));
      break;
    }
    if (!bits.Ok()) return std::nullopt;
  }
  if (sbr == 0 || channels != 1) ps = 0;
  TAacOutput output;
  output.sampleRate = extensionRate != 0 ? extensionRate : coreRate;
  // With SBR on a mono core the decoder puts out two channels, ready for parametric stereo unless the
  // config rules it out.
  output.channels = channels == 1 && sbr == 1 && ps != 0 ? 2 : channels;
  return output;
}
