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
// Brings table Estaciones to its current definition (EstacionesSchema.h) with the schema engine: creates
// it when the database lacks it, and gives a table of an older installation every column it lacks.
// Rows whose Borrado is null count as listed (0).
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

// The listed stations (not deleted), by ID.
std::vector<TStation> ListarEstaciones(TDBConnection& connection);
// A listed station; none when it does not exist or was deleted.
std::optional<TStation> LeerEstacion(TDBConnection& connection, int id);
// Why a station's name cannot be stored, empty when it can: the name (trimmed) is required, holds no
// control characters and is not the name of another listed station ignoring letter case. A deleted
// station's name is free again.
QString ValidarEstacion(TDBConnection& connection, const TStation& station);
// Validates (ValidarEstacion) and saves; answers the error text, empty on success. The name is stored
// trimmed; a new station (id 0) receives its ID. The folder rule is applied to both folders.
QString GuardarEstacion(TDBConnection& connection, TStation& station);
// Marks a listed station deleted (Borrado = 1); false when there is none with that ID. The row stays, so
// clips and records that name its ID still find it.
bool BorrarEstacion(TDBConnection& connection, int id);

// The report window's list of stations: ID and Nombre of the listed stations, by name.
QString StationNamesStatement();
