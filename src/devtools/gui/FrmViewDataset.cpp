/*
 * Implements the dataset viewer: a drop-down of the datasets from the form's own debug entries,
 * the form's object tree and a data module, with the chosen one shown in a grid. Choosing a
 * dataset binds it. A memory table goes to the model directly. A query's rows are copied into
 * queryRows_ under a write-back, and its SQL and connection are shown. Each combo item's data is
 * an index into datasets_. Bind resets the grid, filter, SQL and labels before every binding, and
 * the Read Only, Active and filter controls act on the bound dataset, shown_.
 */
#include "devtools/gui/FrmViewDataset.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <algorithm>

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
#include "devtools/gui/FrmQryBrowser.h"
#include "forms/gui/BaseFrm.h"
#include "support/IniFile.h"
#include "support/ProgramInfo.h"
#include "support/UserInteraction.h"
#include "ui_FrmViewDataset.h"

namespace {
QString FormCaption(const QWidget* form) {
  if (!form) return QString();
  // A form without a title of its own, such as an embedded frame, takes its top-level window's
  // title.
  return form->windowTitle().isEmpty() ? form->window()->windowTitle() : form->windowTitle();
}

// Where "Guardar en archivo" starts: the developer folder of the INI ([DEBUG] SQLFolder) when it exists,
// else the home folder.
QString SQLFolder() {
  // The INI file is read on every call, so a changed folder is picked up on the next save.
  const QString folder =
      TIniFile(GetIniFileName()).ReadString(QStringLiteral("DEBUG"), QStringLiteral("SQLFolder"));
  // A blank or missing folder falls back to the home folder.
  return !folder.isEmpty() && QDir(folder).exists() ? folder : GetHomeFolder();
}
}  // namespace

TFrmViewDataset::TFrmViewDataset(QWidget* form, QObject* dataModule, bool modeless, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui_FrmViewDataset>()),
      form_(form),
      dataModule_(dataModule),
      modeless_(modeless),
      model_(new TDatasetGridModel(this)) {
  ui_->setupUi(this);
  setWindowTitle(QStringLiteral("Ver dataset de la forma: ") + FormCaption(form));
  // A modeless viewer deletes itself when closed; modal ones live on the caller's stack.
  if (modeless) setAttribute(Qt::WA_DeleteOnClose);
  QFont courier = ui_->memSQL->font();
  courier.setStyleHint(QFont::TypeWriter);
  ui_->memSQL->setFont(courier);
  // Pane 0 gets stretch factor 3, so it takes more of any growth than panes left at the default.
  ui_->spDataset->setStretchFactor(0, 3);
  ui_->grdDataset->setModel(model_);
  ui_->grdDataset->setItemDelegate(new TFieldDelegate(ui_->grdDataset));
  ui_->navDataset->Attach(ui_->grdDataset, model_);

  connect(ui_->chkReadOnly, &QCheckBox::toggled, this, [this] {
    ApplyReadOnly();
    if (!ui_->chkReadOnly->isChecked()) SayWhyNotWritable(writeBack_.get());
  });
  // Connected to clicked rather than toggled, so the setChecked calls in Bind do not open or close
  // the dataset.
  connect(ui_->chkActive, &QCheckBox::clicked, this, &TFrmViewDataset::chkActiveClick);
  // clicked as well: Bind's setChecked(false) does not re-run the filter.
  connect(ui_->chkFiltered, &QCheckBox::clicked, this, &TFrmViewDataset::ApplyFilter);
  // textEdited ignores programmatic changes, so Bind's clear() does not filter.
  connect(ui_->edFiltro, &QLineEdit::textEdited, this, [this] {
    if (ui_->chkFiltered->isChecked()) ApplyFilter();
  });
  connect(ui_->grdDataset->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &TFrmViewDataset::ColumnClicked);
  // A click on a cell also records its column for "Tipo de dato".
  connect(ui_->grdDataset, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) { ColumnClicked(index.column()); });
  connect(ui_->grdDataset, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addActions({ui_->actApplyBestFit, ui_->actColumnAutoWidth, ui_->actTipoDato});
    menu.exec(ui_->grdDataset->viewport()->mapToGlobal(at));
  });
  connect(ui_->memSQL, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addActions({ui_->actAbrirEnQueryBrowser, ui_->actGuardarSQL, ui_->actCopiarSQL});
    menu.exec(ui_->memSQL->viewport()->mapToGlobal(at));
  });
  connect(ui_->actApplyBestFit, &QAction::triggered, this, [this] {
    // Best fit turns auto width off and sizes the columns once to their contents.
    ui_->actColumnAutoWidth->setChecked(false);
    ui_->grdDataset->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ui_->grdDataset->resizeColumnsToContents();
  });
  connect(ui_->actColumnAutoWidth, &QAction::toggled, this, [this](bool fill) {
    ui_->grdDataset->horizontalHeader()->setSectionResizeMode(fill ? QHeaderView::Stretch
                                                                   : QHeaderView::Interactive);
  });
  connect(ui_->actTipoDato, &QAction::triggered, this, &TFrmViewDataset::actTipoDatoExecute);
  connect(ui_->actAbrirEnQueryBrowser, &QAction::triggered, this,
          &TFrmViewDataset::actAbrirEnQueryBrowserExecute);
  connect(ui_->actGuardarSQL, &QAction::triggered, this, &TFrmViewDataset::actGuardarSQLExecute);
  connect(ui_->actCopiarSQL, &QAction::triggered, this,
          [this] { QGuiApplication::clipboard()->setText(SQLText()); });
  connect(ui_->btnNuevaVentana, &QPushButton::clicked, this, &TFrmViewDataset::btnNuevaVentanaClick);
  connect(ui_->btnCerrar, &QPushButton::clicked, this, &QWidget::close);

  // With nothing bound yet, Bind(false) sets the empty state without any message.
  Bind(false);
  ListDatasets();
  // Connected only after the list is filled, so adding items calls nothing. A lone entry is then
  // chosen, moving from -1 to 0, and bound at once.
  connect(ui_->cbDatasets, &QComboBox::currentIndexChanged, this, &TFrmViewDataset::DatasetChosen);
  if (ui_->cbDatasets->count() == 1) ui_->cbDatasets->setCurrentIndex(0);
}

