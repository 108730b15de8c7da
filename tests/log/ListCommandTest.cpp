/*
 * Runs the command-line executable as a separate process, giving each test a fresh home folder.
 * Each test first registers a station with "station add", then runs "list" or "generate" against
 * it. Results are checked through stdout, stderr and the exit code: 0 for a listing, 2 for bad
 * arguments or an unknown station, 1 when the booth cannot be reached, and 130 after an interrupt.
 * A station reads its logs either from a file path pattern or from a host:port booth. The tests
 * are compiled only when CLARIGOS_CLI_EXE gives the executable's path.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "DaletFile.h"
#include "SilentBooth.h"
#include "TestEnv.h"
#include "log/FormatoArchivo.h"

#ifdef CLARIGOS_CLI_EXE
namespace {

// Each call passes the same --home folder, which is how a station added in one call reaches the
// later calls of the same test.
int Cli(const QString& home, const QStringList& args, QString* out = nullptr, QString* err = nullptr) {
  return TestEnv::Run(QStringLiteral(CLARIGOS_CLI_EXE), QStringList{"--home", home} + args, out, err);
}
}  // namespace

TEST(ListCommand, DaletReportAsTsvAndJson) {
  const QString home = TestEnv::NewTempFolder(QStringLiteral("cli-home"));
  const QString logs = TestEnv::NewTempFolder(QStringLiteral("cli-logs"));
  QFile file(logs + QStringLiteral("/20240102.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Two Dalet lines for 2 January 2024, with accented UTF-8 text in the title and description.
  file.write((DaletLine({"XE", "06:00:00", "30", "K1", "Título uno", "Descripción", "CARTUCHERA"}) + "\n" +
              DaletLine({"XE", "06:01:00", "12", "K2", "Título dos", "Otra", "BOTONES"}) + "\n")
                 .toUtf8());
  file.close();
  QString out, err;
  // In the booth pattern the quoted parts are literal and yyyymmdd takes the day, which gives the
  // 20240102.txt file written above. --extra DALET makes the station read these lines.
  ASSERT_EQ(Cli(home,
                {"station", "add", "--name", "XEDALET", "--booth", u'"' + logs + "/\"yyyymmdd\".txt\"",
                 "--recordings", "/tmp", "--output", "/tmp", "--extra", "DALET"},
                &out, &err),
            0)
      << err.toStdString();

  // The station name is given in lower case and is still found.
  ASSERT_EQ(
      Cli(home, {"list", "--station", "xedalet", "--from", "2024-01-02", "--to", "2024-01-02"}, &out, &err),
      0)
      << err.toStdString();
  // Columns follow the grid's order under a header row. Fields that were not read stay empty, and
  // durations show as hh:nn:ss, so 30 s is 00:00:30.
  EXPECT_EQ(out,
            QString::fromUtf8("Seleccionado\tTipoAudio\tFecha\tClave\tDuración\tDescripción\tTítulo\tFuente\n"
                              "\t\t02/01/2024 06:00:00\tK1\t00:00:30\tDescripción\tTítulo uno\tCARTUCHERA\n"
                              "\t\t02/01/2024 06:01:00\tK2\t00:00:12\tOtra\tTítulo dos\tBOTONES\n"));

  // The station is named here by its number. The range includes a day with no file, and --key K2
  // keeps only the second line.
  ASSERT_EQ(Cli(home,
                {"list", "--station", "1", "--from", "2024-01-02", "--to", "2024-01-03", "--key", "K2",
                 "--format", "json"},
                &out, &err),
            0)
      << err.toStdString();
  const QJsonArray rows = QJsonDocument::fromJson(out.toUtf8()).array();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].toObject()["Clave"].toString(), "K2");
  EXPECT_EQ(rows[0].toObject()["Fecha"].toString(), "02/01/2024 06:01:00");
  // Empty fields become JSON null rather than empty strings.
  EXPECT_TRUE(rows[0].toObject()["Seleccionado"].isNull());
}

TEST(ListCommand, BadInputAndFailedLoads) {
  const QString home = TestEnv::NewTempFolder(QStringLiteral("cli-home"));
  QString out, err;
  // The booth is port 1 on the local host, where the test expects every connection to fail.
  ASSERT_EQ(Cli(home, {"station", "add", "--name", "XEBOOTH", "--booth", "127.0.0.1:1", "--recordings",
                       "/tmp", "--output", "/tmp"}),
            0);
  // Month 13 is a bad date and exits with 2; so do an unknown station and an unknown --kinds
  // value.
  EXPECT_EQ(
      Cli(home, {"list", "--station", "XEBOOTH", "--from", "2024-13-01", "--to", "2024-01-02"}, &out, &err),
      2);
  EXPECT_EQ(
      Cli(home, {"list", "--station", "NADIE", "--from", "2024-01-01", "--to", "2024-01-02"}, &out, &err), 2);
  EXPECT_EQ(
      Cli(home,
          {"list", "--station", "XEBOOTH", "--from", "2024-01-01", "--to", "2024-01-02", "--kinds", "todo"},
          &out, &err),
      2);
  // With valid arguments the load runs, fails to connect, exits with 1 and prints nothing on
  // stdout.
  EXPECT_EQ(
      Cli(home, {"list", "--station", "XEBOOTH", "--from", "2024-01-01", "--to", "2024-01-02"}, &out, &err),
      1);
  EXPECT_TRUE(err.contains(QString::fromUtf8("Error: No fué posible conectarse a 127.0.0.1:1")))
      << err.toStdString();
  EXPECT_TRUE(out.isEmpty());
  // Every attempt shows on stderr before the failure.
  qsizetype at = 0;
  // Each search starts just past the previous match, which proves that the 11 attempt lines appear
  // in order.
  for (int attempt = 1; attempt <= 11; ++attempt) {
    const qsizetype line =
        err.indexOf(QStringLiteral("Conectando a 127.0.0.1:1 (intento %1 de 11) ...").arg(attempt), at);
    ASSERT_GE(line, at) << attempt << err.toStdString();
    at = line + 1;
  }
  // The final error comes after the last attempt line.
  EXPECT_GT(err.indexOf(QString::fromUtf8("No fué posible conectarse")), at);
}

// Ctrl-C while a booth that never answers holds the connection: the command stops cleanly after the
// attempt under way, says so and exits with 130, for "list" and for "generate".
TEST(ListCommand, CtrlCStopsTheLoadWhileABoothNeverAnswers) {
  TSilentBooth booth;
  ASSERT_TRUE(booth.Listening());
  const QString home = TestEnv::NewTempFolder(QStringLiteral("cli-home"));
  QFile ini(home + QStringLiteral("/clarigos.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // A [MYSQL] TimeoutConexion of 2 in the home's ini limits each attempt against the silent booth,
  // so attempt 2 can be reached within the wait below.
  ini.write("[MYSQL]\nTimeoutConexion=2\n");
  ini.close();
  const QString out = TestEnv::NewTempFolder(QStringLiteral("cli-salida"));
  const QString recordings = TestEnv::NewTempFolder(QStringLiteral("cli-grabaciones"));
  ASSERT_EQ(Cli(home, {"station", "add", "--name", "XECALLADA", "--booth", booth.Host(), "--recordings",
                       recordings, "--output", out}),
            0);
  const QStringList report{"--station", "XECALLADA", "--from", "2024-01-01", "--to", "2024-01-01"};
  // The same run is made for list and for generate; SCOPED_TRACE names the command whose check
  // failed.
  for (const QStringList& command : {QStringList{"list"} + report, QStringList{"generate"} + report}) {
    SCOPED_TRACE(command.first().toStdString());
    QProcess cli;
    // Separate channels keep the progress on stderr apart from stdout, which must stay empty.
    cli.setProcessChannelMode(QProcess::SeparateChannels);
    cli.start(QStringLiteral(CLARIGOS_CLI_EXE), QStringList{"--home", home} + command);
    ASSERT_TRUE(cli.waitForStarted());
    QString err;
    const QString second = QStringLiteral("Conectando a %1 (intento 2 de 11) ...").arg(booth.Host());
    QElapsedTimer clock;
    clock.start();
    // stderr is read in steps of up to a second until attempt 2 shows, the process ends or two
    // minutes pass. The interrupt is therefore sent while an attempt is under way, after the first
    // one has ended.
    while (!err.contains(second) && cli.state() == QProcess::Running && clock.elapsed() < 120000) {
      cli.waitForReadyRead(1000);
      err += QString::fromUtf8(cli.readAllStandardError());
    }
    ASSERT_TRUE(err.contains(second)) << err.toStdString();
    ::kill(static_cast<pid_t>(cli.processId()), SIGINT);
    ASSERT_TRUE(cli.waitForFinished(120000));
    err += QString::fromUtf8(cli.readAllStandardError());
    // A normal exit with code 130 shows the CLI handled the signal and exited on its own rather
    // than being killed by it.
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 130) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Conectando a %1 (intento 1 de 11) ...").arg(booth.Host())));
    EXPECT_TRUE(err.trimmed().endsWith(QString::fromUtf8("Se interrumpió la carga del reporte.")))
        << err.toStdString();
    EXPECT_FALSE(err.contains(QString::fromUtf8("No fué posible"))) << err.toStdString();
    // Neither the final failure nor the last attempt may appear, because the retries stop at the
    // interrupt.
    EXPECT_FALSE(err.contains(QStringLiteral("(intento 11 de 11)"))) << err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(cli.readAllStandardOutput()).isEmpty());
  }
  // After the interrupt, generate has left no files in the output folder.
  EXPECT_TRUE(QDir(out).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}
// The listing shows what the grid shows: a start whose time cannot be read as its day and "hora
// ilegible", a negative duration as "duración inválida", and the load's warning on stderr.
TEST(ListCommand, UnreadableTimesAndInvalidDurationsSaySo) {
  const QString home = TestEnv::NewTempFolder(QStringLiteral("cli-home"));
  const QString logs = TestEnv::NewTempFolder(QStringLiteral("cli-logs"));
  QFile file(logs + QStringLiteral("/20240102.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // One line has a negative duration and the other a time that cannot be read.
  file.write((DaletLine({"XE", "06:00:00", "-20", "K1", "Uno"}) + "\n" +
              DaletLine({"XE", "99:99:99", "30", "K2", "Dos"}) + "\n")
                 .toUtf8());
  file.close();
  QString out, err;
  // This station is added without recordings or output folders, and list still runs.
  ASSERT_EQ(Cli(home, {"station", "add", "--name", "XEDALET", "--booth", u'"' + logs + "/\"yyyymmdd\".txt\"",
                       "--extra", "DALET"}),
            0);
  ASSERT_EQ(
      Cli(home, {"list", "--station", "XEDALET", "--from", "2024-01-02", "--to", "2024-01-02"}, &out, &err),
      0)
      << err.toStdString();
  // Both lines are still listed and the command exits with 0. The unreadable start shows its day
  // followed by "hora ilegible".
  EXPECT_EQ(out,
            QString::fromUtf8("Seleccionado\tTipoAudio\tFecha\tClave\tDuración\tDescripción\tTítulo\tFuente\n"
                              "\t\t02/01/2024 06:00:00\tK1\tduración inválida\t\tUno\t\n"
                              "\t\t02/01/2024 hora ilegible\tK2\t00:00:30\t\tDos\t\n"));
  // The load also counts each kind of problem and reports the counts on stderr.
  EXPECT_TRUE(err.contains(QString::fromUtf8("1 línea con hora ilegible y 1 línea con duración inválida")))
      << err.toStdString();
}
#endif
