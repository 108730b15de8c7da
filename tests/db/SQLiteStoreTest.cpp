// The SQLite store (Config.db) as the schema engine, the activity log and the error texts see it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "RecordingInteraction.h"
#include "SQLiteFile.h"
#include "TestEnv.h"
#include "db/Connection.h"
#include "db/DBError.h"
#include "db/DBUtils.h"
#include "db/SchemaEngine.h"
#include "db/VersionGuard.h"
#include "support/DebugLog.h"
#include "support/ErrorList.h"
#include "support/ProgramInfo.h"

namespace {
// Lists the files in the DEBUG folder under the home path, sorted by name. Tests compare the list
// before and after a step to check that the step wrote no SQL script there.
QStringList DebugFiles() {
  return QDir(HomePath(QStringLiteral("DEBUG"))).entryList(QDir::Files, QDir::Name);
}

QStringList ColumnNames(TDBConnection& c, const QString& table) {
  QStringList names;
  for (auto q = AbrirQry(&c, QStringLiteral("PRAGMA table_info(%1)").arg(table)); !q->Eof(); q->Next())
    names << q->AsString(QStringLiteral("name"));
  return names;
}

// Builds an object definition from plain strings, one line per string and in the order given, so a
// test can spell out a CREATE TABLE exactly.
TDBObjectDefinition Definition(std::initializer_list<const char*> lines) {
  TDBObjectDefinition d;
  for (const char* line : lines) d.Add(QLatin1String(line));
  return d;
}

// Runs the table pass for one definition against the table list the connection has now, passing
// false as the last argument.
void Check(TDBObjectDefinition d, TDBConnection& c) { RevisaTabla(d, c, ExistingTables(c), false); }
}  // namespace

// Each test gets its own Config.db in a fresh temp folder and an empty recorder, so questions and
// messages left by earlier tests never count.
class SQLiteStore : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder().Clear();
    db_ = OpenSQLite(TestEnv::NewTempFolder(QStringLiteral("store")) + QStringLiteral("/Config.db"));
  }
  std::unique_ptr<TDBConnection> db_;
};

TEST_F(SQLiteStore, TheTablePassCreatesATableAndGivesAnOlderOneTheColumnsItLacks) {
  const TDBObjectDefinition current = Definition(
      {"CREATE TABLE Estaciones (", "  ID INTEGER PRIMARY KEY AUTOINCREMENT,", "  Nombre TEXT,",
       "  RutaGuardar TEXT,", "  Borrado INTEGER DEFAULT 0,", "  TS TEXT DEFAULT CURRENT_TIMESTAMP", ")"});
  // On an empty store the pass creates the table, and the columns come back in the definition's
  // order.
  Check(current, *db_);
  EXPECT_EQ(ColumnNames(*db_, QStringLiteral("Estaciones")),
            (QStringList{QStringLiteral("ID"), QStringLiteral("Nombre"), QStringLiteral("RutaGuardar"),
                         QStringLiteral("Borrado"), QStringLiteral("TS")}));

  // A second store holds an older two-column Estaciones with one row. The pass has to add
  // RutaGuardar, Borrado and TS and still keep row 7.
  auto older = OpenSQLite(TestEnv::NewTempFolder(QStringLiteral("older")) + QStringLiteral("/Config.db"));
  EjecutaSQL(older.get(), QStringLiteral("CREATE TABLE Estaciones (ID INTEGER PRIMARY KEY, Nombre TEXT)"));
  EjecutaSQL(older.get(), QStringLiteral("INSERT INTO Estaciones (ID, Nombre) VALUES (7, 'XEVIEJA')"));
  // Clearing the flag first means the expectation below can only be met by this pass.
  SetSchemaChanged(false);
  // The dump list is taken first because adding columns must show no message and must write no
  // DEBUG script.
  const QStringList dumpsBefore = DebugFiles();
  Check(current, *older);
  EXPECT_TRUE(SchemaChanged());
  EXPECT_EQ(ColumnNames(*older, QStringLiteral("Estaciones")),
            (QStringList{QStringLiteral("ID"), QStringLiteral("Nombre"), QStringLiteral("RutaGuardar"),
                         QStringLiteral("Borrado"), QStringLiteral("TS")}));
  auto row = AbrirQry(older.get(), QStringLiteral("SELECT Nombre, RutaGuardar, Borrado FROM Estaciones"));
  EXPECT_EQ(row->AsString(QStringLiteral("Nombre")), QStringLiteral("XEVIEJA"));
  EXPECT_EQ(row->Value(QStringLiteral("Borrado")).toInt(), 0) << "the column's default reaches old rows";
  EXPECT_TRUE(Recorder().messages.empty());
  EXPECT_EQ(DebugFiles(), dumpsBefore);

  // A second pass on the table, now complete, must leave the flag false.
  SetSchemaChanged(false);
  Check(current, *older);
  EXPECT_FALSE(SchemaChanged()) << "a table in shape is left alone";
}

