/*
 * The dialog behind TFrmItem. The constructor creates qryItem_ and the editable row item_ over it,
 * and connects the row's data-change and after-post signals. PrepareNew or LoadItem must run
 * before exec: each sets the mode, points qryItem_ at the row through ItemRowStatement, opens the
 * row, binds the editors, and then appends or edits. On OK, ValidateAccept checks the name and
 * BeforeAccept saves through SaveItem, which keeps the dialog open when it answers -1. mode_,
 * itemId_ and savedKey_ carry state between these steps.
 */
#include "forms/gui/ItemFrm.h"

#include <QPlainTextEdit>
#include <QTabWidget>

#include "db/Connection.h"
#include "db/DBError.h"
#include "db/EditableRow.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "db/Transaction.h"
#include "forms/CatalogStatement.h"
#include "forms/ItemStatements.h"
#include "forms/gui/DataBinding.h"
#include "forms/gui/NombresParecidosFrm.h"
#include "support/ApplicationErrors.h"
#include "support/DebugLog.h"
#include "support/MvkStrings.h"
#include "support/Progress.h"
#include "support/UserInteraction.h"
#include "ui_ItemFrm.h"

namespace {
QString ExceptionTypeOf(const std::exception& e) {
  // Database errors report their own class name; other exceptions report their type name.
  if (const auto* database = dynamic_cast<const EDatabaseError*>(&e)) return database->ClassName();
  return ExceptionTypeName(e);
}
}  // namespace

TFrmItem::TFrmItem(const TItemClass& itemClass, QWidget* owner)
    : TFrmOKCancel(owner),
      itemClass_(itemClass),
      ui_(std::make_unique<Ui_FrmItem>()),
      qryItem_(new TMVKZQuery(Connection(), this)),
      item_(new TEditableRow(qryItem_, this)) {
  SetupFormUi(*ui_, pnlMain());
  qryItem_->setObjectName(QStringLiteral("qryItem"));
  qryItem_->SetTag(1);
  SetConnection(Connection());
  connect(item_, &TEditableRow::DataChange, this, &TFrmItem::dsItemDataChange);
  connect(item_, &TEditableRow::AfterPost, this, &TFrmItem::qryItemAfterPost);
}

TFrmItem::~TFrmItem() = default;

QTabWidget* TFrmItem::PageControl() const { return ui_->PageControl; }
QWidget* TFrmItem::tsDatosGenerales() const { return ui_->tsDatosGenerales; }
QWidget* TFrmItem::tsExtra() const { return ui_->tsExtra; }
QPlainTextEdit* TFrmItem::memExtra() const { return ui_->memExtra; }

void TFrmItem::BindEditors() {
  // The subclass's editors exist once its constructor has run, so they are bound on first use.
  if (!binding_) binding_ = new TDataBinding(this, item_);
}

void TFrmItem::SetItemStatement(const TBoundStatement& statement) {
  qryItem_->SetSQL(statement.sql);
  qryItem_->SetBoundValues(statement.values);
}

void TFrmItem::PrepareNew(const TItemPrepare& prepare) {
  mode_ = kModeNew;
  setWindowTitle(Capitalize(itemClass_.NewWord() + u' ' + itemClass_.GetNoun(), true));
  const QString key = itemClass_.GetKeyField();
  // A new row uses the same row statement as LoadItem, with key -1.
  SetItemStatement(ItemRowStatement(itemClass_.GetTableName(), key, -1));
  item_->SetTable(itemClass_.GetTableName(), key);
  item_->Open();
  // Editors are bound after Open and before Append, so they follow the appended row.
  BindEditors();
  item_->Append();
  // A listed row is one not marked deleted; the table's default is not relied upon.
  if (item_->HasField(QStringLiteral("Borrado"))) item_->SetValue(QStringLiteral("Borrado"), 0);
  if (prepare) prepare(*this);
  // itemId_ stays -1 until qryItemAfterPost reads the key after a post.
  itemId_ = -1;
  AfterNewRecord();
}

void TFrmItem::LoadItem(int id, TMode mode, const TItemPrepare& prepare) {
  TWaitCursor wait;
  itemId_ = id;
  mode_ = mode;
  const QString key = itemClass_.GetKeyField();
  SetItemStatement(ItemRowStatement(itemClass_.GetTableName(), key, id));
  item_->SetTable(itemClass_.GetTableName(), key);
  item_->Open();
  BindEditors();
  // Set after Open so the caption can show the row's name.
  UpdateCaption();
  // Edit state comes before prepare, so prepare may set values.
  if (mode == kModeEdit) item_->Edit();
  if (prepare) prepare(*this);
  // Show mode calls BeforeShowItem, which by default runs BeforeEditItem.
  if (mode == kModeEdit)
    BeforeEditItem();
  else
    BeforeShowItem();
}

void TFrmItem::UpdateCaption() {
  // Mode 0, before PrepareNew or LoadItem, falls through to "Mostrando".
  const QString word = mode_ == kModeEdit  ? QStringLiteral("editando")
                       : mode_ == kModeNew ? itemClass_.NewWord()
                                           : QStringLiteral("Mostrando");
  QString caption = Capitalize(word, true) + u' ' + itemClass_.GetNoun();
  const QString name = itemClass_.GetNameField();
  if (!name.isEmpty() && item_->HasField(name))
    caption += QStringLiteral(": ") + item_->Value(name).toString();
  setWindowTitle(caption);
}

