#pragma once
// The report grid's columns in grid order, shared by the window and the headless listing, and the
// text each column shows for a stored value.
#include <QString>
#include <QVariant>
#include <vector>

enum class TColumnView { Check, Image, DateTime, Time, Text };

struct TReportColumn {
  QString field;    // memory-table field
  QString caption;  // grid header (empty for the tick and image columns)
  QString name;     // name in listings ("Duración" for DurAire)
  int width;        // pixels; 0 for the default width
  TColumnView view;
};

const std::vector<TReportColumn>& ReportColumns();

// Display text of a stored value (day counts for date and time columns); empty for null or a value
// that cannot be shown. A cell marked invalid says so: a start whose time could not be read shows its
// day and kTextoHoraIlegible, a duration kTextoDuracionInvalida.
QString ColumnText(const TReportColumn& column, const QVariant& stored, bool invalid = false);

inline const QString kTextoHoraIlegible = QStringLiteral("hora ilegible");
inline const QString kTextoDuracionInvalida = QStringLiteral("duración inválida");

inline const QString kFormatoFechaReporte = QStringLiteral("dd/mm/yyyy hh:nn:ss");
