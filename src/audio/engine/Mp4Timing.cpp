/*
 * Reads the movie time scale, plus one track's edit list and whether its sample table has a ctts
 * box, by walking box headers. It skips top-level boxes up to the first moov, then descends only
 * into the boxes that hold these fields. NextBox keeps each child inside its parent. Children
 * fails unless the children fill their container exactly. Payload reads small payloads, and
 * TReader parses big-endian fields, keeping the first failure in its ok flag. ReadTrack gathers
 * each track's data, and ReadMp4Timing keeps the track with the asked id, refusing the file when
 * two tracks share it.
 */
#include "audio/engine/Mp4Timing.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>

namespace {
struct TBox {
  char type[5] = {};
  qint64 payload = 0;  // file offset of the payload
  qint64 end = 0;      // file offset after the box
};

// Reads the box header at the file's position; false at the end of the parent or on a malformed size.
bool NextBox(QFile& file, qint64 parentEnd, TBox& box) {
  const qint64 start = file.pos();
  // Even the compact header needs 8 bytes inside the parent.
  if (start + 8 > parentEnd) return false;
  uchar header[16];
  if (file.read(reinterpret_cast<char*>(header), 8) != 8) return false;
  uint64_t size = qFromBigEndian<quint32>(header);
  std::copy(header + 4, header + 8, box.type);
  qint64 headerSize = 8;
  // By the ISO base media convention, a size of 1 means a 64-bit size follows the type, and a size
  // of 0 means the box runs to its parent's end.
  if (size == 1) {
    if (file.read(reinterpret_cast<char*>(header + 8), 8) != 8) return false;
    size = qFromBigEndian<quint64>(header + 8);
    headerSize = 16;
  } else if (size == 0) {
    size = static_cast<uint64_t>(parentEnd - start);
  }
  // A size below the header's own length would make the next box start inside this one or before
  // it, so it is refused. An example is a 32-bit size of 4 against the 8-byte header. A size past
  // the parent's end is refused too.
  if (size < static_cast<uint64_t>(headerSize) || size > static_cast<uint64_t>(parentEnd - start)) return false;
  box.payload = start + headerSize;
  box.end = start + static_cast<qint64>(size);
  return true;
}

// Only four characters are compared, so type must have at least four.
bool Is(const TBox& box, const char* type) { return std::equal(box.type, box.type + 4, type); }

// Reads a box's payload (small boxes only: headers and edit lists).
std::optional<QByteArray> Payload(QFile& file, const TBox& box, qint64 limit = 1 << 20) {
  // The 1 MiB default limit means a larger tkhd, mvhd or elst payload gives nothing, and that
  // fails the whole read.
  const qint64 size = box.end - box.payload;
  if (size > limit || !file.seek(box.payload)) return std::nullopt;
  QByteArray data = file.read(size);
  if (data.size() != size) return std::nullopt;
  return data;
}

// Version 0 boxes hold 32-bit times, version 1 boxes 64-bit ones.
struct TReader {
  const QByteArray& data;
  qint64 at = 0;
  bool ok = true;

