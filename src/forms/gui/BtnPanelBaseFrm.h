#pragma once
// TFrmBtnPanelBase: a base form with the button panel pnlBotones along its bottom (41 pixels, grey)
// above which the subclass places its client area. Not resizeable by the user unless a subclass says
// so; opens centred on its owner. A double click in the top-left corner of the button panel (both
// coordinates at most 10) is the hidden way into the developer console.
#include <QFrame>
#include <QList>
#include <QPointer>
#include <memory>

#include "forms/gui/BaseFrm.h"

class Ui_FrmBtnPanelBase;

class TFrmBtnPanelBase : public TFrmBase {
  Q_OBJECT
 public:
  explicit TFrmBtnPanelBase(QWidget* owner = nullptr);
  ~TFrmBtnPanelBase() override;

  QFrame* pnlBotones() const;
  // Places client above the button panel, filling the rest of the form; an earlier client is deleted.
  void SetClient(QWidget* client);
  QWidget* Client() const { return client_; }

  // The hidden access: point is in global coordinates; it is taken relative to pnlBotones whichever
  // panel was double-clicked, so a point above or left of it qualifies too.
  virtual void pnlBotonesDblClick(const QPoint& globalPoint);
  // Routes double clicks on another panel to pnlBotonesDblClick as well.
  void RouteHiddenAccess(QWidget* panel);

 protected:
  void SetSizeable(bool sizeable) { sizeable_ = sizeable; }
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<Ui_FrmBtnPanelBase> ui_;
  QWidget* client_ = nullptr;
  QList<QPointer<QObject>> hiddenAccessPanels_;
  bool sizeable_ = false;
};