// The model lets go of the rows before the members that hold them are destroyed.
TFrmViewDataset::~TFrmViewDataset() { model_->SetTable(nullptr); }

TFrmViewDataset* TFrmViewDataset::ShowModeless(QWidget* form, QObject* dataModule, QWidget* parent) {
  // With no parent given, the viewer is parented to the form, so it stays with the form's window.
  auto* viewer = new TFrmViewDataset(form, dataModule, true, parent ? parent : form);
  viewer->show();
  return viewer;
}

void TFrmViewDataset::ListDatasets() {
  std::vector<TDatasetEntry> entries;
  // A form's own entries carry their dataset as a QObject*.
  if (auto* base = qobject_cast<TFrmBase*>(form_.data())) {
    QComboBox* selector = ui_->cbDatasets;
    base->AddDebugEntries(selector);
    for (int i = 0; i < selector->count(); ++i)
      entries.push_back({selector->itemText(i), selector->itemData(i).value<QObject*>()});
    selector->clear();
  }
  // Entries are deduplicated by dataset pointer. Those already listed, the form's own ones first,
  // keep their names.
  const auto addAll = [&](const std::vector<TDatasetEntry>& found) {
    for (const TDatasetEntry& entry : found)
      if (std::none_of(entries.begin(), entries.end(),
                       [&](const TDatasetEntry& e) { return e.dataset == entry.dataset; }))
        entries.push_back(entry);
  };
  addAll(FindDatasets(form_));
  if (dataModule_)
    addAll(FindDatasets(dataModule_,
                        dataModule_->objectName().isEmpty() ? QString() : dataModule_->objectName() + u'.'));
  // Case-insensitive and stable, so entries with equal names keep the order in which they were
  // found.
  std::stable_sort(entries.begin(), entries.end(), [](const TDatasetEntry& a, const TDatasetEntry& b) {
    return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
  });
  for (const TDatasetEntry& entry : entries) {
    // Item data is the entry's index in datasets_, which grows in step with the combo.
    ui_->cbDatasets->addItem(entry.name, static_cast<int>(datasets_.size()));
    datasets_.emplace_back(entry.dataset);
  }
  // No dataset is chosen until the user picks one or the constructor picks a lone entry.
  ui_->cbDatasets->setCurrentIndex(-1);
}

