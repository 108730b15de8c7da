/*
 * Supplies the test item class's editor factory, its catalog columns and the DDL of table
 * Articulos, plus the editor form that wraps the designed UI. GetColumns feeds the catalog grid,
 * and when withColumns is off it returns an empty array, so the catalog selects every column with
 * "*". CreateTable must run on a connection before any catalog of this class is opened.
 */
#include "FrmArticulo.h"

#include <QLineEdit>

#include "db/Connection.h"
#include "db/DBUtils.h"
#include "ui_FrmArticulo.h"

std::unique_ptr<TFrmItem> TArticuloClass::CreateForm() const { return std::make_unique<TFrmArticulo>(*this); }

// The columns come back in the order they are added. Clave is the one given an ascending sort
// order, and the catalog test relies on that to pick Clave as the column that typing searches.
TColumnDefinitionArray TArticuloClass::GetColumns() const {
  TColumnDefinitionArray defs;
  // An empty array makes the catalog fall back to "SELECT DISTINCT *", as the star-statement test
  // checks.
  if (!withColumns) return defs;
  AddColumn(defs, QStringLiteral("Nombre"), QStringLiteral(" Artículo "), TFieldType::ftString, 120, true);
  AddColumn(defs, QStringLiteral("Clave"), QStringLiteral("Clave"), TFieldType::ftString, 60, true, false, -1,
            0, TColumnSortOrder::Ascending);
  AddColumn(defs, QStringLiteral("Precio"), QStringLiteral("Precio"), TFieldType::ftCurrency, 60, true);
  AddColumn(defs, QStringLiteral("Alta"), QStringLiteral("Alta"), TFieldType::ftDate, 70, true);
  AddColumn(defs, QStringLiteral("Activo"), QStringLiteral("Activo"), TFieldType::ftInteger, 40, true, false,
            -1, -1, TColumnSortOrder::None, true);
  // The SQL alias names a _HINT field, which the catalog keeps hidden and shows as the tooltip of
  // the Nombre column in the hovered row.
  AddColumn(defs, QStringLiteral("Extra as Nombre_HINT"), QStringLiteral("Pista"), TFieldType::ftString, 50,
            true);
  return defs;
}

// Only the key clause differs by engine. Borrado defaults to 0 so new rows count as not deleted,
// which the "Borrado = 0" filter of the similar-name check depends on.
void TArticuloClass::CreateTable(TDBConnection& connection) {
  const QString key = connection.IsMySQL() ? QStringLiteral("ID INT AUTO_INCREMENT PRIMARY KEY")
                                           : QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT");
  EjecutaSQL(&connection,
             QStringLiteral("CREATE TABLE Articulos (%1, Nombre VARCHAR(100), Clave VARCHAR(20), "
                            "Precio DOUBLE, Alta DATE, Activo INT, Extra TEXT, Borrado INT DEFAULT 0, "
                            "TS DATETIME)")
                 .arg(key));
}

// ui_ is created in the initializer list so that it exists before SetupItemPage lays it out.
TFrmArticulo::TFrmArticulo(const TItemClass& itemClass)
    : TFrmItem(itemClass), ui_(std::make_unique<Ui_FrmArticulo>()) {
  SetupItemPage(*ui_);
}

TFrmArticulo::~TFrmArticulo() = default;

QLineEdit* TFrmArticulo::edNombre() const { return ui_->edNombre; }
QLineEdit* TFrmArticulo::edClave() const { return ui_->edClave; }
