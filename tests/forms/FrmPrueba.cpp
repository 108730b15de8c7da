/*
 * Builds the test dialog: the designed UI goes into the main panel, a three-field memory table
 * gets three fixed rows and is shown in the grid through a TMemTableModel, and the three checks
 * before closing just report the public steering fields.
 */
#include "FrmPrueba.h"

#include <QTableView>

#include "db/MemTableModel.h"
#include "ui_FrmPrueba.h"

// tabla_ is declared before model_, so it is already constructed when model_ takes its address.
// The model is parented to the form, which frees it.
TFrmPrueba::TFrmPrueba(QWidget* owner)
    : TFrmOKCancel(owner), ui_(std::make_unique<Ui_FrmPrueba>()), model_(new TMemTableModel(&tabla_, this)) {
  SetupFormUi(*ui_, pnlMain());
  tabla_.AddField(QStringLiteral("Clave"), TFieldType::ftString, 20);
  tabla_.AddField(QStringLiteral("Titulo"), TFieldType::ftString, 100);
  tabla_.AddField(QStringLiteral("Duracion"), TFieldType::ftInteger);
  // The table is opened only after all fields are added, and rows can only be appended once it is
  // open.
  tabla_.Open();
  for (const auto& [clave, titulo, duracion] :
       {std::tuple{"SPOT-001", "Farmacias del Centro, 20 s", 20},
        std::tuple{"SPOT-002", "Mueblería La Paz", 30}, std::tuple{"SPOT-003", "Ferretería El Martillo", 10}})
    tabla_.AppendRecord(std::vector<QVariant>{QString::fromUtf8(clave), QString::fromUtf8(titulo), duracion});
  ui_->dbtvPrueba->setModel(model_);
}

TFrmPrueba::~TFrmPrueba() = default;

QTableView* TFrmPrueba::dbtvPrueba() const { return ui_->dbtvPrueba; }
QLineEdit* TFrmPrueba::edNombre() const { return ui_->edNombre; }

// The reasons are passed out even when refuse is false. OK passes only if refuse is off and the
// list is empty. For example, refuse=true with no reasons gives false with nothing to list, so the
// dialog stays open silently.
bool TFrmPrueba::ValidateAccept(QStringList& out) {
  out += reasons;
  return !refuse && reasons.isEmpty();
}

void TFrmPrueba::BeforeAccept(bool& accept) { accept = allowAccept; }
void TFrmPrueba::BeforeCancel(bool& accept) { accept = allowCancel; }
