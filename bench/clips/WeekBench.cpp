// A week of a station: 300 proof clips (30 of them crossing an hour) from 16 kHz mono one-hour recordings,
// cut by the program's batch with every clip verified and the machine's cores cutting side by side,
// against the same cuts done one after the other with the ffmpeg command line, as a station's script
// would, in the same run. The batch runs a second time without the verification, which gives the
// verification's share of the batch's time, and a third time verified and matched against the spots' own
// audio (ten music-like spots of 30 s aired in every hour, one of them across the hour), which gives the
// matching's cost. The program's three batches take turns for a few rounds and each keeps its best time.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "clips/ClipPaths.h"
#include "match/MatchSettings.h"
#include "proof/GenerarArchivos.h"
#include "support/CmdSwitch.h"
#include "support/ParallelTasks.h"
#include "support/ProgramInfo.h"
#include "support/UserInteraction.h"

namespace {
constexpr int kMargin = 5;
constexpr int kRounds = 5;
constexpr int kDays = 7;
constexpr int kClips = 300;
constexpr int kCrossing = 30;
constexpr int kItemSeconds = 30;
constexpr int kSpots = 10;  // the last one airs across the hour
constexpr int kCrossingSecond = 3590;

// Where spot k (but the last) airs in every hour, in seconds.
int SpotSecond(int k) { return 60 + k * 380; }

// The batch's folder question answered with the bench's folder; messages kept off the figures.
class TBenchInteraction : public TTerminalInteraction {
 public:
  explicit TBenchInteraction(QString folder) : folder_(std::move(folder)) {}
  QString SelectFolder(const QString&, const QString&) override { return folder_; }
  void ShowMessage(TMessageKind, const QString&, const QString&) override {}
  int ShowTextLines(const QString&, const QString&, bool, const QStringList& lines) override {
    for (const QString& line : lines) std::fprintf(stderr, "%s\n", qPrintable(line));
    return kModalOk;
  }

