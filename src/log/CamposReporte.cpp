/*
 * Defines the report table's fields and maps TipoAudio codes to an image index and a description.
 * Both lookups use one fixed table searched linearly by value.
 */
#include "log/CamposReporte.h"

#include "db/RowStore.h"

namespace {
struct TipoAudio {
  int value;
  const char* description;
  int image;
};
// Entries are grouped by image index 0, 1 and 2. The value -1 is kTipoAudioLocucion. A value not
// listed, such as 0 or 9, finds nothing.
constexpr TipoAudio kTiposAudio[] = {{2, "Comerciales", 0}, {7, "Texto", 0},   {1, "Musica", 1},
                                     {3, "Otros", 1},       {5, "Archivo", 1}, {8, "URL", 1},
                                     {4, "Voicetrack", 2},  {6, "Noticia", 2}, {-1, "Locucion", 2}};

const TipoAudio* Find(int value) {
  for (const TipoAudio& t : kTiposAudio)
    if (t.value == value) return &t;
  return nullptr;
}
}  // namespace

void PrepararTablaReporte(TRowStore& table) {
  // The fields are replaced while the table is closed, and it is then opened with no rows.
  table.Close();
  table.ClearFields();
  table.AddField(QStringLiteral("Seleccionado"), TFieldType::ftInteger);
  table.AddField(QStringLiteral("Fecha"), TFieldType::ftDateTime);
  table.AddField(QStringLiteral("Clave"), TFieldType::ftString, 200);
  table.AddField(QStringLiteral("Titulo"), TFieldType::ftString, 200);
  table.AddField(QStringLiteral("Tipo"), TFieldType::ftInteger);
  table.AddField(QStringLiteral("ID"), TFieldType::ftInteger);
  table.AddField(QStringLiteral("TipoAudio"), TFieldType::ftInteger);
  table.AddField(QStringLiteral("FechaFin"), TFieldType::ftDateTime);
  table.AddField(QStringLiteral("Fuente"), TFieldType::ftString, 200);
  table.AddField(QStringLiteral("Descripcion"), TFieldType::ftString, 200);
  // These names are the ones the booth loader and the grid columns look up, such as "Fecha" and
  // "DurAire".
  table.AddField(QStringLiteral("DurAire"), TFieldType::ftTime);
  table.Open();
}

int ImagenTipoAudio(int tipoAudio) {
  const TipoAudio* t = Find(tipoAudio);
  // For example, 8 gives 1, -1 gives 2, and 0 gives -1.
  return t ? t->image : -1;
}

QString DescripcionTipoAudio(int tipoAudio) {
  const TipoAudio* t = Find(tipoAudio);
  return t ? QString::fromUtf8(t->description) : QString();
}
