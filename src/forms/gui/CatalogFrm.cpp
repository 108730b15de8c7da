/*
 * Implements the catalog form, a searchable list of one item class's records with actions for new,
 * edit, show, delete, search and close. Captions, articles and SQL parts come from the TItemClass
 * given to Create, with fixed fallbacks when it is null. Create stores the class and the extra
 * condition, assigns the connection and runs the AfterCreateCatalog hook. RefreshQuery then builds
 * the statement, opens qryCatalog_ and loads its rows into dsCatalog_. Item actions run through
 * RunAction, and after a successful new or edit the list is reopened and the current row moved to
 * the affected id.
 */
#include "forms/gui/CatalogFrm.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

#include "db/DBUtils.h"
#include "db/Query.h"
#include "db/QueryRowsModel.h"
#include "db/SqlText.h"
#include "forms/CatalogStatement.h"
#include "forms/gui/ActionButton.h"
#include "support/ApplicationErrors.h"
#include "support/DebugLog.h"
#include "support/MvkStrings.h"
#include "support/Progress.h"
#include "support/UserInteraction.h"
#include "ui_CatalogFrm.h"
#include "ui_CatalogFrmBotones.h"

TFrmCatalog::TFrmCatalog(QWidget* owner)
    : TFrmBtnPanelBase(owner),
      ui_(std::make_unique<Ui_FrmCatalog>()),
      botones_(std::make_unique<Ui_FrmCatalogBotones>()),
      mnuCatalog_(new QMenu(this)),
      qryCatalog_(new TMVKZQuery(Connection(), this)),
      dsCatalog_(new TQueryRowsModel(this)) {
  // The catalog design is built in a client widget placed above the button panel, while the button
  // design goes into pnlBotones itself. SetupFormUi resizes the form by the difference between
  // each design and its container.
  auto* client = new QWidget(this);
  SetClient(client);
  SetupFormUi(*ui_, client);
  SetupFormUi(*botones_, pnlBotones());
  qryCatalog_->setObjectName(QStringLiteral("qryCatalog"));
  // Tag 1 is what lets SetConnection attach the form's connection to this query.
  qryCatalog_->SetTag(1);
  dsCatalog_->setObjectName(QStringLiteral("dsCatalog"));
  mnuCatalog_->setObjectName(QStringLiteral("mnuCatalog"));
  // Double clicks on the search panel also lead to the hidden developer access in the panel
  // corner.
  RouteHiddenAccess(ui_->pnlBuscar);

  const struct {
    QAction* action;
    QStyle::StandardPixmap icon;
  } icons[] = {{botones_->actCerrar, QStyle::SP_DialogCloseButton},
               {botones_->actNewItem, QStyle::SP_FileIcon},
               {botones_->actEditItem, QStyle::SP_FileDialogDetailedView},
               {botones_->actDeleteItem, QStyle::SP_TrashIcon},
               {botones_->actBuscar, QStyle::SP_FileDialogContentsView},
               {botones_->actShowItem, QStyle::SP_FileDialogInfoView}};
  for (const auto& entry : icons) entry.action->setIcon(style()->standardIcon(entry.icon));
  BindToAction(botones_->btnNuevo, botones_->actNewItem);
  BindToAction(botones_->btnEditar, botones_->actEditItem);
  BindToAction(botones_->btnBorrar, botones_->actDeleteItem);
  BindToAction(botones_->btnCerrar, botones_->actCerrar);
  BindToAction(ui_->cxbtnBuscarCatalogo, botones_->actBuscar);
  mnuCatalog_->addActions(
      {botones_->actNewItem, botones_->actEditItem, botones_->actShowItem, botones_->actDeleteItem});

  connect(botones_->actBuscar, &QAction::triggered, this, [this] {
    RunReportingErrors(QStringLiteral("TFrmCatalog.actBuscarExecute"), [this] { RefreshQuery(); });
  });
  connect(botones_->actNewItem, &QAction::triggered, this, &TFrmCatalog::actNewItemExecute);
  connect(botones_->actEditItem, &QAction::triggered, this, &TFrmCatalog::actEditItemExecute);
  connect(botones_->actShowItem, &QAction::triggered, this, &TFrmCatalog::actShowItemExecute);
  connect(botones_->actDeleteItem, &QAction::triggered, this, &TFrmCatalog::actDeleteItemExecute);
  connect(botones_->actCerrar, &QAction::triggered, this, &QDialog::reject);
  // Enter in the search box runs the same action as the search button.
  connect(ui_->edBuscarCatalogo, &QLineEdit::returnPressed, botones_->actBuscar, &QAction::trigger);
  // Every reload of the model re-evaluates whether edit and delete are enabled. The call below
  // applies this to the model's initial state.
  connect(dsCatalog_, &QAbstractItemModel::modelReset, this, &TFrmCatalog::UpdateListActions);
  UpdateListActions();
}

