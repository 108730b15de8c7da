// Audio benchmarks on one long recording, each printed against a baseline measured in the same run:
//   duration  opening a player on the no-sound device and reading Duration (median of several opens),
//             against a full decode
//   wave      waveform sampling, against the time of `ffmpeg -i FILE -f null -` passed in
//   cue       cue search of a recording that ends loud: blocks read (one expected)
//   memory    resident memory growth while opening, playing and seeking across the file
// Usage: bench_audio LONG.m4a LOUD.m4a FFMPEG_NULL_SECONDS
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "audio/CueSearch.h"
#include "audio/MvkDXPlayer.h"
#include "audio/WaveSampling.h"
#include "audio/engine/AudioEngine.h"

namespace {
double Seconds(const QElapsedTimer& timer) { return timer.nsecsElapsed() * 1e-9; }

long ResidentKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}

double FullDecodeSeconds(const QString& file) {
  QElapsedTimer timer;
  timer.start();
  Audio::Init(Audio::kNoSoundDevice, Audio::kDefaultFrequency, 0);
  Audio::SetDevice(Audio::kNoSoundDevice);
  const Audio::THandle h = Audio::StreamCreateFile(file, Audio::kStreamDecode);
  std::vector<char> buffer(1 << 16);
  while (Audio::ChannelGetData(h, buffer.data(), static_cast<int>(buffer.size())) > 0) {
  }
  Audio::StreamFree(h);
  return Seconds(timer);
}

// Opens a player on the no-sound device and reads the duration, as the clip cutter does per file.
double DurationReadSeconds(const QString& file, double& duration) {
  QElapsedTimer timer;
  timer.start();
  TMvkDXPlayer player;
  player.SetAudioDeviceIndex(0);
  player.SetAutoCue(false);
  player.Open(file);
  duration = player.Duration();
  return Seconds(timer);
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench_audio LONG.m4a LOUD.m4a FFMPEG_NULL_SECONDS\n");
    return 2;
  }
  const QString longFile = QString::fromLocal8Bit(argv[1]);
  const QString loudFile = QString::fromLocal8Bit(argv[2]);
  const double ffmpegSeconds = QString::fromLocal8Bit(argv[3]).toDouble();

  const long rssStart = ResidentKb();
  const double decode = FullDecodeSeconds(longFile);

  // The first open also pays the process's one-time costs (plug-in scan, first file-system calls); the
  // figure held to the target is the median of the opens after it, page cache warm as for the decode.
  double duration = 0;
  const double firstOpen = DurationReadSeconds(longFile, duration);
  std::vector<double> opens;
  for (int i = 0; i < 7; ++i) opens.push_back(DurationReadSeconds(longFile, duration));
  std::sort(opens.begin(), opens.end());
  const double durationSeconds = opens[opens.size() / 2];
  std::printf(
      "duration: %.1f s read in %.6f s (median of %zu opens; first open %.4f s = %.4f %%); full decode %.3f "
      "s; "
      "ratio %.4f %% (target < 1 %%)\n",
      duration, durationSeconds, opens.size(), firstOpen, 100.0 * firstOpen / decode, decode,
      100.0 * durationSeconds / decode);

  QElapsedTimer timer;
  timer.start();
  TIntegerList peaks;
  const bool sampled = ObtenerMuestras(longFile, peaks);
  const double wave = Seconds(timer);
  std::printf("wave: %d peaks (%s) in %.3f s; ffmpeg -f null %.3f s; ratio %.2fx (target <= 1.3x)\n",
              peaks.Count(), sampled ? "ok" : "failed", wave, ffmpegSeconds, wave / ffmpegSeconds);

  timer.restart();
  const TCueSearchResult cue = SearchCue(loudFile, 4000);
  const double cueSeconds = Seconds(timer);
  std::printf("cue: ends loud, cue %.1f s, %d block(s) read in %.4f s; full decode %.3f s; ratio %.4f %%\n",
              cue.cue, cue.blocksRead, cueSeconds, decode, 100.0 * cueSeconds / decode);

  const long rssBefore = ResidentKb();
  {
    TMvkDXPlayer player;
    player.SetAudioDeviceIndex(0);
    player.SetAutoCue(true);
    player.Open(longFile);
    player.Play();
    for (int step = 0; step <= 60; ++step) {
      player.SetPosition(player.Duration() * step / 60.0);
      QElapsedTimer slice;
      slice.start();
      while (slice.elapsed() < 20) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    player.Stop();
  }
  const long rssAfter = ResidentKb();
  std::printf(
      "memory: open+play+seek across %.0f s grew %.1f MB (from %.1f MB; process start %.1f MB; target < 32 "
      "MB)\n",
      duration, (rssAfter - rssBefore) / 1024.0, rssBefore / 1024.0, rssStart / 1024.0);
  return 0;
}
