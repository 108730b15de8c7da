#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "DaletLine.h"
#include "TestEnv.h"
#include "log/FormatoArchivo.h"

#ifdef CLARIGOS_CLI_EXE
namespace {

int Cli(const QString& home, const QStringList& args, QString* out = nullptr, QString* err = nullptr) {
  return TestEnv::Run(QStringLiteral(CLARIGOS_CLI_EXE), QStringList{"--home", home} + args, out, err);
}
}  // namespace

TEST(ListCommand, DaletReportAsTsvAndJson) {
  const QString home = TestEnv::NewTempFolder(QStringLiteral("cli-home"));
  const QString logs = TestEnv::NewTempFolder(QStringLiteral("cli-logs"));
  QFile file(logs + QStringLiteral("/20240102.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write((DaletLine({"XE", "06:00:00", "30", "K1", "Título uno", "Descripción", "CARTUCHERA"}) + "\n" +
              DaletLine({"XE", "06:01:00", "12", "K2", "Título dos", "Otra", "BOTONES"}) + "\n")
                 .toUtf8());
  file.close();
  QString out, err;
  ASSERT_EQ(Cli(home,
                {"station", "add", "--name", "XEDALET", "--booth", u'"' + logs + "/\"yyyymmdd\".txt\"",
                 "--recordings", "/tmp", "--output", "/tmp", "--extra", "DALET"},
                &out, &err),
            0)
      << err.toStdString();

  ASSERT_EQ(
      Cli(home, {"list", "--station", "xedalet", "--from", "2024-01-02", "--to", "2024-01-02"}, &out, &err),
      0)
      << err.toStdString();
  EXPECT_EQ(out,
            QString::fromUtf8("Seleccionado\tTipoAudio\tFecha\tClave\tDuración\tDescripción\tTítulo\tFuente\n"
                              "\t\t02/01/2024 06:00:00\tK1\t00:00:30\tDescripción\tTítulo uno\tCARTUCHERA\n"
                              "\t\t02/01/2024 06:01:00\tK2\t00:00:12\tOtra\tTítulo dos\tBOTONES\n"));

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
  EXPECT_TRUE(rows[0].toObject()["Seleccionado"].isNull());
}

TEST(ListCommand, BadInputAndFailedLoads) {
  const QString home = TestEnv::NewTempFolder(QStringLiteral("cli-home"));
  QString out, err;
  ASSERT_EQ(Cli(home, {"station", "add", "--name", "XEBOOTH", "--booth", "127.0.0.1:1", "--recordings",
                       "/tmp", "--output", "/tmp"}),
            0);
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
  EXPECT_EQ(
      Cli(home, {"list", "--station", "XEBOOTH", "--from", "2024-01-01", "--to", "2024-01-02"}, &out, &err),
      1);
  EXPECT_TRUE(err.contains(QString::fromUtf8("No fué posible conectarse a 127.0.0.1:1")))
      << err.toStdString();
  EXPECT_TRUE(out.isEmpty());
}
#endif
