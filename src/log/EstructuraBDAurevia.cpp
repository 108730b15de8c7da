#include "log/EstructuraBDAurevia.h"

QString BaseDatosReportes(TDateTime day) { return QStringLiteral("REPORTES_AUREVIA_") + FormatDateTime(QStringLiteral("YYYY"), day); }

QString TablaReportes(TDateTime day) { return u'R' + FormatDateTime(QStringLiteral("MM"), day); }

QString NombreTablaReportes(TDateTime day) { return BaseDatosReportes(day) + u'.' + TablaReportes(day); }

QStringList LineasTablaReportes(const QString& tableName) {
  struct Column {
    const char* line;
    bool indexed;
  };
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
  QStringList lines{QStringLiteral("CREATE TABLE ") + tableName + QStringLiteral(" ("),
                    QStringLiteral("ID int(11) NOT NULL auto_increment,"),
                    QStringLiteral("PRIMARY KEY  (ID),"),
                    QStringLiteral("TS TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,"),
                    QStringLiteral("Borrado TINYINT(1) UNSIGNED DEFAULT 0,"),
                    QStringLiteral("Extra BLOB NULL,")};
  for (const Column& column : kColumns) {
    const QString line = QString::fromLatin1(column.line);
    lines << line;
    if (column.indexed) {
      const QString name = line.section(u'`', 1, 1);
      lines << QStringLiteral("INDEX IDX%1(%1),").arg(name);
    }
  }
  lines.last().chop(1);  // the line before the closing parenthesis has no comma
  lines << QStringLiteral(")") << QStringLiteral("COLLATE='utf8_general_ci'") << QStringLiteral("ENGINE=MyISAM;");
  return lines;
}
