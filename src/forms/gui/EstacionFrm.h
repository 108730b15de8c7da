#pragma once
// TfrmEstacion: the station editor (table Estaciones of Config.db): name, booth computer or log file
// pattern, the logger's recordings folder and the clips' output folder (each with a folder picker), and
// on the second tab the log source kind or file format (Extra), on the third where the spots' own audio lies
// (Referencias, MapaRutas). The name follows the station rules of the
// configuration store; both folders are stored with a trailing separator. No activity is recorded and
// similar names are not asked about.
#include <memory>

#include "forms/gui/ItemFrm.h"

class QLineEdit;
class QPushButton;
class QPlainTextEdit;
class Ui_frmEstacion;
class Ui_frmEstacionReferencias;

class TfrmEstacionClass : public TItemClass {
 public:
  QString ClassName() const override { return QStringLiteral("TfrmEstacion"); }
  std::unique_ptr<TFrmItem> CreateForm() const override;
  QString GetNoun() const override { return QStringLiteral("estación"); }
  int GetGender() const override { return 1; }
  QString GetPlural() const override { return QStringLiteral("Estaciones"); }
  QString GetTableName() const override { return QStringLiteral("Estaciones"); }
  TColumnDefinitionArray GetColumns() const override;
  bool LogEnabled() const override { return false; }
  bool CheckSimilarNames() const override { return false; }
};

class TfrmEstacion : public TFrmItem {
  Q_OBJECT
 public:
  explicit TfrmEstacion(const TItemClass& itemClass, QWidget* owner = nullptr);
  ~TfrmEstacion() override;

  // The station item class the catalogue and the main window use.
  static const TfrmEstacionClass& Class();

  QLineEdit* edNombre() const;
  QLineEdit* edCabinaIP() const;
  QLineEdit* edRutaOyentor() const;
  QLineEdit* edRutaClarigos() const;
  QPushButton* btnRutaOyentor() const;
  QPushButton* btnRutaClarigos() const;
  QLineEdit* edReferencias() const;
  QPlainTextEdit* memMapaRutas() const;
  QPushButton* btnReferencias() const;

  void btnRutaOyentorClick();
  void btnRutaClarigosClick();
  void btnReferenciasClick();

 protected:
  bool ValidateAccept(QStringList& reasons) override;
  // The name trimmed, a separator at the end of each folder that lacks one, the path map one entry a line.
  void BeforePostItem() override;

 private:
  void PickFolder(QLineEdit* editor, const QString& caption);

  std::unique_ptr<Ui_frmEstacion> ui_;
  std::unique_ptr<Ui_frmEstacionReferencias> referencesUi_;
};
