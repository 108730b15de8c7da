#pragma once
// The designed fields of the report table (memReporte) and the audio kinds shown in its grid.
#include <QString>

class TRowStore;

// Closes the table, replaces its fields by the designed ones and opens it empty. A described-format load
// leaves its own fields behind; every DALET or booth load starts from these again.
void PrepararTablaReporte(TRowStore& table);

// Image index (0 commercials, 1 music and other audio, 2 spoken) of a TipoAudio value; -1 when unknown.
int ImagenTipoAudio(int tipoAudio);
// The kind's description ("Comerciales", "Musica", ...); empty when unknown.
QString DescripcionTipoAudio(int tipoAudio);

inline constexpr int kTipoAudioLocucion = -1;
