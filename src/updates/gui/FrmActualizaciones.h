#pragma once
// The window that offers the available updates of the registered program versions and installs the
// files shown in it when the user presses "Actualizar". The main window opens it when the program ends.
#include <QDialog>
#include <memory>
#include <vector>

#include "updates/ArchivoActualizacion.h"

class Ui_TFrmActualizaciones;
class TMemTable;
class TMemTableModel;

class TFrmActualizaciones : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmActualizaciones(QWidget* parent = nullptr);
  ~TFrmActualizaciones() override;

  // Registers a program version (empty name: this program; -1: its major version) and gathers its files
  // that are newer than the copies on disk.
  void AddProgram(const QString& programa, int version);
  // Rebuilds the rows from the gathered files that may be installed today and shows the window modally
  // when there are rows; with none and tellWhenNone, says that there are no updates.
  void ShowIfAny(bool tellWhenNone);

  // Closing is ignored while the files are being installed.
  void reject() override;

 private:
  void RebuildRows();
  void btnActualizarClick();
  void actDesplegarNotasExecute();
  void actRefrescarExecute();
  void actCambiarDebugExecute();
  void UpdateNotesAction();
  QString CurrentRowText(const QString& fieldName) const;

  std::unique_ptr<Ui_TFrmActualizaciones> ui_;
  std::vector<TProgramaVersion> programs_;
  TArchivosActualizacion offered_;
  TArchivosActualizacion shown_;  // the files behind the rows: exactly what "Actualizar" installs
  TMemTable* memActualizaciones_ = nullptr;
  TMemTableModel* model_ = nullptr;
  bool installing_ = false;
};

// The check when the program ends: offers the updates of this program and of the maker's shared files.
// Nothing is asked when no update server is set; no fault of the check stops the program from closing.
void BuscarActualizacionesAlSalir(QWidget* parent);
