#pragma once
// A dialog built on the base forms the way every dialog of the program is: a designed form inside the
// main panel, a grid over a memory table, and checks before OK that tests can steer.
#include <QStringList>
#include <memory>

#include "db/MemTable.h"
#include "forms/gui/OkCancelFrm.h"

class QLineEdit;
class QTableView;
class TMemTableModel;
class Ui_FrmPrueba;

class TFrmPrueba : public TFrmOKCancel {
  Q_OBJECT
 public:
  explicit TFrmPrueba(QWidget* owner = nullptr);
  ~TFrmPrueba() override;

  QTableView* dbtvPrueba() const;
  QLineEdit* edNombre() const;
  TMemTable& Tabla() { return tabla_; }

  // What the checks answer: reasons to refuse OK (refused also when empty, if refuse is set).
  QStringList reasons;
  bool refuse = false;
  bool allowAccept = true;
  bool allowCancel = true;

 protected:
  bool ValidateAccept(QStringList& out) override;
  void BeforeAccept(bool& accept) override;
  void BeforeCancel(bool& accept) override;

 private:
  std::unique_ptr<Ui_FrmPrueba> ui_;
  TMemTable tabla_;
  TMemTableModel* model_;
};