TFrmCatalog::~TFrmCatalog() = default;

void TFrmCatalog::Create(const TItemClass* itemClass, const QString& extraCondition, bool showSearch,
                         TDBConnection* connection) {
  // The name is set only when empty, to the class name without its first character; for example,
  // TFrmCatalog becomes FrmCatalog. It is part of each grid's storage name.
  if (objectName().isEmpty()) setObjectName(QString::fromLatin1(metaObject()->className()).mid(1));
  refreshOnShow_ = true;
  extraCondition_ = extraCondition;
  // -1 means there is no item for LocateLastID to find.
  lastId_ = -1;
  itemClass_ = itemClass;
  InitCatalog();
  ui_->pnlBuscar->setVisible(showSearch);
  // When no connection is given, the current one is passed again so its queries are still attached
  // by tag.
  SetConnection(connection ? connection : Connection());
  // While the hook runs, RefreshQuery returns at once. A hook that changes search or condition
  // settings therefore triggers no query; the single query runs after the hook.
  inCreateHook_ = true;
  AfterCreateCatalog();
  inCreateHook_ = false;
  RefreshQuery();
  UpdateActions();
}

QFrame* TFrmCatalog::pnlBuscar() const { return ui_->pnlBuscar; }
QLineEdit* TFrmCatalog::edBuscarCatalogo() const { return ui_->edBuscarCatalogo; }
QPushButton* TFrmCatalog::btnNuevo() const { return botones_->btnNuevo; }
QPushButton* TFrmCatalog::btnEditar() const { return botones_->btnEditar; }
QPushButton* TFrmCatalog::btnBorrar() const { return botones_->btnBorrar; }
QPushButton* TFrmCatalog::btnCerrar() const { return botones_->btnCerrar; }
QAction* TFrmCatalog::actNewItem() const { return botones_->actNewItem; }
QAction* TFrmCatalog::actEditItem() const { return botones_->actEditItem; }
QAction* TFrmCatalog::actShowItem() const { return botones_->actShowItem; }
QAction* TFrmCatalog::actDeleteItem() const { return botones_->actDeleteItem; }
QAction* TFrmCatalog::actBuscar() const { return botones_->actBuscar; }
QAction* TFrmCatalog::actCerrar() const { return botones_->actCerrar; }

bool TFrmCatalog::SearchVisible() const { return !ui_->pnlBuscar->isHidden(); }

void TFrmCatalog::SetCatalogView(QWidget* view) {
  auto* layout = ui_->layCatalog;
  // The item after the search panel is the designed placeholder or an earlier view.
  QLayoutItem* old = layout->takeAt(1);
  if (old && old->widget()) old->widget()->deleteLater();
  delete old;
  layout->insertWidget(1, view, 1);
}

int TFrmCatalog::GetGender() const { return itemClass_ ? itemClass_->GetGender() : 0; }

QString TFrmCatalog::NoneSelectedText() const {
  if (itemClass_) return itemClass_->NoneSelectedText();
  // Without an item class, gender 0 and gender 1 have fixed texts and any other gender gives an
  // empty string.
  return GetGender() == 0   ? QStringLiteral("ninguno seleccionado")
         : GetGender() == 1 ? QStringLiteral("ninguna seleccionada")
                            : QString();
}

QString TFrmCatalog::DefiniteArticle() const {
  if (itemClass_) return itemClass_->DefiniteArticle();
  return GetGender() == 0 ? QStringLiteral("el") : GetGender() == 1 ? QStringLiteral("la") : QString();
}

QString TFrmCatalog::IndefiniteArticle() const {
  if (itemClass_) return itemClass_->IndefiniteArticle();
  return GetGender() == 0 ? QStringLiteral("un") : GetGender() == 1 ? QStringLiteral("una") : QString();
}

QString TFrmCatalog::GetNoun() const {
  if (itemClass_) return itemClass_->GetNoun();
  return QStringLiteral("objeto (%1)").arg(QString::fromLatin1(metaObject()->className()));
}

QString TFrmCatalog::GetPlural() const {
  if (itemClass_) return itemClass_->GetPlural();
  const QString noun = GetNoun();
  if (noun.isEmpty()) return QString();
  // A noun whose last character has CharKind 0 gets "s"; any other noun gets "es".
  return noun + (CharKind(noun.back()) == 0 ? QStringLiteral("s") : QStringLiteral("es"));
}

