#pragma once
// The record navigator of the developer grids: first, prior, next and last row, add a row and delete
// the current one (after asking). Shown only while the grid is not read-only.
#include <QWidget>

class QTableView;
class QToolButton;
class TDatasetGridModel;

class TDataNavigator : public QWidget {
  Q_OBJECT
 public:
  explicit TDataNavigator(QWidget* parent = nullptr);

  void Attach(QTableView* view, TDatasetGridModel* model);

  void AddRow();
  void DeleteCurrentRow();

 private:
  QToolButton* AddButton(const QString& name, const QString& text, const QString& hint);
  void MoveTo(int row);

  QTableView* view_ = nullptr;
  TDatasetGridModel* model_ = nullptr;
};
