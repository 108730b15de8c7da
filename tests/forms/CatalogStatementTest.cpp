/*
 * Checks the SQL that catalogue forms build and run. This covers the station catalogue's own
 * statement and the derived-table wrapping added when searching. It also covers the builders
 * CatalogStatement, CatalogSearchCondition, DuplicateNameStatement and SimilarNamesStatement,
 * compared as exact text and executed on SQLite and, in the last test, on MySQL. Search fills the
 * catalogue's search box and triggers its search action, and Names reads the Nombre column of the
 * rows shown, so each case checks both the statement and the rows it returns.
 */
#include <QAction>
#include <QLineEdit>

#include "CatalogFixture.h"
#include "MySqlFixture.h"
#include "QtPrinters.h"
#include "db/Query.h"
#include "db/QueryRowsModel.h"
#include "forms/CatalogStatement.h"
#include "forms/gui/EstacionFrm.h"
#include "forms/gui/EstacionesCatalogFrm.h"

namespace {
// Expected text of the station catalogue's statement, with CRLF line ends and the column list
// aligned under DISTINCT; deleted stations are left out by Borrado = 0.
const QString kStationSelect = QStringLiteral(
    "SELECT DISTINCT ID,\r\n"
    "                Cast(Nombre as Char(50)) as Nombre,\r\n"
    "                Cast(CabinaIP as Char(50)) as CabinaIP,\r\n"
    "                Cast(RutaOyentor as Char(200)) as RutaOyentor,\r\n"
    "                Cast(RutaGuardar as Char(200)) as RutaGuardar\r\n"
    "FROM Estaciones\r\n"
    "WHERE (Borrado = 0)");

// The unsearched statement becomes a derived table named Catalogo, and every listed column is
// matched with LIKE against literal. The literal must already be quoted and escaped for the
// connection.
QString StationSearch(const QString& literal) {
  return QStringLiteral("SELECT * FROM (") + kStationSelect +
         QStringLiteral(
             ") Catalogo\r\n"
             "WHERE (ID LIKE %1) OR\r\n"
             "       (Nombre LIKE %1) OR\r\n"
             "       (CabinaIP LIKE %1) OR\r\n"
             "       (RutaOyentor LIKE %1) OR\r\n"
             "       (RutaGuardar LIKE %1)")
             .arg(literal);
}

// Rows are read by field index, so the model's column order does not matter.
QStringList Names(const TQueryRowsModel& rows) {
  QStringList names;
  for (int row = 0; row < rows.RecordCount(); ++row)
    names << rows.Value(row, rows.FieldIndex(QStringLiteral("Nombre"))).toString();
  return names;
}

QStringList Search(TFrmCatalog& catalog, const QString& text) {
  catalog.edBuscarCatalogo()->setText(text);
  catalog.actBuscar()->trigger();
  return Names(*catalog.dsCatalog());
}
}  // namespace

class CatalogSql : public TCatalogTest {};

TEST_F(CatalogSql, StationCatalogueStatementAndItsSearch) {
  AddStation(QStringLiteral("Radio Uno"), QStringLiteral("10.0.0.1"));
  auto catalog = TFrmCatalog::CreateCatalog<TFrmEstacionesCatalog>(&TfrmEstacion::Class());
  EXPECT_EQ(catalog->qryCatalog()->SQL(), kStationSelect);
  // The quote is doubled for SQLite, giving the literal '%O''B%' checked next; no station contains
  // that text.
  EXPECT_EQ(Search(*catalog, QStringLiteral("O'B")), QStringList());
  EXPECT_EQ(catalog->qryCatalog()->SQL(), StationSearch(QStringLiteral("'%O''B%'")));
  // Empty text drops both the wrapping and the condition, and the station is listed again.
  EXPECT_EQ(Search(*catalog, QString()), QStringList{QStringLiteral("Radio Uno")});
  EXPECT_EQ(catalog->qryCatalog()->SQL(), kStationSelect) << "sin texto no hay condición de búsqueda";
}

