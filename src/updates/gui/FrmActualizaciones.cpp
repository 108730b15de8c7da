/*
 * Gathers update files per program with AddProgram, keeps those installable today in RebuildRows,
 * and shows them. RebuildRows copies each kept file into shown_ and puts one row for it in the
 * in-memory table, which the grid shows through the model; ShowIfAny then runs the dialog modally.
 * btnActualizarClick installs a copy of shown_, reports each file's errors, and warns when the
 * running executable was replaced. While it runs, installing_ blocks a second start, refreshing
 * and closing. BuscarActualizacionesAlSalir drives this for ProgramasActualizables and logs any
 * exception instead of letting it escape.
 */
#include "updates/gui/FrmActualizaciones.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>

#include "db/Connection.h"
#include "db/MemTable.h"
#include "db/MemTableModel.h"
#include "db/VersionGuard.h"
#include "support/DebugLog.h"
#include "support/ErrorList.h"
#include "support/MvkStrings.h"
#include "support/UserInteraction.h"
#include "ui_FrmActualizaciones.h"
#include "updates/ExceptionText.h"
#include "updates/gui/NotesDelegate.h"
#include "updates/mvkActualizaciones.h"

namespace {
// The grid's columns, in the order of the table's fields.
enum TColumna {
  colArchivo,
  colVersionArchivo,
  colFechaActualizacion,
  colVersionLocal,
  colFechaLocal,
  // The notes delegate and the grid's click handler address this column by its index.
  colNotas
};

// Cuts after whichever separator comes last; with none, both searches give -1, so mid(0) returns
// the whole path, and "sub\\a.dll" gives "a.dll".
QString FileNamePart(const QString& path) {
  return path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
}

// A negative value marks an unknown date, as IsUpdateNeeded sets FechaLocal to -1 for a missing
// copy; it becomes a null so the cell stays blank.
QVariant DateOrNull(TDateTime value) { return value.value < 0 ? QVariant() : QVariant(value.value); }

// The activity record is for support; failing to write it never stops the update.
void RecordActivity(const QString& action) {
  // Without a default connection there is nowhere to record, so nothing is attempted.
  if (!DefaultConnection()) return;
  try {
    RegistraActividad(nullptr, action);
  } catch (const std::exception& e) {
    WriteLog(QStringLiteral("ActualizacionesFrm -> no se pudo registrar la actividad: ") + ExceptionText(e));
  }
}

// Only the file name is kept, so it can be compared with the catalogue's file names.
QString ExecutableFileName() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }
}  // namespace

