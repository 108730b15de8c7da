/*
 * Shows a yes/no dialog that lists catalogue rows whose names are similar to a typed one. Each
 * setter stores one value and then rebuilds either the query or the message texts. AskSimilarNames
 * sets the search name last among the query values, so the query run by that setter is the one
 * whose rows are shown. Those rows are loaded into a model that the table view displays. The
 * dialog is never shown when the model is empty.
 */
#include "forms/gui/NombresParecidosFrm.h"

#include <QAction>
#include <QLabel>
#include <QTableView>

#include "db/Query.h"
#include "db/QueryRowsModel.h"
#include "forms/CatalogStatement.h"
#include "support/MvkStrings.h"
#include "ui_NombresParecidosFrm.h"

TfrmNombresParecidos::TfrmNombresParecidos(QWidget* owner)
    : TFrmOKCancel(owner),
      ui_(std::make_unique<Ui_frmNombresParecidos>()),
      qryParecidos_(new TMVKZQuery(Connection(), this)),
      dsCatalog_(new TQueryRowsModel(this)) {
  SetupFormUi(*ui_, pnlMain());
  qryParecidos_->setObjectName(QStringLiteral("qryParecidos"));
  qryParecidos_->SetTag(1);
  // OK reads "&Si" and Cancel reads "&No". AskSimilarNames takes a rejected dialog as the answer
  // not to add the row.
  actOK()->setText(QStringLiteral("&Si"));
  actCancel()->setText(QStringLiteral("&No"));
  ui_->dbtvCatalog->setModel(dsCatalog_);
  ApplyGridStyleSheet(ui_->dbtvCatalog);
  SetConnection(Connection());
}

TfrmNombresParecidos::~TfrmNombresParecidos() = default;

QLabel* TfrmNombresParecidos::lblMensaje() const { return ui_->lblMensaje; }
QTableView* TfrmNombresParecidos::dbtvCatalog() const { return ui_->dbtvCatalog; }

bool TfrmNombresParecidos::AskSimilarNames(const QString& searchName, const QString& table,
                                           const QString& plural, const QString& nameField, bool feminine,
                                           const QString& condition, TDBConnection* connection) {
  TfrmNombresParecidos form;
  if (connection) form.SetConnection(connection);
  form.SetCondition(condition);
  form.SetNameField(nameField);
  form.SetTable(table);
  form.SetSearchName(searchName);
  form.SetFeminine(feminine);
  form.SetPlural(plural);
  // When there are no similar rows, no question is asked and false lets the caller add the row.
  // Otherwise the result is true only when the person picked "&No", which rejects the dialog.
  if (form.dsCatalog_->IsEmpty()) return false;
  return form.exec() == QDialog::Rejected;
}

void TfrmNombresParecidos::SetCondition(const QString& condition) {
  condition_ = condition;
  RebuildQuery();
}

void TfrmNombresParecidos::SetNameField(const QString& nameField) {
  nameField_ = nameField;
  RebuildQuery();
}

void TfrmNombresParecidos::SetTable(const QString& table) {
  table_ = table;
  RebuildQuery();
}

void TfrmNombresParecidos::SetSearchName(const QString& searchName) {
  searchName_ = searchName;
  RebuildQuery();
  RebuildTexts();
}

void TfrmNombresParecidos::SetFeminine(bool feminine) {
  feminine_ = feminine;
  RebuildTexts();
}

void TfrmNombresParecidos::SetPlural(const QString& plural) {
  plural_ = plural;
  RebuildTexts();
}

void TfrmNombresParecidos::RebuildQuery() {
  const QString sql =
      SimilarNamesStatement(qryParecidos_->Connection(), nameField_, table_, searchName_, condition_);
  qryParecidos_->SetSQL(sql);
  // An empty statement is not opened, but the model is loaded from the query either way.
  if (!sql.isEmpty()) qryParecidos_->Open();
  dsCatalog_->Load(*qryParecidos_);
}

void TfrmNombresParecidos::RebuildTexts() {
  // The article and the closing phrase follow feminine_. For example, feminine with plural
  // "marcas" gives "Se encontraron las siguientes marcas con nombres parecidos, ¿Aún así desea
  // agregar una nueva?".
  ui_->lblMensaje->setText(
      QStringLiteral("Se encontraron ") + (feminine_ ? QStringLiteral("las") : QStringLiteral("los")) +
      QStringLiteral(" siguientes ") + plural_ +
      QStringLiteral(" con nombres parecidos, ¿Aún así desea agregar ") +
      (feminine_ ? QStringLiteral("una nueva") : QStringLiteral("uno nuevo")) + QStringLiteral("?"));
  // The list's one column, dbtvCatalogNombre, shows the field "Nombre".
  dsCatalog_->SetFieldCaption(QStringLiteral("Nombre"), Capitalize(plural_, true));
  // The title ignores feminine_. For example, plural "marcas" gives "Posibles marcas repetidas.".
  setWindowTitle(QStringLiteral("Posibles ") + plural_ + QStringLiteral(" repetidas."));
}
