/*
 * Keeps the station catalogue of Config.db. Opening the store brings table Estaciones up to date,
 * and the functions read, validate, save and soft-delete rows by building each statement as text.
 * Listing and single reads share one SELECT and one row mapper, so both fill the same station
 * fields. Rows with Borrado = 1 stay in the table; every reader here skips them except
 * LeerCampoEstacion. Saving validates first and writes nothing when a check fails.
 */
#include "shell/ConfigStore.h"

#include <QDir>
#include <QRegularExpression>

#include "db/Connection.h"
#include "db/DBError.h"
#include "db/DBUtils.h"
#include "db/SchemaEngine.h"
#include "db/SqlText.h"
#include "match/ReferenceLookup.h"
#include "shell/EstacionesSchema.h"
#include "support/ProgramInfo.h"

// The table is checked on every open, right after Connect, so a Config.db from an older
// installation is upgraded before any caller queries it.
std::unique_ptr<TDBConnection> AbrirConfigDB() {
  auto connection = std::make_unique<TDBConnection>(kProtocolSQLite);
  connection->SetDatabase(HomePath(QStringLiteral("Config.db")));
  connection->Connect();
  CrearTablaEstaciones(*connection);
  return connection;
}

// Writes only what is missing, so that a store the user may only read still opens.
void CrearTablaEstaciones(TDBConnection& connection) {
  TDBObjectDefinition definition = EstacionesDefinition();
  RevisaTabla(definition, connection, ExistingTables(connection), false);
  // Rows with a null Borrado would be hidden by every Borrado = 0 filter, so they are set to 0,
  // but only when at least one exists.
  if (!AbrirQry(&connection, QStringLiteral("SELECT ID FROM Estaciones WHERE Borrado IS NULL LIMIT 1"))
           ->Eof())
    EjecutaSQL(&connection, QStringLiteral("UPDATE Estaciones SET Borrado = 0 WHERE Borrado IS NULL"));
}

QString LeerCampoEstacion(TDBConnection& connection, int id, const QString& column) {
  // The column name is spliced into the SQL text, so only a plain identifier is accepted; "Extra"
  // passes, while "Extra, Nombre" raises EDatabaseError before any query runs.
  static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!identifier.match(column).hasMatch())
    throw EDatabaseError(QStringLiteral("Nombre de columna no válido: ") + column);
  auto q = AbrirQry(&connection, QStringLiteral("SELECT ID, ") + column +
                                     QStringLiteral(" FROM Estaciones WHERE ID = ") + QString::number(id));
  // The row is not filtered on Borrado, so a deleted station's field is still returned.
  return q->Eof() ? QString() : q->Value(column).toString();
}

void GuardarRutaGuardar(TDBConnection& connection, int id, const QString& folder) {
  // The ID is not checked; an unknown ID makes the UPDATE match no row. Unlike GuardarEstacion, no
  // trailing separator is added.
  EjecutaSQL(&connection, QStringLiteral("UPDATE Estaciones SET RutaGuardar = ") + SQLTextLiteral(folder) +
                              QStringLiteral(" WHERE ID = ") + QString::number(id));
}

QString SourceKindOf(const QString& extra) {
  // Only the first line of Extra decides, compared without case. "  dalet \nX" gives first =
  // "DALET" and kind DALET, an empty Extra gives AUREVIA, and any other word gives FORMATO.
  const QString first = extra.trimmed().section(u'\n', 0, 0).trimmed().toUpper();
  if (first.isEmpty() || first == QLatin1String("AUREVIA")) return QStringLiteral("AUREVIA");
  if (first == QLatin1String("DALET")) return QStringLiteral("DALET");
  return QStringLiteral("FORMATO");
}

namespace {
// Maps the current row of a kSelect query; MapaRutas is stored as text and is parsed back into the
// path map here.
TStation StationFrom(const TMVKZQuery& q) {
  return {
      q.Value(QStringLiteral("ID")).toInt(),     q.AsString(QStringLiteral("Nombre")),
      q.AsString(QStringLiteral("CabinaIP")),    q.AsString(QStringLiteral("RutaOyentor")),
      q.AsString(QStringLiteral("RutaGuardar")), q.AsString(QStringLiteral("Extra")),
      q.AsString(QStringLiteral("Referencias")), PathMapFromText(q.AsString(QStringLiteral("MapaRutas")))};
}
const QString kSelect = QStringLiteral(
    "SELECT ID, Nombre, CabinaIP, RutaOyentor, RutaGuardar, Extra, Referencias, MapaRutas FROM Estaciones");
}  // namespace

