/*
 * Checks the SQL text built for the booth report: which monthly tables a date range spans, the
 * WHERE conditions that come from the key and kind boxes, and the UNION of one SELECT per table.
 * Expected strings are compared byte for byte, CRLF line ends and trailing blanks included, so any
 * change in the builders' spacing breaks these tests.
 */
#include <gtest/gtest.h>

#include "log/SentenciaReporte.h"

namespace {
// The select list written out as it must reach the server.
const char* const kSelect =
    "1 as Seleccionado, \r\n        Fecha, \r\n        Clave, \r\n        Titulo, \r\n        Tipo, \r\n"
    "        ID, \r\n        TipoAudio,\r\n        fechafin, \r\n        Fuente, \r\n"
    "        Archivo, \r\n"
    "        CASE tipo                           \r\n"
    "             WHEN 1 THEN Interprete         \r\n"
    "             WHEN 4 THEN error              \r\n"
    "             WHEN 6 THEN Interprete         \r\n"
    "             ELSE comando                   \r\n"
    "        END as Descripcion,                 \r\n"
    "        IFNULL(TIMEDIFF(fechafin,fecha),SEC_TO_TIME(duracion)) as DurAire ";

// Builds a filter with only the fields these tests vary; locuciones is left as TReportFilter sets
// it.
TReportFilter Filtro(TDateTime desde, TDateTime hasta, const QString& clave, bool com, bool otros) {
  TReportFilter f;
  f.desde = desde;
  f.hasta = hasta;
  f.clave = clave;
  f.comerciales = com;
  f.otrosAudios = otros;
  return f;
}
}  // namespace

// A range from 30 December to 2 January spans two monthly tables in two yearly databases. The
// WHERE upper bound is the day after hasta (2024-01-02 becomes 2024-01-03), and the times of day
// are dropped from both ends.
TEST(SentenciaReporte, OverTwoYears) {
  const TReportFilter f = Filtro(TDateTime::FromDateTime(2023, 12, 30, 17, 5, 0),
                                 TDateTime::FromDateTime(2024, 1, 2, 9, 0, 0), QString(), true, false);
  const QStringList tables = TablasDelRango(f);
  ASSERT_EQ(tables, QStringList({"REPORTES_AUREVIA_2023.R12", "REPORTES_AUREVIA_2024.R01"}));
  const QString where =
      "(Fecha BETWEEN '2023-12-30' AND '2024-01-03') AND \r\n       (Tipo = 1) AND \r\n       (TipoAudio IN "
      "(2,7))";
  // One parenthesised SELECT per table, joined by UNION, with a single ORDER BY after the last
  // one.
  const QString expected = QString("(SELECT ") + kSelect + "\r\n FROM REPORTES_AUREVIA_2023.R12\r\n WHERE " +
                           where + ") UNION (SELECT " + kSelect +
                           "\r\n FROM REPORTES_AUREVIA_2024.R01\r\n WHERE " + where +
                           ")\r\nORDER BY Fecha, ID";
  EXPECT_EQ(SentenciaReporte(f, tables), expected);
}

