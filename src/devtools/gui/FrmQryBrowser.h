#pragma once
// TFrmQryBrowser, the query browser: runs the SQL in its editor on a connection of the program chosen
// from a list (the default connection first, selected). A text that begins with SELECT or SHOW is a
// query whose rows fill the grid; anything else is a statement executed on the chosen connection, and
// the rows it affected are counted. The grid is read-only until "Read Only" is unticked; then edits,
// new rows and deletions of a one-table result are written to that table.
#include <QDialog>
#include <QList>
#include <memory>

class TDBConnection;
class TDatasetGridModel;
class TMemTable;
class TMVKZQuery;
class TResultWriteBack;
class Ui_FrmQryBrowser;

class TFrmQryBrowser : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmQryBrowser(QWidget* parent = nullptr);
  ~TFrmQryBrowser() override;

  // Offers a connection (once; a connection already listed is not added again).
  void AddConnection(TDBConnection* connection);
  void SelectConnection(TDBConnection* connection);
  TDBConnection* ChosenConnection() const;
  QList<TDBConnection*> Connections() const { return connections_; }

  void SetSQL(const QString& sql);
  // "Ejecutar" (F9, Ctrl+Enter in the editor).
  void actEjecutarExecute();
  // The editor's pop-up: "Guardar", "Cargar", "Copiar a portapapeles" (the file routines take the name
  // the dialogs chose).
  bool SaveSQL(const QString& fileName);
  bool LoadSQL(const QString& fileName);
  void actCopiarExecute();

  TDatasetGridModel* Result() const { return model_; }
  // The data type name of a result column, shown when its header is clicked ("String", "Integer").
  void ShowColumnType(int column);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ConnectionChosen(int index);
  void ClearResult();
  // Opens the query on the chosen connection and shows its rows; answers the row count.
  int OpenResult();
  void ApplyReadOnly();
  void actGuardarExecute();
  void actCargarExecute();

  std::unique_ptr<Ui_FrmQryBrowser> ui_;
  QList<TDBConnection*> connections_;  // in the order of the drop-down
  TMVKZQuery* qry_;
  std::unique_ptr<TMemTable> result_;
  std::unique_ptr<TResultWriteBack> writeBack_;
  TDatasetGridModel* model_;
};

// Whether a statement returns rows here: it begins, after blanks and in any letter case, with SELECT or
// SHOW.
bool IsQueryText(const QString& sql);
