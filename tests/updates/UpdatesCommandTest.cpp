// clarigos-cli updates check / install against the test server, on a fresh program folder.
#include <QDir>
#include <QFile>

#include "QtPrinters.h"
#include "TestEnv.h"
#include "UpdatesFixture.h"
#include "support/FileVersion.h"

namespace {
// This returns the CLI's exit code and fills out and err when they are given.
int Cli(const QStringList& args, QString* out = nullptr, QString* err = nullptr) {
  return TestEnv::Run(QStringLiteral(CLARIGOS_CLI_EXE), args, out, err);
}
}  // namespace

TEST_F(UpdatesTest, CommandChecksAndInstallsTheFilesOfToday) {
  const QString home = TestEnv::NewTempFolder(QStringLiteral("cli"));
  Server().PutCatalogue(
      QStringLiteral("CLARIGOS"), 1,
      Catalogo(
          {Registro(QStringLiteral("a.dat"), QStringLiteral("1.0"),
                    Server().Put(QStringLiteral("c/a.dat"), "a")),
           Registro(QStringLiteral("hoy-no.dat"), QStringLiteral("1.0"),
                    Server().Put(QStringLiteral("c/hoy-no.dat"), "x"), QStringLiteral("%EXE_DIR%/"), false),
           Registro(QStringLiteral("roto.dat"), QStringLiteral("1.0"),
                    Server().URL(QStringLiteral("c/roto.dat")), QStringLiteral("%EXE_DIR%/datos/"))}));
  Server().PutCatalogue(
      QStringLiteral("movak"), 0,
      Catalogo({Registro(QStringLiteral("m.dat"), QString(), Server().Put(QStringLiteral("c/m.dat"), "m"))}));
  const QStringList server{QStringLiteral("--server"), Server().BaseURL()};
  const QString folder = QDir(home).absolutePath();

  QString out, err;
  ASSERT_EQ(
      Cli(QStringList{QStringLiteral("--home"), home, QStringLiteral("updates"), QStringLiteral("check")} +
              server,
          &out, &err),
      0)
      << err.toStdString();
  // check lists only records allowed today, so hoy-no.dat is absent. The date column is the day
  // part of fechaactualizacion, and %EXE_DIR% becomes the absolute program folder. m.dat's empty
  // version leaves an empty second column.
  EXPECT_EQ(out, QStringLiteral("a.dat\t1.0\t\t2024-03-05\t%1/\n"
                                "roto.dat\t1.0\t\t2024-03-05\t%1/datos/\n"
                                "m.dat\t\t\t2024-03-05\t%1/\n")
                     .arg(folder));

  // Exit code 1 means at least one file failed, while the others are still installed and reported.
  EXPECT_EQ(
      Cli(QStringList{QStringLiteral("--home"), home, QStringLiteral("updates"), QStringLiteral("install")} +
              server,
          &out, &err),
      1);
  const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << out.toStdString();
  EXPECT_EQ(lines[0], "a.dat\t1.0\tinstalado");
  EXPECT_TRUE(
      lines[1].startsWith(QStringLiteral("roto.dat\t1.0\terror\t- No se pudo descargar el archivo \"")))
      << lines[1].toStdString();
  EXPECT_EQ(lines[2], "m.dat\t\tinstalado");
  EXPECT_EQ(ReadFile(folder + QStringLiteral("/a.dat")), "a");
  EXPECT_EQ(GetFileVersion(folder + QStringLiteral("/a.dat")), "1.0");
  EXPECT_EQ(ReadFile(folder + QStringLiteral("/m.dat")), "m");
  // A record barred today is neither listed nor downloaded.
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/hoy-no.dat")));

  // Once the broken file is mended, everything installs; afterwards nothing is left to do. The server
  // now comes from the INI.
  Server().Put(QStringLiteral("c/roto.dat"), "ya está");
  WriteFile(folder + QStringLiteral("/clarigos.ini"),
            "[ACTUALIZACIONES]\nUpdateServerURL=" + Server().BaseURL().toUtf8() + "\n");
  // a.dat and m.dat are already at their versions, so only roto.dat is installed and exit code 0
  // follows.
  EXPECT_EQ(
      Cli({QStringLiteral("--home"), home, QStringLiteral("updates"), QStringLiteral("install")}, &out, &err),
      0)
      << err.toStdString();
  EXPECT_EQ(out, "roto.dat\t1.0\tinstalado\n");
  EXPECT_EQ(ReadFile(folder + QStringLiteral("/datos/roto.dat")), "ya está");
  EXPECT_EQ(
      Cli({QStringLiteral("--home"), home, QStringLiteral("updates"), QStringLiteral("check")}, &out, &err),
      0);
  // Empty output from check means nothing is left to install.
  EXPECT_EQ(out, "");
}

TEST_F(UpdatesTest, CommandRefusesBadInputAndReportsAnUnreadableCatalogue) {
  const QString home = TestEnv::NewTempFolder(QStringLiteral("cli"));
  QString out, err;
  // Without --server or an INI setting, check exits 2 and names UpdateServerURL.
  EXPECT_EQ(
      Cli({QStringLiteral("--home"), home, QStringLiteral("updates"), QStringLiteral("check")}, &out, &err),
      2);
  EXPECT_TRUE(err.contains(QStringLiteral("UpdateServerURL"))) << err.toStdString();
  // An unknown subcommand also exits 2.
  EXPECT_EQ(
      Cli({QStringLiteral("--home"), home, QStringLiteral("updates"), QStringLiteral("borrar")}, &out, &err),
      2);
  // An empty value for --server= also exits 2.
  EXPECT_EQ(Cli({QStringLiteral("--home"), home, QStringLiteral("updates"), QStringLiteral("check"),
                 QStringLiteral("--server=")},
                &out, &err),
            2);

  // A base address with no catalogues beneath it exits 1 and prints nothing. Each program's
  // failure is reported on stderr as a plain sentence.
  EXPECT_EQ(Cli({QStringLiteral("--home"), home, QStringLiteral("updates"), QStringLiteral("check"),
                 QStringLiteral("--server"), Server().URL(QStringLiteral("sin-catalogos/"))},
                &out, &err),
            1);
  EXPECT_EQ(out, "");
  EXPECT_TRUE(err.contains(QStringLiteral("No se pudo leer el catálogo de CLARIGOS: "))) << err.toStdString();
  EXPECT_FALSE(err.contains(QStringLiteral("EHTTPProtocolError")))
      << "a sentence only: " << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("No se pudo leer el catálogo de movak")));
  // The catalogue query is appended to the base address, path included, with an empty archivo.
  EXPECT_TRUE(Server().Requests().contains(QStringLiteral(
      "/sin-catalogos/api/actualizaciones/actualizaciones.php?programa=CLARIGOS&version=1&archivo=")));
}
