/*
 * Tests TFrmQryBrowser: picking a connection, running text as a query or a statement, showing
 * results in grdResultado, writing edits of a single-table result back to that table, and saving
 * and loading SQL. QueryBrowser tests use Config.db with the three stations the devtools fixture
 * inserts. QueryBrowserOnABooth adds a server connection from the MySQL fixture and creates the
 * same Cabina row on both connections, so a test can tell which one a statement reached. Run sets
 * the text and runs it the way the Ejecutar action does; results are read back from widgets found
 * by object name and from the recorder.
 */
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>

#include "DevtoolsFixture.h"
#include "FindChild.h"
#include "FrmDatos.h"
#include "MySqlFixture.h"
#include "TestEnv.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "devtools/DatasetGridModel.h"
#include "devtools/gui/FormDatasets.h"
#include "devtools/gui/FrmQryBrowser.h"

namespace {
// Display text of one cell, read through the model's data() as the grid would show it.
QString Cell(const QAbstractItemModel* model, int row, int column) {
  return model->index(row, column).data().toString();
}

// First column of the first row of a fresh query on the given connection, as text. It is used to
// check the database directly, not through the browser.
QString Scalar(TDBConnection* connection, const QString& sql) {
  return AbrirQry(connection, sql)->Value(0).toString();
}
}  // namespace

class QueryBrowser : public TDevtoolsTest {
 protected:
  // Same path as the Ejecutar button: the editor's text is replaced, then the action runs it.
  void Run(TFrmQryBrowser& browser, const QString& sql) {
    browser.SetSQL(sql);
    browser.actEjecutarExecute();
  }
  QString ResultLabel(TFrmQryBrowser& browser) { return Find<QLabel>(&browser, "lblResultado")->text(); }
};

// Leading blanks, including CR, LF and tab, are skipped and case is ignored. Only SELECT and SHOW
// count as queries; empty text does not.
TEST(QueryText, SelectAndShowAreQueriesWhateverTheirCaseAndLeadingBlanks) {
  for (const char* query : {"SELECT 1", "  select * from Estaciones", "\r\n\tShow tables", "show databases"})
    EXPECT_TRUE(IsQueryText(QString::fromLatin1(query))) << query;
  for (const char* statement : {"UPDATE Estaciones SET Nombre = 'x'", " insert into t values (1)",
                                "delete from t", "CREATE TABLE t (a int)", ""})
    EXPECT_FALSE(IsQueryText(QString::fromLatin1(statement))) << statement;
}

// A new browser lists just the default connection set by the fixture and starts read-only.
TEST_F(QueryBrowser, StartsOnTheDefaultConnectionAndListsTheRowsOfAQuery) {
  TFrmQryBrowser browser;
  EXPECT_EQ(browser.windowTitle(), QStringLiteral("FrmQryBrowser"));
  EXPECT_EQ(browser.Connections(), QList<TDBConnection*>{config_.get()});
  EXPECT_EQ(Find<QComboBox>(&browser, "cbConeccion")->currentText(), QStringLiteral("Config.db"));
  EXPECT_EQ(Find<QLabel>(&browser, "lblBDValor")->text(), config_->Database());
  EXPECT_TRUE(Find<QCheckBox>(&browser, "chkReadOnly")->isChecked());

  // The leading blanks still make this a query, so its rows are listed and counted.
  Run(browser, QStringLiteral("  select ID, Nombre from Estaciones order by Nombre"));
  EXPECT_EQ(ResultLabel(browser), QStringLiteral("3 registros encontrados."));
  const QAbstractItemModel* grid = Find<QTableView>(&browser, "grdResultado")->model();
  ASSERT_EQ(grid->columnCount(), 2);
  EXPECT_EQ(grid->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nombre"));
  EXPECT_EQ(Cell(grid, 2, 1), QStringLiteral("XHRED"));
  // ID is numeric, so its header carries right alignment like its cells.
  EXPECT_EQ(
      grid->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
      Qt::AlignRight)
      << "numbers sit on the right, header too";
  EXPECT_FALSE(grid->flags(grid->index(0, 1)) & Qt::ItemIsEditable);

  // A header click names the column's data type.
  Find<QTableView>(&browser, "grdResultado")->horizontalHeader()->sectionClicked(0);
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].text, FieldTypeCaption(browser.Result()->ColumnType(0)));
  EXPECT_EQ(Recorder().messages[0].text, QStringLiteral("Integer"));

  // The next run removes the former columns first.
  Run(browser, QStringLiteral("SELECT COUNT(*) AS Cuantas FROM Estaciones"));
  ASSERT_EQ(grid->columnCount(), 1);
  EXPECT_EQ(Cell(grid, 0, 0), QStringLiteral("3"));
}

