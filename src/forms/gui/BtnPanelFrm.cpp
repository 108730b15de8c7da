#include "forms/gui/BtnPanelFrm.h"

#include "forms/gui/CoolPanel.h"

TFrmBtnPanel::TFrmBtnPanel(QWidget* owner) : TFrmBtnPanelBase(owner), pnlMain_(new TCoolPanel(this)) {
  // The panel's designed look is TCoolPanel's own: raised, grey, grey border, arc 20, all corners and sides.
  pnlMain_->setObjectName(QStringLiteral("pnlMain"));
  SetClient(pnlMain_);
}
