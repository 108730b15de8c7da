/*
 * Default answers of TItemClass and its four form-driven operations. Each operation first asks its
 * Can* hook and shows any reasons under the class's reject header. It then makes a form through
 * CreateForm, runs it modally and records the outcome through LogActivity, which writes only when
 * LogEnabled. The Spanish wording comes from GetNoun and GetGender through ByGender. Deletion goes
 * through DeleteRecord, with BeforeDelete before it and AfterDelete after a success.
 */
#include "forms/gui/ItemClass.h"

#include <QAction>
#include <QPushButton>

#include "db/Connection.h"
#include "db/DBError.h"
#include "db/EditableRow.h"
#include "db/Query.h"
#include "db/VersionGuard.h"
#include "forms/ItemStatements.h"
#include "forms/gui/FormReadOnly.h"
#include "forms/gui/GridPrinter.h"
#include "forms/gui/ItemFrm.h"
#include "support/MvkStrings.h"
#include "support/UserInteraction.h"

namespace {
// One word by gender: 0 masculine, 1 feminine, anything else none.
QString ByGender(int gender, const char* masculine, const char* feminine) {
  // Any gender other than 0 or 1 gives an empty word, so DefiniteNoun becomes " item" with a
  // leading space.
  if (gender == 0) return QString::fromUtf8(masculine);
  if (gender == 1) return QString::fromUtf8(feminine);
  return QString();
}

void ShowRejected(const QString& header, const QStringList& reasons) {
  // An empty list shows nothing, so a Can* hook that refuses without adding reasons rejects
  // silently.
  if (!reasons.isEmpty())
    Interaction().ShowMessage(TMessageKind::Error,
                              header + QStringLiteral("\r\n\r\n") + ErrorListText(reasons));
}

// " (name)" when there is a name.
QString NamePart(const QString& name) {
  // "Caja" gives " (Caja)"; an empty name adds nothing, so the log text ends at the ID.
  return name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name);
}
}  // namespace

QString TItemClass::GetKeyField() const { return QStringLiteral("ID"); }
// A virtual call, so a class that overrides GetKeyField also moves the catalogue key.
QString TItemClass::GetCatalogKeyField() const { return GetKeyField(); }
QString TItemClass::GetTimestampField() const { return QStringLiteral("TS"); }
QString TItemClass::GetFromSource() const { return GetTableName(); }
QString TItemClass::GetColumnPrefix() const { return QString(); }
QString TItemClass::GetGroupBy() const { return QString(); }
QString TItemClass::GetOrderBy() const { return QString(); }
QString TItemClass::GetBaseCondition() const { return QString(); }
QString TItemClass::GetExtraSearchCondition(const QString&) const { return QString(); }
QString TItemClass::GetFilterText() const { return QString(); }
QString TItemClass::GetFilterCaption() const { return QString(); }

int TItemClass::GetGender() const { return 0; }
QString TItemClass::GetNoun() const { return QStringLiteral("item"); }

QString TItemClass::GetPlural() const {
  const QString noun = GetNoun();
  if (noun.isEmpty()) return QString();
  // Adds "s" when CharKind of the last character is 0 and "es" otherwise; an empty noun gives an
  // empty plural.
  return noun + (CharKind(noun.back()) == 0 ? QStringLiteral("s") : QStringLiteral("es"));
}

QString TItemClass::GetCatalogCaption() const { return Capitalize(GetPlural(), true); }
QString TItemClass::GetNameField() const { return QStringLiteral("nombre"); }
QString TItemClass::GetNameCaption() const { return QStringLiteral("nombre"); }
QString TItemClass::GetNameArticle() const { return QStringLiteral("el"); }
// All gendered words go through ByGender, so overriding GetGender changes all of them together.
QString TItemClass::DefiniteArticle() const { return ByGender(GetGender(), "el", "la"); }
QString TItemClass::IndefiniteArticle() const { return ByGender(GetGender(), "un", "una"); }
QString TItemClass::NewWord() const { return ByGender(GetGender(), "nuevo", "nueva"); }
QString TItemClass::NoneSelectedText() const {
  return ByGender(GetGender(), "ninguno seleccionado", "ninguna seleccionada");
}