// The LIKE 'XE%' matches XEABC and XEZZZ, so 2 rows are reported both in the label and in an
// information message.
TEST_F(QueryBrowser, StatementsCountTheRowsTheyChangeAndErrorsAreShown) {
  TFrmQryBrowser browser;
  Run(browser, QStringLiteral("UPDATE Estaciones SET CabinaIP = '10.0.0.9' WHERE Nombre LIKE 'XE%'"));
  EXPECT_EQ(ResultLabel(browser), QStringLiteral("2 registros afectados."));
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Information);
  EXPECT_EQ(Recorder().messages[0].text, QStringLiteral("Query ejecutado, se afectaron 2 registros."));
  EXPECT_EQ(
      Scalar(config_.get(), QStringLiteral("SELECT COUNT(*) FROM Estaciones WHERE CabinaIP = '10.0.0.9'")),
      QStringLiteral("2"));
  // A statement leaves the grid with no columns.
  EXPECT_EQ(Find<QTableView>(&browser, "grdResultado")->model()->columnCount(), 0);

  // A failing query and a failing statement both produce one error message that starts with the
  // same prefix and names the missing table.
  for (const QString& wrong :
       {QStringLiteral("SELECT * FROM NoExiste"), QStringLiteral("DELETE FROM NoExiste")}) {
    Recorder().Clear();
    Run(browser, wrong);
    ASSERT_EQ(Recorder().messages.size(), 1u) << wrong.toStdString();
    EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
    EXPECT_TRUE(
        Recorder().messages[0].text.startsWith(QStringLiteral("Error en la ejecucion del Query:\r\n\r\n")))
        << Recorder().messages[0].text.toStdString();
    EXPECT_TRUE(Recorder().messages[0].text.contains(QStringLiteral("NoExiste")));
  }
}

// The window must be shown and active for the key clicks to reach the editor's shortcuts.
TEST_F(QueryBrowser, F9AndCtrlEnterInTheEditorRunTheText) {
  TFrmQryBrowser browser;
  ShowActive(browser);
  auto* editor = Find<QPlainTextEdit>(&browser, "memSQL");
  editor->setFocus();
  browser.SetSQL(QStringLiteral("SELECT Nombre FROM Estaciones"));
  QTest::keyClick(editor, Qt::Key_F9);
  EXPECT_EQ(ResultLabel(browser), QStringLiteral("3 registros encontrados."));
  browser.SetSQL(QStringLiteral("SELECT Nombre FROM Estaciones WHERE Nombre = 'XEABC'"));
  QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(ResultLabel(browser), QStringLiteral("1 registros encontrados."));
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("SELECT Nombre FROM Estaciones WHERE Nombre = 'XEABC'"))
      << "Ctrl+Enter runs, it adds no line";
}

