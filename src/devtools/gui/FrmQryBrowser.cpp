/*
 * Implements the query browser. The editor's text goes into a single query object, qry_, whose
 * connection follows the drop-down. A query text is opened, and its rows are copied into result_,
 * which the grid model shows. writeBack_ is built over the connection, the query and that copy,
 * and the model sends grid edits through it. ClearResult detaches the model before releasing
 * writeBack_ and then result_, and OpenResult rebuilds them in the reverse order. The Read Only
 * box switches the model, the navigator and the grid's edit triggers together.
 */
#include "devtools/gui/FrmQryBrowser.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

#include "db/Connection.h"
#include "db/DBError.h"
#include "db/MemTable.h"
#include "db/Query.h"
#include "devtools/DatasetGridModel.h"
#include "devtools/QueryResultCopy.h"
#include "devtools/ResultWriteBack.h"
#include "devtools/SqlTextFile.h"
#include "devtools/gui/FieldDelegate.h"
#include "devtools/gui/FormDatasets.h"
#include "support/Progress.h"
#include "support/UserInteraction.h"
#include "ui_FrmQryBrowser.h"

namespace {
const QString kSQLFilter = QStringLiteral("Archivos SQL (*.SQL *.sql)");

bool StartsWithWord(const QString& text, QLatin1String word) {
  // Prefix test in any letter case, e.g. "select * from t" matches SELECT.
  return text.startsWith(word, Qt::CaseInsensitive);
}
}  // namespace

bool IsQueryText(const QString& sql) {
  // Blanks and line breaks are trimmed first, so "\n  show tables" opens rows, while "UPDATE t SET
  // ..." is executed.
  const QString text = sql.trimmed();
  return StartsWithWord(text, QLatin1String("SELECT")) || StartsWithWord(text, QLatin1String("SHOW"));
}

TFrmQryBrowser::TFrmQryBrowser(QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui_FrmQryBrowser>()),
      qry_(new TMVKZQuery(nullptr, this)),
      model_(new TDatasetGridModel(this)) {
  ui_->setupUi(this);
  qry_->setObjectName(QStringLiteral("qryBrowser"));
  QFont courier = ui_->memSQL->font();
  // The hint asks for a fixed-pitch family while the editor keeps its font size.
  courier.setStyleHint(QFont::TypeWriter);
  ui_->memSQL->setFont(courier);
  ui_->grdResultado->setModel(model_);
  // The delegate is parented to the grid and goes with it.
  ui_->grdResultado->setItemDelegate(new TFieldDelegate(ui_->grdResultado));
  ui_->navResultado->Attach(ui_->grdResultado, model_);
  // Pane 1 gets stretch factor 2, so it grows more than a pane left at the default when the dialog
  // is resized.
  ui_->spSQL->setStretchFactor(1, 2);
  // Sets the model, navigator and triggers from the checkbox's designer state before any result
  // exists.
  ApplyReadOnly();

  connect(ui_->cbConeccion, &QComboBox::currentIndexChanged, this, &TFrmQryBrowser::ConnectionChosen);
  connect(ui_->actEjecutar, &QAction::triggered, this, &TFrmQryBrowser::actEjecutarExecute);
  // The button triggers the action, so a button click, F9 and Ctrl+Enter all run through
  // actEjecutarExecute.
  connect(ui_->btnEjecutar, &QPushButton::clicked, ui_->actEjecutar, &QAction::trigger);
  connect(ui_->btnCerrar, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui_->chkReadOnly, &QCheckBox::toggled, this, [this] {
    ApplyReadOnly();
    // On unticking, the current write-back is passed to SayWhyNotWritable; it is null when no
    // result is shown.
    if (!ui_->chkReadOnly->isChecked()) SayWhyNotWritable(writeBack_.get());
  });
  connect(ui_->grdResultado->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &TFrmQryBrowser::ShowColumnType);
  connect(ui_->actGuardar, &QAction::triggered, this, &TFrmQryBrowser::actGuardarExecute);
  connect(ui_->actCargar, &QAction::triggered, this, &TFrmQryBrowser::actCargarExecute);
  connect(ui_->actCopiar, &QAction::triggered, this, &TFrmQryBrowser::actCopiarExecute);
  connect(ui_->memSQL, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addActions({ui_->actGuardar, ui_->actCargar, ui_->actCopiar});
    menu.exec(ui_->memSQL->viewport()->mapToGlobal(at));
  });
  // The filter catches Ctrl+Enter in the editor; see eventFilter.
  ui_->memSQL->installEventFilter(this);

  // This runs after the combo's signal is connected. Adding the first item makes it current, which
  // fires ConnectionChosen and fills the server and database labels.
  if (TDBConnection* connection = DefaultConnection()) AddConnection(connection);
}

