/*
 * Turns the report table into clip rows. The column of each wanted field is looked up once by
 * name, then every record is read in table order into a TClipRow. A field whose column is absent
 * is skipped and keeps its default.
 */
#include "proof/FilasReporte.h"

#include "db/MemTable.h"

namespace {
int ColumnOf(const TMemTable& table, const char* name) {
  const TField* field = table.FindField(QString::fromLatin1(name));
  // -1 marks a missing field; every reader below checks it before touching the column.
  return field ? field->Index() : -1;
}
}  // namespace

std::vector<TClipRow> FilasDeClips(const TMemTable& table) {
  const int fecha = ColumnOf(table, "Fecha");
  const int clave = ColumnOf(table, "Clave");
  const int durAire = ColumnOf(table, "DurAire");
  const int seleccionado = ColumnOf(table, "Seleccionado");
  const int titulo = ColumnOf(table, "Titulo");
  const int descripcion = ColumnOf(table, "Descripcion");
  const int tipoAudio = ColumnOf(table, "TipoAudio");
  const int archivo = ColumnOf(table, "Archivo");
  std::vector<TClipRow> rows;
  rows.reserve(static_cast<size_t>(table.RecordCount()));
  for (int row = 0; row < table.RecordCount(); ++row) {
    TClipRow clip;
    const QVariant start = fecha >= 0 ? table.RowValue(row, fecha) : QVariant();
    // A null or invalid value, or a missing column, means no start, and fecha keeps its default.
    clip.hasStart = start.isValid() && !start.isNull();
    if (clip.hasStart) clip.fecha = TDateTime(start.toDouble());
    // This is taken from the table's invalid mark, apart from the null check, so a row can have a
    // start and still be unreadable.
    clip.startUnreadable = fecha >= 0 && table.IsInvalid(row, fecha);
    if (clave >= 0) clip.clave = table.RowValue(row, clave).toString().trimmed();
    if (durAire >= 0) clip.durAire = table.RowValue(row, durAire).toDouble();
    if (titulo >= 0) clip.titulo = table.RowValue(row, titulo).toString().trimmed();
    if (descripcion >= 0) clip.descripcion = table.RowValue(row, descripcion).toString().trimmed();
    if (tipoAudio >= 0) clip.tipoAudio = table.RowValue(row, tipoAudio).toInt();
    if (archivo >= 0) clip.archivo = table.RowValue(row, archivo).toString().trimmed();
    if (seleccionado >= 0) {
      const QVariant& tick = table.RowValue(row, seleccionado);
      // Only a value whose integer reading is exactly 1 ticks the row.
      clip.seleccionado = tick.isValid() && tick.toLongLong() == 1;
    }
    rows.push_back(clip);
  }
  return rows;
}
