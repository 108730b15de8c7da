/*
 * Loads the report table behind Mostrar. It first checks that some kind of audio is ticked, then
 * picks the station's log source from its extra text. A described file layout rebuilds the table;
 * the DALET and Aurevia sources first get the standard report table. File sources read one file
 * per day and gather TLogReadNotes across all days, so each warning is shown once at the end.
 * Database errors become a diagnostic log line and an error message.
 */
#include "log/ReportLoad.h"

#include <QFileInfo>

#include "db/DBError.h"
#include "db/FieldTypes.h"
#include "db/MemTableLoad.h"
#include "db/RowStore.h"
#include "log/CamposReporte.h"
#include "log/FormatoArchivo.h"
#include "log/LeerArchivoLog.h"
#include "log/ReportColumns.h"
#include "log/TipoFuente.h"
#include "support/DebugLog.h"
#include "support/Progress.h"
#include "support/UserInteraction.h"

namespace {
// Replaces the table's fields by the described layout's. Answers the reason when it cannot.
QString PrepararTablaFormato(TRowStore& table, const std::vector<TCampoArchivo>& layout) {
  // The table is closed so its fields can be replaced; an unknown field type returns before Open,
  // which leaves the table closed.
  table.Close();
  LimpiarCampos(table);
  for (const TCampoArchivo& f : CamposDeTabla(layout)) {
    const TFieldType type = TipoCampo(f.type);
    if (!IsStorableFieldType(type))
      return QStringLiteral(
                 "El formato del archivo de reportes usa el tipo de campo desconocido %1 (campo %2).")
          .arg(f.type, f.name);
    AgregarCampo(table, f.name, type);
  }
  table.Open();
  return QString();
}

// Told once after a load: how many lines an ordering condition could not compare, and which one.
QString LineasOmitidasTexto(const TLogReadNotes& notes) {
  // Singular and plural wording: a count of 3 gives "Se dejaron fuera 3 líneas".
  const QString lines = notes.uncomparable == 1
                            ? QStringLiteral("Se dejó fuera 1 línea")
                            : QStringLiteral("Se dejaron fuera %1 líneas").arg(notes.uncomparable);
  return lines + QStringLiteral(
                     " de los archivos de reporte porque su valor no es un número entero y la condición "
                     "\"%1\" compara números.")
                     .arg(notes.uncomparableCondition);
}

QString Lineas(int count, const QString& what) {
  return (count == 1 ? QStringLiteral("1 línea con ") : QStringLiteral("%1 líneas con ").arg(count)) + what;
}

// Told once after a load: rows shown but never cut, because their start or their length is not known.
QString LineasIlegiblesTexto(const TLogReadNotes& notes) {
  QStringList parts;
  if (notes.unreadableTimes > 0) parts << Lineas(notes.unreadableTimes, kTextoHoraIlegible);
  if (notes.invalidDurations > 0) parts << Lineas(notes.invalidDurations, kTextoDuracionInvalida);
  return QStringLiteral(
             "Los archivos de reporte tienen %1 (la primera en %2). Esas filas se muestran marcadas "
             "y no se generan sus clarigos.")
      .arg(parts.join(QStringLiteral(" y ")), notes.firstUnreadable);
}
}  // namespace

bool TReportLoad::Fail(const QString& message) {
  Interaction().ShowMessage(TMessageKind::Error, message);
  return false;
}

bool TReportLoad::RevisarTipos(const TReportFilter& filtro) {
  if (filtro.comerciales || filtro.otrosAudios || filtro.locuciones) return true;
  return Fail(QStringLiteral("No se ha seleccionado el tipo de audio a desplegar."));
}

bool TReportLoad::StopRequested() {
  // Sticky: once the callback has asked to stop, later calls answer true without asking again.
  stopped_ = stopped_ || (stopRequested_ && stopRequested_());
  return stopped_;
}

bool TReportLoad::Mostrar(const TReportFilter& filtro, const TReportStation& estacion) {
  stopped_ = false;
  if (!RevisarTipos(filtro)) return false;
  const QString kind = TipoFuenteDeExtra(callbacks_.Extra(estacion.id));
  TWaitCursor busy;
  try {
    // Described formats build their own fields in CargarArchivos, so PrepararTablaReporte runs
    // only for the DALET and Aurevia sources.
    if (ClaseDeFuente(kind) == TLogSourceKind::Described) return CargarArchivos(filtro, estacion, kind);
    PrepararTablaReporte(table_);
    if (ClaseDeFuente(kind) == TLogSourceKind::Dalet) return CargarArchivos(filtro, estacion, kind);
    return CargarReporteAurevia(filtro, estacion);
  } catch (const EDatabaseError& e) {
    WriteLog(QStringLiteral("CargaReporte.Mostrar -> ") + e.Describe());
    return Fail(e.UserText());
  }
}

bool TReportLoad::CargarArchivos(const TReportFilter& filtro, const TReportStation& estacion,
                                 const QString& kind) {
  // DALET reads with its fixed layout and no conditions; a described source replaces both.
  std::vector<TCampoArchivo> layout = DaletLayout();
  QString conditions;
  if (ClaseDeFuente(kind) == TLogSourceKind::Described) {
    const TFileFormat format = ParseFormatoArchivo(kind);
    layout = format.layout;
    conditions = format.conditions;
    if (layout.empty()) {
      table_.Close();
      table_.Open();
      return true;  // not a usable description: the report stays empty
    }
    // Validation and table preparation each answer a reason text, and the first non-empty one
    // stops the load with the table closed and fieldless.
    QString problem = ValidarFormato(layout, ParseCondiciones(conditions));
    if (problem.isEmpty()) problem = PrepararTablaFormato(table_, layout);
    if (!problem.isEmpty()) {
      table_.Close();
      table_.ClearFields();
      return Fail(problem);
    }
  }
  // The station's pattern goes through FormatDateTime with each day, so its date placeholders pick
  // that day's file.
  const QString pattern = callbacks_.CabinaIP(estacion.id);
  bool ok = true;
  QString firstPath;
  bool anyFile = false;
  TLogReadNotes notes;
  const TDateTime last = filtro.hasta.DateOnly();
  // Whole day counts from desde's date to hasta's, both included: the 1st to the 3rd reads three
  // files. A failed file makes the answer false, but the loop still reads the rest. When desde is
  // after hasta nothing is read, firstPath stays empty and no missing-file message is shown.
  for (TDateTime day = filtro.desde.DateOnly(); day <= last; day = TDateTime(day.value + 1.0)) {
    if (StopRequested()) return false;
    const QString path = FormatDateTime(pattern, day);
    if (firstPath.isEmpty()) firstPath = path;
    anyFile = anyFile || QFileInfo::exists(path);
    if (!LeerArchivoLog(table_, path, layout, conditions, filtro.clave, day, &notes)) ok = false;
  }
  if (table_.Active()) table_.First();
  // A single missing day is normal (the logger was off); none at all usually means a wrong path pattern.
  if (!firstPath.isEmpty() && !anyFile)
    return Fail(QStringLiteral("No se encontró ningún archivo de reporte para las fechas elegidas:\r\n") +
                firstPath);
  // Warnings leave the answer as it is: ok stays true when lines were only skipped or marked.
  if (notes.uncomparable > 0) Interaction().ShowMessage(TMessageKind::Warning, LineasOmitidasTexto(notes));
  if (notes.unreadableTimes + notes.invalidDurations > 0)
    Interaction().ShowMessage(TMessageKind::Warning, LineasIlegiblesTexto(notes));
  return ok;
}
