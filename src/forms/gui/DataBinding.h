#pragma once
// Data-aware editors: a designed editor whose dynamic property "dataField" names a field shows that
// field of the row and writes every change into it (also changes made in code, such as a picked folder).
// Line edits, plain text edits (a value read with CR LF line breaks is written back with them), check
// boxes (1 ticked, 0 not) and spin boxes take part.
#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;
class TEditableRow;

class TDataBinding : public QObject {
  Q_OBJECT
 public:
  // Binds the editors under form; the binding lives as long as form.
  TDataBinding(QWidget* form, TEditableRow* row);

 private:
  struct TBound {
    QPointer<QWidget> editor;
    QString field;
  };

  void Show(const QString& field);
  void ShowOne(const TBound& bound);
  void Write(const TBound& bound);

  TEditableRow* row_;
  std::vector<TBound> bound_;
  bool showing_ = false;
};
