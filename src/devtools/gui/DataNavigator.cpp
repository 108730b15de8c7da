/*
 * Builds a row of tool buttons that move the attached view's current index or call the grid
 * model's add and delete; no button acts until Attach supplies the view and model. Moves are
 * clamped to the model's rows and keep the current column. Database errors from adding or deleting
 * are shown as messages instead of leaving the click handler.
 */
#include "devtools/gui/DataNavigator.h"

#include <QHBoxLayout>
#include <QTableView>
#include <QToolButton>
#include <algorithm>

#include "db/DBError.h"
#include "devtools/DatasetGridModel.h"
#include "support/UserInteraction.h"

TDataNavigator::TDataNavigator(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  connect(AddButton(QStringLiteral("btnPrimero"), QStringLiteral("|<"), QStringLiteral("Primero")),
          &QToolButton::clicked, this, [this] { MoveTo(0); });
  connect(AddButton(QStringLiteral("btnAnterior"), QStringLiteral("<"), QStringLiteral("Anterior")),
          &QToolButton::clicked, this, [this] { MoveTo(view_ ? view_->currentIndex().row() - 1 : 0); });
  connect(AddButton(QStringLiteral("btnSiguiente"), QStringLiteral(">"), QStringLiteral("Siguiente")),
          &QToolButton::clicked, this, [this] { MoveTo(view_ ? view_->currentIndex().row() + 1 : 0); });
  connect(AddButton(QStringLiteral("btnUltimo"), QStringLiteral(">|"), QStringLiteral("Último")),
          &QToolButton::clicked, this, [this] { MoveTo(model_ ? model_->rowCount() - 1 : 0); });
  connect(AddButton(QStringLiteral("btnAgregar"), QStringLiteral("+"), QStringLiteral("Agregar registro")),
          &QToolButton::clicked, this, &TDataNavigator::AddRow);
  connect(AddButton(QStringLiteral("btnBorrar"), QStringLiteral("-"), QStringLiteral("Borrar registro")),
          &QToolButton::clicked, this, &TDataNavigator::DeleteCurrentRow);
  row->addStretch(1);
}

// Adds to the layout set in the constructor, so it must run after that layout exists.
QToolButton* TDataNavigator::AddButton(const QString& name, const QString& text, const QString& hint) {
  auto* button = new QToolButton(this);
  button->setObjectName(name);
  button->setText(text);
  button->setToolTip(hint);
  button->setMinimumWidth(28);
  layout()->addWidget(button);
  return button;
}

void TDataNavigator::Attach(QTableView* view, TDatasetGridModel* model) {
  view_ = view;
  model_ = model;
}

void TDataNavigator::MoveTo(int row) {
  // There is nothing to select without a view, a model or any row, and the clamp below needs at
  // least one row.
  if (!view_ || !model_ || model_->rowCount() == 0) return;
  row = std::clamp(row, 0, model_->rowCount() - 1);
  const int column = std::max(view_->currentIndex().column(), 0);
  view_->setCurrentIndex(model_->index(row, column));
}

void TDataNavigator::AddRow() {
  if (!model_) return;
  try {
    const int row = model_->AddRow();
    // A negative row means the model added none, so the current cell stays where it was.
    if (row >= 0) MoveTo(row);
  } catch (const EDatabaseError& e) {
    Interaction().ShowMessage(TMessageKind::Error,
                              QStringLiteral("No se agregó el registro:\r\n\r\n") + e.Message());
  }
}

void TDataNavigator::DeleteCurrentRow() {
  if (!view_ || !model_ || !view_->currentIndex().isValid()) return;
  if (!Interaction().Confirm(QStringLiteral("¿Borrar el registro?"))) return;
  try {
    model_->DeleteRow(view_->currentIndex().row());
  } catch (const EDatabaseError& e) {
    Interaction().ShowMessage(TMessageKind::Error,
                              QStringLiteral("No se borró el registro:\r\n\r\n") + e.Message());
  }
}