QStringList TFrmViewDataset::DatasetNames() const {
  QStringList names;
  for (int i = 0; i < ui_->cbDatasets->count(); ++i) names << ui_->cbDatasets->itemText(i);
  return names;
}

bool TFrmViewDataset::ShowDataset(const QString& name) {
  const int index = ui_->cbDatasets->findText(name);
  if (index < 0) return false;
  ui_->cbDatasets->setCurrentIndex(index);
  return true;
}

void TFrmViewDataset::DatasetChosen(int index) {
  if (index < 0) return;
  // A null stored pointer gets a message and leaves the current binding as it is.
  QObject* dataset = datasets_.at(static_cast<size_t>(ui_->cbDatasets->itemData(index).toInt()));
  if (!dataset) {
    Interaction().ShowMessage(TMessageKind::Information, QStringLiteral("El dataset ya no existe"));
    return;
  }
  // Choosing the dataset already bound again does nothing, so filter and edits stay.
  if (dataset == shown_) return;
  shown_ = dataset;
  Bind(true);
}

QString TFrmViewDataset::SQLText() const { return ui_->memSQL->toPlainText(); }

void TFrmViewDataset::Bind(bool announceClosed) {
  // The same release order as the query browser: the model first, then the write-back, then the
  // copied rows.
  model_->SetTable(nullptr);
  writeBack_.reset();
  queryRows_.reset();
  lastColumn_ = -1;
  ui_->chkFiltered->setChecked(false);
  ui_->edFiltro->clear();
  ui_->memSQL->clear();
  ui_->lblConeccionValor->clear();
  ui_->lblServidorValor->clear();
  ui_->lblBDValor->clear();
  bool active = false;
  if (auto* table = qobject_cast<TMemTable*>(shown_.data())) {
    active = table->Active();
    // A memory table is shown directly, with no write-back; a closed one leaves the grid empty.
    if (active) model_->SetTable(table);
  } else if (auto* query = qobject_cast<TMVKZQuery*>(shown_.data())) {
    ui_->memSQL->setPlainText(query->SQL());
    TDBConnection* connection = query->Connection();
    if (connection) {
      ui_->lblConeccionValor->setText(ConnectionCaption(*connection));
      ui_->lblServidorValor->setText(connection->HostName());
      ui_->lblBDValor->setText(connection->Database());
    }
    active = query->Active();
    if (active) {
      // The rows are copied only when the query is open. Without a connection no write-back is
      // built, and the model gets a null one.
      queryRows_ = CopyQueryResult(*query);
      if (connection) writeBack_ = std::make_unique<TResultWriteBack>(*connection, *query, *queryRows_);
      model_->SetTable(queryRows_.get(), writeBack_.get());
    }
  }
  ui_->chkActive->setChecked(active);
  // The SQL actions need non-blank SQL; memory tables leave the editor empty, so they stay
  // disabled.
  const bool hasSQL = !SQLText().trimmed().isEmpty();
  ui_->actAbrirEnQueryBrowser->setEnabled(hasSQL);
  ui_->actGuardarSQL->setEnabled(hasSQL);
  ui_->actCopiarSQL->setEnabled(hasSQL);
  ApplyReadOnly();
  // Only a chosen dataset that is closed gets the message, and only when announceClosed is set;
  // reopening through the Active box passes false.
  if (shown_ && !active && announceClosed)
    Interaction().ShowMessage(TMessageKind::Information, QStringLiteral("El dataset no está abierto"));
}