std::vector<TStation> ListarEstaciones(TDBConnection& connection) {
  std::vector<TStation> list;
  for (auto q = AbrirQry(&connection, kSelect + QStringLiteral(" WHERE Borrado = 0 ORDER BY ID")); !q->Eof();
       q->Next())
    list.push_back(StationFrom(*q));
  return list;
}

std::optional<TStation> LeerEstacion(TDBConnection& connection, int id) {
  auto q = AbrirQry(&connection, kSelect + QStringLiteral(" WHERE ID = ") + QString::number(id) +
                                     QStringLiteral(" AND Borrado = 0"));
  if (q->Eof()) return std::nullopt;
  return StationFrom(*q);
}

// Other stations come from ListarEstaciones, so deleted rows are ignored, and the station's own
// row is skipped by ID. Saving " radio " as a new station (id 0) while station 5 is "Radio"
// returns the message naming "Radio".
QString ValidarEstacion(TDBConnection& connection, const TStation& s) {
  const QString nombre = s.nombre.trimmed();
  if (nombre.isEmpty()) return QStringLiteral("El nombre de la estación es obligatorio.");
  for (QChar c : nombre)
    if (c.category() == QChar::Other_Control)
      return QStringLiteral(
          "El nombre de la estación no puede llevar tabuladores, saltos de línea ni otros "
          "caracteres de control.");
  // Names differing only in letter case would be the same station to whoever types them.
  for (const TStation& other : ListarEstaciones(connection))
    if (other.id != s.id && other.nombre.trimmed().compare(nombre, Qt::CaseInsensitive) == 0)
      return QStringLiteral("Ya existe una estación con el nombre \"%1\".").arg(other.nombre);
  return QString();
}

QString GuardarEstacion(TDBConnection& connection, TStation& s) {
  // The name is trimmed on s itself, so the caller's struct holds the stored form even when an
  // error is returned.
  s.nombre = s.nombre.trimmed();
  if (const QString error = ValidarEstacion(connection, s); !error.isEmpty()) return error;
  for (const QString& entry : s.mapaRutas)
    if (const QString error = PathMapEntryError(entry); !error.isEmpty()) return error;
  // Folders are normalised only after every check has passed, so a rejected save leaves them as
  // the caller gave them.
  s.rutaOyentor = WithTrailingSeparator(s.rutaOyentor);
  s.rutaGuardar = WithTrailingSeparator(s.rutaGuardar);
  // The multi-argument arg fills all placeholders in one pass, so a quoted value that contains
  // "%2" is not substituted again.
  const QString values[] = {SQLTextLiteral(s.nombre),
                            SQLTextLiteral(s.cabinaIP),
                            SQLTextLiteral(s.rutaOyentor),
                            SQLTextLiteral(s.rutaGuardar),
                            SQLTextLiteral(s.extra),
                            SQLTextLiteral(s.referencias),
                            SQLTextLiteral(s.mapaRutas.join(u'\n'))};
  if (s.id == 0) {
    // An id of 0 means a new row; the value EjecutaSQL returns for the INSERT becomes s.id.
    s.id = static_cast<int>(EjecutaSQL(
        &connection,
        QStringLiteral("INSERT INTO Estaciones (Nombre, CabinaIP, RutaOyentor, RutaGuardar, Extra, "
                       "Referencias, MapaRutas, Borrado) VALUES (%1, %2, %3, %4, %5, %6, %7, 0)")
            .arg(values[0], values[1], values[2], values[3], values[4], values[5], values[6])));
  } else {
    EjecutaSQL(&connection,
               QStringLiteral("UPDATE Estaciones SET Nombre = %1, CabinaIP = %2, RutaOyentor = %3, "
                              "RutaGuardar = %4, Extra = %5, Referencias = %6, MapaRutas = %7 "
                              "WHERE ID = %8")
                   .arg(values[0], values[1], values[2], values[3], values[4], values[5], values[6],
                        QString::number(s.id)));
  }
  return QString();
}

bool BorrarEstacion(TDBConnection& connection, int id) {
  // LeerEstacion requires Borrado = 0, so an unknown or already deleted ID answers false and no
  // UPDATE runs.
  if (!LeerEstacion(connection, id)) return false;
  EjecutaSQL(&connection,
             QStringLiteral("UPDATE Estaciones SET Borrado = 1 WHERE ID = ") + QString::number(id));
  return true;
}

QString StationNamesStatement() {
  return QStringLiteral(
      "SELECT ID, Cast(Nombre as char(50)) as Nombre\r\nFROM Estaciones\r\nWHERE Borrado = 0\r\nORDER BY "
      "Nombre");
}
