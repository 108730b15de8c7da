#pragma once
// The rows of a clip batch taken from the report table, in the table's order (the grid's order): each
// row's "Fecha", "Clave", "Titulo", "Descripcion", "TipoAudio", "DurAire" and whether its "Seleccionado"
// equals 1. A table that lacks one of these
// fields gives rows without that value (a table without "Seleccionado" has no ticked row, one without
// "Fecha" or with an empty "Fecha" rows without a start). A "Fecha" marked invalid (a time the log could
// not give) sets startUnreadable; a "DurAire" marked invalid is null and gives no duration.
#include <vector>

#include "proof/GenerarArchivos.h"

class TMemTable;

std::vector<TClipRow> FilasDeClips(const TMemTable& table);