void TFrmViewDataset::ApplyReadOnly() {
  const bool readOnly = ui_->chkReadOnly->isChecked();
  model_->SetReadOnly(readOnly);
  ui_->navDataset->setVisible(!readOnly);
  // Active can be toggled only when editing is allowed and a dataset is bound.
  ui_->chkActive->setEnabled(!readOnly && !shown_.isNull());
  ui_->edFiltro->setEnabled(!readOnly);
  QTableView* grid = ui_->grdDataset;
  grid->setSelectionBehavior(readOnly ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
  grid->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                 : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                       QAbstractItemView::AnyKeyPressed);
}

void TFrmViewDataset::ApplyFilter() {
  // Unticked, or nothing shown: the filter is removed and the box is unticked.
  if (!ui_->chkFiltered->isChecked() || !model_->Table()) {
    ui_->chkFiltered->setChecked(false);
    model_->SetRowFilter(TFilterExpression());
    return;
  }
  try {
    // The text is parsed against the shown table's fields. A parse error removes the filter,
    // unticks the box and shows the error's description.
    model_->SetRowFilter(TFilterExpression::Parse(ui_->edFiltro->text(), *model_->Table()));
  } catch (const EDatabaseError& e) {
    model_->SetRowFilter(TFilterExpression());
    ui_->chkFiltered->setChecked(false);
    Interaction().ShowMessage(TMessageKind::Error, e.Describe());
  }
}

void TFrmViewDataset::chkActiveClick(bool active) {
  try {
    if (auto* table = qobject_cast<TMemTable*>(shown_.data())) {
      if (active)
        table->Open();
      else
        table->Close();
    } else if (auto* query = qobject_cast<TMVKZQuery*>(shown_.data())) {
      if (active)
        query->Open();
      else
        query->Close();
    }
  } catch (const EDatabaseError& e) {
    Interaction().ShowMessage(TMessageKind::Error, e.UserText());
  }
  // Rebinds even after a failure, so the Active box and the grid show the dataset's real state.
  Bind(false);
}

void TFrmViewDataset::ColumnClicked(int column) { lastColumn_ = column; }

QString TFrmViewDataset::ColumnTypeText() const {
  // "No asignado" when no column was clicked since the last bind, or when no table is shown.
  if (lastColumn_ < 0 || !model_->Table()) return QStringLiteral("No asignado");
  return FieldTypeCaption(model_->ColumnType(lastColumn_));
}

void TFrmViewDataset::actTipoDatoExecute() {
  Interaction().ShowMessage(TMessageKind::Information, ColumnTypeText());
}

void TFrmViewDataset::actAbrirEnQueryBrowserExecute() {
  TFrmQryBrowser browser(this);
  // The query runs where the dataset's rows come from.
  if (auto* query = qobject_cast<TMVKZQuery*>(shown_.data()); query && query->Connection()) {
    browser.AddConnection(query->Connection());
    browser.SelectConnection(query->Connection());
  }
  browser.SetSQL(SQLText());
  // The SQL runs before the browser is shown, so it opens with the result or the error already
  // given.
  browser.actEjecutarExecute();
  browser.exec();
}

bool TFrmViewDataset::SaveSQL(const QString& fileName) {
  QString error;
  if (SaveSQLFile(fileName, SQLText(), error)) return true;
  Interaction().ShowMessage(TMessageKind::Error, QStringLiteral("No se pudo guardar el archivo: ") + error);
  return false;
}

void TFrmViewDataset::actGuardarSQLExecute() {
  QFileDialog dialog(this, QStringLiteral("Guardar Query como ..."), SQLFolder(), QStringLiteral("*.sql"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("sql"));
  // The name is suggested from the dataset, e.g. "qryEstaciones.sql".
  if (shown_) dialog.selectFile(shown_->objectName() + QStringLiteral(".sql"));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    SaveSQL(dialog.selectedFiles().constFirst());
}

void TFrmViewDataset::btnNuevaVentanaClick() {
  if (modeless_) {
    // A modeless viewer opens a sibling with the same parent; a modal one opens a nested modal
    // viewer over itself.
    ShowModeless(form_, dataModule_, parentWidget());
    return;
  }
  TFrmViewDataset viewer(form_, dataModule_, false, this);
  viewer.exec();
}
