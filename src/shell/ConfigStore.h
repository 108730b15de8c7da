#pragma once
// The configuration store: Config.db in the home folder (created with table Estaciones when missing) and
// the statements the windows and the CLI run on it.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "support/FolderNames.h"

class TDBConnection;

// Opens (creating when missing) "<home>/Config.db"; raises EDatabaseError when it cannot.
std::unique_ptr<TDBConnection> AbrirConfigDB();
// Creates table Estaciones when the database lacks it.
void CrearTablaEstaciones(TDBConnection& connection);

// One column of a station as text; empty when the station does not exist or the value is null.
QString LeerCampoEstacion(TDBConnection& connection, int id, const QString& column);
// Stores a station's output folder exactly as given.
void GuardarRutaGuardar(TDBConnection& connection, int id, const QString& folder);

struct TStation {
  int id = 0;
  QString nombre, cabinaIP, rutaOyentor, rutaGuardar, extra;
};

// The source kind named by an Extra text: "AUREVIA", "DALET" or "FORMATO".
QString SourceKindOf(const QString& extra);

std::vector<TStation> ListarEstaciones(TDBConnection& connection);
std::optional<TStation> LeerEstacion(TDBConnection& connection, int id);
// Validates (name required and unique) and saves; answers the error text, empty on success. A new
// station (id 0) receives its ID. The folder rule is applied to both folders.
QString GuardarEstacion(TDBConnection& connection, TStation& station);
bool BorrarEstacion(TDBConnection& connection, int id);
