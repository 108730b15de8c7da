/*
 * Builds the SQL text sent to a booth for the report: the date range and month tables a filter
 * covers, the WHERE conditions, and two UNION statements over those tables. The range runs from
 * Desde at midnight to the midnight after Hasta, and TablasDelRango walks the same range to pick
 * the tables, so every statement and its table list come from the same two bounds.
 */
#include "log/SentenciaReporte.h"

#include "db/SqlText.h"
#include "log/EstructuraBDAurevia.h"
#include "support/MvkStrings.h"

const QString kListaSelectReporte = QStringLiteral(
    "1 as Seleccionado, \r\n"
    "        Fecha, \r\n"
    "        Clave, \r\n"
    "        Titulo, \r\n"
    "        Tipo, \r\n"
    "        ID, \r\n"
    "        TipoAudio,\r\n"
    "        fechafin, \r\n"
    "        Fuente, \r\n"
    "        Archivo, \r\n"
    "        CASE tipo                           \r\n"
    "             WHEN 1 THEN Interprete         \r\n"
    "             WHEN 4 THEN error              \r\n"
    "             WHEN 6 THEN Interprete         \r\n"
    "             ELSE comando                   \r\n"
    "        END as Descripcion,                 \r\n"
    "        IFNULL(TIMEDIFF(fechafin,fecha),SEC_TO_TIME(duracion)) as DurAire ");

TDateTime InicioRango(const TReportFilter& filtro) { return filtro.desde.DateOnly(); }

TDateTime FinRango(const TReportFilter& filtro) { return TDateTime(filtro.hasta.DateOnly().value + 1.0); }

QStringList TablasDelRango(const TReportFilter& filtro) {
  QStringList tables;
  const TDateTime last = FinRango(filtro);
  // D2 itself is walked. With Desde = Hasta = 15 March the days are 15 and 16 March, which gives
  // one table. With Hasta = 31 March the walk reaches 1 April, so April's table joins the list.
  for (TDateTime day = InicioRango(filtro); day <= last; day = TDateTime(day.value + 1.0)) {
    const QString name = NombreTablaReportes(day);
    // Days come in order and a month's days are consecutive, so comparing with the last name alone
    // is enough to name each table once.
    if (tables.isEmpty() || tables.last() != name) tables << name;
  }
  return tables;
}

QString ListaTiposAudio(bool comerciales, bool otrosAudios) {
  QStringList kinds;
  if (comerciales) kinds << QStringLiteral("2,7");
  if (otrosAudios) kinds << QStringLiteral("1,3,4,5,6,8");
  // The list is never empty, since "IN ()" would not parse.
  return kinds.isEmpty() ? QStringLiteral("-2") : kinds.join(u',');
}

QString CondicionesReporte(const TReportFilter& filtro, bool noBackslashEscapes) {
  QStringList conditions;
  conditions << QStringLiteral("Fecha BETWEEN %1 AND %2")
                    .arg(SQLDate(InicioRango(filtro)), SQLDate(FinRango(filtro)));
  if (!filtro.clave.isEmpty())
    conditions << QStringLiteral("Clave = ") + MySQLTextLiteral(filtro.clave, noBackslashEscapes);
  conditions << QStringLiteral("Tipo = 1");
  conditions
      << QStringLiteral("TipoAudio IN (%1)").arg(ListaTiposAudio(filtro.comerciales, filtro.otrosAudios));
  // Each condition is wrapped in its own parentheses, for example "(Fecha BETWEEN a AND b) AND
  // \r\n       (Tipo = 1) AND ...". The key condition appears only when a key was typed.
  return u'(' + conditions.join(QStringLiteral(") AND \r\n       (")) + u')';
}

QString SentenciaReporte(const TReportFilter& filtro, const QStringList& tables, bool noBackslashEscapes) {
  const QString conditions = CondicionesReporte(filtro, noBackslashEscapes);
  QStringList selects;
  // Every table gets the same conditions. UNION drops duplicate rows, and the final ORDER BY sorts
  // the whole union.
  for (const QString& table : tables)
    selects << QStringLiteral("(SELECT ") + kListaSelectReporte + QStringLiteral("\r\n FROM ") + table +
                   QStringLiteral("\r\n WHERE ") + conditions + u')';
  return selects.join(QStringLiteral(" UNION ")) + QStringLiteral("\r\nORDER BY Fecha, ID");
}

QString SentenciaLocuciones(const TReportFilter& filtro, const QStringList& tables) {
  const QString d1 = SQLDate(InicioRango(filtro));
  const QString d2 = SQLDate(FinRango(filtro));
  QStringList selects;
  // Unlike the main statement, this one ignores the key and the audio-kind boxes and reads only
  // ID, Fecha and fechafin.
  for (const QString& table : tables)
    selects << QStringLiteral("(SELECT  ID, Fecha, fechafin    \r\n FROM ") + table +
                   QStringLiteral("    \r\n WHERE (Fecha BETWEEN %1 AND %2) AND  \r\n").arg(d1, d2) +
                   QStringLiteral(
                       "       (Tipo = 1) AND    \r\n"
                       "       (TipoAudio <> 0) AND    \r\n"
                       "       (Fuente <> \"BOTONES\"))    ");
  return selects.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY Fecha, ID");
}