  // Once a read runs past the end, ok stays false and every later read returns 0, so callers check
  // ok once after all their reads.
  uint64_t Unsigned(int bytes) {
    if (at + bytes > data.size()) {
      ok = false;
      return 0;
    }
    uint64_t value = 0;
    // As an example, the bytes 00 00 AC 44 read with bytes = 4 give 44100.
    for (int i = 0; i < bytes; ++i) value = (value << 8) | static_cast<uchar>(data[at + i]);
    at += bytes;
    return value;
  }
};

// The 32-bit field that follows the creation and modification times of an mvhd (time scale) or tkhd
// (track ID) box; the times are 64-bit in version 1 boxes.
std::optional<uint32_t> FieldAfterTimes(const QByteArray& box) {
  TReader r{box};
  // The first word holds the version in its top byte and the flags below it, and only version 1
  // widens the two times to 8 bytes.
  const int times = r.Unsigned(4) >> 24 == 1 ? 8 : 4;
  r.Unsigned(times);
  r.Unsigned(times);
  const auto value = static_cast<uint32_t>(r.Unsigned(4));
  return r.ok ? std::optional(value) : std::nullopt;
}

std::optional<std::vector<TMp4Edit>> EditList(const QByteArray& elst) {
  TReader r{elst};
  const bool wide = r.Unsigned(4) >> 24 == 1;
  const uint64_t count = r.Unsigned(4);
  // Each entry takes at least 12 bytes, so a count above the payload's byte size cannot fit and is
  // refused before the loop. A smaller count that still overruns fails at the first short entry.
  if (!r.ok || count > static_cast<uint64_t>(elst.size())) return std::nullopt;
  std::vector<TMp4Edit> edits;
  for (uint64_t i = 0; i < count; ++i) {
    TMp4Edit edit;
    edit.duration = static_cast<int64_t>(r.Unsigned(wide ? 8 : 4));
    // In version 0 the 32-bit media time is cast through int32_t, so 0xFFFFFFFF becomes -1.
    edit.mediaTime = wide ? static_cast<int64_t>(r.Unsigned(8)) : static_cast<int32_t>(r.Unsigned(4));
    edit.rateInteger = static_cast<int16_t>(r.Unsigned(2));
    edit.rateFraction = static_cast<int16_t>(r.Unsigned(2));
    if (!r.ok) return std::nullopt;
    edits.push_back(edit);
  }
  return edits;
}

struct TTrack {
  std::optional<uint32_t> id;
  std::vector<TMp4Edit> edits;
  bool compositionOffsets = false;
};

// Walks a container box, calling visit for every child; visit returns false to give up.
template <typename Visit>
bool Children(QFile& file, const TBox& parent, Visit visit) {
  // The result is true only when the walk stops exactly at the parent's end. A seek failure or a
  // malformed child header ends the loop early and gives false, as a visitor returning false does.
  qint64 at = parent.payload;
  TBox box;
  while (file.seek(at) && NextBox(file, parent.end, box)) {
    if (!visit(box)) return false;
    at = box.end;
  }
  return at == parent.end;
}

bool ReadTrack(QFile& file, const TBox& trak, TTrack& track) {
  return Children(file, trak, [&](const TBox& box) {
    if (Is(box, "tkhd")) {
      const auto data = Payload(file, box);
      // A tkhd that cannot be read fails the track, and with it the whole movie.
      track.id = data ? FieldAfterTimes(*data) : std::nullopt;
      return track.id.has_value();
    }
    if (Is(box, "edts"))
      return Children(file, box, [&](const TBox& edts) {
        // Other children of edts are skipped. A second elst replaces the first, and a track
        // without one keeps its edits empty.
        if (!Is(edts, "elst")) return true;
        const auto data = Payload(file, edts);
        const auto edits = data ? EditList(*data) : std::nullopt;
        if (edits) track.edits = *edits;
        return edits.has_value();
      });
    if (Is(box, "mdia"))
      return Children(file, box, [&](const TBox& mdia) {
        if (!Is(mdia, "minf")) return true;
        return Children(file, mdia, [&](const TBox& minf) {
          if (!Is(minf, "stbl")) return true;
          return Children(file, minf, [&](const TBox& stbl) {
            // Only the presence of ctts is noted, and its entries are never read.
            if (Is(stbl, "ctts")) track.compositionOffsets = true;
            return true;
          });
        });
      });
    return true;
  });
}
}  // namespace

std::optional<TMp4Timing> ReadMp4Timing(const QString& path, uint32_t trackId) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  TBox top;
  const qint64 size = file.size();
  // Stops at the first moov. When NextBox fails, top keeps the previous box, which is why the type
  // is checked again after the loop.
  while (NextBox(file, size, top) && !Is(top, "moov"))
    if (!file.seek(top.end)) return std::nullopt;
  if (!Is(top, "moov")) return std::nullopt;

  TMp4Timing timing;
  std::optional<TTrack> wanted;
  const bool read = Children(file, top, [&](const TBox& box) {
    if (Is(box, "mvex")) timing.fragmented = true;
    if (Is(box, "mvhd")) {
      const auto data = Payload(file, box);
      const auto scale = data ? FieldAfterTimes(*data) : std::nullopt;
      if (scale) timing.movieTimeScale = *scale;
      // An mvhd that cannot be read fails the whole result.
      return scale.has_value();
    }
    if (!Is(box, "trak")) return true;
    TTrack track;
    // Any unreadable trak fails the result, even one with another id.
    if (!ReadTrack(file, box, track)) return false;
    // A track without a tkhd keeps an empty id, which never equals trackId.
    if (track.id == trackId) {
      if (wanted) return false;  // two tracks with one id: ambiguous
      wanted = track;
    }
    return true;
  });
  // A time scale of 0, which is also what a movie without an mvhd leaves, is refused, because edit
  // durations are counted in it.
  if (!read || !wanted || timing.movieTimeScale == 0) return std::nullopt;
  timing.edits = wanted->edits;
  timing.compositionOffsets = wanted->compositionOffsets;
  return timing;
}