QString TFrmCatalog::GetCatalogCaption() const {
  return itemClass_ ? itemClass_->GetCatalogCaption() : Capitalize(GetPlural(), true);
}

QString TFrmCatalog::GetFromSource() const { return itemClass_ ? itemClass_->GetFromSource() : QString(); }
QString TFrmCatalog::GetBaseCondition() const {
  return itemClass_ ? itemClass_->GetBaseCondition() : QString();
}
QString TFrmCatalog::GetOrderBy() const { return itemClass_ ? itemClass_->GetOrderBy() : QString(); }
QString TFrmCatalog::GetGroupBy() const { return itemClass_ ? itemClass_->GetGroupBy() : QString(); }
QString TFrmCatalog::GetKeyField() const {
  return itemClass_ ? itemClass_->GetKeyField() : QStringLiteral("ID");
}
QString TFrmCatalog::GetColumnPrefix() const {
  return itemClass_ ? itemClass_->GetColumnPrefix() : QString();
}

TColumnDefinitionArray TFrmCatalog::GetColumns() const {
  QString prefix = GetColumnPrefix();
  // The prefix is normalized to end with a dot: "c" becomes "c.", and "c." stays the same.
  if (!prefix.isEmpty() && !prefix.endsWith(u'.')) prefix += u'.';
  TColumnDefinitionArray defs;
  if (itemClass_) defs = itemClass_->GetColumns();
  const QString key = GetKeyField();
  // The check compares each definition's Caption, not its field expression, with the key field,
  // ignoring case.
  const bool hasKey = std::any_of(defs.begin(), defs.end(), [&](const TColumnDefinition& def) {
    return def.Caption.toUpper() == key.toUpper();
  });
  if (!hasKey)
    InsertColumn(defs, prefix + key, QStringLiteral("ID(Debug)"), TFieldType::ftInteger, 0, IsDebugMode(), 0);
  return defs;
}

// Returns -1 for an empty list; otherwise it returns the stored row, with negative values raised
// to 0.
int TFrmCatalog::CurrentRow() const { return dsCatalog_->IsEmpty() ? -1 : std::max(currentRow_, 0); }

void TFrmCatalog::SetCurrentRow(int row) { currentRow_ = row; }

int TFrmCatalog::GetCurrentID() const {
  const QVariant value =
      dsCatalog_->Value(CurrentRow(), dsCatalog_->FieldIndex(ResultColumnName(GetKeyField())));
  // An invalid value, or text that is not an integer after trimming, gives -1. For example, " 42 "
  // gives 42 and "A1" gives -1.
  if (!value.isValid()) return -1;
  bool ok = false;
  const int id = value.toString().trimmed().toInt(&ok);
  return ok ? id : -1;
}

bool TFrmCatalog::CanEditCurrent(QString&) const { return true; }

QStringList TFrmCatalog::SearchColumns() {
  // The list is cached after the first call and kept for the form's lifetime.
  if (searchColumns_) return *searchColumns_;
  QStringList columns;
  // The search applies to the statement's result, which names its columns by their aliases.
  for (int i = 0; i < dsCatalog_->FieldCount(); ++i) columns << dsCatalog_->FieldName(i);
  if (columns.isEmpty()) {
    const TColumnDefinitionArray defs = GetColumns();
    // Fewer than two definitions may mean only the added key column, so a query that returns only
    // the columns of the from source is opened to learn its names.
    if (defs.size() < 2) {
      const auto probe = OpenQry(ColumnsOnlyStatement(GetFromSource()), Connection());
      for (int i = 0; i < probe->FieldCount(); ++i) columns << probe->FieldName(i);
    } else {
      for (const TColumnDefinition& def : defs) columns << ResultColumnName(def.FieldExpr);
    }
  }
  searchColumns_ = columns;
  return columns;
}

QString TFrmCatalog::GetSearchCondition() {
  const QString text = ui_->edBuscarCatalogo->text();
  // No condition is built while the search panel is hidden or the box is empty. Otherwise the item
  // class's extra conditions and the form's own are passed along with the text.
  if (!SearchVisible() || text.isEmpty()) return QString();
  QStringList extra;
  if (itemClass_) extra << itemClass_->GetExtraSearchCondition(text);
  extra << GetCatalogSearchCondition();
  return CatalogSearchCondition(Connection(), SearchColumns(), text, extra);
}