TFrmQryBrowser::~TFrmQryBrowser() {
  // The grid lets go of the rows before they go.
  model_->SetTable(nullptr);
}

void TFrmQryBrowser::AddConnection(TDBConnection* connection) {
  if (!connection || connections_.contains(connection)) return;
  // connections_ and the combo items are appended together, so a combo index is also an index into
  // connections_.
  connections_ << connection;
  ui_->cbConeccion->addItem(ConnectionCaption(*connection));
}

void TFrmQryBrowser::SelectConnection(TDBConnection* connection) {
  const int index = static_cast<int>(connections_.indexOf(connection));
  // indexOf gives -1 for a connection not listed, and then the selection is left as it was.
  if (index >= 0) ui_->cbConeccion->setCurrentIndex(index);
}

TDBConnection* TFrmQryBrowser::ChosenConnection() const {
  const int index = ui_->cbConeccion->currentIndex();
  // An empty combo gives -1, and so no connection.
  return index >= 0 && index < connections_.size() ? connections_[index] : nullptr;
}

void TFrmQryBrowser::ConnectionChosen(int) {
  TDBConnection* connection = ChosenConnection();
  // Read before the switch: a query with no rows shown only gets its new connection, and an open
  // one is run again on it.
  const bool wasOpen = qry_->Active();
  qry_->SetConnection(connection);
  ui_->lblServidorValor->setText(connection ? connection->HostName() : QString());
  ui_->lblBDValor->setText(connection ? connection->Database() : QString());
  if (!wasOpen) return;
  ClearResult();
  // The old rows are dropped first, so a missing or disconnected connection leaves an empty grid.
  if (!connection || !connection->Connected()) return;
  try {
    // The wait cursor ends with the try block, before any error message appears.
    const TWaitCursor wait;
    OpenResult();
  } catch (const EDatabaseError& e) {
    Interaction().ShowMessage(TMessageKind::Error,
                              QStringLiteral("Error en la ejecucion del Query:\r\n\r\n") + e.Message());
  }
}

void TFrmQryBrowser::SetSQL(const QString& sql) { ui_->memSQL->setPlainText(sql); }

void TFrmQryBrowser::ClearResult() {
  // The model lets go first; writeBack_ refers to result_, so it is released before result_.
  model_->SetTable(nullptr);
  writeBack_.reset();
  result_.reset();
  ui_->lblResultado->clear();
}

int TFrmQryBrowser::OpenResult() {
  // Callers catch EDatabaseError from here. Both callers clear the result before calling, so a
  // failed Open leaves nothing shown.
  qry_->Open();
  // The grid works on this copy of the rows, not on the query itself.
  result_ = CopyQueryResult(*qry_);
  // Built after result_ and before the model gets both; it holds references to the connection, the
  // query and the copy.
  writeBack_ = std::make_unique<TResultWriteBack>(*qry_->Connection(), *qry_, *result_);
  model_->SetTable(result_.get(), writeBack_.get());
  ApplyReadOnly();
  const int rows = result_->RecordCount();
  // E.g. 42 rows gives "42 registros encontrados.".
  ui_->lblResultado->setText(QString::number(rows) + QStringLiteral(" registros encontrados."));
  return rows;
}