 private:
  QString folder_;
};

bool Ffmpeg(QStringList args) {
  args = QStringList{QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error")} + args;
  QProcess process;
  process.start(QStringLiteral("ffmpeg"), args);
  return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

QString HourFile(const QString& root, TDateTime hour) {
  return MonthFolder(root, hour) + u'/' + FormatDateTime(QStringLiteral("yyyymmdd_hhnnss"), hour) +
         QStringLiteral(".m4a");
}

// Spot k's audio: a tune of its own, a note every so often over a chord every 1.6 s, each struck and fading.
bool MakeSpot(const QString& file, int k) {
  const double base = 220.0 * std::pow(2.0, k / 12.0);
  const double rate = 2.0 + 0.25 * k;
  const int step = (5 + 2 * k) % 12 | 1;
  const QString tune =
      QStringLiteral(
          "aevalsrc=exprs='0.3*sin(2*PI*t*%1*pow(2,mod(floor(t*%2)*%3,12)/12))*exp(-3*mod(t,1/%2))"
          "+0.2*sin(2*PI*t*%4*pow(2,mod(floor(t/1.6)*5,12)/12))*exp(-mod(t,1.6))':s=16000:d=%5")
          .arg(base)
          .arg(rate)
          .arg(step)
          .arg(base / 2)
          .arg(kItemSeconds);
  return Ffmpeg({"-f", "lavfi", "-i", tune, file});
}

// One hour of 16 kHz mono AAC under light noise, every spot aired in it; the last one's first 10 s end the
// hour and the rest begin it, so that it airs whole across the seam of one hour and the next.
bool MakeHour(const QString& file, const QString& spots) {
  QStringList args{"-f", "lavfi", "-i", "anoisesrc=d=3600:r=16000:a=0.02"};
  QString graph;
  QString mixed = QStringLiteral("[0]");
  for (int k = 0; k < kSpots; ++k) {
    args << "-i" << QStringLiteral("%1/SPOT%2.wav").arg(spots).arg(k);
    if (k < kSpots - 1) {
      graph += QStringLiteral("[%1]adelay=delays=%2:all=1[s%3];").arg(k + 1).arg(SpotSecond(k) * 1000).arg(k);
      mixed += QStringLiteral("[s%1]").arg(k);
    } else {
      graph += QStringLiteral(
                   "[%1]asplit[x][y];[x]atrim=0:%2,adelay=delays=%3:all=1[end];[y]atrim=%2,asetpts=PTS-"
                   "STARTPTS[start];")
                   .arg(k + 1)
                   .arg(3600 - kCrossingSecond)
                   .arg(kCrossingSecond * 1000);
      mixed += QStringLiteral("[end][start]");
    }
  }
  graph += mixed + QStringLiteral("amix=inputs=%1:duration=first:normalize=0").arg(kSpots + 2);
  return Ffmpeg(args + QStringList{"-filter_complex", graph, "-ac", "1", "-c:a", "aac", "-b:a", "32k", file});
}

// The batch over every item into folder; its wall-clock milliseconds, or -1 when a clip failed (or, when
// matched, did not hold its spot whole).
double Batch(const QString& root, const QString& folder, const std::vector<TClipRow>& rows, bool verify,
             const QString& references = QString()) {
  QDir().mkpath(folder);
  TClipBatch batch;
  batch.stationName = QStringLiteral("Semana");
  batch.recordingsRoot = root;
  batch.outputFolder = folder;
  batch.margin = kMargin;
  batch.reportEmpty = false;
  batch.rows = rows;
  batch.jobs = DefaultParallelTasks();
  batch.verification.enabled = verify;
  if (!references.isEmpty()) batch.match = {{references, {}}, kDefaultMatchThreshold, kDefaultSearchSeconds};
  const std::unique_ptr<TUserInteraction> previous =
      InstallUserInteraction(std::make_unique<TBenchInteraction>(folder));
  QElapsedTimer timer;
  timer.start();
  const TClipBatchResult result = GenerarArchivos(batch);
  const double ms = double(timer.elapsed());
  InstallUserInteraction(std::make_unique<TTerminalInteraction>());
  return result.errors.isEmpty() && result.clips.size() == kClips ? ms : -1;
}

// The same cuts with the ffmpeg command line, one after the other: a join of the two hours first for an
// item that crosses the hour.
double FfmpegScript(const QString& root, const QString& folder, const std::vector<TClipRow>& rows) {
  QDir().mkpath(folder);
  QElapsedTimer timer;
  timer.start();
  int number = 0;
  for (const TClipRow& row : rows) {
    const long long fromMs = Milliseconds(row.fecha) - kMargin * 1000LL;
    const long long toMs = Milliseconds(row.fecha) + (kItemSeconds + kMargin) * 1000LL;
    const long long hourMs = fromMs - fromMs % 3600000;
    const TDateTime hourStart = TDateTime::FromMilliseconds(hourMs);
    const long long a = FloorSeconds(fromMs - hourMs);
    const long long b = CeilSeconds(toMs - hourMs);
    QString source = HourFile(root, hourStart);
    if (b > 3600) {
      const QString list = folder + QStringLiteral("/list.txt");
      QFile file(list);
      if (!file.open(QIODevice::WriteOnly)) return -1;
      file.write(
          ("file '" + source + "'\nfile '" + HourFile(root, hourStart.AddSeconds(3600)) + "'\n").toUtf8());
      file.close();
      source = folder + QStringLiteral("/joined.m4a");
      if (!Ffmpeg({"-f", "concat", "-safe", "0", "-i", list, "-c", "copy", source})) return -1;
    }
    if (!Ffmpeg({"-ss", QString::number(a), "-to", QString::number(b), "-i", source, "-c", "copy",
                 folder + QStringLiteral("/clip%1.m4a").arg(++number)}))
      return -1;
  }
  return double(timer.elapsed());
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir work;
  SetHomeFolder(work.path());
  SetCmdParameters({QStringLiteral("MP4BOXEXEPATH=") + QStringLiteral(CLARIGOS_SPLIT_EXE)});
  const QString root = work.path() + QStringLiteral("/oyentor");

  // The spots, and one hour that airs them, linked under every hour of the week (the week costs one
  // file's space).
  const QString references = work.path() + QStringLiteral("/referencias");
  QDir().mkpath(references);
  for (int k = 0; k < kSpots; ++k)
    if (!MakeSpot(QStringLiteral("%1/SPOT%2.wav").arg(references).arg(k), k)) {
      std::fprintf(stderr, "ffmpeg could not make the spots\n");
      return 1;
    }
  const QString hour = work.path() + QStringLiteral("/hora.m4a");
  if (!MakeHour(hour, references)) {
    std::fprintf(stderr, "ffmpeg could not make the recording\n");
    return 1;
  }
  const TDateTime monday = TDateTime::FromDate(2023, 11, 13);
  QDir().mkpath(MonthFolder(root, monday));
  for (int h = 0; h < kDays * 24; ++h)
    std::filesystem::create_hard_link(hour.toStdString(),
                                      HourFile(root, monday.AddSeconds(h * 3600.0)).toStdString());

  // The week's items in the log's order, the spots in turn; every tenth crosses an hour.
  std::vector<TClipRow> rows;
  for (int i = 0; i < kClips; ++i) {
    const int hourOfWeek = i * (kDays * 24 - 1) / kClips;
    const int spot = i % kSpots;
    const int second = spot == kSpots - 1 ? kCrossingSecond : SpotSecond(spot);
    TClipRow row;
    row.fecha = monday.AddSeconds(hourOfWeek * 3600.0 + second);
    row.durAire = kItemSeconds / kSecondsPerDay;
    row.seleccionado = true;
    row.clave = QStringLiteral("SPOT%1").arg(spot);
    rows.push_back(row);
  }

  const double theirs = FfmpegScript(root, work.path() + QStringLiteral("/ffmpeg"), rows);
  // The three batches take turns for kRounds rounds, each keeping its best time: one round alone swings by a
  // quarter from run to run, more than the shares it is to show.
  double verified = 0, unverified = 0, matched = 0;
  for (int round = 1; round <= kRounds; ++round) {
    const QString suffix = QStringLiteral("-%1").arg(round);
    const double v = Batch(root, work.path() + QStringLiteral("/verificados") + suffix, rows, true);
    const double u = Batch(root, work.path() + QStringLiteral("/sin-verificar") + suffix, rows, false);
    const double m =
        Batch(root, work.path() + QStringLiteral("/comparados") + suffix, rows, true, references);
    if (v < 0 || u < 0 || m < 0) {
      verified = v, unverified = u, matched = m;
      break;
    }
    verified = round == 1 ? v : std::min(verified, v);
    unverified = round == 1 ? u : std::min(unverified, u);
    matched = round == 1 ? m : std::min(matched, m);
  }
  if (theirs < 0 || verified < 0 || unverified < 0 || matched < 0) {
    std::fprintf(
        stderr,
        "clips: the week could not be cut (ffmpeg %.0f, verified %.0f, unverified %.0f, matched %.0f)\n",
        theirs, verified, unverified, matched);
    return 1;
  }
  std::printf(
      "clips: a week, %d clips (%d crossing an hour), verified, %d at once: clarigos %.0f ms (%.1f ms per "
      "clip), "
      "ffmpeg CLI one after the other %.0f ms (%.1f ms per clip), ratio %.2f (target <= 0.35)\n",
      kClips, kCrossing, DefaultParallelTasks(), verified, verified / kClips, theirs, theirs / kClips,
      verified / theirs);
  std::printf(
      "clips: the same week without verification %.0f ms (%.1f ms per clip, ratio %.2f); the verification's "
      "share of the verified batch: %.0f %%\n",
      unverified, unverified / kClips, unverified / theirs, 100.0 * (verified - unverified) / verified);
  std::printf(
      "clips: the same week verified and matched against the spots' audio %.0f ms (%.1f ms per clip, ratio "
      "%.2f); the matching adds %.0f %% to the verified batch's time (target <= 25 %%), its share of the "
      "matched batch: %.0f %%\n",
      matched, matched / kClips, matched / theirs, 100.0 * (matched - verified) / verified,
      100.0 * (matched - verified) / matched);
  return 0;
}