void TFrmCatalog::RefreshQuery() {
  if (inCreateHook_) return;
  TWaitCursor wait;
  QString prefix = GetColumnPrefix();
  if (!prefix.isEmpty() && !prefix.endsWith(u'.')) prefix += u'.';
  const QString from = GetFromSource();
  // Without a from source, the existing SQL is kept and simply reopened. With one, the statement
  // is rebuilt every time, so the current search text and result filter apply.
  if (!from.isEmpty()) {
    TCatalogQuery query;
    query.prefix = prefix;
    query.columns = GetColumns();
    query.from = from;
    query.baseCondition = GetBaseCondition();
    query.extraCondition = extraCondition_;
    query.groupBy = GetGroupBy();
    query.orderBy = GetOrderBy();
    query.resultConditions = {GetSearchCondition(), GetResultFilter()};
    qryCatalog_->SetSQL(CatalogStatement(query));
  }
  qryCatalog_->Close();
  // With empty SQL the query stays closed and the model keeps its previous rows.
  if (qryCatalog_->SQL().isEmpty()) return;
  qryCatalog_->Open();
  dsCatalog_->Load(*qryCatalog_);
}

// Reopens the existing statement without rebuilding it, so search text typed since the last search
// does not apply.
void TFrmCatalog::RefreshCatalog() {
  TWaitCursor wait;
  if (qryCatalog_->SQL().isEmpty()) return;
  const int row = CurrentRow();
  qryCatalog_->Open();
  dsCatalog_->Load(*qryCatalog_);
  // The row position is kept, clamped to the new row count; for example, row 9 with 5 rows left
  // becomes row 4.
  if (!dsCatalog_->IsEmpty()) SetCurrentRow(std::clamp(row, 0, dsCatalog_->RecordCount() - 1));
}

void TFrmCatalog::LocateLastID() {
  const int row = dsCatalog_->Locate(dsCatalog_->FieldIndex(ResultColumnName(GetKeyField())), lastId_);
  // If the id is not found, the current row stays where it is.
  if (row >= 0) SetCurrentRow(row);
}

QString TFrmCatalog::GetGridStorageName(const QTableView* view) const {
  // The storage name has the form objectName-noun-viewName, so the same form shows different nouns
  // with separate layouts.
  return objectName() + u'-' + GetNoun() + u'-' + view->objectName();
}

// This only hides actions and never shows them again. Each button then mirrors its action's
// visibility.
void TFrmCatalog::UpdateActions() {
  if (!itemClass_) return;
  if (!itemClass_->ShowNewAction()) botones_->actNewItem->setVisible(false);
  if (!itemClass_->ShowEditAction()) botones_->actEditItem->setVisible(false);
  if (!itemClass_->ShowDeleteAction()) botones_->actDeleteItem->setVisible(false);
  botones_->btnNuevo->setVisible(botones_->actNewItem->isVisible());
  botones_->btnEditar->setVisible(botones_->actEditItem->isVisible());
  botones_->btnBorrar->setVisible(botones_->actDeleteItem->isVisible());
}

void TFrmCatalog::UpdateListActions() {
  const bool rows = !dsCatalog_->IsEmpty();
  botones_->actEditItem->setEnabled(rows);
  botones_->actDeleteItem->setEnabled(rows);
}

void TFrmCatalog::PrepareNewItem(TFrmItem& item) {
  if (onNewItem_) onNewItem_(item);
}

void TFrmCatalog::RunAction(QAction* action, const QString& origin, const std::function<void()>& work) {
  // The action's button follows the action: both stay disabled while the work runs.
  const bool wasEnabled = action->isEnabled();
  action->setEnabled(false);
  RunReportingErrors(origin, work);
  // The previous enabled state is restored, and then UpdateListActions recomputes edit and delete
  // from the row count, which overrides the restored state for those two.
  action->setEnabled(wasEnabled);
  UpdateListActions();
}

void TFrmCatalog::actNewItemExecute() {
  RunAction(botones_->actNewItem, QStringLiteral("TFrmCatalog.actNewItemExecute"), [this] { DoNewItem(); });
}

void TFrmCatalog::actEditItemExecute() {
  RunAction(botones_->actEditItem, QStringLiteral("TFrmCatalog.actEditItemExecute"),
            [this] { DoEditItem(); });
}

void TFrmCatalog::actShowItemExecute() {
  RunAction(botones_->actShowItem, QStringLiteral("TFrmCatalog.actShowItemExecute"),
            [this] { DoShowItem(); });
}

