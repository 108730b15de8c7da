/*
 * Runs clarigos-cli as a child process against a temporary home made for each test, and writes the
 * DALET logs and hourly recordings that the program reads. SetUp makes the home first. Cli then
 * passes that home with --home on every run and fixes the program's day through CLARIGOS_TODAY.
 * AddDaletStation registers a station through the program itself and points its booth log at
 * LogFolder. WriteDalet later fills that folder with one fixed-width file per day, so a station
 * has to be added before its logs are written.
 */
#include "CliFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include "TestEnv.h"

void CliTest::SetUp() { home_ = TestEnv::NewTempFolder(QStringLiteral("home")); }

TCliRun CliTest::Cli(const QStringList& args, const QProcessEnvironment& extra) const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("CLARIGOS_TODAY"), kToday.toString(Qt::ISODate));
  // The caller's variables are inserted after CLARIGOS_TODAY, so a test can replace the fixed day
  // or set it empty.
  env.insert(extra);
  QProcess process;
  process.setProcessEnvironment(env);
  // --home goes before the caller's arguments, so every run uses this fixture's home whatever
  // command follows.
  process.start(QStringLiteral(CLARIGOS_CLI_EXE), QStringList{QStringLiteral("--home"), home_} + args);
  TCliRun run;
  // A program that fails to start or runs past five minutes is killed and waited for. The result
  // then keeps code -1 and empty output, so a hang fails the test instead of blocking the suite.
  if (!process.waitForStarted() || !process.waitForFinished(300000)) {
    process.kill();
    process.waitForFinished();
    return run;
  }
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  // A crash gives -1 instead of the reported exit code, so a test expecting 0, 1 or 2 cannot pass
  // on a crash.
  run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return run;
}

QString CliTest::LogFolder(const QString& station) const {
  // Each station's logs live in their own folder under the home, e.g. home_/dalet-Radio Norte.
  return QDir(home_).filePath(QStringLiteral("dalet-") + station);
}

int CliTest::AddDaletStation(const QString& name, const QString& recordings, const QString& output) {
  const QString logs = LogFolder(name);
  // The folder is made here, before the station exists, because WriteDalet only opens files inside
  // it and fails if it is missing.
  QDir().mkpath(logs);
  QStringList args{QStringLiteral("station"), QStringLiteral("add"),
                   QStringLiteral("--name"),  name,
                   QStringLiteral("--booth"), u'\'' + logs + QStringLiteral("/'yyyymmdd'.txt'"),
                   QStringLiteral("--extra"), QStringLiteral("DALET")};
  // An empty recordings or output folder adds no option at all, rather than an option with an
  // empty value.
  if (!recordings.isEmpty()) args << QStringLiteral("--recordings") << recordings;
  if (!output.isEmpty()) args << QStringLiteral("--output") << output;
  const TCliRun added = Cli(args);
  // EXPECT rather than ASSERT, so a failed add still returns; its output is then not a number, and
  // toInt gives 0.
  EXPECT_EQ(added.code, 0) << added.err.toStdString();
  // trimmed drops the trailing newline before the printed ID is read.
  return added.out.trimmed().toInt();
}

// DALET lines are 158 characters: Siglas 13, Fecha 9, DurAire 7, Clave 16, Titulo 40, Descripcion 32,
// Fuente 35, Codigo 6.
void CliTest::WriteDalet(const QString& station, QDate day, const std::vector<TAiredItem>& items) const {
  // The file is named by the day as yyyyMMdd, e.g. 20231116.txt for the 16th, in the station's log
  // folder.
  QFile file(
      QDir(LogFolder(station)).filePath(day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  for (const TAiredItem& item : items) {
    // The widths add up to 13+9+7+16+40+32+35+6 = 158. leftJustified and rightJustified pad but do
    // not truncate, so a key over 16 characters or a time over 9 makes the line longer, and the
    // size check below stops the test.
    const QString line = QStringLiteral("CLI").leftJustified(13) + item.at.rightJustified(9) +
                         QString::number(item.seconds).rightJustified(7) + item.key.leftJustified(16) +
                         (QStringLiteral("SPOT ") + item.key).leftJustified(40) +
                         QStringLiteral("COMERCIAL").leftJustified(32) +
                         QStringLiteral("CARTUCHERA").leftJustified(35) +
                         QStringLiteral("C").leftJustified(6);
    ASSERT_EQ(line.size(), 158);
    // Each line ends in CR LF and is written as Latin-1.
    file.write((line + QStringLiteral("\r\n")).toLatin1());
  }
}

void CliTest::PlaceHourOfThe16th(const QString& recordings) {
  // A 64-second 1 kHz tone sampled at 8 kHz, encoded as mono AAC at 24k, cached under the given
  // file name.
  const QString hour = TestEnv::CachedAudio(
      QStringLiteral("cli-tono-64s.m4a"), QStringLiteral("sine=frequency=1000:sample_rate=8000:duration=64"),
      {QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-c:a"), QStringLiteral("aac"),
       QStringLiteral("-b:a"), QStringLiteral("24k")});
  // Recordings sit in a "2023 11" month folder and are named by the hour's start: 20231116_110000
  // for 11:00 of the 16th.
  const QString month = QDir(recordings).filePath(QStringLiteral("2023 11"));
  ASSERT_TRUE(QDir().mkpath(month));
  // QFile::copy does not overwrite an existing file, so this can be called only once for a given
  // recordings folder.
  ASSERT_TRUE(QFile::copy(hour, QDir(month).filePath(QStringLiteral("20231116_110000.m4a"))));
}