TEST_F(SQLiteStore, AColumnSQLiteCannotAddIsScriptedShownAndTheOthersStillAdded) {
  // The live table has only ID. SQLite cannot add a UNIQUE column with ALTER TABLE, so Clave fails
  // while Nombre, which comes after it, must still be added.
  EjecutaSQL(db_.get(), QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY)"));
  Check(Definition({"CREATE TABLE T (", "ID INTEGER PRIMARY KEY,", "Clave TEXT UNIQUE,", "Nombre TEXT", ")"}),
        *db_);
  EXPECT_EQ(ColumnNames(*db_, QStringLiteral("T")),
            (QStringList{QStringLiteral("ID"), QStringLiteral("Nombre")}));
  // The one expected message is Clave's failure. The failed statement is saved as
  // DEBUG/CreateTable_<table>_<column>.sql.
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_TRUE(Recorder().messages[0].text.startsWith(
      QStringLiteral("No fué posible crear la columna Clave de la tabla: T\r\nError: ESQLError\r\n")))
      << Recorder().messages[0].text.toStdString();
  EXPECT_TRUE(QFile::exists(HomePath(QStringLiteral("DEBUG/CreateTable_T_Clave.sql"))));
}

// A statement on a missing table throws an ESQLError. Message() keeps SQLite's own text, Lead()
// names the database path in native separators, and what() joins the two with CRLF.
TEST_F(SQLiteStore, TheDatabasesOwnErrorTextComesAfterASpanishSentence) {
  try {
    EjecutaSQL(db_.get(), QStringLiteral("SELECT RutaGuardar FROM Estaciones"));
    FAIL() << "the statement had to fail";
  } catch (const ESQLError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("no such table")));
    EXPECT_EQ(e.Lead(), QStringLiteral("La base de datos %1 rechazó la operación. Su respuesta fue:")
                            .arg(QDir::toNativeSeparators(db_->Database())));
    EXPECT_EQ(QString::fromUtf8(e.what()), e.Lead() + QStringLiteral("\r\n") + e.Message());
  }
  // If the path's folder does not exist, Connect throws with a different lead, and that lead names
  // the path exactly as it was given.
  TDBConnection missing(kProtocolSQLite);
  missing.SetDatabase(QStringLiteral("/no/existe/Config.db"));
  try {
    missing.Connect();
    FAIL() << "the file cannot be opened";
  } catch (const ESQLError& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
        QStringLiteral("No fue posible abrir la base de datos /no/existe/Config.db. Su respuesta fue:\r\n")))
        << e.what();
  }
}

// The fresh store has no ActivityLog until this call. The call must create it, return a positive
// row id, store quotes and backslashes literally, and fill Programa, TS and FechaLocal.
TEST_F(SQLiteStore, ActivityIsRecordedInTheStoreWithStatementsItRuns) {
  const QStringList dumpsBefore = DebugFiles();
  const qlonglong id = RegistraActividad(db_.get(), QStringLiteral("Prueba 'uno' C:\\Grab"),
                                         QStringLiteral("ana"), QStringLiteral("Estación"), 4);
  EXPECT_GT(id, 0);
  auto q = AbrirQry(db_.get(), QStringLiteral("SELECT * FROM ActivityLog"));
  ASSERT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->AsString(QStringLiteral("Accion")), QStringLiteral("Prueba 'uno' C:\\Grab"));
  EXPECT_EQ(q->AsString(QStringLiteral("Usuario")), QStringLiteral("ana"));
  EXPECT_EQ(q->AsString(QStringLiteral("Objeto")), QStringLiteral("Estación"));
  EXPECT_EQ(q->Value(QStringLiteral("IDObjeto")).toInt(), 4);
  EXPECT_EQ(q->AsString(QStringLiteral("Programa")), GetProductName());
  EXPECT_FALSE(q->AsString(QStringLiteral("TS")).isEmpty());
  EXPECT_FALSE(q->AsString(QStringLiteral("FechaLocal")).isEmpty());
  EXPECT_EQ(DebugFiles(), dumpsBefore) << "no statement failed";
}