void TFrmCatalog::DoNewItem() {
  if (!itemClass_) {
    Interaction().ShowMessage(
        TMessageKind::Warning,
        QStringLiteral("No se ha asignado un metodo para crear %1").arg(IndefiniteNoun()));
    return;
  }
  // NewItem gives the new id, or -1 when nothing was created. PrepareNewItem lets onNewItem_
  // adjust the item form first.
  lastId_ = itemClass_->NewItem([this](TFrmItem& item) { PrepareNewItem(item); });
  if (lastId_ != -1) {
    RefreshCatalog();
    LocateLastID();
  }
}

void TFrmCatalog::DoEditItem() {
  if (dsCatalog_->IsEmpty()) {
    Interaction().ShowMessage(
        TMessageKind::Error,
        QStringLiteral("No se puede editar %1 porque no hay %2.").arg(IndefiniteNoun(), NoneSelectedText()));
    return;
  }
  QString message;
  if (!CanEditCurrent(message)) {
    Interaction().ShowMessage(TMessageKind::Error, message);
    return;
  }
  // The id is recorded before the item class is checked. When the edit is not confirmed, it is set
  // back to -1 below.
  lastId_ = GetCurrentID();
  if (!itemClass_) {
    Interaction().ShowMessage(
        TMessageKind::Warning,
        QStringLiteral("No se ha asignado un metodo para editar %1.").arg(IndefiniteNoun()));
    return;
  }
  if (itemClass_->EditItem(lastId_, [this](TFrmItem& item) { PrepareEditedItem(item); })) {
    RefreshCatalog();
    LocateLastID();
  } else {
    lastId_ = -1;
  }
}

void TFrmCatalog::DoShowItem() {
  if (dsCatalog_->IsEmpty()) {
    Interaction().ShowMessage(
        TMessageKind::Error,
        QStringLiteral("No se puede mostrar %1 porque no hay %2.").arg(IndefiniteNoun(), NoneSelectedText()));
    return;
  }
  if (!itemClass_) {
    Interaction().ShowMessage(
        TMessageKind::Warning,
        QStringLiteral("No se ha asignado un metodo para mostrar %1.").arg(IndefiniteNoun()));
    return;
  }
  itemClass_->ShowItem(GetCurrentID());
}

bool TFrmCatalog::DoDeleteItem(QStringList& reasons) {
  if (!itemClass_) {
    Interaction().ShowMessage(
        TMessageKind::Warning,
        QStringLiteral("No se ha asignado un metodo para borrar %1.").arg(IndefiniteNoun()));
    return false;
  }
  // The item class fills reasons when it refuses to delete.
  return itemClass_->DeleteItem(GetCurrentID(), &reasons, true, false);
}

void TFrmCatalog::actDeleteItemExecute() {
  RunAction(botones_->actDeleteItem, QStringLiteral("TFrmCatalog.actDeleteItemExecute"), [this] {
    if (dsCatalog_->IsEmpty()) {
      Interaction().ShowMessage(TMessageKind::Error, QStringLiteral("No se puede borrar %1 porque no hay %2.")
                                                         .arg(IndefiniteNoun(), NoneSelectedText()));
      return;
    }
    QStringList reasons;
    // BeforeDeleteItem runs before the wait cursor appears. A failed delete that gives no reasons
    // shows no message.
    BeforeDeleteItem();
    TWaitCursor wait;
    if (DoDeleteItem(reasons)) {
      AfterDeleteItem();
    } else if (!reasons.isEmpty()) {
      QStringList lines;
      for (const QString& reason : reasons) lines << FormatErrorText(reason);
      Interaction().ShowMessage(
          TMessageKind::Error,
          QStringLiteral("No fué posible borrar %1 por las siguientes razones:").arg(DefiniteNoun()) +
              QStringLiteral("\r\n\r\n") + lines.join(QStringLiteral("\r\n")));
    }
  });
}

void TFrmCatalog::FormShow() {
  TFrmBtnPanelBase::FormShow();
  // The list is refreshed only when the query is already open and refreshOnShow_ is set. The
  // caption is set again on every show.
  if (qryCatalog_->Active() && refreshOnShow_)
    RunReportingErrors(QStringLiteral("TFrmCatalog.FormShow"), [this] { RefreshCatalog(); });
  setWindowTitle(GetCatalogCaption());
}

bool TFrmCatalog::FormKeyUp(QKeyEvent* event) {
  if (TFrmBtnPanelBase::FormKeyUp(event)) return true;
  // F5 with no modifiers reloads the current statement, but only after the base keys have had
  // their turn.
  if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
    RunReportingErrors(QStringLiteral("TFrmCatalog.FormKeyUp"), [this] { RefreshCatalog(); });
    return true;
  }
  return false;
}
