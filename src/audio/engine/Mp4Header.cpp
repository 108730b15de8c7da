#include "audio/engine/Mp4Header.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <vector>

#include "audio/engine/AacConfig.h"

namespace {
// A movie box larger than this is not a plain recording's; the decoder may deal with it.
constexpr qint64 kMaxMovieBox = 64 << 20;
constexpr uint8_t kMpeg4Audio = 0x40;  // object type of MPEG-4 audio in a decoder config descriptor

bool IsType(const char* type, const char* wanted) { return std::equal(type, type + 4, wanted); }

// Big-endian reader over a byte range; any read past the end clears ok.
class TReader {
 public:
  TReader(const char* data, qint64 size) : data_(data), size_(size) {}
  qint64 Left() const { return size_ - at_; }
  qint64 At() const { return at_; }
  bool Ok() const { return ok_; }
  const char* Here() const { return data_ + at_; }

  uint64_t Unsigned(int bytes) {
    if (Left() < bytes) {
      ok_ = false;
      at_ = size_;
      return 0;
    }
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | static_cast<uint8_t>(data_[at_ + i]);
    at_ += bytes;
    return value;
  }
  void Skip(qint64 bytes) {
    if (bytes < 0 || Left() < bytes) {
      ok_ = false;
      at_ = size_;
      return;
    }
    at_ += bytes;
  }

