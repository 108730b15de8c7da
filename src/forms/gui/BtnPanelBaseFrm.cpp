#include "forms/gui/BtnPanelBaseFrm.h"

#include <QMouseEvent>

#include "ui_BtnPanelBaseFrm.h"

namespace {
constexpr int kHiddenCorner = 10;  // pixels from the button panel's top-left corner
}

TFrmBtnPanelBase::TFrmBtnPanelBase(QWidget* owner)
    : TFrmBase(owner), ui_(std::make_unique<Ui_FrmBtnPanelBase>()) {
  SetupFormUi(*ui_, this);
  RouteHiddenAccess(ui_->pnlBotones);
}

TFrmBtnPanelBase::~TFrmBtnPanelBase() = default;

QFrame* TFrmBtnPanelBase::pnlBotones() const { return ui_->pnlBotones; }

void TFrmBtnPanelBase::SetClient(QWidget* client) {
  if (client == client_) return;
  // The first item is the designed placeholder or the earlier client.
  delete ui_->layForm->takeAt(0);
  if (client_) client_->deleteLater();
  client_ = client;
  ui_->layForm->insertWidget(0, client, 1);
}

void TFrmBtnPanelBase::pnlBotonesDblClick(const QPoint& globalPoint) {
  const QPoint at = ui_->pnlBotones->mapFromGlobal(globalPoint);
  if (at.x() <= kHiddenCorner && at.y() <= kHiddenCorner) OpenDeveloperTools();
}

void TFrmBtnPanelBase::RouteHiddenAccess(QWidget* panel) { hiddenAccessPanels_.append(panel); }

void TFrmBtnPanelBase::showEvent(QShowEvent* event) {
  TFrmBase::showEvent(event);
  if (!sizeable_) setFixedSize(size());
}

bool TFrmBtnPanelBase::eventFilter(QObject* watched, QEvent* event) {
  // The form already watches every event of the application (key preview): pick the panels' double clicks.
  if (event->type() == QEvent::MouseButtonDblClick && hiddenAccessPanels_.contains(watched))
    pnlBotonesDblClick(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
  return TFrmBase::eventFilter(watched, event);
}
