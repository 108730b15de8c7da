/*
 * Measures a recording's quiet tail by decoding a private mono stream backwards in one-second
 * blocks; TDecodeThread runs that search on a worker thread. The thread's interruption flag serves
 * as the stop callback, which is polled before every block and every sample.
 */
#include "audio/CueSearch.h"

#include <cstdlib>
#include <vector>

#include "audio/AudioUtils.h"
#include "audio/DecodingStream.h"
#include "audio/engine/AudioEngine.h"
#include "support/DebugLog.h"
#include "support/RoundDecimals.h"

TCueSearchResult SearchCue(const QString& fileName, int cueLevel,
                           const std::function<bool()>& stopRequested) {
  auto stop = [&] { return stopRequested && stopRequested(); };
  TCueSearchResult result;
  TDecodingStream stream(fileName, Audio::kStreamDecode | Audio::kStreamPrescan | Audio::kSampleMono);
  const Audio::THandle h = stream.Handle();
  // A file that will not open counts as completed with cue 0, so the player receives 0.
  if (!h) {
    WriteLog(
        QStringLiteral("MvkdxPlayer.SearchCue: %1 (%2)").arg(fileName, BassErrorName(Audio::ErrorGetCode())));
    result.completed = true;
    return result;
  }
  // One second of the stream's own rate per block, so the offset inside a block is index / rate seconds.
  const int rate = Audio::ChannelGetFrequency(h);
  // Two bytes per 16-bit mono sample; at 44100 Hz a block is 88200 bytes.
  const int64_t blockBytes = static_cast<int64_t>(rate) * 2;
  const int64_t length = Audio::ChannelGetLength(h);
  std::vector<int16_t> block(static_cast<size_t>(rate));
  double t = 0;
  bool found = false;
  int64_t blockStart = length;
  // Backwards: each block ends where the one after it began; the first block of the file is shorter.
  while (!found && blockStart > 0) {
    if (stop()) return result;
    const int64_t start = std::max<int64_t>(0, blockStart - blockBytes);
    if (!Audio::ChannelSetPosition(h, start)) break;
    t = Audio::ChannelBytes2Seconds(h, Audio::ChannelGetPosition(h));
    const int wanted = static_cast<int>(blockStart - start);
    const int got = Audio::ChannelGetData(h, block.data(), wanted);
    ++result.blocksRead;
    blockStart = start;
    const int n = got > 0 ? got / 2 : 0;
    for (int index = n; index >= 1; --index) {
      if (stop()) return result;
      if (std::abs(static_cast<int>(block[index - 1])) >= cueLevel) {
        // index is 1-based, so the time points just past the loud sample: at 44100 Hz, index 22050
        // adds 0.5 s to the block start.
        t += static_cast<double>(index) / rate;
        found = true;
        break;
      }
    }
  }
  // Without a loud sample, t falls back to where reading stopped, which is the file start unless a
  // seek failed.
  if (!found) t = Audio::ChannelBytes2Seconds(h, blockStart);
  const double c = Audio::ChannelBytes2Seconds(h, length) - t;
  // Example: a 200.0 s file whose last loud sample ends at 193.46 s gives 6.54, stored to one
  // decimal as 6.5.
  result.cue = c < 0.1 ? 0 : RoundDecimals(1, c);
  result.completed = true;
  return result;
}

TDecodeThread::TDecodeThread(const QString& fileName, int cueLevel, QObject* parent)
    : QThread(parent), fileName_(fileName), cueLevel_(cueLevel) {}

void TDecodeThread::run() {
  const TCueSearchResult result =
      SearchCue(fileName_, cueLevel_, [this] { return isInterruptionRequested(); });
  // Interruption is checked again because it may be requested after the search has finished.
  if (result.completed && !isInterruptionRequested()) emit CueFound(result.cue);
}