bool TItemClass::LogEnabled() const { return true; }
bool TItemClass::CheckSimilarNames() const { return true; }
bool TItemClass::CanPrint() const { return true; }
bool TItemClass::ShowNewAction() const { return true; }
bool TItemClass::ShowEditAction() const { return true; }
bool TItemClass::ShowDeleteAction() const { return true; }
// The default hooks allow everything and add no reasons.
bool TItemClass::CanCreate(QStringList&) const { return true; }
bool TItemClass::CanEdit(int, QStringList&) const { return true; }
bool TItemClass::CanShow(int, QStringList&) const { return true; }
bool TItemClass::CanDelete(int, QStringList&) const { return true; }

QString TItemClass::GetNewRejectHeader() const {
  // For noun "item" with gender 0 this reads "No es posible agregar un item por las siguientes
  // causas:".
  return QStringLiteral("No es posible agregar %1 por las siguientes causas:").arg(IndefiniteNoun());
}
QString TItemClass::GetEditRejectHeader() const {
  return QStringLiteral("No es posible editar %1 por las siguientes causas:").arg(DefiniteNoun());
}
QString TItemClass::GetDeleteRejectHeader() const {
  return QStringLiteral("No es posible borrar %1 por las siguientes causas:").arg(DefiniteNoun());
}

void TItemClass::AdjustGridView(QTableView&) const {}

void TItemClass::SetPrintTitle(TGridPrinter& printer) const {
  // With the defaults the title is "Catálogo de " followed by GetPlural().
  printer.SetReportTitle(QStringLiteral("Catálogo de %1").arg(GetPlural()));
}

void TItemClass::LogActivity(const QString& action, const QString& user, TDBConnection* connection,
                             const QString& objectName, int objectId) const {
  // connection may be null, as DeleteItem passes it, and goes to RegistraActividad as given.
  if (LogEnabled()) RegistraActividad(connection, action, user, objectName, objectId);
}

bool TItemClass::DeleteRecord(int id, QStringList& reasons) const {
  // Without a default connection this fails with a reason instead of running the statement.
  if (!DefaultConnection()) {
    reasons << QStringLiteral("No se ha definido un metodo para borrar %1.").arg(IndefiniteNoun());
    return false;
  }
  try {
    // A soft delete; only EDatabaseError becomes a reason, and other exceptions propagate to the
    // caller.
    TFrmBase::ExecSQL(SoftDeleteStatement(GetTableName(), GetKeyField(), id));
    return true;
  } catch (const EDatabaseError& e) {
    reasons << e.Describe();
    return false;
  }
}

void TItemClass::BeforeDelete(int) const {}
void TItemClass::AfterDelete(int) const {}

// Answers -1 on refusal, on cancel, and when the dialog closed without a saved key.
int TItemClass::NewItem(const TItemPrepare& prepare) const {
  QStringList reasons;
  if (!CanCreate(reasons)) {
    ShowRejected(GetNewRejectHeader(), reasons);
    return -1;
  }
  // The form belongs to this call and is destroyed when it returns.
  const std::unique_ptr<TFrmItem> form = CreateForm();
  form->PrepareNew(prepare);
  if (form->exec() != QDialog::Accepted) {
    // On rejection the row is cancelled before the form goes away.
    form->Item().Cancel();
    return -1;
  }
  const int key = form->SavedKey();
  // Logged only when SaveItem gave a key.
  if (key != -1)
    LogActivity(
        QStringLiteral("Nuevo %1 ID: %2").arg(ClassName()).arg(key) + NamePart(form->GetDisplayName()),
        QString(), form->Connection(), GetTableName(), key);
  return key;
}

