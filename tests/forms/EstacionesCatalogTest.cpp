/*
 * Exercises the station catalogue: a grid over the Estaciones table whose New, Edit and Show
 * commands open the `TfrmEstacion` editor modally. `modal_.OnNext` scripts what happens inside the
 * next modal run of a given form class. `Recorder()` supplies queued folder and confirm answers
 * and collects messages and questions. Results are read back from the database through `Column`,
 * `Count`, `LeerEstacion` and `ListarEstaciones`. The tests cover layout, name validation, folder
 * normalisation, marking rows deleted, a save blocked by another connection, the owner's lifetime,
 * and the path-map tab.
 */
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "CatalogFixture.h"
#include "QtPrinters.h"
#include "db/EditableRow.h"
#include "db/QueryRowsModel.h"
#include "forms/gui/EstacionFrm.h"
#include "forms/gui/EstacionesCatalogFrm.h"
#include "forms/gui/FormatoArchivoChoices.h"
#include "log/FormatoArchivo.h"
#include "support/DebugLog.h"

namespace {
// Walks the header in visual order and maps each position to its logical section, skipping hidden
// ones, so the list matches the on-screen order even after columns are moved.
QStringList VisibleCaptions(const TFrmCatalogGrid& catalog) {
  QStringList captions;
  const QHeaderView* header = catalog.dbtvCatalog()->horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int section = header->logicalIndex(visual);
    if (!header->isSectionHidden(section))
      captions << catalog.dsCatalog()->headerData(section, Qt::Horizontal).toString();
  }
  return captions;
}

// The editor class is passed in so that New, Edit and Show open `TfrmEstacion`.
std::unique_ptr<TFrmEstacionesCatalog> OpenStations() {
  return TFrmCatalog::CreateCatalog<TFrmEstacionesCatalog>(&TfrmEstacion::Class());
}

// Reads the Nombre field of the grid's current row by looking the field index up by name, not by
// column position.
QString CurrentName(const TFrmCatalogGrid& catalog) {
  const QModelIndex current = catalog.dbtvCatalog()->currentIndex();
  return catalog.dsCatalog()
      ->Value(current.row(), catalog.dsCatalog()->FieldIndex(QStringLiteral("Nombre")))
      .toString();
}
}  // namespace

class EstacionesCatalog : public TCatalogTest {};

