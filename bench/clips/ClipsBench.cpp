// Batch of 50 proof clips from a day of hourly recordings (10 of them crossing an hour), cut by the
// program, against the same cuts done with the ffmpeg command line by stream copy, in the same run.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "clips/ClarigosUtils.h"
#include "clips/ClipPaths.h"
#include "support/CmdSwitch.h"
#include "support/ProgramInfo.h"

namespace {
struct TItem {
  TDateTime start;
  int seconds;
};

// Milliseconds spent on clips inside one hour and on clips that cross an hour.
struct TTimes {
  double within = 0;
  double crossing = 0;
  void Add(double ms, bool crosses) { (crosses ? crossing : within) += ms; }
  double Total() const { return within + crossing; }
};
constexpr int kMargin = 5;

bool Run(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

bool Ffmpeg(QStringList args) {
  args.prepend(QStringLiteral("error"));
  args.prepend(QStringLiteral("-loglevel"));
  args.prepend(QStringLiteral("-y"));
  return Run(QStringLiteral("ffmpeg"), args);
}

QString HourFile(const QString& root, TDateTime hour) {
  return MonthFolder(root, hour) + u'/' + FormatDateTime(QStringLiteral("yyyymmdd_hhnnss"), hour) + ".m4a";
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir work;
  SetHomeFolder(work.path());
  // An optional argument names another splitter build to time instead of this one (to compare two builds).
  const QString splitter = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(CLARIGOS_SPLIT_EXE);
  SetCmdParameters({QStringLiteral("MP4BOXEXEPATH=") + splitter});
  const QString root = work.path() + QStringLiteral("/oyentor");
  const QString oursFolder = work.path() + QStringLiteral("/clarigos");
  const QString theirsFolder = work.path() + QStringLiteral("/ffmpeg");
  QDir().mkpath(oursFolder);
  QDir().mkpath(theirsFolder);

  // One hour of mono 16 kHz AAC, copied for every hour of the day.
  const TDateTime day = TDateTime::FromDate(2023, 11, 16);
  const QString hour = work.path() + QStringLiteral("/hora.m4a");
  if (!Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=16000:duration=3600", "-ac", "1", "-c:a",
               "aac", "-b:a", "32k", hour})) {
    std::fprintf(stderr, "ffmpeg could not make the recording\n");
    return 1;
  }
  QDir().mkpath(MonthFolder(root, day));
  for (int h = 0; h < 24; ++h) QFile::copy(hour, HourFile(root, day.AddSeconds(h * 3600.0)));

  std::vector<TItem> items;
  for (int i = 0; i < 40; ++i) items.push_back({day.AddSeconds(i % 23 * 3600.0 + 600 + i * 37), 30});
  for (int i = 0; i < 10; ++i) items.push_back({day.AddSeconds(i * 3600.0 + 3590), 30});

  // Each side is timed per clip, so the clips that cross an hour (join + cut) get their own figure.
  const auto crosses = [&](size_t i) { return i >= 40; };
  TTimes ours, theirs;
  QStringList errors;
  for (size_t i = 0; i < items.size(); ++i) {
    QElapsedTimer timer;
    timer.start();
    QString out = oursFolder + QStringLiteral("/clip%1").arg(i);
    ObtenerClarigoOyentor(root, out, kMargin, errors, items[i].seconds / kSecondsPerDay, items[i].start);
    ours.Add(timer.elapsed(), crosses(i));
  }
  if (!errors.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(errors.join('\n')));
    return 1;
  }

  for (size_t i = 0; i < items.size(); ++i) {
    QElapsedTimer timer;
    timer.start();
    const long long fromMs = Milliseconds(items[i].start) - kMargin * 1000LL;
    const long long toMs = Milliseconds(items[i].start) + (items[i].seconds + kMargin) * 1000LL;
    const long long hourMs = fromMs - fromMs % 3600000;
    const TDateTime hourStart = TDateTime::FromMilliseconds(hourMs);
    const long long a = FloorSeconds(fromMs - hourMs);
    const long long b = CeilSeconds(toMs - hourMs);
    QString source = HourFile(root, hourStart);
    if (b > 3600) {  // crossing: concatenate the two hours first
      const QString list = theirsFolder + QStringLiteral("/list.txt");
      QFile file(list);
      file.open(QIODevice::WriteOnly);
      file.write(
          ("file '" + source + "'\nfile '" + HourFile(root, hourStart.AddSeconds(3600)) + "'\n").toUtf8());
      file.close();
      const QString joined = theirsFolder + QStringLiteral("/joined.m4a");
      Ffmpeg({"-f", "concat", "-safe", "0", "-i", list, "-c", "copy", joined});
      source = joined;
    }
    Ffmpeg({"-ss", QString::number(a), "-to", QString::number(b), "-i", source, "-c", "copy",
            theirsFolder + QStringLiteral("/clip%1.m4a").arg(i)});
    theirs.Add(timer.elapsed(), crosses(i));
  }
  std::printf(
      "clips: 50 clips (10 crossing an hour): clarigos %.0f ms, ffmpeg CLI %.0f ms, ratio %.2f (target <= "
      "1.0)\n",
      ours.Total(), theirs.Total(), ours.Total() / theirs.Total());
  std::printf(
      "clips: the 10 clips crossing an hour (join + cut): clarigos %.0f ms, ffmpeg CLI %.0f ms, ratio %.2f\n",
      ours.crossing, theirs.crossing, ours.crossing / theirs.crossing);
  return 0;
}
