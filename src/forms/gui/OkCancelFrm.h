#pragma once
// TFrmOKCancel: the dialog base with "&Aceptar" and "&Cancelar" on the button panel. OK asks
// ValidateAccept for the reasons that keep the dialog from closing; when there are any they are listed
// under GetRejectHeader, one formatted line each, and the dialog stays open (with CancelOnInvalid the
// dialog cancels instead). BeforeAccept and BeforeCancel can still keep it open. Esc and closing the
// window are Cancel.
#include <QStringList>
#include <memory>

#include "forms/gui/BtnPanelFrm.h"

class QAction;
class QPushButton;
class Ui_FrmOKCancel;

class TFrmOKCancel : public TFrmBtnPanel {
  Q_OBJECT
 public:
  explicit TFrmOKCancel(QWidget* owner = nullptr);
  ~TFrmOKCancel() override;

  bool CancelOnInvalid() const { return cancelOnInvalid_; }
  // Returns the form, so that a caller can chain it with showing the dialog.
  TFrmOKCancel* SetCancelOnInvalid(bool value);

  QAction* actOK() const;
  QAction* actCancel() const;
  QPushButton* btnAceptar() const;
  QPushButton* btnCancelar() const;

  // OK and Cancel through their actions, so that every way of closing passes the checks.
  void accept() override;
  void reject() override;

 protected:
  virtual void BeforeAccept(bool& accept);
  virtual void BeforeCancel(bool& accept);
  virtual QString GetRejectHeader() const;
  // Adds one text per failed check to reasons and answers false; true by default.
  virtual bool ValidateAccept(QStringList& reasons);

  void actOKExecute();
  void actCancelExecute();

 private:
  std::unique_ptr<Ui_FrmOKCancel> ui_;
  bool cancelOnInvalid_ = false;
};
