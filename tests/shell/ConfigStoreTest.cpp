/*
 * Checks the station catalogue kept in the SQLite file Config.db: saving and reading stations
 * back, the rules for names and folders, removal that only marks a row deleted, and the columns
 * given to tables from older installations. The later tests run the command-line program as a
 * child process for the station commands, the revert code and the database password. They expect
 * exit 0 on success, 2 with a single error line for bad input, and 1 when the store or the system
 * fails. Tests that move the global home folder put it back when they end, after their store has
 * closed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "TestEnv.h"
#include "db/Connection.h"
#include "db/DBUtils.h"
#include "db/VersionGuard.h"
#include "shell/ConfigStore.h"
#include "support/IniFile.h"
#include "support/ProgramInfo.h"

TEST(ConfigStore, CreatesConfigDbAndReadsBackFoldersExactly) {
  const QString home = GetHomeFolder();
  SetHomeFolder(TestEnv::NewTempFolder(QStringLiteral("cfg")));
  {
    // Opened in an inner scope so the store is released before the home folder is put back.
    auto db = AbrirConfigDB();
    EXPECT_TRUE(QFile::exists(HomePath(QStringLiteral("Config.db"))));
    // Fields in order: ID 0 for a new station, name, booth, recordings folder, output folder and
    // extra text.
    TStation s{0,
               QStringLiteral("Estéreo Uno"),
               QStringLiteral("cabina1"),
               QStringLiteral("/grab"),
               QStringLiteral("/sal/"),
               QStringLiteral("DALET\r\nsegunda línea\r\n")};
    ASSERT_TRUE(GuardarEstacion(*db, s).isEmpty());
    // A save with ID 0 adds a row and writes its new ID back into s; the first one gets 1.
    EXPECT_EQ(s.id, 1);
    // Apostrophes, backslashes and a leading double backslash must come back character for
    // character.
    const QString folders[] = {QStringLiteral("C:\\Clarigos\\O'Brien\\"), QStringLiteral("/srv/it's here/"),
                               QStringLiteral("\\\\pc\\d")};
    for (const QString& folder : folders) {
      GuardarRutaGuardar(*db, s.id, folder);
      EXPECT_EQ(LeerCampoEstacion(*db, s.id, QStringLiteral("RutaGuardar")), folder);
    }
    EXPECT_EQ(LeerCampoEstacion(*db, s.id, QStringLiteral("Extra")),
              QStringLiteral("DALET\r\nsegunda línea\r\n"));
    // The recordings folder was saved as "/grab", so the missing trailing separator was added.
    EXPECT_EQ(LeerCampoEstacion(*db, s.id, QStringLiteral("RutaOyentor")), QStringLiteral("/grab/"));
    // An unknown ID reads as an empty string rather than an error.
    EXPECT_EQ(LeerCampoEstacion(*db, 99, QStringLiteral("CabinaIP")), QString());
  }
  SetHomeFolder(home);
}

TEST(ConfigStore, CatalogueRules) {
  // A store set up by hand on a fresh file, without AbrirConfigDB or the home folder.
  TDBConnection db(kProtocolSQLite);
  db.SetDatabase(TestEnv::NewTempFolder() + QStringLiteral("/Config.db"));
  db.Connect();
  CrearTablaEstaciones(db);
  TStation a{0, QStringLiteral("Radio"), {}, QStringLiteral("/a/"), QString(), {}};
  ASSERT_TRUE(GuardarEstacion(db, a).isEmpty());
  EXPECT_EQ(a.rutaOyentor, QStringLiteral("/a/")) << "only a missing separator is added";
  EXPECT_EQ(a.rutaGuardar, QString()) << "an empty folder stays empty, never the root folder";
  // Names are trimmed; one equal to another ignoring letter case, or holding control characters, is refused.
  struct Case {
    QString name;
    QString stored;  // empty when refused
  } cases[] = {
      {QStringLiteral("Radió"), QStringLiteral("Radió")},
      {QStringLiteral("  Radio Dos  "), QStringLiteral("Radio Dos")},
      {QStringLiteral("Radio"), QString()},
      {QStringLiteral("radio"), QString()},
      {QStringLiteral("RADIO DOS"), QString()},
      {QStringLiteral(" Radio "), QString()},
      {QStringLiteral("Radio\r\n"), QString()},
      {QStringLiteral("Radio\tTres"), QString()},
      {QStringLiteral("Radio\nTres"), QString()},
      {QStringLiteral("Radio\u0007Tres"), QString()},
      {QStringLiteral("  "), QString()},
  };
  // The cases run in order against one table. "RADIO DOS" is refused only because "  Radio Dos  "
  // was stored as "Radio Dos" just before. "Radió" differs from "Radio" by its accent and is kept.
  for (const Case& c : cases) {
    TStation b{0, c.name, {}, {}, {}, {}};
    const QString error = GuardarEstacion(db, b);
    // An empty error means the station was saved, and then its stored name is the trimmed one.
    EXPECT_EQ(error.isEmpty(), !c.stored.isEmpty()) << c.name.toStdString() << ": " << error.toStdString();
    if (!c.stored.isEmpty()) {
      EXPECT_EQ(LeerCampoEstacion(db, b.id, QStringLiteral("Nombre")), c.stored);
    }
  }
  a.nombre = QStringLiteral("RADIO");  // a station may change the letter case of its own name
  EXPECT_TRUE(GuardarEstacion(db, a).isEmpty());
  // Three stations remain: RADIO, Radió and Radio Dos. The refused names added none.
  EXPECT_EQ(ListarEstaciones(db).size(), 3u);
  // The source kind comes from the extra text: empty gives the default kind, "dalet" comes back
  // upper-cased, and a field description with commas gives FORMATO.
  EXPECT_EQ(SourceKindOf(QString()), QStringLiteral("AUREVIA"));
  EXPECT_EQ(SourceKindOf(QStringLiteral("dalet")), QStringLiteral("DALET"));
  EXPECT_EQ(SourceKindOf(QStringLiteral("Clave,16,ftString")), QStringLiteral("FORMATO"));
}

TEST(ConfigStore, RemovedStationIsKeptMarkedDeletedAndItsNameIsFreeAgain) {
  TDBConnection db(kProtocolSQLite);
  db.SetDatabase(TestEnv::NewTempFolder() + QStringLiteral("/Config.db"));
  db.Connect();
  CrearTablaEstaciones(db);
  TStation uno{0, QStringLiteral("Radio Uno"), {}, {}, {}, {}};
  ASSERT_TRUE(GuardarEstacion(db, uno).isEmpty());
  // The first removal succeeds. The second finds no station and answers false.
  EXPECT_TRUE(BorrarEstacion(db, uno.id));
  EXPECT_FALSE(BorrarEstacion(db, uno.id)) << "a deleted station is gone for the catalogue";
  EXPECT_FALSE(LeerEstacion(db, uno.id).has_value());
  EXPECT_TRUE(ListarEstaciones(db).empty());
  // The row stays (clips and records name its ID), only marked.
  EXPECT_EQ(AbrirQry(&db, QStringLiteral("SELECT Borrado FROM Estaciones WHERE ID = %1").arg(uno.id))
                ->Value(0)
                .toInt(),
            1);
  // The marked row keeps its data.
  EXPECT_EQ(LeerCampoEstacion(db, uno.id, QStringLiteral("Nombre")), QStringLiteral("Radio Uno"));
  // The name is free again in any letter case, and the new station gets an ID of its own.
  TStation nueva{0, QStringLiteral("radio uno"), {}, {}, {}, {}};
  EXPECT_EQ(GuardarEstacion(db, nueva), QString());
  EXPECT_NE(nueva.id, uno.id);
}

TEST(ConfigStore, OlderTableGetsTheDeletedMarkAndItsRowsStayListed) {
  TDBConnection db(kProtocolSQLite);
  db.SetDatabase(TestEnv::NewTempFolder() + QStringLiteral("/Config.db"));
  db.Connect();
  // A table as made before the Borrado column existed.
  EjecutaSQL(&db,
             QStringLiteral("CREATE TABLE Estaciones (ID INTEGER PRIMARY KEY, Nombre TEXT, CabinaIP TEXT, "
                            "RutaOyentor TEXT, RutaGuardar TEXT, Extra TEXT)"));
  EjecutaSQL(&db, QStringLiteral("INSERT INTO Estaciones (ID, Nombre) VALUES (1, 'XEVIEJA')"));
  // Adding the column must leave the existing row listed as not deleted.
  CrearTablaEstaciones(db);
  ASSERT_EQ(ListarEstaciones(db).size(), 1u);
  EXPECT_TRUE(BorrarEstacion(db, 1));
  EXPECT_TRUE(ListarEstaciones(db).empty());
  CrearTablaEstaciones(db);  // a second start changes nothing
  EXPECT_TRUE(ListarEstaciones(db).empty());
}

// A Config.db of an older installation lacks columns the program reads and writes: opening the store
// gives the table every column of its current definition, and its rows stay as they were.
TEST(ConfigStore, AnOlderConfigDbGetsEveryColumnOfTheCurrentDefinition) {
  const QString home = GetHomeFolder();
  SetHomeFolder(TestEnv::NewTempFolder(QStringLiteral("antiguo")));
  {
    // The old table is built in its own scope, so that connection is closed before AbrirConfigDB
    // opens the file.
    TDBConnection old(kProtocolSQLite);
    old.SetDatabase(HomePath(QStringLiteral("Config.db")));
    old.Connect();
    EjecutaSQL(&old,
               QStringLiteral("CREATE TABLE Estaciones (ID INTEGER PRIMARY KEY, Nombre TEXT, CabinaIP TEXT, "
                              "RutaOyentor TEXT, Extra TEXT)"));
    EjecutaSQL(&old,
               QStringLiteral("INSERT INTO Estaciones (ID, Nombre, RutaOyentor, Extra) VALUES (3, 'XEVIEJA', "
                              "'/grab/', 'DALET')"));
  }
  {
    auto db = AbrirConfigDB();
    QStringList columns;
    for (auto q = AbrirQry(db.get(), QStringLiteral("PRAGMA table_info(Estaciones)")); !q->Eof(); q->Next())
      columns << q->AsString(QStringLiteral("name"));
    for (const QString& column :
         {QStringLiteral("RutaGuardar"), QStringLiteral("Borrado"), QStringLiteral("TS"),
          QStringLiteral("Referencias"), QStringLiteral("MapaRutas")})
      EXPECT_TRUE(columns.contains(column)) << column.toStdString();
    // A column added to an existing row reads as empty.
    EXPECT_EQ(LeerCampoEstacion(*db, 3, QStringLiteral("RutaGuardar")), QString());
    GuardarRutaGuardar(*db, 3, QStringLiteral("/salida/"));
    EXPECT_EQ(LeerCampoEstacion(*db, 3, QStringLiteral("RutaGuardar")), QStringLiteral("/salida/"));
    ASSERT_EQ(ListarEstaciones(*db).size(), 1u);
    EXPECT_EQ(ListarEstaciones(*db)[0].rutaOyentor, QStringLiteral("/grab/"));
    TStation old = ListarEstaciones(*db)[0];
    EXPECT_TRUE(old.referencias.isEmpty());
    EXPECT_TRUE(old.mapaRutas.isEmpty());
    old.referencias = QStringLiteral("/spots/");
    // Each map entry pairs a booth prefix with a local folder, joined by "=".
    old.mapaRutas = {QStringLiteral("D:\\AUDIO\\=/mnt/audio/"), QStringLiteral("E:/=/mnt/e/")};
    ASSERT_EQ(GuardarEstacion(*db, old), QString());
    const std::optional<TStation> back = LeerEstacion(*db, 3);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->referencias, old.referencias);
    EXPECT_EQ(back->mapaRutas, old.mapaRutas);
    old.mapaRutas = {QStringLiteral("D:\\AUDIO\\")};
    // One bad entry refuses the whole save, with a message that names the entry and the expected
    // form.
    EXPECT_EQ(GuardarEstacion(*db, old),
              QStringLiteral("La correspondencia de rutas \"D:\\AUDIO\\\" no es válida: use "
                             "\"RUTA_CABINA=CARPETA_LOCAL\"."));
    EXPECT_EQ(LeerEstacion(*db, 3)->mapaRutas, back->mapaRutas) << "a refused entry changes nothing";
  }
  SetHomeFolder(home);
}

#ifdef CLARIGOS_CLI_EXE
// Runs the built program with --home on a fresh folder. A successful add prints the new ID on
// standard output.
TEST(StationsCli, AddSetListRemoveAndBadInput) {
  const QString home = TestEnv::NewTempFolder(QStringLiteral("cli"));
  const QString exe = QStringLiteral(CLARIGOS_CLI_EXE);
  QString out, err;
  // Options take their value as the next argument or after "=", as --output=/sal does.
  ASSERT_EQ(TestEnv::Run(exe,
                         {QStringLiteral("--home"), home, QStringLiteral("station"), QStringLiteral("add"),
                          QStringLiteral("--name"), QStringLiteral("Radio Uno"), QStringLiteral("--booth"),
                          QStringLiteral("10.1.1.1"), QStringLiteral("--recordings"), QStringLiteral("/grab"),
                          QStringLiteral("--output=/sal")},
                         &out, &err),
            0)
      << err.toStdString();
  EXPECT_EQ(out, QStringLiteral("1\n"));

  struct Bad {
    QStringList args;
  };
  // Each call must exit with 2 and one error line: a name already taken, add without a name, set
  // on an ID that does not exist, an extra file that is not there, --name with no value, and
  // remove with an ID that is not a number.
  const Bad bad[] = {
      {{QStringLiteral("station"), QStringLiteral("add"), QStringLiteral("--name"),
        QStringLiteral("Radio Uno")}},
      {{QStringLiteral("station"), QStringLiteral("add"), QStringLiteral("--booth"), QStringLiteral("x")}},
      {{QStringLiteral("station"), QStringLiteral("set"), QStringLiteral("9"), QStringLiteral("--name"),
        QStringLiteral("x")}},
      {{QStringLiteral("station"), QStringLiteral("set"), QStringLiteral("1"), QStringLiteral("--extra-file"),
        home + QStringLiteral("/falta.txt")}},
      {{QStringLiteral("station"), QStringLiteral("add"), QStringLiteral("--name")}},
      {{QStringLiteral("station"), QStringLiteral("remove"), QStringLiteral("uno")}}};
  for (const Bad& b : bad) {
    EXPECT_EQ(TestEnv::Run(exe, QStringList{QStringLiteral("--home"), home} + b.args, &out, &err), 2)
        << b.args.join(u' ').toStdString();
    EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
  }

  // CLARIGOS_HOME takes the place of --home here. It is unset again before the later calls, which
  // pass --home.
  qputenv("CLARIGOS_HOME", home.toUtf8());
  EXPECT_EQ(TestEnv::Run(exe, {QStringLiteral("station"), QStringLiteral("set"), QStringLiteral("1"),
                               QStringLiteral("--extra"), QStringLiteral("DALET")}),
            0);
  EXPECT_EQ(TestEnv::Run(exe, {QStringLiteral("stations")}, &out), 0);
  qunsetenv("CLARIGOS_HOME");
  // The listing is tab separated under a header. "/grab" got its separator, "--output=/sal" became
  // "/sal/", and the extra text shows as its source kind.
  EXPECT_EQ(out, QStringLiteral("ID\tNombre\tCabinaIP\tRutaOyentor\tRutaGuardar\tFuente\tReferencias\tMapaRut"
                                "as\n1\tRadio Uno\t10.1.1.1\t/grab/\t/sal/\tDALET\t\t\n"));
  EXPECT_EQ(TestEnv::Run(exe, {QStringLiteral("--home"), home, QStringLiteral("station"),
                               QStringLiteral("remove"), QStringLiteral("1")}),
            0);
  // Only the header line is left.
  EXPECT_EQ(TestEnv::Run(exe, {QStringLiteral("--home"), home, QStringLiteral("stations")}, &out), 0);
  EXPECT_EQ(out.count(u'\n'), 1);
  // Removing is marking deleted: the row stays, the name is free and the ID is gone for the commands.
  {
    TDBConnection db(kProtocolSQLite);
    db.SetDatabase(home + QStringLiteral("/Config.db"));
    db.Connect();
    EXPECT_EQ(AbrirQry(&db, QStringLiteral("SELECT Borrado FROM Estaciones WHERE ID = 1"))->Value(0).toInt(),
              1);
  }
  // Removing an ID already removed is bad input, exit 2.
  EXPECT_EQ(TestEnv::Run(exe,
                         {QStringLiteral("--home"), home, QStringLiteral("station"), QStringLiteral("remove"),
                          QStringLiteral("1")},
                         &out, &err),
            2);
  EXPECT_EQ(TestEnv::Run(exe,
                         {QStringLiteral("--home"), home, QStringLiteral("station"), QStringLiteral("add"),
                          QStringLiteral("--name"), QStringLiteral("Radio Uno")},
                         &out),
            0);
  // IDs are not reused: the same name gets ID 2 while the removed row keeps 1.
  EXPECT_EQ(out, QStringLiteral("2\n"));

  // Where the station's spot files lie: a folder, and booth prefixes mapped (repeatable; "" clears them).
  ASSERT_EQ(TestEnv::Run(exe,
                         {QStringLiteral("--home"), home, QStringLiteral("station"), QStringLiteral("set"),
                          QStringLiteral("2"), QStringLiteral("--references"), QStringLiteral("/spots/"),
                          QStringLiteral("--map"), QStringLiteral("D:\\AUDIO\\=/mnt/audio/"),
                          QStringLiteral("--map=E:/=/mnt/e/")},
                         &out, &err),
            0)
      << err.toStdString();
  // Reads station 2 straight from the file after each command. value_or gives a default TStation
  // when it cannot be read.
  const auto stored = [&] {
    TDBConnection db(kProtocolSQLite);
    db.SetDatabase(home + QStringLiteral("/Config.db"));
    db.Connect();
    return LeerEstacion(db, 2).value_or(TStation{});
  };
  EXPECT_EQ(stored().referencias, QStringLiteral("/spots/"));
  EXPECT_EQ(stored().mapaRutas,
            QStringList({QStringLiteral("D:\\AUDIO\\=/mnt/audio/"), QStringLiteral("E:/=/mnt/e/")}));
  ASSERT_EQ(TestEnv::Run(exe, {QStringLiteral("--home"), home, QStringLiteral("stations")}, &out), 0);
  // The listing joins the map entries with " | ".
  EXPECT_TRUE(out.contains(QStringLiteral("\t/spots/\tD:\\AUDIO\\=/mnt/audio/ | E:/=/mnt/e/\n")))
      << out.toStdString();
  EXPECT_EQ(TestEnv::Run(exe,
                         {QStringLiteral("--home"), home, QStringLiteral("station"), QStringLiteral("set"),
                          QStringLiteral("2"), QStringLiteral("--map"), QStringLiteral("sin-carpeta")},
                         &out, &err),
            2);
  EXPECT_TRUE(err.contains(QStringLiteral("no es válida"))) << err.toStdString();
  // "--map=" with an empty value clears the map. A set without --references leaves the references
  // as they were.
  EXPECT_EQ(TestEnv::Run(exe, {QStringLiteral("--home"), home, QStringLiteral("station"),
                               QStringLiteral("set"), QStringLiteral("2"), QStringLiteral("--map="),
                               QStringLiteral("--name"), QStringLiteral("Radio Dos")}),
            0);
  EXPECT_TRUE(stored().mapaRutas.isEmpty());
  EXPECT_EQ(stored().referencias, QStringLiteral("/spots/"));
}

// Runs revert-code with the code given as input text, then checks that the INI never holds the
// code itself.
TEST(SecretsCli, RevertCodeIsStoredOnlyAsSaltedHashAndBadInputIsRefused) {
  const QString home = TestEnv::NewTempFolder(QStringLiteral("secrets"));
  const QString exe = QStringLiteral(CLARIGOS_CLI_EXE);
  const QStringList base{QStringLiteral("--home"), home};
  QString out, err;
  ASSERT_EQ(TestEnv::Run(exe, base + QStringList{QStringLiteral("revert-code")}, &out, &err, 60000,
                         "codigo-7731\n"),
            0)
      << err.toStdString();

  QFile ini(home + QStringLiteral("/clarigos.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  EXPECT_FALSE(ini.readAll().contains("codigo-7731"));

  // CheckRevertCode finds the INI through the global home folder and INI base name. Both are set
  // to the command's and reset afterwards.
  const QString previousHome = GetHomeFolder();
  SetHomeFolder(home);
  SetIniBaseName(QStringLiteral("clarigos"));
  EXPECT_TRUE(CheckRevertCode(QStringLiteral("codigo-7731")));
  EXPECT_FALSE(CheckRevertCode(QStringLiteral("codigo-7732")));
  SetIniBaseName(QString());
  SetHomeFolder(previousHome);

  // A second store uses a new salt: the same code never leaves the same trace.
  const QString firstHash = TIniFile(home + QStringLiteral("/clarigos.ini"))
                                .ReadString(QStringLiteral("CONFIG"), QStringLiteral("CodigoReversion"));
  ASSERT_EQ(TestEnv::Run(exe, base + QStringList{QStringLiteral("revert-code")}, nullptr, nullptr, 60000,
                         "codigo-7731\n"),
            0);
  EXPECT_NE(TIniFile(home + QStringLiteral("/clarigos.ini"))
                .ReadString(QStringLiteral("CONFIG"), QStringLiteral("CodigoReversion")),
            firstHash);

  // Each call must exit 2 with one line: revert-code with no input, revert-code with the code on
  // the command line, and db-password with no input.
  const QStringList bad[] = {
      {QStringLiteral("revert-code")},
      {QStringLiteral("revert-code"), QStringLiteral("codigo-en-la-linea")},
      {QStringLiteral("db-password"), QStringLiteral("--user"), QStringLiteral("locutor")}};
  for (const QStringList& args : bad) {
    EXPECT_EQ(TestEnv::Run(exe, base + args, &out, &err), 2) << args.join(u' ').toStdString();
    EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
  }
}

// Without a keyring service the command says so and how to do without one, never only the library's
// "Unknown error".
TEST(SecretsCli, DbPasswordWithoutAKeyringTellsHowToUseTheEnvironment) {
  const QString home = TestEnv::NewTempFolder(QStringLiteral("llavero"));
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The session bus address points at a socket path that does not exist, so no keyring service can
  // be reached. CLARIGOS_DB_PASSWORD is removed so it cannot supply the password.
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
  env.remove(QStringLiteral("CLARIGOS_DB_PASSWORD"));
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(CLARIGOS_CLI_EXE),
                {QStringLiteral("--home"), home, QStringLiteral("db-password"), QStringLiteral("--user"),
                 QStringLiteral("locutor")});
  ASSERT_TRUE(process.waitForStarted());
  process.write("secreto\n");
  process.closeWriteChannel();
  ASSERT_TRUE(process.waitForFinished(120000));
  const QString err = QString::fromUtf8(process.readAllStandardError());
  // Exit 1, not 2: the input was good, but the system failed.
  EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
  EXPECT_TRUE(
      err.startsWith(QString::fromUtf8("No se pudo guardar la contraseña en el llavero del sistema. No hay "
                                       "un llavero del sistema disponible")))
      << err.toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("CLARIGOS_DB_USER y CLARIGOS_DB_PASSWORD"))) << err.toStdString();
}

namespace {
// Runs clarigos-cli as a user who may read the home folder but write nothing in it: as root, through
// setpriv as the user nobody (root writes past file permissions). Answers -2 when that is not possible.
int RunWithoutWriting(const QString& home, const QStringList& args, QString& out, QString& err) {
  QStringList command{QStringLiteral(CLARIGOS_CLI_EXE), QStringLiteral("--home"), home};
  command << args;
  // As root, the command is wrapped in setpriv with user and group 65534 and no extra groups.
  // Otherwise the current user runs it and the file permissions alone keep it from writing.
  if (geteuid() == 0) {
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty()) return -2;
    command = QStringList{setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                          QStringLiteral("--clear-groups"), QStringLiteral("--")} +
              command;
  }
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The child gets the test's temporary folder and the read-only home as its HOME.
  env.insert(QStringLiteral("TMPDIR"), QDir::tempPath());
  env.insert(QStringLiteral("HOME"), home);
  process.setProcessEnvironment(env);
  process.start(command.takeFirst(), command);
  // Answers -1 when the program cannot start or does not finish within 60 s.
  if (!process.waitForStarted() || !process.waitForFinished(60000)) return -1;
  out = QString::fromUtf8(process.readAllStandardOutput());
  err = QString::fromUtf8(process.readAllStandardError());
  return process.exitCode();
}
}  // namespace

// A Config.db the user may only read (a shared installation) still lists the stations and loads a
// report: opening the store writes nothing it does not need.
TEST(StationsCli, AReadOnlyStoreListsAndLoads) {
  // QTemporaryDir removes the folder when the test ends, skipped or not.
  QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/clarigos-solo-lectura-XXXXXX"));
  ASSERT_TRUE(dir.isValid());
  const QString home = dir.path();
  // rwxr-xr-x: others may enter and read the home folder but cannot create files in it.
  QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                  QFileDevice::ExeOther);
  QFile log(home + QStringLiteral("/20240102.txt"));
  ASSERT_TRUE(log.open(QIODevice::WriteOnly));
  log.write(QByteArray("XE           06:00:00 30     K1              Spot\n"));
  log.close();
  QString out, err;
  // The booth path quotes the home folder and ".txt" so only yyyymmdd is replaced, naming
  // 20240102.txt for the day listed below.
  ASSERT_EQ(TestEnv::Run(QStringLiteral(CLARIGOS_CLI_EXE),
                         {QStringLiteral("--home"), home, QStringLiteral("station"), QStringLiteral("add"),
                          QStringLiteral("--name"), QStringLiteral("XELECTURA"), QStringLiteral("--booth"),
                          u'"' + home + QStringLiteral("/\"yyyymmdd\".txt\""), QStringLiteral("--extra"),
                          QStringLiteral("DALET")},
                         &out, &err),
            0)
      << err.toStdString();
  const QString config = home + QStringLiteral("/Config.db");
  // Config.db becomes r--r--r--, and its bytes are kept to compare after both runs.
  ASSERT_TRUE(QFile::setPermissions(
      config, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  const QByteArray before = [&] {
    QFile f(config);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();

  const int listed = RunWithoutWriting(home, {QStringLiteral("stations")}, out, err);
  // As root without setpriv the run would write anyway, so the test is skipped.
  if (listed == -2) GTEST_SKIP() << "sin setpriv para correr sin permiso de escritura";
  ASSERT_EQ(listed, 0) << err.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("\tXELECTURA\t"))) << out.toStdString();
  ASSERT_EQ(
      RunWithoutWriting(home,
                        {QStringLiteral("list"), QStringLiteral("--station"), QStringLiteral("XELECTURA"),
                         QStringLiteral("--from"), QStringLiteral("2024-01-02"), QStringLiteral("--to"),
                         QStringLiteral("2024-01-02")},
                        out, err),
      0)
      << err.toStdString();
  // The time is shown after the day as day/month/year, then the key.
  EXPECT_TRUE(out.contains(QStringLiteral("02/01/2024 06:00:00\tK1"))) << out.toStdString();
  QFile after(config);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  // Neither command changed a byte of the store.
  EXPECT_EQ(after.readAll(), before);
}

// Another program holding Config.db: the command says so in Spanish after the wait, never with the
// driver's English text.
TEST(StationsCli, ALockedStoreIsToldInSpanish) {
  const QString home = TestEnv::NewTempFolder(QStringLiteral("bloqueo"));
  QString out, err;
  ASSERT_EQ(TestEnv::Run(QStringLiteral(CLARIGOS_CLI_EXE),
                         {QStringLiteral("--home"), home, QStringLiteral("station"), QStringLiteral("add"),
                          QStringLiteral("--name"), QStringLiteral("XEBLOQUEO")}),
            0);
  // A second connection takes an exclusive lock and keeps it through both commands.
  TDBConnection holder(kProtocolSQLite);
  holder.SetDatabase(home + QStringLiteral("/Config.db"));
  holder.Connect();
  EjecutaSQL(&holder, QStringLiteral("BEGIN EXCLUSIVE"));
  for (const QStringList& args :
       {QStringList{QStringLiteral("stations")},
        QStringList{QStringLiteral("station"), QStringLiteral("set"), QStringLiteral("1"),
                    QStringLiteral("--name"), QStringLiteral("XEOTRO")}}) {
    // Both reading and changing exit 1 with the Spanish message and none of the driver's "locked"
    // text.
    EXPECT_EQ(TestEnv::Run(QStringLiteral(CLARIGOS_CLI_EXE),
                           QStringList{QStringLiteral("--home"), home} + args, &out, &err),
              1)
        << args.join(u' ').toStdString();
    EXPECT_TRUE(
        err.contains(QString::fromUtf8("Otro programa está usando la base de datos de configuración")))
        << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("locked"))) << err.toStdString();
  }
  // Once the lock is released, the same store lists again.
  EjecutaSQL(&holder, QStringLiteral("ROLLBACK"));
  EXPECT_EQ(TestEnv::Run(QStringLiteral(CLARIGOS_CLI_EXE),
                         {QStringLiteral("--home"), home, QStringLiteral("stations")}, &out, &err),
            0);
}
#endif