TEST(SentenciaReporte, KeyAndKindsConditions) {
  const TDateTime day = TDateTime::FromDate(2023, 11, 17);
  struct Case {
    const char* key;
    bool com;
    bool otros;
    const char* where;
  };
  // Commercial kinds are 2 and 7, other audio is 1,3,4,5,6,8, and with both boxes the two lists
  // are joined in that order. Neither box gives a list holding only -2. A key adds a Clave
  // condition in which the quote and the backslash are escaped with backslashes.
  const Case cases[] = {
      {"", true, false,
       "(Fecha BETWEEN '2023-11-17' AND '2023-11-18') AND \r\n       (Tipo = 1) AND \r\n       (TipoAudio IN "
       "(2,7))"},
      {"", false, true,
       "(Fecha BETWEEN '2023-11-17' AND '2023-11-18') AND \r\n       (Tipo = 1) AND \r\n"
       "       (TipoAudio IN (1,3,4,5,6,8))"},
      {"", true, true,
       "(Fecha BETWEEN '2023-11-17' AND '2023-11-18') AND \r\n       (Tipo = 1) AND \r\n"
       "       (TipoAudio IN (2,7,1,3,4,5,6,8))"},
      {"", false, false,
       "(Fecha BETWEEN '2023-11-17' AND '2023-11-18') AND \r\n       (Tipo = 1) AND \r\n       (TipoAudio IN "
       "(-2))"},
      {"O'Higgins\\1", true, false,
       "(Fecha BETWEEN '2023-11-17' AND '2023-11-18') AND \r\n       (Clave = 'O\\'Higgins\\\\1') AND \r\n"
       "       (Tipo = 1) AND \r\n       (TipoAudio IN (2,7))"},
  };
  for (const Case& c : cases) {
    const TReportFilter f = Filtro(day, day, QString::fromUtf8(c.key), c.com, c.otros);
    EXPECT_EQ(CondicionesReporte(f), QString::fromUtf8(c.where)) << c.key << c.com << c.otros;
    // Every case falls in November 2023, so the statement reads a single table and has no UNION.
    EXPECT_EQ(SentenciaReporte(f, TablasDelRango(f)),
              QString("(SELECT ") + kSelect + "\r\n FROM REPORTES_AUREVIA_2023.R11\r\n WHERE " +
                  QString::fromUtf8(c.where) + ")\r\nORDER BY Fecha, ID");
  }
}

TEST(SentenciaReporte, TablesOfTheRange) {
  struct Case {
    TDateTime desde;
    TDateTime hasta;
    int count;
  };
  // The count follows the month of the day after hasta: 29 November stays in R11, 30 November
  // reaches December's table, and 31 December reaches January's for a fourth. A hasta before desde
  // still yields one table.
  const Case cases[] = {
      {TDateTime::FromDate(2023, 11, 1), TDateTime::FromDate(2023, 11, 29), 1},
      {TDateTime::FromDate(2023, 11, 1), TDateTime::FromDate(2023, 11, 30), 2},  // D2 reaches December
      {TDateTime::FromDate(2023, 10, 5), TDateTime::FromDate(2023, 12, 5), 3},
      {TDateTime::FromDate(2023, 10, 5), TDateTime::FromDate(2023, 12, 31), 4},
      {TDateTime::FromDate(2023, 11, 5), TDateTime::FromDate(2023, 11, 4), 1},  // Hasta before Desde
  };
  for (const Case& c : cases)
    EXPECT_EQ(TablasDelRango(Filtro(c.desde, c.hasta, QString(), true, false)).size(), c.count);
}

TEST(SentenciaReporte, AnnouncementStatement) {
  const TReportFilter f = Filtro(TDateTime::FromDate(2023, 12, 30), TDateTime::FromDate(2024, 1, 2),
                                 QStringLiteral("IGNORADA"), true, true);
  // The announcement statement selects only ID and the two times, filters on TipoAudio <> 0 and on
  // a Fuente other than BOTONES, and joins its parts with a plain " UNION " on one line.
  const QString sql = SentenciaLocuciones(f, TablasDelRango(f));
  // Lines end in a few padding blanks; the key and the kind boxes play no part.
  const QString one =
      "(SELECT  ID, Fecha, fechafin    \r\n FROM %1    \r\n"
      " WHERE (Fecha BETWEEN '2023-12-30' AND '2024-01-03') AND  \r\n"
      "       (Tipo = 1) AND    \r\n       (TipoAudio <> 0) AND    \r\n       (Fuente <> \"BOTONES\"))    ";
  EXPECT_EQ(sql, one.arg("REPORTES_AUREVIA_2023.R12") + " UNION " + one.arg("REPORTES_AUREVIA_2024.R01") +
                     " ORDER BY Fecha, ID");
  EXPECT_FALSE(sql.contains("IGNORADA"));
}
