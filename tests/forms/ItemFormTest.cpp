/*
 * Tests the article item class and the catalog and editor forms built from it over table
 * Articulos. They cover the wording derived from noun and gender, the grid columns and hints, the
 * filter tick box, the star statement, the similar-name dialog, the new-row flow, save errors and
 * deletion. A separate fixture repeats a new-and-delete round on MySQL with the activity log on.
 * The modal drivers queue a callback for the next modal dialog of a given type, and nested_ covers
 * dialogs opened from inside one already being driven.
 */
#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>

#include "CatalogFixture.h"
#include "MySqlFixture.h"
#include "QtPrinters.h"
#include "db/EditableRow.h"
#include "db/QueryRowsModel.h"
#include "forms/gui/CatalogGridFrm.h"
#include "forms/gui/GridCellHint.h"
#include "forms/gui/NombresParecidosFrm.h"

namespace {
// Opens the grid catalog for the given class.
std::unique_ptr<TFrmCatalogGrid> OpenArticulos(const TItemClass& itemClass) {
  return TFrmCatalog::CreateCatalog<TFrmCatalogGrid>(&itemClass);
}

// Collects column 0 of every row of the dialog's dataset.
QStringList ListedNames(const TfrmNombresParecidos& dialog) {
  QStringList names;
  for (int row = 0; row < dialog.dsCatalog()->RecordCount(); ++row)
    names << dialog.dsCatalog()->Value(row, 0).toString();
  return names;
}
}  // namespace

class ItemForm : public TCatalogTest {};

// Gender 0 gives "el", gender 1 gives "la" with feminine words, and gender 2 gives no article.
TEST_F(ItemForm, ClassAnswersMakeTheWordsOfMessagesAndCaptions) {
  EXPECT_EQ(articulo_.GetPlural(), QStringLiteral("artículos"));
  EXPECT_EQ(articulo_.GetCatalogCaption(), QStringLiteral("Artículos"));
  EXPECT_EQ(articulo_.DefiniteNoun(), QStringLiteral("el artículo"));
  EXPECT_EQ(articulo_.GetNewRejectHeader(),
            QStringLiteral("No es posible agregar un artículo por las siguientes causas:"));
  articulo_.gender = 1;
  EXPECT_EQ(articulo_.DefiniteNoun(), QStringLiteral("la artículo"));
  EXPECT_EQ(articulo_.NewWord(), QStringLiteral("nueva"));
  EXPECT_EQ(articulo_.NoneSelectedText(), QStringLiteral("ninguna seleccionada"));
  articulo_.gender = 2;
  EXPECT_EQ(articulo_.DefiniteArticle(), QString());
  // A local subclass returns any noun, so the plural rule can be checked on several words.
  struct TNoun : TArticuloClass {
    QString noun;
    QString GetNoun() const override { return noun; }
  } noun;
  // A stressed final vowel takes "s" and a consonant takes "es" with the accent kept ("camión"
  // gives "camiónes"). An empty noun stays empty.
  for (const auto& [singular, plural] :
       {std::pair{"camión", "camiónes"}, std::pair{"canción", "canciónes"}, std::pair{"papá", "papás"},
        std::pair{"reloj", "relojes"}, std::pair{"", ""}}) {
    noun.noun = QString::fromUtf8(singular);
    EXPECT_EQ(noun.GetPlural(), QString::fromUtf8(plural));
  }
}