TEST_F(CatalogSql, BuiltFromTheClassAnswers) {
  TColumnDefinitionArray two;
  AddColumn(two, QStringLiteral("E.ID"), QStringLiteral("ID(Debug)"), TFieldType::ftInteger, 0, false);
  AddColumn(two, QStringLiteral("E.Nombre"), QStringLiteral("Nombre"), TFieldType::ftString, 50, true);
  TColumnDefinitionArray one(two.begin(), two.begin() + 1);
  // TCatalogQuery's fields in order: prefix, columns, FROM, two WHERE conditions, GROUP BY, ORDER
  // BY and result conditions.
  struct Case {
    TCatalogQuery query;
    QString expected;
  } cases[] = {
      {{QString(), one, QStringLiteral("Estaciones"), {}, {}, {}, {}, {}},
       QStringLiteral("SELECT DISTINCT *\r\nFROM Estaciones\r\nWHERE (Borrado = 0)")},
      {{QStringLiteral("E."),
        two,
        QStringLiteral("Estaciones E"),
        QStringLiteral("E.ID > 1"),
        QStringLiteral("E.CabinaIP <> ''"),
        QStringLiteral("E.ID, E.Nombre"),
        QStringLiteral("Nombre DESC"),
        {QString(), QString()}},
       QStringLiteral("SELECT DISTINCT E.ID,\r\n                E.Nombre\r\nFROM Estaciones E\r\n"
                      "WHERE (E.ID > 1) AND\r\n      (E.CabinaIP <> '') AND\r\n      (E.Borrado = 0)\r\n"
                      "GROUP BY E.ID, E.Nombre\r\nORDER BY Nombre DESC")},
      {{QString(),
        two,
        QStringLiteral("Estaciones"),
        {},
        {},
        {},
        QStringLiteral("Nombre"),
        {QStringLiteral("(ID LIKE '%1%')"), QStringLiteral("Activo = 1")}},
       QStringLiteral(
           "SELECT * FROM (SELECT DISTINCT E.ID,\r\n                E.Nombre\r\nFROM Estaciones\r\n"
           "WHERE (Borrado = 0)) Catalogo\r\nWHERE ((ID LIKE '%1%')) AND\r\n      (Activo = 1)\r\n"
           "ORDER BY Nombre")},
  };
  // In case two, both WHERE conditions are ANDed with the prefixed Borrado filter, and the empty
  // result conditions are dropped, so nothing is wrapped. In case three, a non-empty result
  // condition wraps the statement: the inner Borrado filter takes no prefix, and each result
  // condition is parenthesised and ANDed outside, along with the ORDER BY.
  for (const Case& c : cases) EXPECT_EQ(CatalogStatement(c.query), c.expected);

  const TDBConnection sqlite(kProtocolSQLite);
  const TDBConnection mysql(kProtocolMySQL);
  const QStringList columns{QStringLiteral("ID"), QStringLiteral("Nombre")};
  // SQLite literals only double the quote, so the backslash stays single. The empty extra
  // condition is skipped and "X = 1" is ORed in.
  EXPECT_EQ(CatalogSearchCondition(&sqlite, columns, QStringLiteral("C:\\it's"),
                                   {QString(), QStringLiteral("X = 1")}),
            QStringLiteral(
                "(ID LIKE '%C:\\it''s%') OR\r\n       (Nombre LIKE '%C:\\it''s%') OR\r\n       (X = 1)"));
  // For MySQL the single backslash is doubled for LIKE's escape and doubled again for the string
  // literal, ending as four, and the quote becomes \'.
  EXPECT_EQ(CatalogSearchCondition(&mysql, {QStringLiteral("Nombre")}, QStringLiteral("C:\\it's")),
            QStringLiteral("(Nombre LIKE '%C:\\\\\\\\it\\'s%')"));
  // No search text gives no condition at all.
  EXPECT_EQ(CatalogSearchCondition(&sqlite, columns, QString()), QString());
  // Looks for another live row with the same name, leaving out the row being edited (ID 7).
  EXPECT_EQ(
      DuplicateNameStatement(&sqlite, QStringLiteral("nombre"), QStringLiteral("Estaciones"),
                             QStringLiteral("O'Brien"), 7),
      QStringLiteral("SELECT nombre FROM Estaciones WHERE nombre = 'O''Brien' AND Borrado = 0 AND ID <> 7"));
  // Matches names that contain the text or sound alike by SOUNDEX, ANDs the extra condition and
  // orders by the name column.
  EXPECT_EQ(SimilarNamesStatement(&sqlite, QStringLiteral("nombre"), QStringLiteral("Estaciones"),
                                  QStringLiteral("Rob"), QStringLiteral("Borrado = 0")),
            QStringLiteral(
                "SELECT nombre as Nombre\r\nFROM Estaciones\r\nWHERE (nombre LIKE '%Rob%'\r\n"
                "      OR SOUNDEX('Rob') = SOUNDEX(nombre))\r\n      AND Borrado = 0\r\nORDER BY nombre"));
  // An empty name gives an empty statement.
  EXPECT_EQ(
      SimilarNamesStatement(&sqlite, QStringLiteral("nombre"), QStringLiteral("Estaciones"), QString(), {}),
      QString());
}