void TFrmQryBrowser::actEjecutarExecute() {
  QString done;
  QString failure;
  {
    const TWaitCursor wait;
    // The previous result is dropped even when the new SQL then fails.
    ClearResult();
    const QString sql = ui_->memSQL->toPlainText();
    qry_->SetSQL(sql);
    try {
      if (IsQueryText(sql)) {
        OpenResult();
      } else {
        // A statement runs where the user pointed the browser, never silently elsewhere.
        qry_->ExecSQL();
        // E.g. an UPDATE touching 3 rows sets the label to "3 registros afectados." and the
        // message to "Query ejecutado, se afectaron 3 registros.".
        const QString count = QString::number(qry_->RowsAffected());
        ui_->lblResultado->setText(count + QStringLiteral(" registros afectados."));
        done = QStringLiteral("Query ejecutado, se afectaron ") + count + QStringLiteral(" registros.");
      }
    } catch (const EDatabaseError& e) {
      failure = QStringLiteral("Error en la ejecucion del Query:\r\n\r\n") + e.Message();
    }
  }
  if (!failure.isEmpty()) Interaction().ShowMessage(TMessageKind::Error, failure);
  if (!done.isEmpty()) Interaction().ShowMessage(TMessageKind::Information, done);
}

void TFrmQryBrowser::ApplyReadOnly() {
  const bool readOnly = ui_->chkReadOnly->isChecked();
  model_->SetReadOnly(readOnly);
  ui_->navResultado->setVisible(!readOnly);
  QTableView* grid = ui_->grdResultado;
  // Read-only selects whole rows; editable mode selects single cells so they can be edited.
  grid->setSelectionBehavior(readOnly ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
  // Editable mode starts an editor on a double-click, the edit key or any typed key.
  grid->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                 : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::AnyKeyPressed);
}

void TFrmQryBrowser::ShowColumnType(int column) {
  // The type comes from the model's column, not from the query.
  Interaction().ShowMessage(TMessageKind::Information, FieldTypeCaption(model_->ColumnType(column)));
}

bool TFrmQryBrowser::SaveSQL(const QString& fileName) {
  QString error;
  // SaveSQLFile reports its reason in error, which is shown only on failure.
  if (SaveSQLFile(fileName, ui_->memSQL->toPlainText(), error)) return true;
  Interaction().ShowMessage(TMessageKind::Error, QStringLiteral("No se pudo guardar el archivo: ") + error);
  return false;
}

bool TFrmQryBrowser::LoadSQL(const QString& fileName) {
  QString sql, error;
  if (!LoadSQLFile(fileName, sql, error)) {
    Interaction().ShowMessage(TMessageKind::Error, QStringLiteral("No se pudo leer el archivo: ") + error);
    return false;
  }
  // The editor's text is replaced only after a successful read.
  SetSQL(sql);
  return true;
}

void TFrmQryBrowser::actGuardarExecute() {
  QFileDialog dialog(this, QStringLiteral("Guardar query"), QString(), kSQLFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("sql"));
  // Cancelling or choosing no file does nothing; the default suffix turns a bare name into
  // "name.sql".
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    SaveSQL(dialog.selectedFiles().constFirst());
}

void TFrmQryBrowser::actCargarExecute() {
  QFileDialog dialog(this, QStringLiteral("Cargar query"), QString(), kSQLFilter);
  // Only an existing file can be chosen.
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    LoadSQL(dialog.selectedFiles().constFirst());
}

// The whole editor text is copied, not just the selection.
void TFrmQryBrowser::actCopiarExecute() { QGuiApplication::clipboard()->setText(ui_->memSQL->toPlainText()); }

bool TFrmQryBrowser::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->memSQL && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl+Return and keypad Ctrl+Enter run the text and are swallowed, so no line break is typed.
    // Every other key reaches the editor.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & Qt::ControlModifier)) {
      actEjecutarExecute();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
