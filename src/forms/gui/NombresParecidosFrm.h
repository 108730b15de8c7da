#pragma once
// TfrmNombresParecidos: before a new row is added, lists the rows whose name contains the typed one or
// sounds like it (SOUNDEX) and asks whether to add the new row all the same ("&Si") or not ("&No").
#include <memory>

#include "forms/gui/OkCancelFrm.h"

class QLabel;
class QTableView;
class TMVKZQuery;
class TQueryRowsModel;
class Ui_frmNombresParecidos;

class TfrmNombresParecidos : public TFrmOKCancel {
  Q_OBJECT
 public:
  explicit TfrmNombresParecidos(QWidget* owner = nullptr);
  ~TfrmNombresParecidos() override;

  // True when similar rows exist and the person chose not to add the new row. connection: the form's
  // (the default connection when none). Errors of the query are raised.
  static bool AskSimilarNames(const QString& searchName, const QString& table, const QString& plural,
                              const QString& nameField, bool feminine, const QString& condition,
                              TDBConnection* connection);

  // Each setter stores its value and rebuilds what depends on it: the query (condition, name field,
  // table, search name) and the texts (search name, feminine, plural).
  void SetCondition(const QString& condition);
  void SetNameField(const QString& nameField);
  void SetTable(const QString& table);
  void SetSearchName(const QString& searchName);
  void SetFeminine(bool feminine);
  void SetPlural(const QString& plural);

  TMVKZQuery* qryParecidos() const { return qryParecidos_; }
  TQueryRowsModel* dsCatalog() const { return dsCatalog_; }
  QLabel* lblMensaje() const;
  QTableView* dbtvCatalog() const;

 private:
  void RebuildQuery();
  void RebuildTexts();

  std::unique_ptr<Ui_frmNombresParecidos> ui_;
  TMVKZQuery* qryParecidos_;
  TQueryRowsModel* dsCatalog_;
  QString nameField_ = QStringLiteral("Nombre");
  QString table_;
  QString searchName_;
  QString condition_;
  bool feminine_ = false;
  QString plural_;
};