TEST_F(ItemForm, CreatedColumnsFollowTheDefinitionsAndHintFieldsStayHidden) {
  // Only the first article gets an Extra value, so the second has a null hint.
  const int id =
      AddArticulo(QStringLiteral("Tornillo"), QStringLiteral("T-01"), 12.5, 1, QStringLiteral("Caja de 100"));
  AddArticulo(QStringLiteral("Tuerca"), QStringLiteral("T-02"), 3, 0);
  auto catalog = OpenArticulos(articulo_);
  catalog->show();
  const QHeaderView* header = catalog->dbtvCatalog()->horizontalHeader();
  TQueryRowsModel& rows = *catalog->dsCatalog();
  // The key comes first and is hidden. The " Artículo " caption shows trimmed, and the key's
  // header reads "ID(Debug)".
  const int key = rows.FieldIndex(QStringLiteral("ID"));
  const int hint = rows.FieldIndex(QStringLiteral("Nombre_HINT"));
  const int name = rows.FieldIndex(QStringLiteral("Nombre"));
  EXPECT_EQ(key, 0) << "the key column comes first";
  EXPECT_TRUE(header->isSectionHidden(key));
  EXPECT_TRUE(header->isSectionHidden(hint));
  EXPECT_EQ(rows.headerData(name, Qt::Horizontal).toString(), QStringLiteral("Artículo"));
  EXPECT_EQ(rows.headerData(key, Qt::Horizontal).toString(), QStringLiteral("ID(Debug)"));
  // ColumnIndex maps "dbtvCatalog" plus a field name to that field's model column.
  EXPECT_EQ(catalog->ColumnIndex(QStringLiteral("dbtvCatalogPrecio")),
            rows.FieldIndex(QStringLiteral("Precio")));
  // The typed columns show their values in the program's formats.
  const QTableView& view = *catalog->dbtvCatalog();
  // Gets the text the view's delegate would show for the given field in row 0.
  auto shown = [&](const char* field) {
    const QModelIndex index = rows.index(0, rows.FieldIndex(QString::fromLatin1(field)));
    const auto* delegate = qobject_cast<const QStyledItemDelegate*>(view.itemDelegateForIndex(index));
    return delegate->displayText(index.data(), view.locale());
  };
  // The price shows with two decimals, and Activo 1 shows as "Sí".
  EXPECT_EQ(shown("Precio"), QStringLiteral("12.50"));
  EXPECT_EQ(shown("Alta"), QStringLiteral("05/03/2024"));
  EXPECT_EQ(shown("Activo"), QStringLiteral("Sí"));
  // The first column with a sort order is the one typing searches.
  EXPECT_EQ(view.currentIndex().column(), rows.FieldIndex(QStringLiteral("Clave")));

  // The hint of the name column is its _HINT field, in the hovered row.
  EXPECT_EQ(GridCellHintText(view, rows.index(0, name)), QStringLiteral("Caja de 100"));
  // Hints are read per row: the second row has no Extra value, so it has no hint.
  EXPECT_EQ(GridCellHintText(view, rows.index(1, name)), QString()) << "null hint";
  // Clave has no _HINT field, so it has no hint of its own.
  EXPECT_EQ(GridCellHintText(view, rows.index(0, rows.FieldIndex(QStringLiteral("Clave")))), QString());
  // The extra argument maps columns to hint fields ("column = field", separated by semicolons,
  // with spaces allowed). Mapping Clave to Nombre_HINT gives it the name's hint.
  EXPECT_EQ(GridCellHintText(view, rows.index(0, rows.FieldIndex(QStringLiteral("Clave"))),
                             QStringLiteral("Precio=Alta; Clave = Nombre_HINT")),
            QStringLiteral("Caja de 100"));
  const QRect cell = catalog->dbtvCatalog()->visualRect(rows.index(0, name));
  // Hovering the cell shows the hint as the tooltip.
  QTest::mouseMove(catalog->dbtvCatalog()->viewport(), cell.center());
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Caja de 100"));
  QTest::mouseMove(catalog->dbtvCatalog()->viewport(),
                   QPoint(5, catalog->dbtvCatalog()->viewport()->height() - 3));
  // Below the last row there is no cell: the hint goes (Qt hides a tip after a short fade).
  EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
  // After opening, the current row is the first article.
  EXPECT_EQ(catalog->GetCurrentID(), id);
}

// With a class filter the tick box shows with the class's caption and starts ticked. Unticking it
// drops the filter, so the count goes from 1 to 2.
TEST_F(ItemForm, FilterOfTheClassIsSwitchedWithItsTickBox) {
  AddArticulo(QStringLiteral("Tornillo"), QStringLiteral("T-01"), 1, 1);
  AddArticulo(QStringLiteral("Tuerca"), QStringLiteral("T-02"), 1, 0);
  articulo_.filter = QStringLiteral("Activo = 1");
  auto catalog = OpenArticulos(articulo_);
  EXPECT_FALSE(catalog->chkFiltro()->isHidden());
  EXPECT_EQ(catalog->chkFiltro()->text(), QStringLiteral("Solo activos"));
  EXPECT_EQ(catalog->dsCatalog()->RecordCount(), 1);
  catalog->chkFiltro()->setChecked(false);
  EXPECT_EQ(catalog->dsCatalog()->RecordCount(), 2);
  catalog->chkFiltro()->setChecked(true);
  EXPECT_EQ(catalog->dsCatalog()->RecordCount(), 1);
}

