#pragma once
// TFrmCatalogGrid: the catalogue with its rows in a grid. Its columns come from the item class's column
// definitions (unless the subclass designs its own); the key column shows only in debug mode, as
// "ID(Debug)". A column whose field ends in "_HINT" stays hidden and gives the hint of the column it
// names. The context menu adds the printed listing (print preview), the spreadsheet export, fitting the
// columns to their contents and restoring the designed columns; an item class may add a filter that a
// tick box switches on and off.
#include <map>
#include <memory>
#include <vector>

#include "forms/gui/CatalogFrm.h"

class QCheckBox;
class QTableView;
class TGridPrinter;
class Ui_FrmCatalogGrid;
class Ui_FrmCatalogGridBotones;

class TFrmCatalogGrid : public TFrmCatalog {
  Q_OBJECT
 public:
  explicit TFrmCatalogGrid(QWidget* owner = nullptr);
  ~TFrmCatalogGrid() override;

  QFrame* cxgCatalog() const;
  QTableView* dbtvCatalog() const;
  QPushButton* btnImprimirCatalogo() const;
  QCheckBox* chkFiltro() const;
  QAction* actImprimir() const;
  QAction* actExportToExcel() const;
  TGridPrinter* GridPrinter() const { return gridPrinter_; }
  // The model column shown by a named column ("dbtvCatalogNombre"); -1 when there is none.
  int ColumnIndex(const QString& name) const;

  virtual QString GetFilterText() const;
  virtual QString GetFilterCaption() const;
  // Sets up the listing: footers, then the title.
  virtual void PreparePrint();

  // Deletes the stored layouts and closes the catalogue: it shows its designed columns when opened again.
  void ResetGridLayouts(QWidget* component) override;

  void actImprimirExecute();
  void actExportToExcelExecute();
  void Ajustarcolumnas1Click();
  void Restaurarcolumnas1Click();

 protected:
  struct TDesignedColumn {
    QString name;     // "dbtvCatalogNombre"
    QString field;    // "Nombre"
    QString caption;  // "Estación"
    int width = 0;
  };
  // Columns designed by a subclass (in its constructor); the definitions then give no columns.
  void SetDesignedColumns(std::vector<TDesignedColumn> columns) { designed_ = std::move(columns); }

  void InitCatalog() override;
  void BeforeDeleteItem() override;
  void AfterDeleteItem() override;
  void UpdateActions() override;
  QString GetResultFilter() const override;
  int CurrentRow() const override;
  void SetCurrentRow(int row) override;
  void FormShow() override;
  bool FormKeyUp(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildColumns();
  void ShowKeyColumn();
  void SetColumnSizing(bool allowed);
  void SetSearchColumn(int section);

  std::unique_ptr<Ui_FrmCatalogGrid> ui_;
  std::unique_ptr<Ui_FrmCatalogGridBotones> botones_;
  TGridPrinter* gridPrinter_;
  std::vector<TDesignedColumn> designed_;
  std::map<QString, int> columnNames_;            // column name -> model column
  std::map<int, TColumnDefinition> definitions_;  // model column -> its definition
  int deletedRow_ = -1;
};
