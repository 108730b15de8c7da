#pragma once
// The booth statements of the report: the main SELECT per month table with its filters, and the
// statement of aired items from which announcement gaps are derived.
#include <QString>
#include <QStringList>

#include "log/ReportFilter.h"
#include "support/DateTime.h"

// D1 = "Desde" at midnight; D2 = the day after "Hasta" at midnight.
TDateTime InicioRango(const TReportFilter& filtro);
TDateTime FinRango(const TReportFilter& filtro);

// The qualified month tables of the days D1..D2 (both included), each named once, in order.
QStringList TablasDelRango(const TReportFilter& filtro);

// "2,7", "1,3,4,5,6,8", both, or "-2" when neither box is ticked.
QString ListaTiposAudio(bool comerciales, bool otrosAudios);

// The key enters as a MySQL text literal, with backslash escapes unless the booth's session does not
// read them (sql_mode NO_BACKSLASH_ESCAPES; TDBConnection::NoBackslashEscapes).
QString CondicionesReporte(const TReportFilter& filtro, bool noBackslashEscapes = false);
// One SELECT per table joined by " UNION ", then "\r\nORDER BY Fecha, ID". tables must not be empty.
QString SentenciaReporte(const TReportFilter& filtro, const QStringList& tables,
                         bool noBackslashEscapes = false);
QString SentenciaLocuciones(const TReportFilter& filtro, const QStringList& tables);

// The exact select list of every main SELECT.
extern const QString kListaSelectReporte;
