/*
 * Builds the station editor on the TFrmItem base. The class object gives the table, columns and
 * naming used by lists, and it creates the form. The form builds its designed page, a file-format
 * tab with a choice list above the Extra text, and a third tab for the spots' audio, where three
 * buttons open a folder picker that fills their line edit. Before the row is saved, ValidateAccept
 * gathers reasons from the station-name rules and from each path-map entry. BeforePostItem then
 * tidies the name, the folders and the path map.
 */
#include "forms/gui/EstacionFrm.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "db/EditableRow.h"
#include "forms/gui/FormatoArchivoChoices.h"
#include "match/ReferenceLookup.h"
#include "shell/ConfigStore.h"
#include "support/FolderNames.h"
#include "support/UserInteraction.h"
#include "ui_EstacionFrm.h"
#include "ui_EstacionReferencias.h"

namespace {
// Field names of the Estaciones row that the validation and the tidying before posting use.
const QString kNombre = QStringLiteral("Nombre");
const QString kRutaOyentor = QStringLiteral("RutaOyentor");
const QString kRutaGuardar = QStringLiteral("RutaGuardar");
const QString kMapaRutas = QStringLiteral("MapaRutas");
}  // namespace

std::unique_ptr<TFrmItem> TfrmEstacionClass::CreateForm() const {
  return std::make_unique<TfrmEstacion>(*this);
}

TColumnDefinitionArray TfrmEstacionClass::GetColumns() const {
  TColumnDefinitionArray defs;
  // The SQL casts each field to a fixed Char size (50, or 200 for the two paths), while each
  // column's numeric argument is 50.
  AddColumn(defs, QStringLiteral("Cast(Nombre as Char(50)) as Nombre"), QStringLiteral("Estación"),
            TFieldType::ftString, 50, true);
  AddColumn(defs, QStringLiteral("Cast(CabinaIP as Char(50)) as CabinaIP"), QStringLiteral("Computadora"),
            TFieldType::ftString, 50, true);
  AddColumn(defs, QStringLiteral("Cast(RutaOyentor as Char(200)) as RutaOyentor"),
            QStringLiteral("Ruta Oyentor"), TFieldType::ftString, 50, true);
  AddColumn(defs, QStringLiteral("Cast(RutaGuardar as Char(200)) as RutaGuardar"),
            QStringLiteral("Ruta Guardar"), TFieldType::ftString, 50, true);
  return defs;
}

// One class object for the whole program, built on first use.
const TfrmEstacionClass& TfrmEstacion::Class() {
  static const TfrmEstacionClass itemClass;
  return itemClass;
}

TfrmEstacion::TfrmEstacion(const TItemClass& itemClass, QWidget* owner)
    : TFrmItem(itemClass, owner),
      ui_(std::make_unique<Ui_frmEstacion>()),
      referencesUi_(std::make_unique<Ui_frmEstacionReferencias>()) {
  setObjectName(QStringLiteral("frmEstacion"));
  SetupItemPage(*ui_);
  // Renames the base form's Extra tab.
  PageControl()->setTabText(PageControl()->indexOf(tsExtra()), QStringLiteral("Formato de archivo"));
  // The choice list is added only when the Extra tab's layout is a box layout; inserted at 0, it
  // sits above memExtra.
  if (auto* extra = qobject_cast<QBoxLayout*>(tsExtra()->layout()))
    extra->insertWidget(0, new TFormatoArchivoChoices(memExtra(), tsExtra()));
  auto* references = new QWidget(PageControl());
  referencesUi_->setupUi(references);
  PageControl()->addTab(references, QStringLiteral("Audio de los anuncios"));
  resize(546, 296);
  connect(ui_->btnRutaOyentor, &QPushButton::clicked, this, &TfrmEstacion::btnRutaOyentorClick);
  connect(ui_->btnRutaClarigos, &QPushButton::clicked, this, &TfrmEstacion::btnRutaClarigosClick);
  connect(referencesUi_->btnReferencias, &QPushButton::clicked, this, &TfrmEstacion::btnReferenciasClick);
}

TfrmEstacion::~TfrmEstacion() = default;

QLineEdit* TfrmEstacion::edNombre() const { return ui_->cxDBTextEdit1; }
QLineEdit* TfrmEstacion::edCabinaIP() const { return ui_->cxDBTextEdit2; }
QLineEdit* TfrmEstacion::edRutaOyentor() const { return ui_->edRutaOyentor; }
QLineEdit* TfrmEstacion::edRutaClarigos() const { return ui_->edRutaClarigos; }
QPushButton* TfrmEstacion::btnRutaOyentor() const { return ui_->btnRutaOyentor; }
QPushButton* TfrmEstacion::btnRutaClarigos() const { return ui_->btnRutaClarigos; }
QLineEdit* TfrmEstacion::edReferencias() const { return referencesUi_->edReferencias; }
QPlainTextEdit* TfrmEstacion::memMapaRutas() const { return referencesUi_->memMapaRutas; }
QPushButton* TfrmEstacion::btnReferencias() const { return referencesUi_->btnReferencias; }

void TfrmEstacion::PickFolder(QLineEdit* editor, const QString& caption) {
  // The picker opens at the nearest existing folder of the typed path; a cancelled picker gives an
  // empty string and leaves the editor as it was. setText raises textChanged, so a data-bound
  // editor writes the folder into the row.
  const QString folder = Interaction().SelectFolder(caption, NearestExistingFolder(editor->text()));
  if (!folder.isEmpty()) editor->setText(folder);
}

void TfrmEstacion::btnRutaOyentorClick() {
  PickFolder(ui_->edRutaOyentor,
             QStringLiteral("Seleccione la carpeta que contiene las grabaciones de Movak Oyentor."));
}

void TfrmEstacion::btnRutaClarigosClick() {
  PickFolder(ui_->edRutaClarigos,
             QStringLiteral("Seleccione la carpeta donde se generarán los archivos de clarigos."));
}

void TfrmEstacion::btnReferenciasClick() {
  PickFolder(referencesUi_->edReferencias,
             QStringLiteral("Seleccione la carpeta que contiene el audio de los anuncios."));
}

bool TfrmEstacion::ValidateAccept(QStringList& reasons) {
  // The base checks run first; if they fail, the station checks are not made.
  if (!TFrmItem::ValidateAccept(reasons)) return false;
  TStation station;
  // In edit mode the item's own id is passed with the name; a new station passes 0.
  station.id = Mode() == kModeEdit ? ItemID() : 0;
  station.nombre = Item().Value(kNombre).toString();
  if (const QString error = ValidarEstacion(*Connection(), station); !error.isEmpty()) reasons << error;
  // Each faulty path-map entry adds its own reason.
  for (const QString& entry : PathMapFromText(Item().Value(kMapaRutas).toString()))
    if (const QString error = PathMapEntryError(entry); !error.isEmpty()) reasons << error;
  // Acceptance needs an empty list, so a reason left by the base check also refuses.
  return reasons.isEmpty();
}

void TfrmEstacion::BeforePostItem() {
  // The name is stored without surrounding spaces.
  Item().SetValue(kNombre, Item().Value(kNombre).toString().trimmed());
  for (const QString& field : {kRutaOyentor, kRutaGuardar})
    Item().SetValue(field, WithTrailingSeparator(Item().Value(field).toString()));
  // The map text is rewritten as the entries PathMapFromText returns, joined by LF, one entry per
  // line.
  Item().SetValue(kMapaRutas, PathMapFromText(Item().Value(kMapaRutas).toString()).join(u'\n'));
}