 private:
  const char* data_;
  qint64 size_;
  qint64 at_ = 0;
  bool ok_ = true;
};

struct TBox {
  char type[4] = {};
  const char* payload = nullptr;
  qint64 size = 0;  // of the payload
  TReader Reader() const { return TReader(payload, size); }
};

// Walks the boxes laid end to end in [data, data + size): visit is called for each and returns false to
// give up. False also when a box does not fit exactly.
template <typename Visit>
bool ForEachBox(const char* data, qint64 size, Visit visit) {
  TReader r(data, size);
  while (r.Left() > 0) {
    const qint64 start = r.At();
    uint64_t boxSize = r.Unsigned(4);
    TBox box;
    std::copy(r.Here(), r.Here() + std::min<qint64>(4, r.Left()), box.type);
    r.Skip(4);
    if (boxSize == 1) boxSize = r.Unsigned(8);
    if (boxSize == 0) boxSize = static_cast<uint64_t>(size - start);
    const qint64 header = r.At() - start;
    if (!r.Ok() || boxSize < static_cast<uint64_t>(header) || boxSize > static_cast<uint64_t>(size - start))
      return false;
    box.payload = r.Here();
    box.size = static_cast<qint64>(boxSize) - header;
    if (!visit(box)) return false;
    r.Skip(box.size);
  }
  return true;
}

// The version byte of a full box, with the reader moved past the flags.
int FullBoxVersion(TReader& r) { return static_cast<int>(r.Unsigned(4) >> 24); }

struct TEdit {
  int64_t duration = 0;   // movie time scale
  int64_t mediaTime = 0;  // track time scale; -1 for an empty edit
  int rate = 0;           // 16.16 fixed point
};

struct TTrack {
  bool audio = false;
  bool unsupported = false;  // a layout whose length only the full index gives (or that is not AAC)
  bool hasMdhd = false;
  bool hasStsd = false;
  uint32_t timeScale = 0;
  int64_t mediaDuration = 0;
  std::vector<TEdit> edits;
  bool hasEdits = false;
  std::optional<TAacOutput> output;
  // Sample tables.
  bool hasStts = false, hasStsc = false, hasStsz = false, hasChunks = false;
  uint64_t sttsSamples = 0;
  uint64_t sttsTicks = 0;
  std::vector<std::pair<uint32_t, uint32_t>> stsc;  // first chunk, samples per chunk
  uint32_t constantSampleSize = 0;
  uint32_t sampleCount = 0;
  TBox stsz;
  std::vector<uint64_t> chunkOffsets;
};

bool ReadEdits(const TBox& elst, TTrack& track) {
  if (track.hasEdits) return false;
  track.hasEdits = true;
  TReader r = elst.Reader();
  const bool wide = FullBoxVersion(r) == 1;
  const uint64_t count = r.Unsigned(4);
  if (count > static_cast<uint64_t>(r.Left()) / (wide ? 20 : 12)) return false;
  for (uint64_t i = 0; i < count; ++i) {
    TEdit edit;
    edit.duration = static_cast<int64_t>(r.Unsigned(wide ? 8 : 4));
    edit.mediaTime = wide ? static_cast<int64_t>(r.Unsigned(8)) : static_cast<int32_t>(r.Unsigned(4));
    edit.rate = static_cast<int32_t>(r.Unsigned(4));
    track.edits.push_back(edit);
  }
  return r.Ok();
}

bool ReadMediaHeader(const TBox& mdhd, TTrack& track) {
  TReader r = mdhd.Reader();
  const bool wide = FullBoxVersion(r) == 1;
  r.Skip(wide ? 16 : 8);
  track.timeScale = static_cast<uint32_t>(r.Unsigned(4));
  track.mediaDuration = wide ? static_cast<int64_t>(r.Unsigned(8)) : static_cast<int64_t>(r.Unsigned(4));
  track.hasMdhd = true;
  return r.Ok() && track.timeScale > 0 && track.timeScale <= INT32_MAX;
}

// A descriptor of an esds box: tag, then a length in up to four 7-bit groups.
bool Descriptor(TReader& r, int wantedTag, qint64& length) {
  if (static_cast<int>(r.Unsigned(1)) != wantedTag) return false;
  length = 0;
  for (int i = 0; i < 4; ++i) {
    const uint64_t byte = r.Unsigned(1);
    length = (length << 7) | static_cast<qint64>(byte & 0x7F);
    if (!(byte & 0x80)) break;
  }
  return r.Ok() && length <= r.Left();
}

std::optional<TAacOutput> AacOfEsds(const TBox& esds) {
  TReader r = esds.Reader();
  FullBoxVersion(r);
  qint64 length = 0;
  if (!Descriptor(r, 0x03, length)) return std::nullopt;
  r.Skip(2);  // ES id
  const uint64_t flags = r.Unsigned(1);
  if (flags & 0x80) r.Skip(2);
  if (flags & 0x40) r.Skip(static_cast<qint64>(r.Unsigned(1)));
  if (flags & 0x20) r.Skip(2);
  if (!Descriptor(r, 0x04, length) || r.Unsigned(1) != kMpeg4Audio) return std::nullopt;
  r.Skip(12);  // stream type, buffer size, bit rates
  if (!Descriptor(r, 0x05, length) || length == 0) return std::nullopt;
  return ReadAacOutput(QByteArray(r.Here(), static_cast<qsizetype>(length)));
}

bool ReadSampleDescription(const TBox& stsd, TTrack& track) {
  TReader r = stsd.Reader();
  FullBoxVersion(r);
  if (r.Unsigned(4) != 1) {
    track.unsupported = true;
    return r.Ok();
  }
  track.hasStsd = true;
  return ForEachBox(r.Here(), r.Left(), [&](const TBox& entry) {
    if (!IsType(entry.type, "mp4a")) {
      track.unsupported = true;
      return true;
    }
    TReader e = entry.Reader();
    e.Skip(8);  // reserved, data reference index
    const uint64_t version = e.Unsigned(2);
    if (version > 1) {
      track.unsupported = true;
      return true;
    }
    e.Skip(18 + (version == 1 ? 16 : 0));
    if (!e.Ok()) return false;
    return ForEachBox(e.Here(), e.Left(), [&](const TBox& child) {
      if (IsType(child.type, "esds")) {
        if (track.output) return false;
        track.output = AacOfEsds(child);
        if (!track.output) track.unsupported = true;
      }
      return true;
    });
  });
}

bool ReadTimeToSample(const TBox& stts, TTrack& track) {
  TReader r = stts.Reader();
  FullBoxVersion(r);
  const uint64_t count = r.Unsigned(4);
  if (count > static_cast<uint64_t>(r.Left()) / 8) return false;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t samples = r.Unsigned(4);
    const uint64_t delta = r.Unsigned(4);
    track.sttsSamples += samples;
    track.sttsTicks += samples * delta;
  }
  track.hasStts = true;
  return r.Ok();
}

bool ReadSampleToChunk(const TBox& stsc, TTrack& track) {
  TReader r = stsc.Reader();
  FullBoxVersion(r);
  const uint64_t count = r.Unsigned(4);
  if (count > static_cast<uint64_t>(r.Left()) / 12) return false;
  for (uint64_t i = 0; i < count; ++i) {
    const auto first = static_cast<uint32_t>(r.Unsigned(4));
    const auto perChunk = static_cast<uint32_t>(r.Unsigned(4));
    if (r.Unsigned(4) != 1) track.unsupported = true;  // only the one sample description
    if (perChunk == 0 || (track.stsc.empty() ? first != 1 : first <= track.stsc.back().first)) return false;
    track.stsc.emplace_back(first, perChunk);
  }
  track.hasStsc = true;
  return r.Ok();
}

bool ReadSampleSizes(const TBox& stsz, TTrack& track) {
  TReader r = stsz.Reader();
  FullBoxVersion(r);
  track.constantSampleSize = static_cast<uint32_t>(r.Unsigned(4));
  track.sampleCount = static_cast<uint32_t>(r.Unsigned(4));
  if (!r.Ok() ||
      (track.constantSampleSize == 0 && uint64_t{track.sampleCount} * 4 > static_cast<uint64_t>(r.Left())))
    return false;
  track.stsz = stsz;
  track.hasStsz = true;
  return true;
}