// Before "vieja" and "reciente" are inserted, the first call on this store has already run. A call
// on db_ in between makes the second call on this store verify it again, and that removes the
// three-month-old row but keeps the one-month-old one.
TEST_F(SQLiteStore, RowsOlderThanTwoMonthsGoWhenAStoreIsFirstUsed) {
  auto other = OpenSQLite(TestEnv::NewTempFolder(QStringLiteral("purge")) + QStringLiteral("/Config.db"));
  RegistraActividad(other.get(), QStringLiteral("primera"));
  EjecutaSQL(other.get(),
             QStringLiteral("INSERT INTO ActivityLog (Accion, TS) VALUES ('vieja', "
                            "datetime('now', '-3 months')), ('reciente', datetime('now', '-1 month'))"));
  RegistraActividad(db_.get(), QStringLiteral("en otro archivo"));  // another store is verified meanwhile
  RegistraActividad(other.get(), QStringLiteral("segunda"));
  QStringList actions;
  for (auto q = AbrirQry(other.get(), QStringLiteral("SELECT Accion FROM ActivityLog ORDER BY ID"));
       !q->Eof(); q->Next())
    actions << q->AsString(QStringLiteral("Accion"));
  EXPECT_EQ(actions,
            (QStringList{QStringLiteral("primera"), QStringLiteral("reciente"), QStringLiteral("segunda")}));
}

// With a default connection and the activity recorder installed, showing an error list must write
// its text as an ActivityLog row. Both hooks are cleared before the row is read back.
TEST_F(SQLiteStore, ErrorListsShownAreRecordedInTheStoreWithoutFalseDumps) {
  SetDefaultConnection(db_.get());
  InstallActivityRecorder();
  const QStringList dumpsBefore = DebugFiles();
  NotifyErrors(QStringLiteral("- Falta la grabación de las 10."), QString(),
               QStringLiteral("Ver errores..."));
  SetActivityRecorder(nullptr);
  SetDefaultConnection(nullptr);
  auto q = AbrirQry(db_.get(), QStringLiteral("SELECT Accion FROM ActivityLog"));
  ASSERT_FALSE(q->Eof());
  EXPECT_TRUE(
      q->AsString(QStringLiteral("Accion")).contains(QStringLiteral("Falta la grabación de las 10.")));
  EXPECT_EQ(DebugFiles(), dumpsBefore);
}

namespace {
// Makes a file or folder one this process may not write in: by its permissions, or for root (who writes
// past them) by the immutable attribute. False when neither works here.
bool ForbidWriting(const QString& path, bool forbid) {
  // A non-root process uses chmod: 0555 on the folder, 0444 on the file, and 0755 to undo either
  // one. Root writes past permissions, so chattr +i or -i is used instead, and success is chattr's
  // exit code 0.
  if (geteuid() != 0)
    return chmod(QFile::encodeName(path).constData(),
                 forbid ? (QFileInfo(path).isDir() ? 0555 : 0444) : 0755) == 0;
  return TestEnv::Run(QStringLiteral("chattr"),
                      {forbid ? QStringLiteral("+i") : QStringLiteral("-i"), path}) == 0;
}
}  // namespace

// The file is made read-only along with its folder. isWritable is checked last, so the test runs
// only when the lock really holds.
TEST_F(SQLiteStore, AStoreThatCannotBeWrittenRecordsNothingAndRunsNoStatement) {
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("readonly"));
  const QString file = folder + QStringLiteral("/Config.db");
  { OpenSQLite(file); }
  const bool forbidden =
      ForbidWriting(file, true) && ForbidWriting(folder, true) && !QFileInfo(file).isWritable();
  if (forbidden) {
    auto readOnly = OpenSQLite(file);
    const QStringList dumpsBefore = DebugFiles();
    EXPECT_EQ(RegistraActividad(readOnly.get(), QStringLiteral("nada")), -1);
    EXPECT_EQ(DebugFiles(), dumpsBefore);
    // A store that cannot be written must not get an ActivityLog table.
    EXPECT_FALSE(ExisteTabla(*readOnly, QString(), QStringLiteral("ActivityLog")));
  }
  // Writing is allowed again before any skip, folder first and then file, so that neither is left
  // locked.
  ForbidWriting(folder, false);
  ForbidWriting(file, false);
  if (!forbidden) GTEST_SKIP() << "no way to forbid writing here";
  // The only trace of the refusal is the read-only notice in today's log.
  EXPECT_TRUE(
      TestEnv::TodaysLogText().contains(QStringLiteral("es de solo lectura; no se registra la actividad")));
}
