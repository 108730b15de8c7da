/*
 * Routes every way of closing an OK/Cancel dialog through two actions. The buttons are bound to
 * those actions, and accept and reject only trigger them. OK runs ValidateAccept and then
 * BeforeAccept, and closes only when both allow it. Cancel runs BeforeCancel before it closes.
 */
#include "forms/gui/OkCancelFrm.h"

#include <QAction>
#include <QPushButton>
#include <QStyle>

#include "forms/gui/ActionButton.h"
#include "support/MvkStrings.h"
#include "support/UserInteraction.h"
#include "ui_OkCancelFrm.h"

TFrmOKCancel::TFrmOKCancel(QWidget* owner) : TFrmBtnPanel(owner), ui_(std::make_unique<Ui_FrmOKCancel>()) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  SetupFormUi(*ui_, pnlBotones());
  ui_->actOK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  ui_->actCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  BindToAction(ui_->btnAceptar, ui_->actOK);
  BindToAction(ui_->btnCancelar, ui_->actCancel);
  connect(ui_->actOK, &QAction::triggered, this, &TFrmOKCancel::actOKExecute);
  connect(ui_->actCancel, &QAction::triggered, this, &TFrmOKCancel::actCancelExecute);
}

TFrmOKCancel::~TFrmOKCancel() = default;

TFrmOKCancel* TFrmOKCancel::SetCancelOnInvalid(bool value) {
  cancelOnInvalid_ = value;
  return this;
}

QAction* TFrmOKCancel::actOK() const { return ui_->actOK; }
QAction* TFrmOKCancel::actCancel() const { return ui_->actCancel; }
QPushButton* TFrmOKCancel::btnAceptar() const { return ui_->btnAceptar; }
QPushButton* TFrmOKCancel::btnCancelar() const { return ui_->btnCancelar; }

void TFrmOKCancel::accept() { ui_->actOK->trigger(); }
void TFrmOKCancel::reject() { ui_->actCancel->trigger(); }

void TFrmOKCancel::BeforeAccept(bool&) {}
void TFrmOKCancel::BeforeCancel(bool&) {}

QString TFrmOKCancel::GetRejectHeader() const {
  return QStringLiteral("No es posible aceptar por las siguientes causas:");
}

bool TFrmOKCancel::ValidateAccept(QStringList&) { return true; }

// reasons starts empty on each press. When validation fails and there are no reasons and no
// CancelOnInvalid, the dialog stays open without a message.
void TFrmOKCancel::actOKExecute() {
  QStringList reasons;
  if (ValidateAccept(reasons)) {
    bool accept = true;
    BeforeAccept(accept);
    if (accept) QDialog::accept();
  } else if (cancelOnInvalid_) {
    // This goes through the Cancel action rather than straight to QDialog::reject, so BeforeCancel
    // can still keep the dialog open.
    ui_->actCancel->trigger();
  } else if (!reasons.isEmpty()) {
    // The header, a blank line, and then the reasons as formatted by ErrorListText.
    Interaction().ShowMessage(TMessageKind::Error,
                              GetRejectHeader() + QStringLiteral("\r\n\r\n") + ErrorListText(reasons));
  }
}

void TFrmOKCancel::actCancelExecute() {
  // accept starts true. An override of BeforeCancel sets it to false to keep the dialog open.
  bool accept = true;
  BeforeCancel(accept);
  if (accept) QDialog::reject();
}