TFrmActualizaciones::TFrmActualizaciones(QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui_TFrmActualizaciones>()),
      memActualizaciones_(new TMemTable(this)) {
  // The fields are added in TColumna's order and before Open, because the grid reaches the file
  // and notes columns by those indexes.
  ui_->setupUi(this);
  memActualizaciones_->setObjectName(QStringLiteral("memActualizaciones"));
  memActualizaciones_->AddField(QStringLiteral("Archivo"), TFieldType::ftString, 30)
      .SetDisplayLabel(QStringLiteral("Archivo"));
  memActualizaciones_->AddField(QStringLiteral("VersionArchivo"), TFieldType::ftString, 20)
      .SetDisplayLabel(QStringLiteral("Versión"));
  memActualizaciones_->AddField(QStringLiteral("FechaActualizacion"), TFieldType::ftDate)
      .SetDisplayLabel(QStringLiteral("Fecha"));
  memActualizaciones_->AddField(QStringLiteral("VersionLocal"), TFieldType::ftString, 20)
      .SetDisplayLabel(QStringLiteral("Versión actual"));
  memActualizaciones_->AddField(QStringLiteral("FechaLocal"), TFieldType::ftDate)
      .SetDisplayLabel(QStringLiteral("Fecha actual"));
  memActualizaciones_->AddField(QStringLiteral("Notas"), TFieldType::ftMemo)
      .SetDisplayLabel(QStringLiteral("Notas"));
  memActualizaciones_->Open();

  model_ = new TMemTableModel(memActualizaciones_, this);
  QTableView* grid = ui_->cxgActualizaciones;
  grid->setModel(model_);
  // Only the notes column gets the picture delegate; the other columns paint their text normally.
  grid->setItemDelegateForColumn(
      colNotas, new TNotesDelegate(style()->standardIcon(QStyle::SP_FileDialogInfoView), grid));
  QFont headerFont = grid->font();
  headerFont.setBold(true);
  grid->horizontalHeader()->setFont(headerFont);
  grid->horizontalHeader()->setSectionsMovable(false);
  // Every column fits its content, and the file column then takes the remaining width.
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  grid->horizontalHeader()->setSectionResizeMode(colArchivo, QHeaderView::Stretch);

  // Adding the actions to the dialog makes their shortcuts work inside this window.
  addAction(ui_->actRefrescar);
  addAction(ui_->actCambiarDebug);
  connect(ui_->btnActualizar, &QPushButton::clicked, this, &TFrmActualizaciones::btnActualizarClick);
  connect(ui_->actDesplegarNotas, &QAction::triggered, this, &TFrmActualizaciones::actDesplegarNotasExecute);
  // The notes button follows the action's enabled state, so UpdateNotesAction controls both.
  connect(ui_->actDesplegarNotas, &QAction::enabledChanged, ui_->btnDesplegarNotas, &QWidget::setEnabled);
  connect(ui_->actRefrescar, &QAction::triggered, this, &TFrmActualizaciones::actRefrescarExecute);
  connect(ui_->actCambiarDebug, &QAction::triggered, this, &TFrmActualizaciones::actCambiarDebugExecute);
  // Moving the current row re-evaluates whether the new row has notes to show.
  connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &TFrmActualizaciones::UpdateNotesAction);
  // Clicking a notes cell that holds text opens the notes, the same as the action.
  connect(grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (index.column() == colNotas && !index.data().toString().trimmed().isEmpty())
      ui_->actDesplegarNotas->trigger();
  });
  // The grid is still empty here, so the notes action starts disabled.
  UpdateNotesAction();
}

TFrmActualizaciones::~TFrmActualizaciones() = default;

void TFrmActualizaciones::AddProgram(const QString& programa, int version) {
  programs_.push_back({programa, version});
  TArchivosActualizacion files;
  // Only files newer than the disk copies come back, and each call appends them to offered_, so
  // files from several programs accumulate.
  GetUpdates(programa, version, files);
  for (TArchivoActualizacion& file : files) offered_.push_back(std::move(file));
}

void TFrmActualizaciones::RebuildRows() {
  // shown_ and the table are refilled by the same filter. shown_ keeps catalogue order while the
  // table is sorted by name, so the two match as a set, not row by row.
  shown_.clear();
  memActualizaciones_->DisableControls();
  memActualizaciones_->EmptyTable();
  for (const TArchivoActualizacion& file : offered_) {
    if (!MayInstallToday(file)) continue;
    shown_.push_back(file);
    memActualizaciones_->AppendRecord(std::vector<QVariant>{
        FileNamePart(file.Archivo), file.VersionArchivo, DateOrNull(file.FechaActualizacion),
        file.VersionLocal, DateOrNull(file.FechaLocal), file.Notas});
  }
  if (!memActualizaciones_->IsEmpty()) memActualizaciones_->SortOnFields(QStringLiteral("Archivo"));
  memActualizaciones_->EnableControls();
  // Selecting the first row gives CurrentRowText a current row, so the notes action can be
  // enabled.
  if (model_->rowCount() > 0) ui_->cxgActualizaciones->selectRow(0);
  UpdateNotesAction();
}

void TFrmActualizaciones::ShowIfAny(bool tellWhenNone) {
  RebuildRows();
  if (memActualizaciones_->IsEmpty()) {
    if (tellWhenNone)
      Interaction().ShowMessage(TMessageKind::Information,
                                QStringLiteral("No hay actualizaciones disponibles."));
    return;
  }
  // When the dialog is already open, as on a refresh, only the rows are rebuilt; exec is not
  // entered a second time.
  if (!isVisible()) exec();
}

void TFrmActualizaciones::reject() {
  // Esc and the window's close button both come through reject.
  if (!installing_) QDialog::reject();
}

