#pragma once
// TFrmViewDataset, the dataset viewer: lists the datasets a form holds (and those a form adds itself
// with AddDebugEntries, and those of a data module), shows the rows of the chosen one with its SQL and
// connection, opens and closes it ("Active"), filters what the grid shows ("Filtered" and the filter
// text; the dataset itself is never filtered, so the form sees no change) and, with "Read Only"
// unticked, edits its rows (a query's rows in the database table they come from).
#include <QDialog>
#include <QPointer>
#include <memory>
#include <vector>

class TDatasetGridModel;
class TMemTable;
class TResultWriteBack;
class Ui_FrmViewDataset;

class TFrmViewDataset : public QDialog {
  Q_OBJECT
 public:
  // A modeless viewer frees itself when closed.
  TFrmViewDataset(QWidget* form, QObject* dataModule, bool modeless, QWidget* parent = nullptr);
  ~TFrmViewDataset() override;

  // Opens a viewer that stays open beside its parent's window and frees itself when closed.
  static TFrmViewDataset* ShowModeless(QWidget* form, QObject* dataModule, QWidget* parent);

  // The listed names, in their (sorted) order.
  QStringList DatasetNames() const;
  // Shows the dataset listed under name; false when none is.
  bool ShowDataset(const QString& name);
  QObject* ShownDataset() const { return shown_; }
  TDatasetGridModel* Grid() const { return model_; }
  QString SQLText() const;

  // The grid pop-up's "Tipo de dato de columna": the type of the last column whose header or cell was
  // clicked, or "No asignado".
  QString ColumnTypeText() const;
  void actTipoDatoExecute();
  // The SQL pop-up's "Guardar en archivo" with the name the dialog chose.
  bool SaveSQL(const QString& fileName);
  // "Nueva ventana": another viewer on the same form, modeless when this one is.
  void btnNuevaVentanaClick();

 private:
  void ListDatasets();
  void DatasetChosen(int index);
  // Binds the grid to the shown dataset as it now is.
  void Bind(bool announceClosed);
  void ApplyReadOnly();
  void ApplyFilter();
  void chkActiveClick(bool active);
  void ColumnClicked(int column);
  void actAbrirEnQueryBrowserExecute();
  void actGuardarSQLExecute();

  std::unique_ptr<Ui_FrmViewDataset> ui_;
  QPointer<QWidget> form_;
  QPointer<QObject> dataModule_;
  bool modeless_;
  std::vector<QPointer<QObject>> datasets_;  // by the index each entry carries
  QPointer<QObject> shown_;
  std::unique_ptr<TMemTable> queryRows_;  // a query's rows as the grid shows them
  std::unique_ptr<TResultWriteBack> writeBack_;
  TDatasetGridModel* model_;
  int lastColumn_ = -1;
};