// Once read-only is cleared, a result with the table's key is written row by row to Estaciones;
// the navigator becomes visible.
TEST_F(QueryBrowser, WithoutReadOnlyEditsNewRowsAndDeletionsReachTheTable) {
  TFrmQryBrowser browser;
  Run(browser, QStringLiteral("SELECT ID, Nombre, CabinaIP FROM Estaciones ORDER BY ID"));
  QAbstractItemModel* grid = Find<QTableView>(&browser, "grdResultado")->model();
  Find<QCheckBox>(&browser, "chkReadOnly")->setChecked(false);
  EXPECT_TRUE(Recorder().messages.empty());
  EXPECT_TRUE(Find<QWidget>(&browser, "navResultado")->isVisibleTo(&browser));
  ASSERT_TRUE(grid->flags(grid->index(0, 1)) & Qt::ItemIsEditable);

  const QString firstId = Cell(grid, 0, 0);
  ASSERT_TRUE(grid->setData(grid->index(0, 1), QStringLiteral("XEABC-FM")));
  EXPECT_EQ(Scalar(config_.get(), QStringLiteral("SELECT Nombre FROM Estaciones WHERE ID = ") + firstId),
            QStringLiteral("XEABC-FM"));

  // A new row reaches the table with its first value and takes the key the table gives it.
  const int row = browser.Result()->AddRow();
  ASSERT_EQ(row, 3);
  ASSERT_TRUE(grid->setData(grid->index(row, 1), QStringLiteral("XENUEVA")));
  const QString newId =
      Scalar(config_.get(), QStringLiteral("SELECT ID FROM Estaciones WHERE Nombre = 'XENUEVA'"));
  EXPECT_FALSE(newId.isEmpty());
  EXPECT_EQ(Cell(grid, row, 0), newId);
  // Later edits of the new row update it by that new key.
  ASSERT_TRUE(grid->setData(grid->index(row, 2), QStringLiteral("10.1.1.1")));
  EXPECT_EQ(Scalar(config_.get(), QStringLiteral("SELECT CabinaIP FROM Estaciones WHERE ID = ") + newId),
            QStringLiteral("10.1.1.1"));

  // 3 original rows plus 1 new, less the deleted one, leaves 3 in the table and in the grid.
  browser.Result()->DeleteRow(0);
  EXPECT_EQ(Scalar(config_.get(), QStringLiteral("SELECT COUNT(*) FROM Estaciones WHERE ID = ") + firstId),
            QStringLiteral("0"));
  EXPECT_EQ(Scalar(config_.get(), QStringLiteral("SELECT COUNT(*) FROM Estaciones")), QStringLiteral("3"));
  EXPECT_EQ(grid->rowCount(), 3);

  // Read-only again: nothing can be edited.
  Find<QCheckBox>(&browser, "chkReadOnly")->setChecked(true);
  EXPECT_FALSE(grid->flags(grid->index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(grid->setData(grid->index(0, 1), QStringLiteral("otro")));
}

// A join has columns from two uses of Estaciones, so clearing read-only reports why edits cannot
// be saved and the cells stay locked.
TEST_F(QueryBrowser, AResultOfSeveralTablesStaysReadOnlyAndSaysWhy) {
  TFrmQryBrowser browser;
  Run(browser,
      QStringLiteral("SELECT a.Nombre, b.Nombre AS Otro FROM Estaciones a JOIN Estaciones b ON a.ID = b.ID"));
  Find<QCheckBox>(&browser, "chkReadOnly")->setChecked(false);
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].text,
            QStringLiteral(
                "Los cambios de este resultado no se pueden guardar: el resultado no es de una sola tabla."));
  const QAbstractItemModel* grid = Find<QTableView>(&browser, "grdResultado")->model();
  EXPECT_FALSE(grid->flags(grid->index(0, 0)) & Qt::ItemIsEditable);
}