// Without columns the statement is "SELECT DISTINCT *" followed by CRLF. All 9 table columns come
// back, and searching "T-0" finds the row through Clave, so every column is searched.
TEST_F(ItemForm, StarStatementListsEveryColumnAndSearchesThem) {
  AddArticulo(QStringLiteral("Tornillo"), QStringLiteral("T-01"));
  articulo_.withColumns = false;
  auto catalog = OpenArticulos(articulo_);
  EXPECT_TRUE(catalog->qryCatalog()->SQL().startsWith(QStringLiteral("SELECT DISTINCT *\r\n")));
  EXPECT_EQ(catalog->dsCatalog()->FieldCount(), 9);
  catalog->edBuscarCatalogo()->setText(QStringLiteral("T-0"));
  catalog->actBuscar()->trigger();
  EXPECT_EQ(catalog->dsCatalog()->RecordCount(), 1);
}

// AskSimilarNames returns true when the user answers No, meaning do not add. The fifth argument
// selects feminine wording, and the sixth filters out deleted rows.
TEST_F(ItemForm, SimilarNamesAreListedBySoundexAndByContainedText) {
  AddArticulo(QStringLiteral("Robert"), QStringLiteral("A"));
  AddArticulo(QStringLiteral("Taladro Rob"), QStringLiteral("B"));
  AddArticulo(QStringLiteral("Martillo"), QStringLiteral("C"));
  const int deleted = AddArticulo(QStringLiteral("Rupert viejo"), QStringLiteral("D"));
  // This article is marked deleted rather than removed, so only the filter keeps it out of the
  // list.
  EjecutaSQL(db_.get(), QStringLiteral("UPDATE Articulos SET Borrado = 1 WHERE ID = %1").arg(deleted));
  bool shown = false;
  modal_.OnNext<TfrmNombresParecidos>([&](TfrmNombresParecidos& dialog) {
    shown = true;
    // "Robert" sounds like "Rob", and "Taladro Rob" contains it. "Martillo" matches neither.
    EXPECT_EQ(ListedNames(dialog), (QStringList{QStringLiteral("Robert"), QStringLiteral("Taladro Rob")}));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Posibles artículos repetidas."));
    EXPECT_EQ(dialog.lblMensaje()->text(),
              QStringLiteral(
                  "Se encontraron los siguientes artículos con nombres parecidos, ¿Aún así desea agregar "
                  "uno nuevo?"));
    EXPECT_EQ(dialog.dsCatalog()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Artículos"));
    EXPECT_EQ(dialog.btnAceptar()->text(), QStringLiteral("&Si"));
    EXPECT_EQ(dialog.btnCancelar()->text(), QStringLiteral("&No"));
    const QString shots = qEnvironmentVariable("CLARIGOS_SCREENSHOT_DIR");
    // A screenshot is saved only when the screenshot directory variable is set.
    if (!shots.isEmpty()) dialog.grab().save(shots + QStringLiteral("/frmNombresParecidos.png"));
    dialog.btnCancelar()->click();
  });
  EXPECT_TRUE(TfrmNombresParecidos::AskSimilarNames(QStringLiteral("Rob"), QStringLiteral("Articulos"),
                                                    QStringLiteral("artículos"), QStringLiteral("Nombre"),
                                                    false, QStringLiteral("Borrado = 0"), db_.get()));
  EXPECT_TRUE(shown);
  // "Rupert" sounds like "Robert" (R163); the deleted "Rupert viejo" is not listed.
  modal_.OnNext<TfrmNombresParecidos>([&](TfrmNombresParecidos& dialog) {
    EXPECT_EQ(ListedNames(dialog), QStringList{QStringLiteral("Robert")});
    EXPECT_EQ(
        dialog.lblMensaje()->text(),
        QStringLiteral("Se encontraron las siguientes tiendas con nombres parecidos, ¿Aún así desea agregar "
                       "una nueva?"));
    // "&Si" (accept) means add anyway, so the call returns false.
    dialog.btnAceptar()->click();
  });
  EXPECT_FALSE(TfrmNombresParecidos::AskSimilarNames(QStringLiteral("Rupert"), QStringLiteral("Articulos"),
                                                     QStringLiteral("tiendas"), QStringLiteral("Nombre"),
                                                     true, QStringLiteral("Borrado = 0"), db_.get()));
  // Nothing similar: no dialog, and the answer lets the row be added.
  EXPECT_FALSE(TfrmNombresParecidos::AskSimilarNames(QStringLiteral("Serrucho"), QStringLiteral("Articulos"),
                                                     QStringLiteral("artículos"), QStringLiteral("Nombre"),
                                                     false, QStringLiteral("Borrado = 0"), nullptr));
}

// Saving a new row first asks about similar names: "No" returns to the editor, and "Si" saves.
TEST_F(ItemForm, NewRowAsksAboutSimilarNamesBeforeItIsSaved) {
  AddArticulo(QStringLiteral("Robert"), QStringLiteral("A"));
  auto catalog = OpenArticulos(articulo_);
  modal_.OnNext<TFrmArticulo>([&](TFrmArticulo& editor) {
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Nuevo artículo"));
    editor.edNombre()->setText(QStringLiteral("Rupert"));
    // The similar-name dialog opens while the editor is being driven, so it is queued on nested_.
    nested_.OnNext<TfrmNombresParecidos>([](TfrmNombresParecidos& dialog) { dialog.btnCancelar()->click(); });
    editor.btnAceptar()->click();
    EXPECT_TRUE(nested_.Ran());
    EXPECT_TRUE(editor.isVisible()) << "\"No\" keeps the editor open";
    EXPECT_TRUE(Recorder().messages.empty()) << "and says nothing more";
    nested_.OnNext<TfrmNombresParecidos>([](TfrmNombresParecidos& dialog) { dialog.btnAceptar()->click(); });
    editor.btnAceptar()->click();
  });
  catalog->btnNuevo()->click();
  ASSERT_TRUE(modal_.Ran());
  // LastID holds the ID of the row just saved.
  EXPECT_EQ(Column(QStringLiteral("Articulos"), catalog->LastID(), QStringLiteral("Nombre")).toString(),
            QStringLiteral("Rupert"));
  EXPECT_EQ(Count(QStringLiteral("Articulos")), 2);
  // An exact duplicate is refused before any similar-name question.
  modal_.OnNext<TFrmArticulo>([&](TFrmArticulo& editor) {
    editor.edNombre()->setText(QStringLiteral("Robert"));
    editor.btnAceptar()->click();
    ASSERT_EQ(Recorder().messages.size(), 1u);
    EXPECT_EQ(
        Recorder().messages[0].text,
        QStringLiteral("No es posible guardar el artículo por las siguientes causas:\r\n\r\n- Ya existe el "
                       "artículo 'robert'."))
        << Recorder().messages[0].text.toStdString();
    editor.btnCancelar()->click();
  });
  catalog->btnNuevo()->click();
  // The refused duplicate adds no row.
  EXPECT_EQ(Count(QStringLiteral("Articulos")), 2);
}

// The database refuses the row after the editor accepted it: the error is shown, the transaction rolled
// back, and the editor stays open with what was typed, so that a corrected row can be saved.
TEST_F(ItemForm, SaveErrorIsShownRolledBackAndTheEditorStaysOpen) {
  // The similar-name question is turned off so no dialog interrupts the save.
  articulo_.similarNames = false;
  auto catalog = OpenArticulos(articulo_);
  // A SQLite trigger aborts any insert whose Clave is 'X', making the database refuse a row that
  // passed the editor's checks.
  EjecutaSQL(db_.get(),
             QStringLiteral("CREATE TRIGGER NoClaveX BEFORE INSERT ON Articulos WHEN NEW.Clave = 'X' "
                            "BEGIN SELECT RAISE(ABORT, 'clave reservada'); END"));
  bool keptOpen = false;
  modal_.OnNext<TFrmArticulo>([&](TFrmArticulo& editor) {
    editor.edNombre()->setText(QStringLiteral("Rondana"));
    editor.edClave()->setText(QStringLiteral("X"));
    editor.btnAceptar()->click();
    keptOpen = editor.isVisible();
    EXPECT_EQ(editor.edNombre()->text(), QStringLiteral("Rondana"));
    // No row remains after the refused insert, which shows the transaction was rolled back.
    EXPECT_EQ(Count(QStringLiteral("Articulos")), 0);
    editor.edClave()->setText(QStringLiteral("Y"));
    editor.btnAceptar()->click();
  });
  catalog->btnNuevo()->click();
  EXPECT_TRUE(keptOpen);
  // Only one message is recorded, so the corrected second save succeeded without a message.
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_TRUE(Recorder().messages[0].text.startsWith(
      QStringLiteral("No fué posible guardar el artículo.\r\n\r\nExcepción: ESQLError\r\nMensaje: ")))
      << Recorder().messages[0].text.toStdString();
  EXPECT_TRUE(Recorder().messages[0].text.contains(QStringLiteral("clave reservada")));
  EXPECT_EQ(Count(QStringLiteral("Articulos")), 1);
  EXPECT_EQ(Count(QStringLiteral("Articulos"), QStringLiteral("Nombre = 'Rondana' AND Clave = 'Y'")), 1);
  EXPECT_GT(catalog->LastID(), 0);
}

TEST_F(ItemForm, DeleteOfARowThatIsGoneSaysSoAndNoAnswerStillAnswersTrue) {
  const int id = AddArticulo(QStringLiteral("Uno"), QStringLiteral("1"));
  Recorder().confirmAnswers = {false};
  // Answering No to the question still returns true, and the row keeps Borrado 0.
  EXPECT_TRUE(articulo_.DeleteItem(id, nullptr, true, true));
  EXPECT_EQ(Recorder().questions,
            QStringList{QStringLiteral("¿Está seguro de querer borrar el artículo?: Uno?")});
  EXPECT_EQ(Column(QStringLiteral("Articulos"), id, QStringLiteral("Borrado")).toInt(), 0);
  // A missing ID returns false and says so.
  EXPECT_FALSE(articulo_.DeleteItem(999, nullptr, true, true));
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(
      Recorder().messages[0].text,
      QStringLiteral("Se quiere borrar el artículo con el ID 999 y este no existe en la base de datos."));
  // With the third argument false the row is marked deleted (Borrado 1) rather than removed.
  EXPECT_TRUE(articulo_.DeleteItem(id, nullptr, false, true));
  EXPECT_EQ(Column(QStringLiteral("Articulos"), id, QStringLiteral("Borrado")).toInt(), 1);
}

// Runs the article class against a MySQL server, and the base fixture can skip when none is
// available.
class ItemFormMySql : public TMySqlTest {
 protected:
  void SetUp() override {
    TMySqlTest::SetUp();
    // Nothing is set up on a skipped or failed base, so no table is created.
    if (IsSkipped() || HasFatalFailure()) return;
    TArticuloClass::CreateTable(*db_);
    // The class and its forms use the default connection, which is cleared again in TearDown.
    SetDefaultConnection(db_.get());
    Recorder().Clear();
  }
  void TearDown() override {
    SetDefaultConnection(nullptr);
    TMySqlTest::TearDown();
  }
};

// On MySQL the whole round runs as on Config.db, and there the activity log and the time stamp work.
TEST_F(ItemFormMySql, NewEditAndDeleteOnMySqlWithActivity) {
  TArticuloClass articulo;
  articulo.logEnabled = true;
  auto catalog = TFrmCatalog::CreateCatalog<TFrmCatalogGrid>(&articulo);
  TModalDriver modal;
  modal.OnNext<TFrmArticulo>([](TFrmArticulo& editor) {
    // The quote, apostrophe, backslash and percent sign check quoting through the insert and the
    // log text.
    editor.edNombre()->setText(QStringLiteral("Llave 3/4\" O'Neil \\ 100%"));
    editor.btnAceptar()->click();
  });
  catalog->btnNuevo()->click();
  const int id = catalog->LastID();
  ASSERT_GT(id, 0);
  EXPECT_TRUE(Recorder().messages.empty());
  auto row = AbrirQry(
      db_.get(),
      QStringLiteral("SELECT Nombre, TS IS NOT NULL AS Marcado FROM Articulos WHERE ID = %1").arg(id));
  EXPECT_EQ(row->AsString(QStringLiteral("Nombre")), QStringLiteral("Llave 3/4\" O'Neil \\ 100%"));
  // On MySQL the saved row gets a non-null time stamp.
  EXPECT_EQ(row->Value(QStringLiteral("Marcado")).toInt(), 1);
  // Yes is queued for the delete confirmation.
  Recorder().confirmAnswers = {true};
  catalog->btnBorrar()->click();
  EXPECT_EQ(catalog->dsCatalog()->RecordCount(), 0);
  auto log = AbrirQry(db_.get(), QStringLiteral("SELECT Accion FROM ActivityLog ORDER BY ID"));
  QStringList actions;
  for (; !log->Eof(); log->Next()) actions << log->AsString(QStringLiteral("Accion"));
  // Each action is logged as the verb, the class name, the ID and the item's name in parentheses.
  EXPECT_EQ(actions,
            (QStringList{QStringLiteral("Nuevo TFrmArticulo ID: %1 (Llave 3/4\" O'Neil \\ 100%)").arg(id),
                         QStringLiteral("Borrar TFrmArticulo ID: %1 (Llave 3/4\" O'Neil \\ 100%)").arg(id)}));
}