TEST_F(EstacionesCatalog, DesignedColumnsAndTheKeyColumnInDebugMode) {
  AddStation(QStringLiteral("Radio Uno"), QStringLiteral("10.0.0.1"), QStringLiteral("/grab/"),
             QStringLiteral("/sal/"));
  {
    auto catalog = OpenStations();
    catalog->show();
    EXPECT_EQ(catalog->windowTitle(), QStringLiteral("Estaciones"));
    // These are the designed window size and captions; the key column is hidden outside debug
    // mode.
    EXPECT_EQ(catalog->size(), QSize(682, 466));
    EXPECT_EQ(VisibleCaptions(*catalog),
              (QStringList{QStringLiteral("Estación"), QStringLiteral("Computadora/Ruta"),
                           QStringLiteral("Ruta Oyentor"), QStringLiteral("Ruta Guardar")}));
    // A grid column named after the grid plus a field maps to that field's index in the data set.
    EXPECT_EQ(catalog->ColumnIndex(QStringLiteral("dbtvCatalogRutaGuardar")),
              catalog->dsCatalog()->FieldIndex(QStringLiteral("RutaGuardar")));
    for (QPushButton* button : {catalog->btnNuevo(), catalog->btnEditar(), catalog->btnBorrar(),
                                catalog->btnCerrar(), catalog->btnImprimirCatalogo()}) {
      EXPECT_EQ(button->size(), QSize(81, 28));
      EXPECT_EQ(button->y(), 6);
    }
    EXPECT_EQ(catalog->btnNuevo()->text(), QStringLiteral("&Nuevo"));
    EXPECT_EQ(catalog->btnImprimirCatalogo()->text(), QStringLiteral("&Listado"));
    EXPECT_EQ(catalog->btnCerrar()->x(), 580);
    EXPECT_EQ(catalog->GetGridStorageName(catalog->dbtvCatalog()),
              QStringLiteral("FrmEstacionesCatalog-estación-dbtvCatalog"));
    // A screenshot is saved only when the environment variable names a folder, and the test
    // doesn't depend on it.
    const QString shots = qEnvironmentVariable("CLARIGOS_SCREENSHOT_DIR");
    if (!shots.isEmpty()) catalog->grab().save(shots + QStringLiteral("/FrmEstacionesCatalog.png"));
  }
  // In debug mode the ID column appears first, making five visible columns, and it can be resized
  // by hand.
  SetDebugMode(true);
  auto debug = OpenStations();
  EXPECT_EQ(VisibleCaptions(*debug).value(0), QStringLiteral("ID(Debug)"));
  EXPECT_EQ(VisibleCaptions(*debug).size(), 5);
  EXPECT_EQ(debug->dbtvCatalog()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
}

TEST_F(EstacionesCatalog, NewStationThroughTheEditorIsStoredAndBecomesCurrent) {
  AddStation(QStringLiteral("Radio Uno"));
  AddStation(QStringLiteral("XEW"));
  auto catalog = OpenStations();
  // This answer is consumed by the first folder button click inside the editor.
  Recorder().folderAnswers = {QStringLiteral("/srv/grabaciones/xeab")};
  modal_.OnNext<TfrmEstacion>([](TfrmEstacion& editor) {
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Nueva estación"));
    EXPECT_EQ(editor.size(), QSize(546, 296));
    EXPECT_EQ(editor.PageControl()->tabText(1), QStringLiteral("Formato de archivo"));
    editor.edNombre()->setText(QStringLiteral("  Estéreo Azul  "));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Nueva estación:   Estéreo Azul  "));
    // CabinaIP is stored exactly as typed, quotes included.
    editor.edCabinaIP()->setText(QStringLiteral("'/srv/logs/'yyyymmdd'.txt'"));
    editor.btnRutaOyentor()->click();
    editor.edRutaClarigos()->setText(QStringLiteral("/srv/clarigos/xeab/"));
    // The format's choices write its text; a text already written is replaced only when the user agrees.
    auto* formato = editor.findChild<QComboBox*>(QStringLiteral("cbFormato"));
    ASSERT_NE(formato, nullptr);
    EXPECT_TRUE(
        editor.findChild<QLabel*>(QStringLiteral("lblFormatoAyuda"))->text().contains("<ESTRUCTURA>"));
    // Emitting `activated` stands in for the user picking choice 3. `memExtra` is still empty, so
    // the choice's text is written without a question.
    emit formato->activated(3);
    EXPECT_EQ(editor.memExtra()->toPlainText(), TFormatoArchivoChoices::TextOf(3));
    // The text of choice 3, upper-cased, parses to a six-field layout.
    EXPECT_EQ(ParseFormatoArchivo(editor.memExtra()->toPlainText().toUpper()).layout.size(), 6u);
    // The text is no longer empty, so choice 2 asks first. A "no" keeps choice 3's text, and a
    // "yes" replaces it.
    Recorder().confirmAnswers = {false};
    emit formato->activated(2);
    EXPECT_EQ(editor.memExtra()->toPlainText(), TFormatoArchivoChoices::TextOf(3));
    Recorder().confirmAnswers = {true};
    emit formato->activated(2);
    EXPECT_EQ(editor.memExtra()->toPlainText(), QStringLiteral("DALET"));
    Recorder().questions.removeAll(QStringLiteral("¿Reemplazar el texto de \"Formato de archivo\"?"));
    const QString shots = qEnvironmentVariable("CLARIGOS_SCREENSHOT_DIR");
    if (!shots.isEmpty()) editor.grab().save(shots + QStringLiteral("/frmEstacion.png"));
    editor.btnAceptar()->click();
  });
  catalog->btnNuevo()->click();
  ASSERT_TRUE(modal_.Ran());
  EXPECT_TRUE(Recorder().messages.empty()) << Recorder().messages.front().text.toStdString();
  EXPECT_EQ(
      Recorder().questions,
      QStringList{QStringLiteral("Seleccione la carpeta que contiene las grabaciones de Movak Oyentor.")});
  // `LastID` is the ID of the row saved by the latest editor run.
  const int id = catalog->LastID();
  ASSERT_GT(id, 0);
  EXPECT_EQ(Column(QStringLiteral("Estaciones"), id, QStringLiteral("Nombre")).toString(),
            QStringLiteral("Estéreo Azul"));
  EXPECT_EQ(Column(QStringLiteral("Estaciones"), id, QStringLiteral("RutaOyentor")).toString(),
            QStringLiteral("/srv/grabaciones/xeab/"));
  EXPECT_EQ(Column(QStringLiteral("Estaciones"), id, QStringLiteral("RutaGuardar")).toString(),
            QStringLiteral("/srv/clarigos/xeab/"));
  EXPECT_EQ(Column(QStringLiteral("Estaciones"), id, QStringLiteral("CabinaIP")).toString(),
            QStringLiteral("'/srv/logs/'yyyymmdd'.txt'"));
  EXPECT_EQ(Column(QStringLiteral("Estaciones"), id, QStringLiteral("Extra")).toString(),
            QStringLiteral("DALET"));
  EXPECT_EQ(Column(QStringLiteral("Estaciones"), id, QStringLiteral("Borrado")).toInt(), 0);
  // The time stamp is written with what SQLite understands: no statement failed on the way.
  EXPECT_FALSE(Column(QStringLiteral("Estaciones"), id, QStringLiteral("TS")).toString().isEmpty());
  // The program writes SQLERROR files into DEBUG when a statement fails, so an empty listing means
  // no failure.
  EXPECT_TRUE(QDir(HomePath(QStringLiteral("DEBUG")))
                  .entryList({QStringLiteral("SQLERROR_*.txt")}, QDir::Files)
                  .isEmpty());
  // Two existing rows plus the new one make three, and the new row becomes current.
  EXPECT_EQ(catalog->dsCatalog()->RecordCount(), 3);
  EXPECT_EQ(CurrentName(*catalog), QStringLiteral("Estéreo Azul"));
  EXPECT_EQ(catalog->GetCurrentID(), id);
  EXPECT_EQ(ListarEstaciones(*db_).size(), 3u) << "the report window's list has it";
  // No activity is written for stations, and Config.db gets no activity table.
  EXPECT_FALSE(
      AbrirQry(db_.get(), QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'ActivityLog'"))
          ->Value(0)
          .isValid());
}

// Another program is writing Config.db when the station is saved: the editor stays open with what was
// typed and says why; once the other program is done, OK saves it.
TEST_F(EstacionesCatalog, ASaveThatFailsKeepsTheEditorOpenWithWhatWasTyped) {
  AddStation(QStringLiteral("Radio Uno"));
  auto catalog = OpenStations();
  // A second connection to the same file takes the write lock, so the editor's first save must
  // fail while reads go on working.
  TDBConnection other(kProtocolSQLite);
  other.SetDatabase(db_->Database());
  other.Connect();
  EjecutaSQL(&other, QStringLiteral("BEGIN IMMEDIATE"));  // reading is allowed, writing waits
  bool keptOpen = false;
  modal_.OnNext<TfrmEstacion>([&](TfrmEstacion& editor) {
    editor.edNombre()->setText(QStringLiteral("XENUEVA"));
    editor.edRutaOyentor()->setText(QStringLiteral("/srv/grab"));
    editor.memExtra()->setPlainText(QStringLiteral("DALET"));
    editor.btnAceptar()->click();
    // Captured after the first OK: the failed save must not close the editor.
    keptOpen = editor.isVisible();
    EXPECT_EQ(editor.edNombre()->text(), QStringLiteral("XENUEVA"));
    EXPECT_EQ(editor.edRutaOyentor()->text(), QStringLiteral("/srv/grab"));
    EXPECT_EQ(editor.memExtra()->toPlainText(), QStringLiteral("DALET"));
    // Releasing the lock lets the second OK succeed within the same dialog run.
    EjecutaSQL(&other, QStringLiteral("ROLLBACK"));
    editor.btnAceptar()->click();
  });
  catalog->btnNuevo()->click();
  ASSERT_TRUE(modal_.Ran());
  EXPECT_TRUE(keptOpen);
  // The single message comes from the failed attempt; its wording must name the busy configuration
  // database.
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_TRUE(
      Recorder().messages[0].text.startsWith(QString::fromUtf8("No fué posible guardar la estación.")))
      << Recorder().messages[0].text.toStdString();
  EXPECT_TRUE(Recorder().messages[0].text.contains(
      QString::fromUtf8("Otro programa está usando la base de datos de configuración")))
      << Recorder().messages[0].text.toStdString();
  // Exactly one row carries the name, so the failed attempt left nothing behind.
  EXPECT_EQ(Count(QStringLiteral("Estaciones"), QStringLiteral("Nombre = 'XENUEVA'")), 1);
  const int id = catalog->LastID();
  ASSERT_GT(id, 0);
  // The folder typed without a separator gains one on the successful save.
  EXPECT_EQ(Column(QStringLiteral("Estaciones"), id, QStringLiteral("RutaOyentor")).toString(),
            QStringLiteral("/srv/grab/"));
  EXPECT_EQ(Column(QStringLiteral("Estaciones"), id, QStringLiteral("Extra")).toString(),
            QStringLiteral("DALET"));
}

TEST_F(EstacionesCatalog, FolderRuleAddsOnlyAMissingSeparatorAndLeavesEmptyFoldersEmpty) {
  struct Case {
    QString given;
    QString stored;
  } cases[] = {{QStringLiteral("/srv/grab"), QStringLiteral("/srv/grab/")},
               {QStringLiteral("/srv/salida/"), QStringLiteral("/srv/salida/")},
               {QString(), QString()}};
  // `n` gives each case a distinct name, so the uniqueness check never refuses a later case.
  int n = 0;
  for (const Case& c : cases) {
    // Each case uses a fresh catalogue, so `LastID` refers to that case's save alone.
    auto catalog = OpenStations();
    modal_.OnNext<TfrmEstacion>([&](TfrmEstacion& editor) {
      editor.edNombre()->setText(QStringLiteral("Radio %1").arg(++n));
      editor.edRutaOyentor()->setText(c.given);
      editor.btnAceptar()->click();
    });
    catalog->btnNuevo()->click();
    EXPECT_EQ(
        Column(QStringLiteral("Estaciones"), catalog->LastID(), QStringLiteral("RutaOyentor")).toString(),
        c.stored)
        << c.given.toStdString();
    // A folder that was left untouched is stored empty, not as a bare separator.
    EXPECT_EQ(
        Column(QStringLiteral("Estaciones"), catalog->LastID(), QStringLiteral("RutaGuardar")).toString(),
        QString());
  }
}

TEST_F(EstacionesCatalog, NameIsRequiredAndUniqueAndTheDialogStaysOpenUntilCancelled) {
  AddStation(QStringLiteral("Radio Uno"));
  auto catalog = OpenStations();
  struct Case {
    QString name;
    QString message;
  } cases[] = {
      {QString(),
       QStringLiteral(
           "No es posible guardar la estación por las siguientes causas:\r\n\r\n- No se ha especificado el "
           "nombre de la estación.")},
      {QStringLiteral("Radio Uno"),
       QStringLiteral(
           "No es posible guardar la estación por las siguientes causas:\r\n\r\n- Ya existe la estación "
           "'radio uno'.")},
      {QStringLiteral("radio UNO"),
       QStringLiteral(
           "No es posible guardar la estación por las siguientes causas:\r\n\r\n- Ya existe una estación "
           "con el nombre \"Radio Uno\".")},
      {QStringLiteral("Radio\tUno"),
       QStringLiteral(
           "No es posible guardar la estación por las siguientes causas:\r\n\r\n- El nombre de la estación "
           "no puede llevar tabuladores, saltos de línea ni otros caracteres de control.")},
  };
  // All the cases run inside one dialog. Each refused OK leaves it open with one error message,
  // and only Cancelar closes it.
  modal_.OnNext<TfrmEstacion>([&](TfrmEstacion& editor) {
    for (const Case& c : cases) {
      Recorder().messages.clear();
      editor.edNombre()->setText(c.name);
      editor.btnAceptar()->click();
      EXPECT_TRUE(editor.isVisible());
      ASSERT_EQ(Recorder().messages.size(), 1u) << c.name.toStdString();
      EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
      EXPECT_EQ(Recorder().messages[0].text, c.message) << Recorder().messages[0].text.toStdString();
    }
    editor.btnCancelar()->click();
  });
  catalog->btnNuevo()->click();
  ASSERT_TRUE(modal_.Ran());
  // A cancelled editor leaves `LastID` at -1 and the table still at one row.
  EXPECT_EQ(catalog->LastID(), -1);
  EXPECT_EQ(Count(QStringLiteral("Estaciones")), 1);
}

TEST_F(EstacionesCatalog, EditKeepsItsOwnNameAndPicksAFolder) {
  AddStation(QStringLiteral("XEW"));
  const int id = AddStation(QStringLiteral("Radio Uno"), QStringLiteral("cabina"), QStringLiteral("/grab/"));
  auto catalog = OpenStations();
  ShowActive(*catalog);
  catalog->dbtvCatalog()->setFocus();
  catalog->dbtvCatalog()->setCurrentIndex(catalog->dsCatalog()->index(1, 1));
  Recorder().folderAnswers = {QStringLiteral("/srv/nueva salida")};
  modal_.OnNext<TfrmEstacion>([](TfrmEstacion& editor) {
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Editando estación: Radio Uno"));
    EXPECT_EQ(editor.edRutaOyentor()->text(), QStringLiteral("/grab/"));
    editor.btnRutaClarigos()->click();
    EXPECT_EQ(editor.edRutaClarigos()->text(), QStringLiteral("/srv/nueva salida"));
    editor.btnAceptar()->click();  // the same name is not a duplicate of itself
  });
  // Enter on the grid opens the editor, just as a double click does.
  QTest::keyClick(catalog->dbtvCatalog(), Qt::Key_Return);  // Enter edits, as a double click does
  ASSERT_TRUE(modal_.Ran());
  EXPECT_TRUE(Recorder().messages.empty());
  EXPECT_EQ(
      Recorder().questions,
      QStringList{QStringLiteral("Seleccione la carpeta donde se generarán los archivos de clarigos.")});
  EXPECT_EQ(Column(QStringLiteral("Estaciones"), id, QStringLiteral("RutaGuardar")).toString(),
            QStringLiteral("/srv/nueva salida/"));
  EXPECT_EQ(catalog->LastID(), id);
  EXPECT_EQ(CurrentName(*catalog), QStringLiteral("Radio Uno"));

  // A cancelled folder picker keeps the text; a cancelled editor keeps the row.
  modal_.OnNext<TfrmEstacion>([](TfrmEstacion& editor) {
    // No folder answers are left, so the picker counts as cancelled and the text stays as it was.
    editor.btnRutaOyentor()->click();
    EXPECT_EQ(editor.edRutaOyentor()->text(), QStringLiteral("/grab/"));
    editor.edNombre()->setText(QStringLiteral("Otro nombre"));
    editor.btnCancelar()->click();
  });
  catalog->actEditItem()->trigger();
  // Cancelling an edit also resets `LastID` to -1, and the name typed in the cancelled dialog is
  // not stored.
  EXPECT_EQ(catalog->LastID(), -1);
  EXPECT_EQ(Column(QStringLiteral("Estaciones"), id, QStringLiteral("Nombre")).toString(),
            QStringLiteral("Radio Uno"));
}

TEST_F(EstacionesCatalog, DeleteAsksAndMarksTheStationDeletedSoItsNameIsFreeAgain) {
  AddStation(QStringLiteral("XEW"));
  const int id = AddStation(QStringLiteral("Radio Uno"));
  auto catalog = OpenStations();
  ShowActive(*catalog);
  catalog->dbtvCatalog()->setFocus();
  catalog->dbtvCatalog()->setCurrentIndex(catalog->dsCatalog()->index(1, 1));
  // The first confirm answer is "no", so both rows remain; the question quotes the station's name.
  Recorder().confirmAnswers = {false};
  catalog->btnBorrar()->click();
  EXPECT_EQ(Recorder().questions,
            QStringList{QStringLiteral("¿Está seguro de querer borrar la estación?: Radio Uno?")});
  EXPECT_EQ(catalog->dsCatalog()->RecordCount(), 2);
  Recorder().confirmAnswers = {true};
  catalog->btnBorrar()->click();
  EXPECT_TRUE(Recorder().messages.empty());
  EXPECT_EQ(catalog->dsCatalog()->RecordCount(), 1);
  EXPECT_EQ(CurrentName(*catalog), QStringLiteral("XEW")) << "the row at the deleted one's place is current";
  // Deleting only sets Borrado to 1. `LeerEstacion` and `ListarEstaciones` skip such rows, and the
  // grid drops them.
  EXPECT_EQ(Column(QStringLiteral("Estaciones"), id, QStringLiteral("Borrado")).toInt(), 1)
      << "the row stays";
  EXPECT_FALSE(LeerEstacion(*db_, id).has_value());
  EXPECT_EQ(ListarEstaciones(*db_).size(), 1u);

  // A new station may take the deleted one's name.
  modal_.OnNext<TfrmEstacion>([](TfrmEstacion& editor) {
    editor.edNombre()->setText(QStringLiteral("Radio Uno"));
    editor.btnAceptar()->click();
  });
  catalog->btnNuevo()->click();
  EXPECT_TRUE(Recorder().messages.empty());
  EXPECT_NE(catalog->LastID(), id);
  EXPECT_EQ(catalog->dsCatalog()->RecordCount(), 2);
}

TEST_F(EstacionesCatalog, EmptyListRefusesEditShowAndDeleteWithTheirMessages) {
  auto catalog = OpenStations();
  // With no rows, Edit and Delete are disabled. Show stays enabled and answers with a message
  // instead.
  EXPECT_FALSE(catalog->actEditItem()->isEnabled());
  EXPECT_FALSE(catalog->actDeleteItem()->isEnabled());
  EXPECT_TRUE(catalog->actShowItem()->isEnabled());
  catalog->actShowItem()->trigger();
  ASSERT_EQ(Recorder().messages.size(), 1u);
  EXPECT_EQ(Recorder().messages[0].text,
            QStringLiteral("No se puede mostrar una estación porque no hay ninguna seleccionada."));
  AddStation(QStringLiteral("Radio Uno"));
  // A row added straight to the database appears only after a refresh, which also re-enables Edit
  // and Delete.
  catalog->RefreshCatalog();
  EXPECT_TRUE(catalog->actEditItem()->isEnabled());
  EXPECT_TRUE(catalog->actDeleteItem()->isEnabled());
}

TEST_F(EstacionesCatalog, ShowIsReadOnlyWithCerrar) {
  AddStation(QStringLiteral("Radio Uno"), QStringLiteral("cabina"));
  auto catalog = OpenStations();
  modal_.OnNext<TfrmEstacion>([](TfrmEstacion& editor) {
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Mostrando estación: Radio Uno"));
    // Show mode hides OK, renames Cancelar to Cerrar, and makes the fields and folder buttons
    // read-only.
    EXPECT_TRUE(editor.btnAceptar()->isHidden());
    EXPECT_EQ(editor.btnCancelar()->text(), QStringLiteral("&Cerrar"));
    EXPECT_TRUE(editor.btnCancelar()->isEnabled());
    EXPECT_TRUE(editor.edNombre()->isReadOnly());
    EXPECT_TRUE(editor.memExtra()->isReadOnly());
    EXPECT_FALSE(editor.btnRutaOyentor()->isEnabled());
    editor.btnCancelar()->click();
  });
  catalog->actShowItem()->trigger();
  ASSERT_TRUE(modal_.Ran());
  EXPECT_TRUE(Recorder().messages.empty());
}

TEST_F(EstacionesCatalog, ExtraKeepsItsLineBreaks) {
  // Extra is saved with CRLF line ends. An empty string from `GuardarEstacion` means no error.
  TStation station{
      0, QStringLiteral("Radio Uno"), {}, {}, {}, QStringLiteral("Clave,16,ftString\r\nTitulo,40,ftString")};
  ASSERT_TRUE(GuardarEstacion(*db_, station).isEmpty());
  auto catalog = OpenStations();
  modal_.OnNext<TfrmEstacion>([](TfrmEstacion& editor) {
    EXPECT_EQ(editor.memExtra()->toPlainText(), QStringLiteral("Clave,16,ftString\nTitulo,40,ftString"));
    editor.memExtra()->appendPlainText(QStringLiteral("Fecha,9,ftTime"));
    editor.btnAceptar()->click();
  });
  catalog->actEditItem()->trigger();
  EXPECT_EQ(Column(QStringLiteral("Estaciones"), station.id, QStringLiteral("Extra")).toString(),
            QStringLiteral("Clave,16,ftString\r\nTitulo,40,ftString\r\nFecha,9,ftTime"));
}

// The catalogue shown over a window belongs to that window alone: a window that goes while its catalogue
// is open takes the catalogue with it, and the showing ends there.
TEST_F(EstacionesCatalog, AnOwnerThatGoesWhileItsCatalogueIsOpenTakesTheCatalogueAlong) {
  // The catalogue is shown over `owner`, and the scripted run destroys `owner` while the catalogue
  // is open.
  AddStation(QStringLiteral("XEABC"));
  auto owner = std::make_unique<QWidget>();
  owner->show();
  QPointer<TFrmEstacionesCatalog> shown;
  modal_.OnNext<TFrmEstacionesCatalog>([&](TFrmEstacionesCatalog& catalog) {
    shown = &catalog;
    owner.reset();
  });
  // `ShowCatalog` returns Rejected, and the `QPointer` going null shows that the catalogue was
  // destroyed with its owner.
  const int result = TFrmCatalog::ShowCatalog<TFrmEstacionesCatalog>(owner.get(), &TfrmEstacion::Class());
  EXPECT_TRUE(modal_.Ran());
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_TRUE(shown.isNull());
}

// The third tab says where the spots' own audio lies: a folder (picked or typed) and the booth's path
// prefixes, one a line; an entry without its two sides is refused with the reason, the others are stored
// one a line whatever line ends were typed, and the report's matching reads them back.
TEST_F(EstacionesCatalog, TheSpotsAudioTabStoresTheReferenceFolderAndThePathMap) {
  const int id = AddStation(QStringLiteral("Radio Uno"));
  auto catalog = OpenStations();
  Recorder().folderAnswers = {QStringLiteral("/srv/anuncios")};
  modal_.OnNext<TfrmEstacion>([](TfrmEstacion& editor) {
    EXPECT_EQ(editor.PageControl()->tabText(2), QStringLiteral("Audio de los anuncios"));
    // The folder button takes the queued answer into `edReferencias`.
    editor.btnReferencias()->click();
    EXPECT_EQ(editor.edReferencias()->text(), QStringLiteral("/srv/anuncios"));
    // Of these lines, the blank one is skipped, while "E:\SPOTS" has no '=' and is refused by
    // name, keeping the editor open.
    editor.memMapaRutas()->setPlainText(
        QStringLiteral("D:\\AUDIO\\=/mnt/cabina/audio/\r\n\r\n  E:\\SPOTS  \r\n"));
    Recorder().messages.clear();
    editor.btnAceptar()->click();
    EXPECT_TRUE(editor.isVisible());
    ASSERT_EQ(Recorder().messages.size(), 1u);
    EXPECT_TRUE(Recorder().messages[0].text.contains(QStringLiteral(
        "La correspondencia de rutas \"E:\\SPOTS\" no es válida: use \"RUTA_CABINA=CARPETA_LOCAL\".")))
        << Recorder().messages[0].text.toStdString();
    // The padded entry is trimmed and the blank line is dropped. The entries are stored joined by
    // LF, whatever line ends were typed.
    editor.memMapaRutas()->setPlainText(
        QStringLiteral("D:\\AUDIO\\=/mnt/cabina/audio/\r\n\r\n  E:\\SPOTS\\=/srv/spots/  \r\n"));
    if (const QString shots = qEnvironmentVariable("CLARIGOS_SCREENSHOT_DIR"); !shots.isEmpty()) {
      editor.PageControl()->setCurrentIndex(2);
      editor.grab().save(shots + QStringLiteral("/frmEstacionReferencias.png"));
    }
    editor.btnAceptar()->click();
  });
  catalog->actEditItem()->trigger();
  ASSERT_TRUE(modal_.Ran());
  // `LeerEstacion` reads the map back as one entry per line, in the order typed.
  const std::optional<TStation> station = LeerEstacion(*db_, id);
  ASSERT_TRUE(station.has_value());
  EXPECT_EQ(station->referencias, QStringLiteral("/srv/anuncios"));
  EXPECT_EQ(station->mapaRutas, (QStringList{QStringLiteral("D:\\AUDIO\\=/mnt/cabina/audio/"),
                                             QStringLiteral("E:\\SPOTS\\=/srv/spots/")}));
  EXPECT_EQ(Column(QStringLiteral("Estaciones"), id, QStringLiteral("MapaRutas")).toString(),
            QStringLiteral("D:\\AUDIO\\=/mnt/cabina/audio/\nE:\\SPOTS\\=/srv/spots/"));
}
