/*
 * Places a combo box and a help label above a plain text edit it does not own. Choosing an entry
 * writes that entry's text from TextOf into the edit, after asking first when other non-empty text
 * would be lost. The list then always returns to its first, inviting entry.
 */
#include "forms/gui/FormatoArchivoChoices.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "support/UserInteraction.h"

namespace {
// The text written by the third choice; the doubled backslash puts a single backslash in the
// closing tags, as in <\ESTRUCTURA>.
const QString kDescribedExample = QStringLiteral(
    "<ESTRUCTURA>\n"
    "Fecha, 9, ftTime\n"
    "DurAire, 7, ftFloat\n"
    "Clave, 16, ftString\n"
    "Titulo, 40, ftString\n"
    "Descripcion, 32, ftString\n"
    "Fuente, 35, ftString\n"
    "<\\ESTRUCTURA>\n"
    "<CONDICIONES>\n"
    "# Solo las líneas que cumplen todas las condiciones (=, <>, >, >=, <, <=)\n"
    "Fuente <> BOTONES\n"
    "<\\CONDICIONES>");
}  // namespace

TFormatoArchivoChoices::TFormatoArchivoChoices(QPlainTextEdit* target, QWidget* parent)
    : QWidget(parent), target_(target), choices_(new QComboBox(this)) {
  choices_->setObjectName(QStringLiteral("cbFormato"));
  choices_->addItems({QStringLiteral("Elija un origen para escribir su texto..."),
                      QStringLiteral("Base de datos de la cabina (texto vacío)"),
                      QStringLiteral("Archivo diario DALET"),
                      QStringLiteral("Archivo de columnas fijas descrito (ejemplo)")});
  auto* help = new QLabel(
      QStringLiteral(
          "Vacío: el reporte se lee de la base de datos de la cabina. DALET: del archivo diario "
          "DALET. Un bloque <ESTRUCTURA> (líneas \"Campo, Ancho, Tipo\") y uno opcional "
          "<CONDICIONES>: de un archivo diario de columnas fijas. Para un archivo, \"Computadora\" "
          "es la ruta con la fecha, p. ej. '/srv/logs/'yyyymmdd'.txt'."),
      this);
  help->setObjectName(QStringLiteral("lblFormatoAyuda"));
  help->setWordWrap(true);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Origen del reporte:"), this));
  row->addWidget(choices_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(row);
  layout->addWidget(help);
  // activated is raised only by the user's choice, not by setCurrentIndex, so resetting the list
  // inside Choose does not call Choose again.
  connect(choices_, &QComboBox::activated, this, &TFormatoArchivoChoices::Choose);
}

QString TFormatoArchivoChoices::TextOf(int choice) {
  switch (choice) {
    case 2:
      return QStringLiteral("DALET");
    case 3:
      return kDescribedExample;
    // Index 1, the booth database, gives an empty text, as does any other index not listed.
    default:
      return QString();
  }
}

void TFormatoArchivoChoices::Choose(int choice) {
  // Index 0 only invites a choice and writes nothing.
  if (choice <= 0) return;
  const QString text = TextOf(choice);
  const QString present = target_->toPlainText();
  // Asks only when the present text is not empty, differs from the new one apart from surrounding
  // spaces, and the edit can be changed; if the user declines, the list is reset and the text
  // kept. With "DALET" present, choosing entry 2 writes without asking.
  if (present.trimmed() != text.trimmed() && !present.trimmed().isEmpty() && !target_->isReadOnly() &&
      !Interaction().Confirm(QStringLiteral("¿Reemplazar el texto de \"Formato de archivo\"?")))
    return choices_->setCurrentIndex(0);
  // A read-only edit is never changed.
  if (!target_->isReadOnly()) target_->setPlainText(text);
  choices_->setCurrentIndex(0);
}