bool TItemClass::EditItem(int& id, const TItemPrepare& prepare) const {
  QStringList reasons;
  if (!CanEdit(id, reasons)) {
    ShowRejected(GetEditRejectHeader(), reasons);
    return false;
  }
  const std::unique_ptr<TFrmItem> form = CreateForm();
  form->LoadItem(id, TFrmItem::kModeEdit, prepare);
  if (form->exec() != QDialog::Accepted) {
    form->Item().Cancel();
    return false;
  }
  // id is in and out: it receives ItemID, which qryItemAfterPost refreshes from the key column
  // after posting.
  id = form->ItemID();
  const bool saved = form->SavedKey() != -1;
  if (saved)
    LogActivity(
        QStringLiteral("Editar %1 ID = %2").arg(ClassName()).arg(id) + NamePart(form->GetDisplayName()),
        QString(), form->Connection(), GetTableName(), id);
  return saved;
}

void TItemClass::ShowItem(int id, const TItemPrepare& prepare) const {
  QStringList reasons;
  if (!CanShow(id, reasons)) {
    // Show refusals use GetEditRejectHeader.
    ShowRejected(GetEditRejectHeader(), reasons);
    return;
  }
  const std::unique_ptr<TFrmItem> form = CreateForm();
  form->LoadItem(id, TFrmItem::kModeShow, prepare);
  form->btnAceptar()->hide();
  form->actCancel()->setText(QStringLiteral("&Cerrar"));
  // Runs after LoadItem's own call to prepare, so it sees the hidden OK button and the Close
  // caption, and SetFormReadOnly then covers whatever it set up.
  if (prepare) prepare(*form);
  SetFormReadOnly(form.get());
  // Enabled after SetFormReadOnly so the Close button works whatever that call did to it.
  form->btnCancelar()->setEnabled(true);
  form->exec();
}

bool TItemClass::DeleteItem(int id, QStringList* reasons, bool confirm, bool showErrors) const {
  QStringList pre;
  // This refusal ignores reasons and showErrors; it always shows its own box and answers false.
  if (!CanDelete(id, pre)) {
    ShowRejected(GetDeleteRejectHeader(), pre);
    return false;
  }
  QString name;
  if (confirm) {
    QString question = QStringLiteral("¿Está seguro de querer borrar %1?").arg(DefiniteNoun());
    // The name is read only when the class has a name column, and it is then added to the
    // question.
    if (!GetNameField().isEmpty()) {
      const auto row =
          TFrmBase::OpenQry(ItemNameStatement(GetTableName(), GetKeyField(), GetNameField(), id));
      // A missing row deletes nothing and answers false.
      if (row->Eof()) {
        Interaction().ShowMessage(
            TMessageKind::Error,
            QStringLiteral("Se quiere borrar %1 con el ID %2 y este no existe en la base de datos.")
                .arg(DefiniteNoun())
                .arg(id));
        return false;
      }
      name = row->AsString(QStringLiteral("Nombre"));
      question += QStringLiteral(": ") + name;
    }
    // With a name the question reads "¿Está seguro de querer borrar el item: Caja?".
    question += u'?';
    // Answering No is not a failure: nothing is deleted and the answer is true.
    if (!Interaction().Confirm(question)) return true;
  }
  QStringList ownReasons;
  // Reasons go to the caller's list when given, otherwise to a local list used only for the error
  // box.
  QStringList& why = reasons ? *reasons : ownReasons;
  BeforeDelete(id);
  const bool deleted = DeleteRecord(id, why);
  if (deleted) {
    // name is empty when confirm was false, so the log text then ends at the ID.
    LogActivity(QStringLiteral("Borrar %1 ID: %2").arg(ClassName()).arg(id) + NamePart(name), QString(),
                nullptr, GetTableName(), id);
    AfterDelete(id);
  } else if (showErrors) {
    QStringList lines;
    // Each reason goes through FormatErrorText before the lines are joined into the box.
    for (const QString& reason : why) lines << FormatErrorText(reason);
    Interaction().ShowMessage(
        TMessageKind::Error,
        QStringLiteral("No fué posible borrar %1 por las siguientes razones:").arg(DefiniteNoun()) +
            QStringLiteral("\r\n\r\n") + lines.join(QStringLiteral("\r\n")));
  }
  return deleted;
}
