/*
 * Walks an ADTS stream from the end of any ID3v2 tag, jumping by each frame's stated length. It
 * stops at the first spot that is no frame header, at a frame whose object type, rate index or
 * channel configuration differs from the first frame's, or at a frame the file does not hold in
 * full. TBlockReader keeps a 1 MiB window of the file so most headers are read from memory. The
 * first frame's fields describe the result.
 */
#include "audio/aac/AdtsStream.h"

#include <array>
#include <cstdio>
#include <memory>

namespace {
constexpr std::array<int, 13> kRates{96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                     22050, 16000, 12000, 11025, 8000,  7350};
constexpr size_t kHeaderBytes = 7;
constexpr size_t kBlockBytes = 1 << 20;

struct TFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

struct THeader {
  int objectType;
  int rateIndex;
  int channelConfiguration;
  int64_t length;  // of the whole frame, header included
  int blocks;
};

std::optional<THeader> ParseHeader(const unsigned char* h) {
  // The mask keeps the last four sync bits and the two layer bits, leaving out the version bit and
  // the protection-absent bit.
  if (h[0] != 0xFF || (h[1] & 0xF6) != 0xF0) return std::nullopt;  // sync word, layer 0
  THeader header{};
  // The two-bit profile plus one: profile 1 gives object type 2.
  header.objectType = (h[2] >> 6) + 1;
  header.rateIndex = (h[2] >> 2) & 0x0F;
  header.channelConfiguration = ((h[2] & 0x01) << 2) | (h[3] >> 6);
  header.length = ((h[3] & 0x03) << 11) | (h[4] << 3) | (h[5] >> 5);
  header.blocks = (h[6] & 0x03) + 1;
  // Protection absent means no CRC and a 7-byte header, else 9; rejecting a length no longer than
  // its header also keeps each step of the scan moving forward.
  const int64_t headerBytes = (h[1] & 0x01) ? 7 : 9;
  if (header.rateIndex >= static_cast<int>(kRates.size()) || header.length <= headerBytes)
    return std::nullopt;
  return header;
}

// Where the stream starts: after an ID3v2 tag, when the file has one.
int64_t StreamStart(std::FILE* file) {
  unsigned char tag[10];
  // Without a tag the stream starts at 0; the position this read moves is irrelevant since the
  // reader's first At always seeks.
  if (std::fread(tag, 1, sizeof tag, file) != sizeof tag || tag[0] != 'I' || tag[1] != 'D' || tag[2] != '3')
    return 0;
  // Seven bits per byte: size bytes 00 00 02 01 give (2 << 7) | 1 = 257, then 10 header bytes and
  // 10 more when the footer flag is set.
  const int64_t size =
      (int64_t{tag[6] & 0x7F} << 21) | ((tag[7] & 0x7F) << 14) | ((tag[8] & 0x7F) << 7) | (tag[9] & 0x7F);
  return 10 + size + ((tag[5] & 0x10) ? 10 : 0);
}

// Reads the file forward in large blocks and hands out each frame header's bytes by offset.
class TBlockReader {
 public:
  explicit TBlockReader(std::FILE* file) : file_(file) {}

  // The header bytes at `offset`, or null at the end of the file.
  const unsigned char* At(int64_t offset) {
    // Refills from offset itself when the offset lies before the window or its 7 header bytes run
    // past the filled part.
    if (offset < blockStart_ || offset + static_cast<int64_t>(kHeaderBytes) > blockStart_ + filled_) {
      if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return nullptr;
      blockStart_ = offset;
      filled_ = static_cast<int64_t>(std::fread(block_.data(), 1, block_.size(), file_));
      if (filled_ < static_cast<int64_t>(kHeaderBytes)) return nullptr;
    }
    return block_.data() + (offset - blockStart_);
  }

  // Whether the file holds `bytes` bytes from `offset` on.
  bool Holds(int64_t offset, int64_t bytes) {
    if (offset + bytes <= blockStart_ + filled_) return true;
    // Outside the window the file's size decides; the moved position does not matter because the
    // next refill seeks.
    if (std::fseek(file_, 0, SEEK_END) != 0) return false;
    return static_cast<int64_t>(std::ftell(file_)) >= offset + bytes;
  }

 private:
  std::FILE* file_;
  std::vector<unsigned char> block_ = std::vector<unsigned char>(kBlockBytes);
  int64_t blockStart_ = 0;
  int64_t filled_ = 0;
};
}  // namespace

std::optional<TAdtsStream> ScanAdts(const std::string& path) {
  const TFile file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  int64_t offset = StreamStart(file.get());
  TBlockReader reader(file.get());
  std::optional<THeader> first;
  TAdtsStream stream;
  for (;;) {
    const unsigned char* bytes = reader.At(offset);
    if (!bytes) break;
    const std::optional<THeader> header = ParseHeader(bytes);
    if (!header ||
        (first && (header->objectType != first->objectType || header->rateIndex != first->rateIndex ||
                   header->channelConfiguration != first->channelConfiguration)))
      break;
    if (!reader.Holds(offset, header->length)) break;
    if (!first) first = header;
    // Counts raw data blocks, so a frame holding several adds each of them.
    stream.frames += header->blocks;
    if (stream.firstOffsets.size() < kAdtsEdgeFrames) stream.firstOffsets.push_back(offset);
    stream.lastOffsets.push_back(offset);
    // lastOffsets is a sliding window ending with the newest whole frame.
    if (stream.lastOffsets.size() > kAdtsEdgeFrames) stream.lastOffsets.erase(stream.lastOffsets.begin());
    offset += header->length;
  }
  if (!first) return std::nullopt;
  stream.objectType = first->objectType;
  stream.sampleRate = kRates[static_cast<size_t>(first->rateIndex)];
  stream.channelConfiguration = first->channelConfiguration;
  return stream;
}
