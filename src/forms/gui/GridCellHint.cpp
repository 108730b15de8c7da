/*
 * Shows a timed tooltip for grid cells, using one state shared by the whole process.
 * ShowGridCellHint finds the cell under the mouse and does nothing while that same cell's hint is
 * showing. Otherwise it hides the old hint, looks up the new text through GridCellHintText and
 * shows it, starting a single-shot timer that hides it. The text comes from another column in the
 * same row of the TQueryRowsModel.
 */
#include "forms/gui/GridCellHint.h"

#include <QApplication>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QToolTip>

#include "db/QueryRowsModel.h"
#include "support/MvkStrings.h"

namespace {
constexpr int kHintMilliseconds = 2500;

// The one hint on screen: where it shows and the timer that hides it.
struct THintState {
  QPointer<QTableView> view;
  int row = -1;
  int column = -1;
  bool showing = false;
  QTimer* timer = nullptr;
};

// The timer is created on the first call and parented to qApp, so that call must come after the
// QApplication exists.
THintState& State() {
  static THintState state;
  if (!state.timer) {
    state.timer = new QTimer(qApp);
    state.timer->setSingleShot(true);
    state.timer->setInterval(kHintMilliseconds);
    QObject::connect(state.timer, &QTimer::timeout, [] {
      QToolTip::hideText();
      QApplication::processEvents();
      State().showing = false;
    });
  }
  return state;
}

void HideHint(THintState& state) {
  state.timer->stop();
  if (state.showing) QToolTip::hideText();
  state.showing = false;
}

// With hintFields "Titulo=TituloTip; Clave = ClaveTip", field "titulo" gives "TituloTip"; a field
// not listed, or an empty hintFields, gives "Titulo_HINT". A pair that starts with "=" is ignored.
QString HintFieldOf(const QString& field, const QString& hintFields) {
  QStringList pairs;
  if (!hintFields.trimmed().isEmpty())
    SplitByDelimiters(hintFields, QStringList{QStringLiteral(","), QStringLiteral(";")}, pairs);
  for (const QString& pair : pairs) {
    const qsizetype equals = pair.indexOf(u'=');
    if (equals > 0 && pair.left(equals).trimmed().compare(field, Qt::CaseInsensitive) == 0)
      return pair.mid(equals + 1).trimmed();
  }
  return field + QStringLiteral("_HINT");
}
}  // namespace

QString GridCellHintText(const QTableView& view, const QModelIndex& index, const QString& hintFields) {
  const auto* rows = qobject_cast<const TQueryRowsModel*>(view.model());
  if (!rows || !index.isValid()) return QString();
  // A negative index means the model has no hint field for this column.
  const int hintField = rows->FieldIndex(HintFieldOf(rows->FieldName(index.column()), hintFields));
  if (hintField < 0) return QString();
  const QVariant value = rows->Value(index.row(), hintField);
  return value.isValid() ? value.toString().trimmed() : QString();
}

void ShowGridCellHint(QTableView* view, const QPoint& position, const QString& hintFields) {
  THintState& state = State();
  const QModelIndex index = view->indexAt(position);
  if (!index.isValid()) {
    HideHint(state);
    return;
  }
  // For the same cell while its hint is showing, nothing changes, so mouse moves do not restart
  // the timer; the hint goes 2.5 seconds after it first appeared, even if the mouse stays.
  if (state.showing && state.view == view && state.row == index.row() && state.column == index.column())
    return;
  HideHint(state);
  // The cell is recorded even when it has no hint; showing stays false, so a later move over it
  // looks the hint up again.
  state.view = view;
  state.row = index.row();
  state.column = index.column();
  const QString hint = GridCellHintText(*view, index, hintFields);
  if (hint.isEmpty()) return;
  QToolTip::showText(view->viewport()->mapToGlobal(position), hint, view->viewport());
  state.showing = true;
  state.timer->start();
}
