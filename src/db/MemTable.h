#pragma once
// The in-memory table that windows show and the developer tools find among a form's objects: rows
// (RowStore.h) whose changes reach attached views (TMemTableModel) as signals.
#include <QObject>

#include "db/RowStore.h"

class TMemTable : public QObject, public TRowStore {
  Q_OBJECT
 public:
  explicit TMemTable(QObject* parent = nullptr);
  ~TMemTable() override;

 signals:
  void DataReset();
  void RowsAppended(int first, int last);
  void RowChanged(int row);
  void RowRemoved(int row);
  void CurrentRowChanged(int row);

 protected:
  void OnDataReset() override { emit DataReset(); }
  void OnRowsAppended(int first, int last) override { emit RowsAppended(first, last); }
  void OnRowChanged(int row) override { emit RowChanged(row); }
  void OnRowRemoved(int row) override { emit RowRemoved(row); }
  void OnCurrentRowChanged(int row) override { emit CurrentRowChanged(row); }
};