// Only what the driver says comes unchanged from a column of the table is written, to that column; an
// expression named like the key is no key, so nothing of its result is written.
TEST_F(QueryBrowser, OnlyColumnsStraightFromTheTableAreWrittenAndAnExpressionIsNoKey) {
  TFrmQryBrowser browser;
  // "ID + 1 AS ID" carries the key's name but not its value, so the whole result is refused, not
  // just that column.
  Run(browser, QStringLiteral("SELECT ID + 1 AS ID, Nombre FROM Estaciones ORDER BY ID"));
  Find<QCheckBox>(&browser, "chkReadOnly")->setChecked(false);
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(
      Recorder().messages[0].text,
      QString::fromUtf8("Los cambios de este resultado no se pueden guardar: el resultado no incluye la "
                        "llave primaria de Estaciones (ID) tal como está en la tabla."));
  QAbstractItemModel* grid = Find<QTableView>(&browser, "grdResultado")->model();
  EXPECT_FALSE(grid->flags(grid->index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(grid->setData(grid->index(0, 1), QStringLiteral("otra")));

  Recorder().Clear();
  // CabinaIP under the alias Nombre is writable and is written to CabinaIP. upper(Nombre) is an
  // expression and stays locked.
  Run(browser, QStringLiteral(
                   "SELECT ID, CabinaIP AS Nombre, upper(Nombre) AS Mayusculas FROM Estaciones ORDER BY ID"));
  grid = Find<QTableView>(&browser, "grdResultado")->model();
  EXPECT_TRUE(Recorder().messages.empty());
  EXPECT_TRUE(grid->flags(grid->index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(grid->flags(grid->index(0, 2)) & Qt::ItemIsEditable);
  const QString firstId = Cell(grid, 0, 0);
  ASSERT_TRUE(grid->setData(grid->index(0, 1), QStringLiteral("10.9.9.9")));
  EXPECT_EQ(Scalar(config_.get(), QStringLiteral("SELECT CabinaIP FROM Estaciones WHERE ID = ") + firstId),
            QStringLiteral("10.9.9.9"));
  // Nombre in the table is untouched; the edit went only to the column the value really came from.
  EXPECT_EQ(Scalar(config_.get(), QStringLiteral("SELECT Nombre FROM Estaciones WHERE ID = ") + firstId),
            QStringLiteral("XEABC"));
}

// The row was deleted elsewhere after the result was read: the edit says so, stores nothing, and the
// result is read again.
TEST_F(QueryBrowser, AnEditOfARowGoneElsewhereSaysSoAndReadsTheResultAgain) {
  TFrmQryBrowser browser;
  Run(browser, QStringLiteral("SELECT ID, Nombre FROM Estaciones ORDER BY ID"));
  Find<QCheckBox>(&browser, "chkReadOnly")->setChecked(false);
  // The first row is deleted outside the browser, so the update of its key finds no row.
  QAbstractItemModel* grid = Find<QTableView>(&browser, "grdResultado")->model();
  ASSERT_EQ(grid->rowCount(), 3);
  EjecutaSQL(config_.get(), QStringLiteral("DELETE FROM Estaciones WHERE ID = ") + Cell(grid, 0, 0));
  EXPECT_FALSE(grid->setData(grid->index(0, 1), QStringLiteral("XEOTRA")));
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(
      Recorder().messages[0].text,
      QString::fromUtf8("No se guardó el cambio:\r\n\r\nEl registro ya no está en la tabla Estaciones: otro "
                        "programa lo borró o le cambió la llave. El resultado se leyó de nuevo."));
  // After the reread, 2 rows remain and XEZZZ is first; XEOTRA was never stored.
  EXPECT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(Cell(grid, 0, 1), QStringLiteral("XEZZZ"));
  EXPECT_EQ(Scalar(config_.get(), QStringLiteral("SELECT COUNT(*) FROM Estaciones WHERE Nombre = 'XEOTRA'")),
            QStringLiteral("0"));
  // The rows read again are written as before.
  ASSERT_TRUE(grid->setData(grid->index(0, 1), QStringLiteral("XEZZZ-FM")));
  EXPECT_EQ(
      Scalar(config_.get(), QStringLiteral("SELECT COUNT(*) FROM Estaciones WHERE Nombre = 'XEZZZ-FM'")),
      QStringLiteral("1"));
}

// Newlines and a non-ASCII letter must survive save, copy and load unchanged.
TEST_F(QueryBrowser, TheSQLIsSavedLoadedAndCopied) {
  const QString file = TestEnv::NewTempFolder() + QStringLiteral("/consulta.sql");
  const QString sql = QStringLiteral("SELECT *\nFROM Estaciones\nWHERE Nombre = 'Año'");
  {
    TFrmQryBrowser browser;
    browser.SetSQL(sql);
    ASSERT_TRUE(browser.SaveSQL(file));
    browser.actCopiarExecute();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), sql);
  }
  TFrmQryBrowser browser;
  ASSERT_TRUE(browser.LoadSQL(file));
  EXPECT_EQ(Find<QPlainTextEdit>(&browser, "memSQL")->toPlainText(), sql);
  // A missing file returns false and reports one message naming the failed read.
  EXPECT_FALSE(browser.LoadSQL(file + QStringLiteral(".falta")));
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_TRUE(Recorder().messages[0].text.startsWith(QStringLiteral("No se pudo leer el archivo: ")));
}

// The private MariaDB stands for a booth computer: a form holds a query on it.
class QueryBrowserOnABooth : public TMySqlTest {
 protected:
  // When the server fixture is skipped, nothing else is set up; TEST_F bodies then do not run.
  // Cabina is created alike on both connections so their values can differ after an edit.
  void SetUp() override {
    TMySqlTest::SetUp();
    if (IsSkipped()) return;
    Recorder().Clear();
    config_ = AbrirConfigDB();
    SetDefaultConnection(config_.get());
    for (TDBConnection* c : {config_.get(), db_.get()}) {
      EjecutaSQL(c, QStringLiteral("DROP TABLE IF EXISTS Cabina"));
      EjecutaSQL(c, QStringLiteral("CREATE TABLE Cabina (ID INTEGER PRIMARY KEY, Nombre VARCHAR(40))"));
      EjecutaSQL(c, QStringLiteral("INSERT INTO Cabina (ID, Nombre) VALUES (1, 'original')"));
    }
  }
  // The default connection points at config_, which is destroyed with the fixture, so it is
  // cleared before the base tear-down.
  void TearDown() override {
    SetDefaultConnection(nullptr);
    TMySqlTest::TearDown();
  }
  std::unique_ptr<TDBConnection> config_;
};

// FormConnections yields the connections the form's datasets use: the default config_ first, then
// the server connection of qryEstaciones.
TEST_F(QueryBrowserOnABooth, AnUpdateRunsOnTheChosenBoothNotOnConfigDb) {
  TFrmDatos form;
  form.qryEstaciones()->SetConnection(db_.get());
  TFrmQryBrowser browser;
  for (TDBConnection* connection : FormConnections(&form)) browser.AddConnection(connection);
  ASSERT_EQ(browser.Connections(), (QList<TDBConnection*>{config_.get(), db_.get()}));
  browser.SelectConnection(db_.get());
  // A server connection is listed as database@host, and its labels show host and database apart.
  EXPECT_EQ(Find<QComboBox>(&browser, "cbConeccion")->currentText(), database_ + u'@' + host_);
  EXPECT_EQ(Find<QLabel>(&browser, "lblServidorValor")->text(), host_);
  EXPECT_EQ(Find<QLabel>(&browser, "lblBDValor")->text(), database_);

  browser.SetSQL(QStringLiteral("UPDATE Cabina SET Nombre = 'cambiado' WHERE ID = 1"));
  browser.actEjecutarExecute();
  EXPECT_EQ(Find<QLabel>(&browser, "lblResultado")->text(), QStringLiteral("1 registros afectados."));
  EXPECT_EQ(Scalar(db_.get(), QStringLiteral("SELECT Nombre FROM Cabina WHERE ID = 1")),
            QStringLiteral("cambiado"));
  EXPECT_EQ(Scalar(config_.get(), QStringLiteral("SELECT Nombre FROM Cabina WHERE ID = 1")),
            QStringLiteral("original"));

  // A query open on the booth is opened again on the connection chosen next.
  browser.SetSQL(QStringLiteral("  select Nombre from Cabina"));
  browser.actEjecutarExecute();
  const QAbstractItemModel* grid = Find<QTableView>(&browser, "grdResultado")->model();
  EXPECT_EQ(Cell(grid, 0, 0), QStringLiteral("cambiado"));
  // Choosing another connection reruns the open query there, so the same cell now reads
  // Config.db's unchanged value.
  browser.SelectConnection(config_.get());
  EXPECT_EQ(Cell(grid, 0, 0), QStringLiteral("original"));

  browser.SelectConnection(db_.get());
  // SHOW counts as a query; the server database holds one table, Cabina, hence one row found.
  browser.SetSQL(QStringLiteral("SHOW TABLES"));
  browser.actEjecutarExecute();
  EXPECT_EQ(Find<QLabel>(&browser, "lblResultado")->text(), QStringLiteral("1 registros encontrados."));
}

TEST_F(QueryBrowserOnABooth, EditsOfABoothResultAreWrittenToTheBooth) {
  TFrmQryBrowser browser;
  browser.AddConnection(db_.get());
  browser.SelectConnection(db_.get());
  browser.SetSQL(QStringLiteral("SELECT ID, Nombre FROM Cabina"));
  browser.actEjecutarExecute();
  Find<QCheckBox>(&browser, "chkReadOnly")->setChecked(false);
  QAbstractItemModel* grid = Find<QTableView>(&browser, "grdResultado")->model();
  // Quotes and a backslash must reach the server exactly as typed.
  ASSERT_TRUE(grid->setData(grid->index(0, 1), QStringLiteral("con 'comillas' y \\ barra")));
  EXPECT_EQ(Scalar(db_.get(), QStringLiteral("SELECT Nombre FROM Cabina WHERE ID = 1")),
            QStringLiteral("con 'comillas' y \\ barra"));
  EXPECT_EQ(Scalar(config_.get(), QStringLiteral("SELECT Nombre FROM Cabina WHERE ID = 1")),
            QStringLiteral("original"));
  EXPECT_TRUE(Recorder().messages.empty());
}

// MySQL's driver names the table of a column but not the column it came from: a result column renamed
// by an alias is left unwritten, and an unchanged value still counts as a row found.
TEST_F(QueryBrowserOnABooth, OnABoothARenamedColumnIsNotWrittenAndAnUnchangedValueIsNoLostRow) {
  TFrmQryBrowser browser;
  browser.AddConnection(db_.get());
  browser.SelectConnection(db_.get());
  // Of the four columns only Nombre, column 1, is plain. Otro and Nombre2 are renamed, so they
  // stay locked even though they come from Nombre.
  browser.SetSQL(QStringLiteral("SELECT ID, Nombre, Nombre AS Otro, C.Nombre AS Nombre2 FROM Cabina C"));
  browser.actEjecutarExecute();
  Find<QCheckBox>(&browser, "chkReadOnly")->setChecked(false);
  QAbstractItemModel* grid = Find<QTableView>(&browser, "grdResultado")->model();
  EXPECT_TRUE(Recorder().messages.empty());
  EXPECT_TRUE(grid->flags(grid->index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_FALSE(grid->flags(grid->index(0, 2)) & Qt::ItemIsEditable);
  EXPECT_FALSE(grid->flags(grid->index(0, 3)) & Qt::ItemIsEditable);
  // Writing the value the row already holds must still count as the row found: no message, and no
  // reread that would change the row count.
  ASSERT_TRUE(grid->setData(grid->index(0, 1), QStringLiteral("original")));
  EXPECT_TRUE(Recorder().messages.empty());
  EXPECT_EQ(grid->rowCount(), 1);

  // A computed ID is no key here either, so Nombre cannot be edited.
  browser.SetSQL(QStringLiteral("SELECT ID + 1 AS ID, Nombre FROM Cabina"));
  browser.actEjecutarExecute();
  grid = Find<QTableView>(&browser, "grdResultado")->model();
  EXPECT_FALSE(grid->flags(grid->index(0, 1)) & Qt::ItemIsEditable);
}