bool ReadChunkOffsets(const TBox& box, bool wide, TTrack& track) {
  if (track.hasChunks) return false;
  TReader r = box.Reader();
  FullBoxVersion(r);
  const uint64_t count = r.Unsigned(4);
  if (count > static_cast<uint64_t>(r.Left()) / (wide ? 8 : 4)) return false;
  track.chunkOffsets.reserve(count);
  for (uint64_t i = 0; i < count; ++i) track.chunkOffsets.push_back(r.Unsigned(wide ? 8 : 4));
  track.hasChunks = true;
  return r.Ok();
}

bool ReadSampleTable(const TBox& stbl, TTrack& track) {
  return ForEachBox(stbl.payload, stbl.size, [&](const TBox& box) {
    if (IsType(box.type, "stsd")) return !track.hasStsd && ReadSampleDescription(box, track);
    if (IsType(box.type, "stts")) return !track.hasStts && ReadTimeToSample(box, track);
    if (IsType(box.type, "stsc")) return !track.hasStsc && ReadSampleToChunk(box, track);
    if (IsType(box.type, "stsz")) return !track.hasStsz && ReadSampleSizes(box, track);
    if (IsType(box.type, "stco")) return ReadChunkOffsets(box, false, track);
    if (IsType(box.type, "co64")) return ReadChunkOffsets(box, true, track);
    if (IsType(box.type, "stz2") || IsType(box.type, "ctts")) track.unsupported = true;
    return true;
  });
}

bool ReadTrack(const TBox& trak, TTrack& track) {
  return ForEachBox(trak.payload, trak.size, [&](const TBox& box) {
    if (IsType(box.type, "edts"))
      return ForEachBox(box.payload, box.size,
                        [&](const TBox& e) { return !IsType(e.type, "elst") || ReadEdits(e, track); });
    if (!IsType(box.type, "mdia")) return true;
    return ForEachBox(box.payload, box.size, [&](const TBox& m) {
      if (IsType(m.type, "mdhd")) return !track.hasMdhd && ReadMediaHeader(m, track);
      if (IsType(m.type, "hdlr")) {
        TReader r = m.Reader();
        r.Skip(8);
        track.audio = r.Left() >= 4 && IsType(r.Here(), "soun");
        return true;
      }
      if (!IsType(m.type, "minf")) return true;
      return ForEachBox(m.payload, m.size,
                        [&](const TBox& s) { return !IsType(s.type, "stbl") || ReadSampleTable(s, track); });
    });
  });
}

struct TRange {
  qint64 begin = 0;
  qint64 end = 0;
};

// The sample tables agree with each other and every chunk lies inside the media data.
bool SamplesAreConsistent(const TTrack& t, const std::vector<TRange>& mediaData) {
  if (!t.hasStts || !t.hasStsc || !t.hasStsz || !t.hasChunks || t.chunkOffsets.empty() ||
      t.sampleCount == 0 || t.sttsSamples != t.sampleCount || t.stsc.back().first > t.chunkOffsets.size())
    return false;
  uint64_t samples = 0;
  for (size_t i = 0; i < t.stsc.size(); ++i) {
    const uint64_t next = i + 1 < t.stsc.size() ? t.stsc[i + 1].first : t.chunkOffsets.size() + 1;
    samples += (next - t.stsc[i].first) * t.stsc[i].second;
  }
  if (samples != t.sampleCount) return false;
  const auto inside = [&](uint64_t begin, uint64_t end) {
    return std::any_of(mediaData.begin(), mediaData.end(), [&](const TRange& range) {
      return begin >= static_cast<uint64_t>(range.begin) && end <= static_cast<uint64_t>(range.end);
    });
  };
  for (const uint64_t offset : t.chunkOffsets)
    if (!inside(offset, offset + 1)) return false;
  // The last chunk's bytes end inside the media data too.
  const uint32_t lastSamples = t.stsc.back().second;
  uint64_t lastBytes = uint64_t{t.constantSampleSize} * lastSamples;
  if (t.constantSampleSize == 0) {
    TReader sizes = t.stsz.Reader();
    sizes.Skip(12 + int64_t{t.sampleCount - lastSamples} * 4);
    for (uint32_t i = 0; i < lastSamples; ++i) lastBytes += sizes.Unsigned(4);
    if (!sizes.Ok()) return false;
  }
  return inside(t.chunkOffsets.back(), t.chunkOffsets.back() + lastBytes);
}

