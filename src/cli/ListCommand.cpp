// "list" prints a station's broadcast log for a date range as the report window would show it: the same
// loading (statements, derived announcement rows, file parsing) and the grid's columns in grid order.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/CliCommand.h"
#include "cli/CliReport.h"
#include "cli/TerminationSignals.h"
#include "db/MemTable.h"
#include "log/ReportColumns.h"

namespace {
// Looks up a column's stored value by field name. A field the table lacks gives an invalid
// QVariant rather than failing, so every report column still gets a cell.
QVariant StoredOf(const TMemTable& table, int row, const QString& field) {
  const TField* f = table.FindField(field);
  return f ? table.RowValue(row, f->Index()) : QVariant();
}

// Gives false when the table has no such field, so a missing column reads as empty rather than
// invalid.
bool InvalidOf(const TMemTable& table, int row, const QString& field) {
  const TField* f = table.FindField(field);
  return f && table.IsInvalid(row, f->Index());
}

// One header line of column names, then one line per row, each cell rendered by ColumnText in the
// grid's column order.
QString Tsv(const TMemTable& table) {
  QStringList header;
  for (const TReportColumn& c : ReportColumns()) header << c.name;
  QString text = header.join(u'\t') + u'\n';
  for (int row = 0; row < table.RecordCount(); ++row) {
    QStringList cells;
    for (const TReportColumn& c : ReportColumns()) {
      QString cell = ColumnText(c, StoredOf(table, row, c.field), InvalidOf(table, row, c.field));
      // A tab or line break inside a cell would split it into extra columns or rows, so each
      // becomes a space; for example "a\tb" prints as "a b".
      cell.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
      cells << cell;
    }
    text += cells.join(u'\t') + u'\n';
  }
  return text;
}

QString Json(const TMemTable& table) {
  QJsonArray rows;
  for (int row = 0; row < table.RecordCount(); ++row) {
    QJsonObject object;
    for (const TReportColumn& c : ReportColumns()) {
      const QVariant stored = StoredOf(table, row, c.field);
      const bool invalid = InvalidOf(table, row, c.field);
      // Check and image columns carry their stored number, or null when nothing is stored. Other
      // columns are null only when nothing is stored and the value is not marked invalid, so an
      // invalid value still shows its text.
      if (c.view == TColumnView::Check || c.view == TColumnView::Image)
        object.insert(c.field, stored.isValid() ? QJsonValue(stored.toLongLong()) : QJsonValue::Null);
      else if (!stored.isValid() && !invalid)
        object.insert(c.field, QJsonValue::Null);
      else
        object.insert(c.field, ColumnText(c, stored, invalid));
    }
    rows.append(object);
  }
  // An empty table gives an empty array.
  return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Indented));
}

int List(const QStringList& args) {
  const TCliArgs a(args, CliReportOptions() << QStringLiteral("format"));
  if (!a.Positionals().isEmpty()) throw TCliUsageError(QStringLiteral("list no lleva argumentos sueltos."));
  // tsv is used when --format is not given.
  const QString format = a.Value(QStringLiteral("format"), QStringLiteral("tsv"));
  if (format != u"tsv" && format != u"json")
    throw TCliUsageError(QStringLiteral("--format admite tsv o json."));
  TCliReport report(a);
  // The guard must be in place before Load, so that a signal stops the load rather than the
  // process. A failed load then exits with the signal's code (130 or 143) when a signal caused it,
  // and with failure otherwise.
  const TTerminationSignals termination;
  if (!report.Load()) return TTerminationSignals::Received() ? TTerminationSignals::ExitCode() : kExitFailure;
  CliOut(format == u"json" ? Json(report.Table()) : Tsv(report.Table()));
  return kExitOk;
}

const TCliCommandRegistration kList(
    QStringLiteral("list"),
    QStringLiteral("list --station NOMBRE|ID --from FECHA --to FECHA [--kinds comerciales,otros,locuciones] "
                   "[--key CLAVE] [--format tsv|json]\n"
                   "    (FECHA: AAAA-MM-DD, hoy, ayer o -N, N días antes de hoy)"),
    List);
}  // namespace