// The search wraps the statement: its ORDER BY then names the result's columns, not the inner table's
// prefix, which the wrapped statement cannot see.
TEST_F(CatalogSql, AWrappedStatementOrdersByTheResultsColumns) {
  AddStation(QStringLiteral("Radio Uno"), QStringLiteral("10.0.0.2"));
  AddStation(QStringLiteral("Radio Dos"), QStringLiteral("10.0.0.1"));
  AddStation(QStringLiteral("XEW"), QStringLiteral("10.0.0.3"));
  // The columns carry the A. prefix, and the name column is a cast with its own alias.
  TColumnDefinitionArray columns;
  AddColumn(columns, QStringLiteral("A.ID"), QStringLiteral("ID(Debug)"), TFieldType::ftInteger, 0, false);
  AddColumn(columns, QStringLiteral("Cast(A.Nombre as Char(50)) as Nombre"), QStringLiteral("Nombre"),
            TFieldType::ftString, 50, true);
  AddColumn(columns, QStringLiteral("A.CabinaIP"), QStringLiteral("Cabina"), TFieldType::ftString, 50, true);
  const struct {
    QString orderBy;
    QString wrappedOrderBy;
    QStringList names;
  } cases[] = {
      {QStringLiteral("A.Nombre DESC"),
       QStringLiteral("Nombre DESC"),
       {QStringLiteral("Radio Uno"), QStringLiteral("Radio Dos")}},
      {QStringLiteral("Cast(A.Nombre  as Char(50)), A.ID"),
       QStringLiteral("Nombre, ID"),
       {QStringLiteral("Radio Dos"), QStringLiteral("Radio Uno")}},
      {QStringLiteral("A.CabinaIP asc"),
       QStringLiteral("CabinaIP asc"),
       {QStringLiteral("Radio Dos"), QStringLiteral("Radio Uno")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orderBy.toStdString());
    // The search condition is built for db_'s protocol and makes the statement wrapped.
    TCatalogQuery query{
        QStringLiteral("A."),
        columns,
        QStringLiteral("Estaciones A"),
        {},
        {},
        {},
        c.orderBy,
        {CatalogSearchCondition(db_.get(), {QStringLiteral("Nombre")}, QStringLiteral("Radio"))}};
    const QString sql = CatalogStatement(query);
    EXPECT_TRUE(sql.endsWith(QStringLiteral("\r\nORDER BY ") + c.wrappedOrderBy)) << sql.toStdString();
    QStringList names;
    for (auto q = AbrirQry(db_.get(), sql); !q->Eof(); q->Next())
      names << q->AsString(QStringLiteral("Nombre"));
    EXPECT_EQ(names, c.names);
    // Without result conditions the statement is not wrapped.
    query.resultConditions.clear();
    EXPECT_TRUE(CatalogStatement(query).endsWith(QStringLiteral("\r\nORDER BY ") + c.orderBy))
        << "unwrapped, the ORDER BY stays as the class wrote it";
  }
}

TEST_F(CatalogSql, SearchFindsTextAnywhereInTheListedColumnsOfListedRows) {
  AddStation(QStringLiteral("Radio Uno"), QStringLiteral("10.0.0.1"), QStringLiteral("/grab/uno"));
  AddStation(QStringLiteral("Estéreo Dos"), QStringLiteral("cabina-2"), QStringLiteral("/srv/O'Brien/"));
  // The deleted station takes ID 3, so XEW 900 gets ID 4 and the search for "4" finds it by key.
  const int deleted = AddStation(QStringLiteral("Radio Borrada"));
  ASSERT_TRUE(BorrarEstacion(*db_, deleted));
  // No recordings folder is given; its output path holds a literal %.
  AddStation(QStringLiteral("XEW 900"), QStringLiteral("xew"), QString(), QStringLiteral("/salida/100%/"));
  auto catalog = TFrmCatalog::CreateCatalog<TFrmEstacionesCatalog>(&TfrmEstacion::Class());
  EXPECT_EQ(
      Names(*catalog->dsCatalog()),
      (QStringList{QStringLiteral("Radio Uno"), QStringLiteral("Estéreo Dos"), QStringLiteral("XEW 900")}));
  struct Case {
    QString text;
    QStringList found;
  } cases[] = {
      {QStringLiteral("uno"), {QStringLiteral("Radio Uno")}},
      {QStringLiteral("O'Brien"), {QStringLiteral("Estéreo Dos")}},
      {QStringLiteral("2"), {QStringLiteral("Estéreo Dos")}},  // its key, and its booth
      {QStringLiteral("4"), {QStringLiteral("XEW 900")}},      // the key column is searched too
      {QStringLiteral("Radio"), {QStringLiteral("Radio Uno")}},
      {QStringLiteral("100%"), {QStringLiteral("XEW 900")}},
      {QStringLiteral("nada así"), {}},
  };
  // "Radio" finds only Radio Uno because the other Radio station is deleted. SQLite's LIKE ignores
  // ASCII case, so "uno" matches too.
  for (const Case& c : cases) EXPECT_EQ(Search(*catalog, c.text), c.found) << c.text.toStdString();

  // With the search panel hidden the text is ignored.
  auto hidden = TFrmCatalog::CreateCatalog<TFrmEstacionesCatalog>(&TfrmEstacion::Class(), QString(), false);
  hidden->edBuscarCatalogo()->setText(QStringLiteral("uno"));
  hidden->actBuscar()->trigger();
  EXPECT_EQ(hidden->dsCatalog()->RecordCount(), 3);
  // An extra condition is ANDed in.
  auto extra = TFrmCatalog::CreateCatalog<TFrmEstacionesCatalog>(&TfrmEstacion::Class(),
                                                                 QStringLiteral("CabinaIP LIKE 'x%'"));
  EXPECT_EQ(Names(*extra->dsCatalog()), QStringList{QStringLiteral("XEW 900")});
}

class CatalogStatementMySql : public TMySqlTest {};

// The same statement, built for a catalogue on a MySQL connection, runs there: the derived table has its
// alias and text literals use MySQL's escapes.
TEST_F(CatalogStatementMySql, StationStatementRunsOnMySQLWithItsEscapes) {
  // The table is created with every column the station statement reads, plus Borrado defaulting to
  // 0.
  EjecutaSQL(db_.get(),
             QStringLiteral("CREATE TABLE Estaciones (ID INT AUTO_INCREMENT PRIMARY KEY, Nombre TEXT, "
                            "CabinaIP TEXT, RutaOyentor TEXT, RutaGuardar TEXT, Extra TEXT, Borrado INT "
                            "DEFAULT 0, TS DATETIME)"));
  EjecutaSQL(db_.get(),
             QStringLiteral("INSERT INTO Estaciones (Nombre, CabinaIP, RutaOyentor, Borrado) VALUES "
                            "('Radio Uno', '10.0.0.1', 'C:\\\\Grab\\\\Uno\\\\', 0), "
                            "('O''Brien FM', 'cabina', '/srv/', 0), ('Borrada', 'x', 'C:\\\\Grab\\\\', 1)"));
  // The fourth argument is the connection the catalogue uses instead of the default.
  auto catalog =
      TFrmCatalog::CreateCatalog<TFrmEstacionesCatalog>(&TfrmEstacion::Class(), QString(), true, db_.get());
  // The statement text is the same as on SQLite; only the literals of a search differ.
  EXPECT_EQ(catalog->qryCatalog()->SQL(), kStationSelect);
  EXPECT_EQ(Names(*catalog->dsCatalog()),
            (QStringList{QStringLiteral("Radio Uno"), QStringLiteral("O'Brien FM")}));
  EXPECT_EQ(Search(*catalog, QStringLiteral("C:\\Grab\\")), QStringList{QStringLiteral("Radio Uno")});
  EXPECT_EQ(catalog->qryCatalog()->SQL(), StationSearch(QStringLiteral("'%C:\\\\\\\\Grab\\\\\\\\%'")));
  EXPECT_EQ(Search(*catalog, QStringLiteral("o'b")), QStringList{QStringLiteral("O'Brien FM")});
  // "1" matches Radio Uno by its key and booth address, and O'Brien FM (ID 2) not at all.
  EXPECT_EQ(Search(*catalog, QStringLiteral("1")), QStringList{QStringLiteral("Radio Uno")});
}
