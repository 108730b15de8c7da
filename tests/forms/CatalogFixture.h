/*
 * Fixture base for catalogue form tests. SetUp points the home folder at a new temp folder, opens
 * its config database, adds the Articulos table and makes that connection the default, and
 * TearDown undoes these steps in reverse order. Tests seed rows with AddStation and AddArticulo
 * and check them with Column and Count.
 */
#pragma once
// Catalogue tests: a fresh home folder with its Config.db (table Estaciones, and the tests' table
// Articulos) as the default connection, and helpers to add rows and read them back.
#include <QVariant>
#include <memory>

#include "FormsFixture.h"
#include "FrmArticulo.h"
#include "ModalDriver.h"
#include "TestEnv.h"
#include "db/Connection.h"
#include "db/DBUtils.h"
#include "shell/ConfigStore.h"
#include "support/ProgramInfo.h"

class TCatalogTest : public TFormsTest {
 protected:
  void SetUp() override {
    TFormsTest::SetUp();
    // Saved so TearDown can put back the home folder that was in use before.
    previousHome_ = GetHomeFolder();
    SetHomeFolder(TestEnv::NewTempFolder(QStringLiteral("catalogo")));
    db_ = AbrirConfigDB();
    TArticuloClass::CreateTable(*db_);
    SetDefaultConnection(db_.get());
  }

  void TearDown() override {
    // The default is cleared before db_ is released, so it never points at a closed connection.
    SetDefaultConnection(nullptr);
    db_.reset();
    SetHomeFolder(previousHome_);
    TFormsTest::TearDown();
  }

  int AddStation(const QString& name, const QString& booth = QString(), const QString& recordings = QString(),
                 const QString& output = QString()) {
    // ID 0 marks a new station. GuardarEstacion stores the assigned ID back in station.id, which
    // is what is returned. A non-empty error fails the test, but the call still returns.
    TStation station{0, name, booth, recordings, output, QString()};
    const QString error = GuardarEstacion(*db_, station);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return station.id;
  }

  int AddArticulo(const QString& nombre, const QString& clave, double precio = 0, int activo = 1,
                  const QString& extra = QString()) {
    // EjecutaSQL's result is handed back as the new row's ID.
    return static_cast<int>(
        EjecutaSQL(db_.get(), QStringLiteral("INSERT INTO Articulos (Nombre, Clave, Precio, "
                                             "Alta, Activo, Extra) VALUES ('%1', '%2', %3, "
                                             "'2024-03-05', %4, '%5')")
                                  .arg(nombre, clave)
                                  .arg(precio)
                                  .arg(activo)
                                  .arg(extra)));
  }

  QVariant Column(const QString& table, int id, const QString& column) {
    auto q =
        AbrirQry(db_.get(), QStringLiteral("SELECT %1 FROM %2 WHERE ID = %3").arg(column, table).arg(id));
    // Gives an invalid QVariant when no row has that ID.
    return q->Eof() ? QVariant() : q->Value(0);
  }

  // With the default condition, every row of the table is counted.
  int Count(const QString& table, const QString& where = QStringLiteral("1 = 1")) {
    return AbrirQry(db_.get(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where))
        ->Value(0)
        .toInt();
  }

  std::unique_ptr<TDBConnection> db_;
  // A catalogue class that tests may adjust before passing it to CreateCatalog.
  TArticuloClass articulo_;
  TModalDriver modal_;
  TModalDriver nested_;

 private:
  QString previousHome_;
};
