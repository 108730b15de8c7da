/*
 * Tests the query helpers on an SQLite file and on the MySQL fixture. EjecutaSQL answers the new
 * key for an insert; on MySQL it answers the count of changed rows for other changes, and -1 where
 * neither applies. A failing statement raises ESQLError and leaves a SQLERROR_ dump under DEBUG in
 * the home folder. The file also covers the existence and creation helpers, connection retries and
 * their log lines, and CargarEnMemoria filling a TMemTable. The MySQL tests use the db_ and admin_
 * connections of TMySqlTest and its host, user, password and database names.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "MySqlFixture.h"
#include "SQLiteFile.h"
#include "TestEnv.h"
#include "db/DBError.h"
#include "db/MemTableLoad.h"
#include "db/MemTableModel.h"
#include "support/DebugLog.h"
#include "support/ProgramInfo.h"
#include "support/Progress.h"

namespace {
// Names of the statement dumps now in the home folder's DEBUG folder. The tests compare the count
// before and after, since earlier tests may have left dumps.
QStringList SqlDumps() {
  return QDir(HomePath(QStringLiteral("DEBUG"))).entryList({QStringLiteral("SQLERROR_*.txt")}, QDir::Files);
}
}  // namespace

TEST(SQLiteQueries, InsertAnswersTheNewKeyAndUpdateAnswersMinusOne) {
  auto db = OpenSQLite(TestEnv::NewTempFolder() + QStringLiteral("/a.db"));
  EjecutaSQL(db.get(), QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, N TEXT)"));
  EXPECT_EQ(EjecutaSQL(db.get(), QStringLiteral("INSERT INTO T (N) VALUES ('a')")), 1);
  // Leading spaces and lower case still count as an insert, so the new key 2 is answered.
  EXPECT_EQ(EjecutaSQL(db.get(), QStringLiteral("   insert into T (N) values ('b')")), 2);
  // On SQLite an UPDATE answers -1, not the number of rows changed.
  EXPECT_EQ(EjecutaSQL(db.get(), QStringLiteral("UPDATE T SET N = 'c'")), -1);
  auto q = AbrirQry(db.get(), QStringLiteral("SELECT ID, N FROM T ORDER BY ID"));
  EXPECT_EQ(q->RecordCount(), 2);
  EXPECT_EQ(q->AsString(QStringLiteral("n")), QStringLiteral("c"));
}

TEST(SQLiteQueries, FailingStatementIsDumpedAndRaised) {
  auto db = OpenSQLite(TestEnv::NewTempFolder() + QStringLiteral("/b.db"));
  const int before = SqlDumps().size();
  try {
    EjecutaSQL(db.get(), QStringLiteral("SELECT Nada FROM TablaQueNoExiste"));
    FAIL() << "la instrucción debía fallar";
  } catch (const ESQLError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("TablaQueNoExiste")));
  }
  // There must be exactly one new dump, and it must hold the failing statement's text.
  const QStringList dumps = SqlDumps();
  ASSERT_EQ(dumps.size(), before + 1);
  QFile dump(HomePath(QStringLiteral("DEBUG/")) + dumps.last());
  ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
  EXPECT_TRUE(
      QString::fromUtf8(dump.readAll()).contains(QStringLiteral("SELECT Nada FROM TablaQueNoExiste")));
}

TEST(SQLiteQueries, UnwritableDumpStillRaisesTheStatementError) {
  const QString home = GetHomeFolder();
  const QString other = TestEnv::NewTempFolder(QStringLiteral("nodebug"));
  // A plain file named DEBUG stops the dump folder from being created, yet the caller must still
  // get the statement's own error.
  QFile blocker(other + QStringLiteral("/DEBUG"));  // a file where the folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  SetHomeFolder(other);
  auto db = OpenSQLite(other + QStringLiteral("/c.db"));
  try {
    AbrirQry(db.get(), QStringLiteral("SELECT * FROM Falta"));
    ADD_FAILURE() << "la instrucción debía fallar";
  } catch (const ESQLError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Falta")));
  }
  // Put back so that later tests in this process use the private home again.
  SetHomeFolder(home);
}

TEST_F(TMySqlTest, ExecuteAnswersKeysAndRowCounts) {
  EjecutaSQL(
      db_.get(),
      QStringLiteral("CREATE TABLE T (ID int(11) NOT NULL auto_increment PRIMARY KEY, N varchar(20))"));
  EXPECT_EQ(EjecutaSQL(db_.get(), QStringLiteral("insert into T (N) values ('a')")), 1);
  // Two rows are inserted at once. The answer here is 2, whether taken as the first new key or as
  // the row count.
  EXPECT_EQ(EjecutaSQL(db_.get(), QStringLiteral("  INSERT INTO T (N) VALUES ('b'), ('c')")), 2);
  // Unlike SQLite, an UPDATE here answers the rows it changed, IDs 2 and 3.
  EXPECT_EQ(EjecutaSQL(db_.get(), QStringLiteral("UPDATE T SET N = 'z' WHERE ID > 1")), 2);
  EXPECT_EQ(EjecutaSQL(db_.get(), QStringLiteral("delete from T WHERE ID = 1")), 1);
  EXPECT_EQ(EjecutaSQL(db_.get(), QStringLiteral("SET @x = 1")), -1);
}

TEST_F(TMySqlTest, ExistenceAndCreation) {
  EjecutaSQL(db_.get(), QStringLiteral("CREATE TABLE Existe (ID int)"));
  // Database and table names are given in other letter cases, and these lookups are expected to
  // ignore case.
  EXPECT_TRUE(ExisteBaseDatos(*db_, database_.toUpper()));
  EXPECT_TRUE(ExisteTabla(*db_, database_, QStringLiteral("EXISTE")));
  EXPECT_FALSE(ExisteTabla(*db_, database_, QStringLiteral("Falta")));
  EXPECT_FALSE(ExisteTabla(*db_, database_ + QStringLiteral("_no"), QStringLiteral("Existe")));
  EXPECT_TRUE(ExisteTablaEnHost(host_, database_, user_, QStringLiteral("existe"), password_));
  EXPECT_FALSE(ExisteBaseDatosEnHost(host_, user_, password_, database_ + QStringLiteral("_no")));

  const QString second = database_ + QStringLiteral("_b");
  QString error;
  // The database is created through admin_, with the collation passed as a quoted literal. An
  // unknown collation makes creation fail and fills error.
  ASSERT_TRUE(CrearBaseDatos(*admin_, second, error, QStringLiteral("'utf8_general_ci'")))
      << error.toStdString();
  EXPECT_TRUE(ExisteBaseDatos(*admin_, second));
  EXPECT_FALSE(CrearBaseDatos(*admin_, second, error, QStringLiteral("'no_existe_ci'")));
  EXPECT_FALSE(error.isEmpty());
  EjecutaSQL(admin_.get(), QStringLiteral("DROP DATABASE ") + second);
}

TEST_F(TMySqlTest, FailedConnectionsAreRetriedAndLoggedThenAnswerNone) {
  // A wrong password makes NuevaConeccion fail and answer null. Today's log must show attempts
  // numbered 0 and 10 and must not contain the password.
  EXPECT_EQ(NuevaConeccion(host_, database_, user_, password_ + QStringLiteral("x")), nullptr);
  QFile log(DailyLogFileName(QDateTime::currentDateTime()));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("MvkDBUtils.NuevaConeccion: Error al conectarse(0) -> ")));
  EXPECT_TRUE(text.contains(QStringLiteral("MvkDBUtils.NuevaConeccion: Error al conectarse(10) -> ")));
  EXPECT_FALSE(text.contains(password_)) << "la contraseña nunca va al registro";

  // The connection starts as SQLite; the successful ConfigurarConeccion below switches it to
  // MySQL.
  TDBConnection connection(kProtocolSQLite);
  QString error = QStringLiteral("previo");
  EXPECT_FALSE(
      ConfigurarConeccion(connection, host_, database_ + QStringLiteral("_no"), error, password_, user_));
  // A failure appends its message after a newline and a carriage return, keeping the text already
  // in error.
  EXPECT_TRUE(error.startsWith(QStringLiteral("previo\n\r")));
  EXPECT_TRUE(ConfigurarConeccion(connection, host_, database_, error, password_, user_));
  EXPECT_EQ(connection.Protocol(), kProtocolMySQL);
}

TEST_F(TMySqlTest, LoadsAResultIntoTheMemoryTable) {
  EjecutaSQL(
      db_.get(),
      QStringLiteral(
          "CREATE TABLE R (ID int, Fecha datetime, Clave varchar(200), DurAire time, Importe double)"));
  EjecutaSQL(db_.get(),
             QStringLiteral("INSERT INTO R VALUES (2, '2024-03-01 10:00:00', 'B', '00:00:30', 1.5),"
                            " (1, '2024-03-01 09:59:50', 'A', '00:01:00', NULL)"));
  TMemTable table;
  TMemTableModel model(&table);
  int resets = 0;
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
  // With these flags the load ends with one model reset, the first row current, the controls
  // enabled again and no progress window left.
  CargarEnMemoria(table, db_.get(), QStringLiteral("SELECT * FROM R ORDER BY ID"), QStringLiteral("Cargando"),
                  true, true, true);
  EXPECT_EQ(resets, 1);
  ASSERT_EQ(table.RecordCount(), 2);
  EXPECT_EQ(table.CurrentRow(), 0);
  EXPECT_FALSE(table.ControlsDisabled());
  // Field types come from the result's columns, so datetime becomes ftDateTime and time becomes
  // ftTime.
  EXPECT_EQ(table.FieldByName(QStringLiteral("fecha")).DataType(), TFieldType::ftDateTime);
  EXPECT_EQ(table.FieldByName(QStringLiteral("DurAire")).DataType(), TFieldType::ftTime);
  EXPECT_EQ(table.FieldByName(QStringLiteral("Clave")).AsString(), QStringLiteral("A"));
  // ORDER BY ID makes the ID 1 row current, so the values read are A and 09:59:50, and its NULL
  // Importe is null.
  EXPECT_EQ(table.FieldByName(QStringLiteral("Fecha")).AsString(), QStringLiteral("01/03/2024 09:59:50"));
  EXPECT_TRUE(table.FieldByName(QStringLiteral("Importe")).IsNull());
  EXPECT_FALSE(ProgressWindowExists());

  // A failing statement leaves the table usable and its controls enabled.
  EXPECT_THROW(CargarEnMemoria(table, db_.get(), QStringLiteral("SELECT * FROM Falta"), QString()),
               ESQLError);
  EXPECT_FALSE(table.ControlsDisabled());
  EXPECT_FALSE(ProgressWindowExists());
}
