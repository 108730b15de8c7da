/*
 * Builds the yearly database and monthly table names for a day, and the month table's definition
 * for the schema engine. It can also have that engine create or check the table on the
 * connection's host. The connected NombreTablaReportes takes its result from the day-only overload
 * and returns it in every mode. When it reaches the engine, it fills a definition through
 * DefinicionTablaReportes and hands it to RevisaObjeto. The engine's progress display is off for
 * that call.
 */
#include "log/EstructuraBDAurevia.h"

#include "db/Connection.h"
#include "db/DBSettings.h"
#include "db/DBUtils.h"
#include "db/ObjectDefinition.h"
#include "db/SchemaEngine.h"

QString BaseDatosReportes(TDateTime day) {
  return QStringLiteral("REPORTES_AUREVIA_") + FormatDateTime(QStringLiteral("YYYY"), day);
}

// A day in November gives "R11"; joined by NombreTablaReportes with BaseDatosReportes, a day of
// November 2023 gives "REPORTES_AUREVIA_2023.R11".
QString TablaReportes(TDateTime day) { return u'R' + FormatDateTime(QStringLiteral("MM"), day); }

QString NombreTablaReportes(TDateTime day) { return BaseDatosReportes(day) + u'.' + TablaReportes(day); }

void DefinicionTablaReportes(TDBObjectDefinition& definition, const QString& tableName) {
  struct Column {
    const char* line;
    bool indexed;
  };
  // Array order is the column order added after IniciaTabla's standard columns; each line is
  // passed unchanged, the indexed ones through AgregaIndexada and the rest through definition.Add.
  static constexpr Column kColumns[] = {
      {"`Fecha` datetime default NULL,", true},         {"`Tipo` integer(11) default NULL,", true},
      {"`Clave` varchar(30) default NULL,", true},      {"`Interprete` varchar(200) default NULL,", true},
      {"`Titulo` varchar(200) default NULL,", true},    {"`Autor` varchar(200) default NULL,", true},
      {"`FechaFin` datetime default NULL,", false},     {"`Duracion` double default NULL,", false},
      {"`TipoAudio` integer(11) default NULL,", false}, {"`Categoria` varchar(20) default NULL,", false},
      {"`Archivo` varchar(255) default NULL,", false},  {"`Contrato` varchar(50) default NULL,", false},
      {"`Fuente` varchar(25) default NULL,", false},    {"`Usuario` varchar(100) default NULL,", false},
      {"`Error` varchar(200) default NULL,", false},    {"`Siglas` varchar(20) default NULL,", false},
      {"`Comando` varchar(200) default NULL,", false},  {"`Cue` double default NULL,", false},
      {"`BassChannel` bigint default NULL,", true},     {"`VersionAurevia` varchar(20) default NULL,", false},
  };
  // The columns go in between IniciaTabla and TerminaDefinicion, which close the definition.
  IniciaTabla(definition, tableName, scID | scPrimaryKey | scTS | scBorrado | scExtra);
  for (const Column& column : kColumns) {
    if (column.indexed)
      AgregaIndexada(definition, QString::fromLatin1(column.line));
    else
      definition.Add(QString::fromLatin1(column.line));
  }
  TerminaDefinicion(definition);
}

QString NombreTablaReportes(TDBConnection* connection, TModoTablaReportes mode, TDateTime day) {
  const QString name = NombreTablaReportes(day);
  // Without a connection every mode only builds the name.
  if (mode == TModoTablaReportes::SoloNombre || !connection) return name;
  const QString database = BaseDatosReportes(day);
  const QString table = TablaReportes(day);
  // CrearSiFalta returns here when the table exists and otherwise falls through; Revisar never
  // checks and always reaches the engine.
  if (mode == TModoTablaReportes::CrearSiFalta && ExisteTabla(*connection, database, table)) return name;
  TDBObjectDefinition definition;
  DefinicionTablaReportes(definition, table);
  // The engine's progress flag is saved and cleared, then restored on the normal path and in the
  // catch before rethrowing, so a throwing RevisaObjeto cannot leave the display off. The
  // connection gives only its host name; user and password come from the settings.
  const bool showProgress = SchemaShowProgress();
  SetSchemaShowProgress(false);
  try {
    RevisaObjeto(connection->HostName(), database, DBUserName(), DBPassword(), definition, false, true);
  } catch (...) {
    SetSchemaShowProgress(showProgress);
    throw;
  }
  SetSchemaShowProgress(showProgress);
  return name;
}
