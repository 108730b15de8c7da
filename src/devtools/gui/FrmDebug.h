#pragma once
// TFrmDebug, the developer console: opens the query browser and the dataset viewer on the form it
// inspects, asks that form to reset its stored grid layouts (closing with kConsoleResetLayouts) and
// switches debug mode. Outside debug mode it first warns that it is a tool for the maker's developers;
// Cancel there closes it at once.
#include <QDialog>
#include <QPointer>
#include <memory>

class Ui_FrmDebug;

class TFrmDebug : public QDialog {
  Q_OBJECT
 public:
  // form: the window inspected (may be none); dataModule: the holder of shared datasets whose datasets
  // the viewer offers as well (may be none).
  TFrmDebug(QWidget* form, QObject* dataModule, QWidget* parent = nullptr);
  // Viewers opened from here stay open: they pass to the inspected form.
  ~TFrmDebug() override;

  void btnQueryBrowserClick();
  void btnVerDatasetClick();
  void btnResetearGridsClick();
  void btnModoDebugClick();

  void reject() override;  // "Cerrar", Esc and the window's close button answer kModalCancel

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Warn();

  std::unique_ptr<Ui_FrmDebug> ui_;
  QPointer<QWidget> form_;
  QPointer<QObject> dataModule_;
  bool warned_ = false;
};

// Shows the console modally for form and answers its result (kConsoleResetLayouts asks the caller to
// reset the form's stored grid layouts). The opener the program registers with RegisterDeveloperConsole.
int ShowDebugConsole(QWidget* form, QObject* dataModule = nullptr);
