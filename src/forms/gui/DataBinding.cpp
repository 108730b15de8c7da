/*
 * Binds a form's editors to fields of a TEditableRow in both directions. The constructor takes
 * each child widget whose dataField property is not empty, connects its change signal to Write and
 * then shows every field. The row's DataChange signal calls Show, which reloads the matching
 * editors. The showing_ flag keeps those reloads from being written back as edits.
 */
#include "forms/gui/DataBinding.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>

#include "db/EditableRow.h"
#include "support/ApplicationErrors.h"

namespace {
const char* const kFieldProperty = "dataField";

QString EditorText(const QString& stored) {
  // Compiled once; CR LF and lone CR both become LF, so comparing with the editor's plain text in
  // ShowOne sees no change from line breaks alone.
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r"));
  return QString(stored).replace(lineBreak, QStringLiteral("\n"));
}
}  // namespace

TDataBinding::TDataBinding(QWidget* form, TEditableRow* row) : QObject(form), row_(row) {
  for (QWidget* editor : form->findChildren<QWidget*>()) {
    const QString field = editor->property(kFieldProperty).toString();
    if (field.isEmpty()) continue;
    bound_.push_back({editor, field});
    // The entry is captured by copy because a later push_back may reallocate bound_, which would
    // leave a reference dangling.
    const TBound bound = bound_.back();
    auto write = [this, bound] {
      // Signals raised while Show sets editors are ignored; otherwise each value shown would be
      // written back through Edit and SetValue.
      if (!showing_)
        RunReportingErrors(QStringLiteral("TDataBinding.Write"), [this, &bound] { Write(bound); });
    };
    if (auto* line = qobject_cast<QLineEdit*>(editor))
      connect(line, &QLineEdit::textChanged, this, write);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
      connect(memo, &QPlainTextEdit::textChanged, this, write);
    else if (auto* check = qobject_cast<QCheckBox*>(editor))
      connect(check, &QCheckBox::toggled, this, write);
    else if (auto* spin = qobject_cast<QSpinBox*>(editor))
      connect(spin, &QSpinBox::valueChanged, this, write);
  }
  // Show receives the changed field's name; an empty name, as in the call below, reloads every
  // editor.
  connect(row_, &TEditableRow::DataChange, this, &TDataBinding::Show);
  Show(QString());
}

void TDataBinding::Show(const QString& field) {
  showing_ = true;
  for (const TBound& bound : bound_)
    if (field.isEmpty() || bound.field.compare(field, Qt::CaseInsensitive) == 0) ShowOne(bound);
  showing_ = false;
}

void TDataBinding::ShowOne(const TBound& bound) {
  // The QPointer is null once its editor has been deleted.
  if (!bound.editor) return;
  const QVariant value = row_->Value(bound.field);
  if (auto* line = qobject_cast<QLineEdit*>(bound.editor)) {
    if (line->text() != value.toString()) line->setText(value.toString());
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(bound.editor)) {
    const QString text = EditorText(value.toString());
    if (memo->toPlainText() != text) memo->setPlainText(text);
  } else if (auto* check = qobject_cast<QCheckBox*>(bound.editor)) {
    // Only the value 1 ticks the box; 0, any other number or an empty value leaves it clear.
    check->setChecked(value.toInt() == 1);
  } else if (auto* spin = qobject_cast<QSpinBox*>(bound.editor)) {
    spin->setValue(value.toInt());
  }
}

void TDataBinding::Write(const TBound& bound) {
  // Skips deleted editors and fields the row does not have.
  if (!bound.editor || !row_->HasField(bound.field)) return;
  QVariant value;
  if (auto* line = qobject_cast<QLineEdit*>(bound.editor)) {
    value = line->text();
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(bound.editor)) {
    QString text = memo->toPlainText();
    // If the stored value used CR LF, the editor's LF breaks are turned back into CR LF, so a
    // stored "a\r\nb" edited to "a\nbc" is written as "a\r\nbc".
    if (row_->Value(bound.field).toString().contains(QStringLiteral("\r\n")))
      text.replace(u'\n', QStringLiteral("\r\n"));
    value = text;
  } else if (auto* check = qobject_cast<QCheckBox*>(bound.editor)) {
    value = check->isChecked() ? 1 : 0;
  } else if (auto* spin = qobject_cast<QSpinBox*>(bound.editor)) {
    value = spin->value();
  }
  // Edit is called on the row before the value is set.
  row_->Edit();
  row_->SetValue(bound.field, value);
}