QString TFrmActualizaciones::CurrentRowText(const QString& fieldName) const {
  const QModelIndex current = ui_->cxgActualizaciones->currentIndex();
  if (!current.isValid()) return QString();
  // The column is looked up by field name, so this does not depend on TColumna.
  return model_->index(current.row(), model_->ColumnOf(fieldName)).data().toString();
}

void TFrmActualizaciones::UpdateNotesAction() {
  ui_->actDesplegarNotas->setEnabled(!CurrentRowText(QStringLiteral("Notas")).trimmed().isEmpty());
}

void TFrmActualizaciones::actDesplegarNotasExecute() {
  const QString notas = CurrentRowText(QStringLiteral("Notas"));
  if (notas.trimmed().isEmpty()) return;
  // The title names the current row's file and version, for example "Archivo: app.exe v2.1".
  ShowStringListText(QStringLiteral("Notas de la versión"),
                     QStringLiteral("Archivo: ") + CurrentRowText(QStringLiteral("Archivo")) +
                         QStringLiteral(" v") + CurrentRowText(QStringLiteral("VersionArchivo")),
                     false, notas);
}

void TFrmActualizaciones::actRefrescarExecute() {
  if (!installing_) ShowIfAny(true);
}

void TFrmActualizaciones::actCambiarDebugExecute() {
  // Debug mode changes what MayInstallToday lets through, but the rows stay as they are until a
  // refresh.
  SetDebugMode(!IsDebugMode());
  Interaction().ShowMessage(TMessageKind::Information,
                            QStringLiteral("Debug = ") + BoolToText(IsDebugMode()));
}

void TFrmActualizaciones::btnActualizarClick() {
  if (installing_) return;
  installing_ = true;  // the progress window lets events through: no second start, no closing meanwhile
  ui_->btnActualizar->setEnabled(false);
  ui_->btnCerrar->setEnabled(false);
  QStringList names;
  // The file names in the record come from the grid's rows, which are the same files as shown_.
  for (int row = 0; row < model_->rowCount(); ++row)
    names << model_->index(row, colArchivo).data().toString();
  RecordActivity(QStringLiteral("Actualizar programas (") + names.join(u',') + u')');
  setResult(QDialog::Accepted);

  // A copy of shown_ as it was at the click is installed.
  const TArchivosActualizacion approved = shown_;
  TArchivosActualizacion installed;
  InstallUpdates(approved, installed);
  QStringList errors;
  bool programReplaced = false;
  // A file counts as replacing the program only when it has no errors and its name matches the
  // running executable's, ignoring case.
  for (const TArchivoActualizacion& file : installed) {
    if (!file.Errores.isEmpty())
      errors << file.Errores;
    else if (FileNamePart(file.Archivo).compare(ExecutableFileName(), Qt::CaseInsensitive) == 0)
      programReplaced = true;
  }
  const QString errorText = errors.join(QStringLiteral("\r\n"));
  if (!errorText.isEmpty()) {
    RecordActivity(QStringLiteral("Error al actualizar programas: ") + errorText);
    NotifyErrors(errorText, QString(), QStringLiteral("Ver errores..."), false,
                 QStringLiteral("Se produjeron los siguientes errores:"));
  }
  if (programReplaced)
    Interaction().ShowMessage(TMessageKind::Information,
                              QStringLiteral("Se ha actualizado el programa ") + ExecutableFileName() +
                                  QStringLiteral(". Es necesario reiniciar el programa para que los "
                                                 "cambios tengan efecto."));
  // The flag is cleared before accept, so the closing that accept performs is not blocked.
  installing_ = false;
  accept();
}

void BuscarActualizacionesAlSalir(QWidget* parent) {
  try {
    // The dialog lives on the stack and is destroyed when the check ends.
    TFrmActualizaciones dialog(parent);
    for (const TProgramaVersion& program : ProgramasActualizables())
      dialog.AddProgram(program.Programa, program.Version);
    // With false, nothing is said when there are no updates, so closing the program stays silent.
    dialog.ShowIfAny(false);
  } catch (const std::exception& e) {
    WriteLog(QStringLiteral("ActualizacionesFrm.BuscarActualizacionesAlSalir -> ") + ExceptionText(e));
  }
}
