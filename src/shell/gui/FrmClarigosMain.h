#pragma once
// The program's main window: owns the Config.db connection and the station list, reads the margin
// from the INI file and hosts the report window, which reaches the store only through its callbacks.
#include <QMainWindow>
#include <functional>
#include <memory>

#include "updates/gui/FrmActualizaciones.h"

class TDBConnection;
class TMVKZQuery;
class TfrmClarigos;

class TFrmClarigosMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFrmClarigosMain(QWidget* parent = nullptr);
  ~TFrmClarigosMain() override;

  // The report window; nullptr when Config.db could not be opened.
  TfrmClarigos* Clarigos() const { return frmClarigos_; }

  // Runs when the window closes, unless debug mode is on; by default the update check on exit.
  void SetOnCerrarPrograma(std::function<void()> handler) { onCerrarPrograma_ = std::move(handler); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void GuardarSegundosYCerrar();

  std::unique_ptr<TDBConnection> dbConfig_;
  std::unique_ptr<TMVKZQuery> qryEstaciones_;
  TfrmClarigos* frmClarigos_ = nullptr;
  int segundosLeidos_ = 0;  // the margin as read at start: written back only when changed
  std::function<void()> onCerrarPrograma_ = [this] { BuscarActualizacionesAlSalir(this); };
};
