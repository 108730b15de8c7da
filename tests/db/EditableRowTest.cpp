/*
 * Runs one append, edit and cancel sequence through TEditableRow against an SQLite file and
 * against the MySQL fixture's server. After each step it checks what the row reports and what a
 * separate query reads back from the table. One helper drives both servers, so each test only
 * creates its own Articulos table and hands over the connection. The values written hold quotes,
 * backslashes and a percent sign, so they come back unchanged when they are bound as values rather
 * than written into the SQL as literals.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "MySqlFixture.h"
#include "TestEnv.h"
#include "db/DBError.h"
#include "db/EditableRow.h"
#include "db/Query.h"

namespace {
// Values that a text literal would mangle on one server or the other.
const QString kNombre = QStringLiteral("O'Brien \"Radio\" \\ 100%");
const QString kRuta = QStringLiteral("C:\\Grab\\Radio's\\");

// Appends a row, posts it, edits one field of it, and checks what the table holds after each step.
void AppendEditAndCancel(TDBConnection& db) {
  // The row writes through this query. SetTable names the table and the key column it updates,
  // apart from the SELECT that fills it.
  TMVKZQuery query(&db);
  TEditableRow row(&query);
  row.SetTable(QStringLiteral("Articulos"), QStringLiteral("ID"));
  // ID <> ID matches no row, so Open gives an empty row that still knows every column. Setting a
  // value before Append must throw because the row is not being edited.
  query.SetSQL(QStringLiteral("SELECT * FROM Articulos WHERE ID <> ID"));
  row.Open();
  EXPECT_TRUE(row.IsEmpty());
  EXPECT_TRUE(row.HasField(QStringLiteral("nombre")));
  EXPECT_THROW(row.SetValue(QStringLiteral("Nombre"), QStringLiteral("x")), EDatabaseError);

  // Counts DataChange from here on. Append's own signal and the two successful SetValue calls make
  // three, and the failing NoExiste call adds none; that puts Nombre at index 1.
  QSignalSpy changes(&row, &TEditableRow::DataChange);
  row.Append();
  EXPECT_EQ(row.State(), TDataSetState::dsInsert);
  row.SetValue(QStringLiteral("Nombre"), kNombre);
  row.SetValue(QStringLiteral("Ruta"), kRuta);
  EXPECT_THROW(row.SetValue(QStringLiteral("NoExiste"), 1), EDatabaseError);
  ASSERT_EQ(changes.size(), 3);
  EXPECT_EQ(changes.at(1).at(0).toString(), QStringLiteral("Nombre"));
  // Post inserts the row and leaves the new key in ID, which the test then uses to read the stored
  // row back.
  row.Post();
  const int id = row.Value(QStringLiteral("ID")).toInt();
  EXPECT_GT(id, 0);
  EXPECT_EQ(row.State(), TDataSetState::dsBrowse);

  // Borrado was never set, so the insert must leave it out and the table's DEFAULT 0 applies.
  auto stored =
      AbrirQry(&db, QStringLiteral("SELECT Nombre, Ruta, Borrado FROM Articulos WHERE ID = %1").arg(id));
  EXPECT_EQ(stored->AsString(QStringLiteral("Nombre")), kNombre);
  EXPECT_EQ(stored->AsString(QStringLiteral("Ruta")), kRuta);
  EXPECT_EQ(stored->Value(QStringLiteral("Borrado")).toInt(), 0) << "un campo sin valor toma el de la tabla";

  // Reopens the row on the stored record to check that Cancel restores the read value and that a
  // later Post writes only the changed Nombre.
  query.SetSQL(QStringLiteral("SELECT * FROM Articulos WHERE ID = %1").arg(id));
  row.Open();
  EXPECT_EQ(row.Value(QStringLiteral("Ruta")).toString(), kRuta);
  row.Edit();
  row.SetValue(QStringLiteral("Ruta"), QStringLiteral("/srv/otra/"));
  row.Cancel();
  EXPECT_EQ(row.Value(QStringLiteral("Ruta")).toString(), kRuta);
  row.Edit();
  row.SetValue(QStringLiteral("Nombre"), QStringLiteral("Nuevo nombre"));
  row.Post();
  stored = AbrirQry(&db, QStringLiteral("SELECT Nombre, Ruta FROM Articulos WHERE ID = %1").arg(id));
  EXPECT_EQ(stored->AsString(QStringLiteral("Nombre")), QStringLiteral("Nuevo nombre"));
  EXPECT_EQ(stored->AsString(QStringLiteral("Ruta")), kRuta) << "solo se escribe lo que cambió";

  // An appended row that is cancelled leaves nothing.
  query.SetSQL(QStringLiteral("SELECT * FROM Articulos WHERE ID <> ID"));
  // Back to an empty result. After the cancelled append the count must still be 1, the row posted
  // above.
  row.Open();
  row.Append();
  row.SetValue(QStringLiteral("Nombre"), QStringLiteral("Cancelado"));
  row.Cancel();
  EXPECT_TRUE(row.IsEmpty());
  EXPECT_TRUE(row.IsNull(QStringLiteral("Nombre")));
  EXPECT_EQ(AbrirQry(&db, QStringLiteral("SELECT COUNT(*) FROM Articulos"))->Value(0).toInt(), 1);
}
}  // namespace

// The AUTOINCREMENT key supplies the ID that Post reads back.
TEST(EditableRow, SQLiteRowIsWrittenWithBoundValues) {
  TDBConnection db(kProtocolSQLite);
  db.SetDatabase(TestEnv::NewTempFolder() + QStringLiteral("/e.db"));
  db.Connect();
  EjecutaSQL(&db, QStringLiteral("CREATE TABLE Articulos (ID INTEGER PRIMARY KEY AUTOINCREMENT, Nombre TEXT, "
                                 "Ruta TEXT, Borrado INTEGER DEFAULT 0)"));
  AppendEditAndCancel(db);
}

// Gives the MySQL case its own fixture name; it uses the db_ connection of TMySqlTest.
class EditableRowMySql : public TMySqlTest {};

TEST_F(EditableRowMySql, MySqlRowIsWrittenWithBoundValues) {
  EjecutaSQL(db_.get(), QStringLiteral("CREATE TABLE Articulos (ID INT AUTO_INCREMENT PRIMARY KEY, Nombre "
                                       "VARCHAR(100), Ruta VARCHAR(200), Borrado INT DEFAULT 0)"));
  AppendEditAndCancel(*db_);
}
