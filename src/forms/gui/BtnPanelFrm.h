#pragma once
// TFrmBtnPanel: the button-panel form whose client area is the rounded panel pnlMain (raised, grey,
// grey border, corner arc 20). Subclasses build their designed components inside pnlMain.
#include "forms/gui/BtnPanelBaseFrm.h"
#include "forms/gui/CoolPanel.h"

class TFrmBtnPanel : public TFrmBtnPanelBase {
  Q_OBJECT
 public:
  explicit TFrmBtnPanel(QWidget* owner = nullptr);

  TCoolPanel* pnlMain() const { return pnlMain_; }

 private:
  TCoolPanel* pnlMain_;
};
