/*
 * Picks a cell editor from the field type the model reports in FieldTypeRole: date, time or
 * date-time edits, a plain text box for memos, the base editor for booleans, and a line edit
 * otherwise. Dates and memos are loaded from the stored value and line edits from the displayed
 * text. Each editor's value goes back to the model through setData.
 */
#include "devtools/gui/FieldDelegate.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "db/FieldTypes.h"
#include "devtools/DatasetGridModel.h"
#include "support/DateTime.h"

namespace {
constexpr int kMemoLines = 5;

TFieldType TypeOf(const QModelIndex& index) {
  return static_cast<TFieldType>(index.data(TDatasetGridModel::FieldTypeRole).toInt());
}

bool IsMemo(TFieldType type) {
  return type == TFieldType::ftMemo || type == TFieldType::ftWideMemo || type == TFieldType::ftFmtMemo;
}
}  // namespace

QWidget* TFieldDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  const TFieldType type = TypeOf(index);
  if (IsDateTimeFieldType(type)) {
    // QDateEdit and QTimeEdit derive from QDateTimeEdit, so one pointer here and one qobject_cast
    // in the other methods cover all three.
    QDateTimeEdit* editor = type == TFieldType::ftDate   ? new QDateEdit(parent)
                            : type == TFieldType::ftTime ? new QTimeEdit(parent)
                                                         : new QDateTimeEdit(parent);
    editor->setDisplayFormat(type == TFieldType::ftDate   ? QStringLiteral("dd/MM/yyyy")
                             : type == TFieldType::ftTime ? QStringLiteral("HH:mm:ss")
                                                          : QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return editor;
  }
  if (IsMemo(type)) return new QPlainTextEdit(parent);
  // Booleans keep the base delegate's editor, which setEditorData and setModelData then hand back
  // to the base class.
  if (type == TFieldType::ftBoolean) return QStyledItemDelegate::createEditor(parent, option, index);
  auto* editor = new QLineEdit(parent);
  if (IsIntegerFieldType(type) || IsFloatFieldType(type)) editor->setAlignment(Qt::AlignRight);
  return editor;
}

void TFieldDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const QVariant stored = index.data(TDatasetGridModel::StoredValueRole);
  if (auto* dates = qobject_cast<QDateTimeEdit*>(editor)) {
    // A null date opens on the current date and time.
    dates->setDateTime(stored.isValid() ? TDateTime(stored.toDouble()).ToQDateTime()
                                        : QDateTime::currentDateTime());
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
    memo->setPlainText(stored.toString());
  } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    // Starts from the displayed text, so the person edits the formatted form rather than the
    // stored value.
    line->setText(index.data(Qt::DisplayRole).toString());
  } else {
    QStyledItemDelegate::setEditorData(editor, index);
  }
}

void TFieldDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
  if (auto* dates = qobject_cast<QDateTimeEdit*>(editor)) {
    model->setData(index, dates->dateTime());
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
    model->setData(index, memo->toPlainText());
  } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    // An emptied line edit sends an invalid QVariant rather than an empty string.
    model->setData(index, line->text().isEmpty() ? QVariant() : QVariant(line->text()));
  } else {
    QStyledItemDelegate::setModelData(editor, model, index);
  }
}

void TFieldDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
  // With a 16-pixel line spacing the memo is 16 × 5 + 8 = 88 pixels tall.
  QStyledItemDelegate::updateEditorGeometry(editor, option, index);
  // A memo gets room for a few lines below its cell.
  if (qobject_cast<QPlainTextEdit*>(editor))
    editor->resize(editor->width(), editor->fontMetrics().lineSpacing() * kMemoLines + 8);
}
