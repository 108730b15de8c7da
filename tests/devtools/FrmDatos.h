#pragma once
// A dialog on the base forms that holds datasets the way the program's windows do: a frame inside a
// panel with a memory table, its grid and a query; a closed memory table of the form's own; and an entry
// the form adds to the dataset viewer itself.
#include <QString>

#include "db/MemTable.h"
#include "forms/gui/BtnPanelFrm.h"

class QFrame;
class QTableView;
class TMVKZQuery;

class TFrmDatos : public TFrmBtnPanel {
  Q_OBJECT
 public:
  explicit TFrmDatos(QWidget* owner = nullptr);

  QTableView* dbtvEstaciones() const { return dbtvEstaciones_; }
  TMemTable* memEstaciones() const { return memEstaciones_; }
  TMVKZQuery* qryEstaciones() const { return qryEstaciones_; }
  TMemTable* memPropia() const { return memPropia_; }
  // Kept outside the form; offered to the viewer under "Extra.memExterna".
  TMemTable memExterna;

  void AddDebugEntries(QComboBox* selector) override;

  static const QString kGridEntry;  // the stored layout entry of dbtvEstaciones

 private:
  QTableView* dbtvEstaciones_;
  TMemTable* memEstaciones_;
  TMVKZQuery* qryEstaciones_;
  TMemTable* memPropia_;
};
