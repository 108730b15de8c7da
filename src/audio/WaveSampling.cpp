/*
 * Cuts a decoded mono stream into blocks of one two-thousandth of its length and keeps, for each
 * block, the largest of every second 16-bit sample, reading from start to end until the position
 * reaches the length. The thread passes its interruption flag as the stop check, logs the engine's
 * error code only on a failure no stop caused, and emits the peaks only when no stop was
 * requested.
 */
#include "audio/WaveSampling.h"

#include <algorithm>
#include <vector>

#include "audio/DecodingStream.h"
#include "audio/engine/AudioEngine.h"
#include "support/DebugLog.h"

namespace {
constexpr int kBufferSamples = 350000;
constexpr int kPeakCount = 2000;
}  // namespace

bool ObtenerMuestras(const QString& fileName, TIntegerList& list,
                     const std::function<bool()>& stopRequested) {
  list.Clear();
  TDecodingStream stream(fileName, Audio::kStreamDecode | Audio::kSampleMono);
  const Audio::THandle h = stream.Handle();
  if (!h) return false;
  // Lengths are treated as bytes (got / 2 samples): a length of 4,000,000 gives 2000-byte blocks,
  // 1000 samples of which 500 are checked; any remainder past 2000 blocks makes one more peak,
  // hence the extra reserved slot.
  const int64_t block = Audio::ChannelGetLength(h) / kPeakCount;
  std::vector<int16_t> buffer(kBufferSamples);
  QList<int32_t> peaks;
  peaks.reserve(kPeakCount + 1);
  while (Audio::ChannelGetLength(h) > Audio::ChannelGetPosition(h)) {
    if (stopRequested && stopRequested()) return false;
    // A block larger than the buffer is read in parts; its peak covers all of them.
    int32_t peak = 0;
    int64_t left = block;
    do {
      const int wanted = static_cast<int>(std::min<int64_t>(left, kBufferSamples * 2));
      const int got = Audio::ChannelGetData(h, buffer.data(), wanted);
      // A read that yields nothing before the end fails the whole sampling and leaves list empty.
      if (got < 1) return false;
      const int samples = got / 2;
      for (int i = 0; i < samples; i += 2) peak = std::max<int32_t>(peak, buffer[i]);
      left -= got;
    } while (left > 1 && Audio::ChannelGetLength(h) > Audio::ChannelGetPosition(h));
    peaks.append(peak);
  }
  list.Assign(TIntegerList(std::move(peaks)));
  return true;
}

TObtenerMuestrasThread::TObtenerMuestrasThread(const QString& fileName, QObject* parent)
    : QThread(parent), fileName_(fileName) {}

void TObtenerMuestrasThread::run() {
  TIntegerList list;
  if (!ObtenerMuestras(fileName_, list, [this] { return isInterruptionRequested(); })) {
    if (!isInterruptionRequested())
      WriteLog(QStringLiteral("MvkdxPlayer.TObtenerMuestrasThread.Execute: BASS_StreamCreateFile = %1")
                   .arg(static_cast<int>(Audio::ErrorGetCode())),
               -1, true, true);
    return;
  }
  if (!isInterruptionRequested()) emit SamplesFound(list.Values());
}