// a * b / c rounded to the nearest, halves away from zero (all non-negative here).
int64_t Rescale(int64_t a, int64_t b, int64_t c) {
  return static_cast<int64_t>((static_cast<__int128>(a) * b + c / 2) / c);
}

// The edited length in the track's time scale: the media duration (as the header and the sample times
// agree on it), cut to a single plain edit that starts after the encoder's priming. Nothing for layouts
// where only the full index decides, nor where no edit declares the priming (its length then holds
// the priming and the padding, which only the decoded audio tells).
std::optional<int64_t> EditedTicks(const TTrack& t, uint32_t movieTimeScale) {
  int64_t ticks = t.mediaDuration;
  if (t.sttsTicks > 0) ticks = std::min<int64_t>(ticks, static_cast<int64_t>(t.sttsTicks));
  if (ticks <= 0 || t.edits.size() != 1) return std::nullopt;
  const TEdit& edit = t.edits.front();
  if (edit.mediaTime <= 0 || edit.rate != 0x10000 || edit.duration <= 0) return std::nullopt;
  const int64_t edited = Rescale(edit.duration, t.timeScale, movieTimeScale);
  if (edited > ticks) return std::nullopt;
  return edited;
}
}  // namespace

std::optional<TMp4Audio> ReadMp4Audio(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const qint64 fileSize = file.size();

  // The top level: a file type box first, then boxes laid end to end up to the end of the file.
  std::vector<TRange> mediaData;
  qint64 moovAt = -1;
  qint64 moovSize = 0;
  qint64 at = 0;
  bool first = true;
  while (at < fileSize) {
    uchar header[16];
    if (!file.seek(at) || fileSize - at < 8 || file.read(reinterpret_cast<char*>(header), 8) != 8)
      return std::nullopt;
    uint64_t size =
        (uint64_t{header[0]} << 24) | (uint64_t{header[1]} << 16) | (uint64_t{header[2]} << 8) | header[3];
    const char* type = reinterpret_cast<const char*>(header + 4);
    qint64 headerSize = 8;
    if (size == 1) {
      if (file.read(reinterpret_cast<char*>(header + 8), 8) != 8) return std::nullopt;
      size = 0;
      for (int i = 8; i < 16; ++i) size = (size << 8) | header[i];
      headerSize = 16;
    } else if (size == 0) {
      size = static_cast<uint64_t>(fileSize - at);
    }
    if (size < static_cast<uint64_t>(headerSize) || size > static_cast<uint64_t>(fileSize - at))
      return std::nullopt;
    if (first && !IsType(type, "ftyp")) return std::nullopt;
    first = false;
    if (IsType(type, "moov")) {
      if (moovAt >= 0) return std::nullopt;
      moovAt = at + headerSize;
      moovSize = static_cast<qint64>(size) - headerSize;
    } else if (IsType(type, "mdat")) {
      mediaData.push_back({at + headerSize, at + static_cast<qint64>(size)});
    } else if (IsType(type, "moof")) {
      return std::nullopt;
    }
    at += static_cast<qint64>(size);
  }
  if (moovAt < 0 || moovSize > kMaxMovieBox || !file.seek(moovAt)) return std::nullopt;
  const QByteArray moov = file.read(moovSize);
  if (moov.size() != moovSize) return std::nullopt;

  uint32_t movieTimeScale = 0;
  std::optional<TTrack> audio;
  const bool read = ForEachBox(moov.constData(), moov.size(), [&](const TBox& box) {
    if (IsType(box.type, "mvex")) return false;  // fragments may extend the tracks
    if (IsType(box.type, "mvhd")) {
      TReader r = box.Reader();
      const bool wide = FullBoxVersion(r) == 1;
      r.Skip(wide ? 16 : 8);
      movieTimeScale = static_cast<uint32_t>(r.Unsigned(4));
      return r.Ok() && movieTimeScale > 0 && movieTimeScale <= INT32_MAX;
    }
    if (!IsType(box.type, "trak")) return true;
    TTrack track;
    if (!ReadTrack(box, track)) return false;
    if (!track.audio) return true;
    if (audio) return false;  // which one the decoder would choose is its own affair
    audio = std::move(track);
    return true;
  });
  if (!read || !audio || movieTimeScale == 0 || audio->unsupported || !audio->hasMdhd || !audio->output ||
      !SamplesAreConsistent(*audio, mediaData))
    return std::nullopt;
  const std::optional<int64_t> ticks = EditedTicks(*audio, movieTimeScale);
  if (!ticks) return std::nullopt;

  TMp4Audio result;
  result.sampleRate = audio->output->sampleRate;
  result.channels = audio->output->channels;
  result.lengthFrames = Rescale(*ticks, result.sampleRate, audio->timeScale);
  return result;
}
