/*
 * Builds the test form: pnlMain holds a pnlDatos frame, which holds the frmEstaciones widget. That
 * widget parents a three-row memory table, a grid over it and an unopened query. The form itself
 * parents memPropia, which is never opened. memExterna is a plain member rather than a child, and
 * reaches the viewer only through AddDebugEntries. The object names set here are the path steps
 * the viewer tests expect.
 */
#include "FrmDatos.h"

#include <QComboBox>
#include <QFrame>
#include <QTableView>
#include <QVBoxLayout>

#include "db/MemTableModel.h"
#include "db/Query.h"
#include "support/DateTime.h"

// The grid's ancestors from pnlMain down, joined by underscores.
const QString TFrmDatos::kGridEntry = QStringLiteral("pnlMain_pnlDatos_frmEstaciones_dbtvEstaciones");

TFrmDatos::TFrmDatos(QWidget* owner) : TFrmBtnPanel(owner) {
  setWindowTitle(QStringLiteral("Datos de prueba"));
  auto* pnlDatos = new QFrame(pnlMain());
  pnlDatos->setObjectName(QStringLiteral("pnlDatos"));
  auto* frame = new QWidget(pnlDatos);
  frame->setObjectName(QStringLiteral("frmEstaciones"));
  (new QVBoxLayout(pnlMain()))->addWidget(pnlDatos);
  (new QVBoxLayout(pnlDatos))->addWidget(frame);

  // The three rows fall at 06:00 and 12:00 on 2 January 2024 and at 00:00 on the 3rd.
  memEstaciones_ = new TMemTable(frame);
  memEstaciones_->setObjectName(QStringLiteral("memEstaciones"));
  memEstaciones_->AddField(QStringLiteral("Nombre"), TFieldType::ftString, 40);
  memEstaciones_->AddField(QStringLiteral("Duracion"), TFieldType::ftInteger);
  memEstaciones_->AddField(QStringLiteral("Fecha"), TFieldType::ftDateTime);
  memEstaciones_->Open();
  const TDateTime day = TDateTime::FromDate(2024, 1, 2);
  memEstaciones_->AppendRecord(std::vector<QVariant>{QStringLiteral("XEABC"), 20, day.value + 0.25});
  memEstaciones_->AppendRecord(std::vector<QVariant>{QStringLiteral("XEZZZ"), 30, day.value + 0.5});
  memEstaciones_->AppendRecord(std::vector<QVariant>{QStringLiteral("XHRED"), 10, day.value + 1});

  dbtvEstaciones_ = new QTableView(frame);
  dbtvEstaciones_->setObjectName(QStringLiteral("dbtvEstaciones"));
  // The model is parented to the grid, so it is deleted with it.
  dbtvEstaciones_->setModel(new TMemTableModel(memEstaciones_, dbtvEstaciones_));
  (new QVBoxLayout(frame))->addWidget(dbtvEstaciones_);

  // Left alone by the form (tag 3): the tests open it where they want.
  qryEstaciones_ = new TMVKZQuery(nullptr, frame);
  qryEstaciones_->setObjectName(QStringLiteral("qryEstaciones"));
  qryEstaciones_->SetTag(3);

  // Fields are defined but Open is never called, so this table stays closed.
  memPropia_ = new TMemTable(this);
  memPropia_->setObjectName(QStringLiteral("memPropia"));
  memPropia_->AddField(QStringLiteral("Clave"), TFieldType::ftString, 10);

  // Not a child of any widget, so a search of the form's children never finds it.
  memExterna.setObjectName(QStringLiteral("memExterna"));
}

// The item's data holds the table as a QObject pointer, shown under the label "Extra.memExterna".
void TFrmDatos::AddDebugEntries(QComboBox* selector) {
  selector->addItem(QStringLiteral("Extra.memExterna"), QVariant::fromValue<QObject*>(&memExterna));
}
