#pragma once
// How a catalogue grid column shows its values, by the column definition's data type: text as is;
// integers as numbers, as a tick box (1 ticked, 0 empty) or as a colour swatch; currency right-aligned
// with two decimals; dates, times (24-hour, with seconds) and date-times in the program's formats.
#include <QStyledItemDelegate>

#include "forms/ColumnDefinition.h"

class TColumnDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  enum class TKind { Text, Number, CheckBox, Color, Currency, Date, Time, DateTime };

  TColumnDelegate(TKind kind, QObject* parent);
  static TKind KindOf(const TColumnDefinition& def);
  TKind Kind() const { return kind_; }

  QString displayText(const QVariant& value, const QLocale& locale) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  TKind kind_;
};
