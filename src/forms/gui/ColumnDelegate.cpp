/*
 * Draws catalogue grid cells by the kind chosen from a column definition: KindOf maps type and
 * flags to a kind, displayText formats the text, initStyleOption right-aligns numbers, and paint
 * draws tick boxes and colour swatches itself over an empty cell background.
 */
#include "forms/gui/ColumnDelegate.h"

#include <QApplication>
#include <QDateTime>
#include <QPainter>

namespace {
// Takes a date-time, a date (at midnight), or text in four formats tried in order; time-only text
// is put on the fixed date below, and anything else gives an invalid moment.
QDateTime MomentOf(const QVariant& value) {
  if (value.metaType().id() == QMetaType::QDateTime) return value.toDateTime();
  if (value.metaType().id() == QMetaType::QDate) return QDateTime(value.toDate(), QTime(0, 0));
  const QString text = value.toString().trimmed();
  for (const char* format :
       {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"})
    if (const QDateTime parsed = QDateTime::fromString(text, QString::fromLatin1(format)); parsed.isValid())
      return parsed;
  if (const QTime time = QTime::fromString(text, QStringLiteral("HH:mm:ss")); time.isValid())
    return QDateTime(QDate(1899, 12, 30), time);
  return QDateTime();
}

// A colour value as the program stores it: 0x00BBGGRR.
QColor ColorOf(const QVariant& value) {
  // Worked through the masks: 255 gives pure red and 16711680 gives pure blue.
  const qlonglong bgr = value.toLongLong();
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}
}  // namespace

TColumnDelegate::TColumnDelegate(TKind kind, QObject* parent) : QStyledItemDelegate(parent), kind_(kind) {}

TColumnDelegate::TKind TColumnDelegate::KindOf(const TColumnDefinition& def) {
  switch (def.DataType) {
    case TFieldType::ftInteger:
      // The colour flag is tested before the tick-box flag; an integer with neither flag shows as
      // a number.
      return def.IsColor ? TKind::Color : def.IsCheckBox ? TKind::CheckBox : TKind::Number;
    case TFieldType::ftCurrency:
      return TKind::Currency;
    case TFieldType::ftDate:
      return TKind::Date;
    case TFieldType::ftTime:
      return TKind::Time;
    case TFieldType::ftDateTime:
      return TKind::DateTime;
    default:
      return TKind::Text;
  }
}

QString TColumnDelegate::displayText(const QVariant& value, const QLocale& locale) const {
  // A missing or empty value shows nothing, whatever the kind.
  if (!value.isValid() || value.toString().isEmpty()) return QString();
  switch (kind_) {
    case TKind::CheckBox:
      // Only 1 shows "Sí"; any other number shows no text.
      return value.toInt() == 1 ? QStringLiteral("Sí") : QString();
    case TKind::Color:
      return QString();
    case TKind::Currency:
      // Fixed two decimals whatever the locale: 1234.5 shows as "1234.50".
      return QString::number(value.toDouble(), 'f', 2);
    case TKind::Date:
    case TKind::Time:
    case TKind::DateTime: {
      const QDateTime moment = MomentOf(value);
      // Text that matches no format is shown as it came.
      if (!moment.isValid()) return value.toString();
      const char* format = kind_ == TKind::Date   ? "dd/MM/yyyy"
                           : kind_ == TKind::Time ? "HH:mm:ss"
                                                  : "dd/MM/yyyy HH:mm:ss";
      return moment.toString(QString::fromLatin1(format));
    }
    default:
      return QStyledItemDelegate::displayText(value, locale);
  }
}

void TColumnDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (kind_ == TKind::Currency || kind_ == TKind::Number)
    option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
}

void TColumnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
  // Only tick boxes and swatches are drawn here; the other kinds use the default painting with
  // their formatted text.
  if (kind_ != TKind::CheckBox && kind_ != TKind::Color) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  // The text is cleared so the background and selection are drawn without it.
  cell.text.clear();
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
  const QVariant value = index.data(Qt::EditRole);
  // A null value leaves just the background, with no box or swatch.
  if (!value.isValid()) return;
  if (kind_ == TKind::Color) {
    // Inset 3 pixels on each side so the selection still shows around the swatch.
    painter->fillRect(option.rect.adjusted(3, 3, -3, -3), ColorOf(value));
    return;
  }
  QStyleOptionButton box;
  box.rect = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, widget);
  // The style's indicator size, centred in the cell; 1 draws it ticked, any other number unticked.
  box.rect.moveCenter(option.rect.center());
  box.state = QStyle::State_Enabled | (value.toInt() == 1 ? QStyle::State_On : QStyle::State_Off);
  style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}