void TFrmItem::dsItemDataChange(const QString& fieldName) {
  const QString name = itemClass_.GetNameField();
  // The caption follows the name as it is typed; mode 0 is skipped, and the field name is compared
  // ignoring case.
  if (mode_ != 0 && !name.isEmpty() && fieldName.compare(name, Qt::CaseInsensitive) == 0) UpdateCaption();
}

void TFrmItem::qryItemAfterPost() {
  const QString key = itemClass_.GetKeyField();
  // After a post itemId_ takes the row's key, such as the new key of an appended row.
  if (item_->HasField(key)) itemId_ = item_->Value(key).toInt();
}

QString TFrmItem::GetDisplayName() const {
  const QString name = itemClass_.GetNameField();
  return name.isEmpty() ? QString() : item_->Value(name).toString();
}

TDBConnection* TFrmItem::GetTimestampConnection() const { return DefaultConnection(); }

QString TFrmItem::GetRejectHeader() const {
  return QStringLiteral("No es posible guardar %1 por las siguientes causas:").arg(itemClass_.DefiniteNoun());
}

bool TFrmItem::ValidateAccept(QStringList& reasons) {
  const QString name = itemClass_.GetNameField();
  // A class without a name column skips every name check.
  if (name.isEmpty()) return true;
  bool valid = true;
  const QString value = item_->Value(name).toString();
  if (value.trimmed().isEmpty()) {
    valid = false;
    reasons << QStringLiteral("No se ha especificado ") + itemClass_.GetNameArticle() + u' ' +
                   itemClass_.GetNameCaption() + QStringLiteral(" de ") + itemClass_.DefiniteNoun();
  }
  // Runs even for an empty name, so both reasons can be listed together; in edit mode the row's
  // own id is excluded, in new mode -1 is passed.
  const auto duplicate = OpenQry(DuplicateNameStatement(Connection(), name, itemClass_.GetTableName(), value,
                                                        mode_ == kModeEdit ? itemId_ : -1),
                                 Connection());
  // A duplicate answers false at once, skipping the similar-names question.
  if (!duplicate->Eof()) {
    reasons << QStringLiteral("Ya existe ") + itemClass_.DefiniteNoun() + u' ' + SQLTextLiteral(value);
    return false;
  }
  // Asked only for a valid new name; a true answer from AskSimilarNames rejects the save.
  if (valid && mode_ == kModeNew && itemClass_.CheckSimilarNames() &&
      TfrmNombresParecidos::AskSimilarNames(value, itemClass_.GetTableName(), itemClass_.GetPlural(), name,
                                            itemClass_.GetGender() != 0, QStringLiteral("Borrado = 0"),
                                            Connection()))
    valid = false;
  return valid;
}

int TFrmItem::SaveItem() {
  TWaitCursor wait;
  TDBConnection* connection = Connection();
  // Taken before any write so the failure path can put back what was typed.
  const TEditableRow::TPending typed = item_->Pending();
  try {
    // A missing connection is thrown so it reaches the same handler as database errors.
    if (!connection)
      throw EDatabaseError(QStringLiteral("No se ha asignado la coneccion a la base de datos"));
    {
      // BeforePostItem, Post and AfterPostItem run inside one transaction, and Commit is reached
      // only when all three return.
      TTransaction transaction(*connection);
      BeforePostItem();
      item_->Post();
      AfterPostItem();
      transaction.Commit();
    }
    const int key = item_->Value(itemClass_.GetKeyField()).toInt();
    const QString timestamp = itemClass_.GetTimestampField();
    // CURRENT_TIMESTAMP is understood by MySQL and SQLite alike; a table without the column keeps none.
    if (!timestamp.isEmpty() && item_->HasField(timestamp)) {
      // A timestamp failure is only logged; the save still answers the key.
      try {
        ExecSQL(ItemTimestampStatement(itemClass_.GetTableName(), itemClass_.GetKeyField(), timestamp, key),
                GetTimestampConnection());
      } catch (const std::exception& e) {
        WriteLog(QStringLiteral("ItemFrm.SaveItem: sin marca de tiempo -> ") + QString::fromUtf8(e.what()),
                 -1, true, true);
      }
    }
    AfterSaveItem();
    return key;
  } catch (const std::exception& e) {
    // Puts back the typed values so the dialog still holds them after a failure.
    item_->Restore(typed);
    Interaction().ShowMessage(TMessageKind::Error,
                              QStringLiteral("No fué posible guardar %1.").arg(itemClass_.DefiniteNoun()) +
                                  QStringLiteral("\r\n\r\nExcepción: ") + ExceptionTypeOf(e) +
                                  QStringLiteral("\r\nMensaje: ") + QString::fromUtf8(e.what()));
    return -1;
  }
}

// The row is saved while the dialog is still open: when the save fails, the dialog stays with what the
// person typed, so that they can try again or cancel.
void TFrmItem::BeforeAccept(bool& accept) {
  // Show mode saves nothing and leaves accept as it came.
  if (mode_ != kModeNew && mode_ != kModeEdit) return;
  savedKey_ = SaveItem();
  accept = savedKey_ != -1;
}

void TFrmItem::FormShow() {
  TFrmOKCancel::FormShow();
  // GetInitialPage chooses the tab each time the form is shown.
  PageControl()->setCurrentIndex(GetInitialPage());
}
