// "list" prints a station's broadcast log for a date range as the report window would show it: the same
// loading (statements, derived announcement rows, file parsing) and the grid's columns in grid order.
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/CliCommand.h"
#include "db/Connection.h"
#include "db/MemTable.h"
#include "log/CargaReporte.h"
#include "log/ColumnasReporte.h"
#include "shell/ConfigStore.h"
#include "shell/EstacionCallbacks.h"

namespace {
QDate ParseDate(const TCliArgs& a, const QString& option) {
  if (!a.Has(option)) throw TCliUsageError(QStringLiteral("Falta --%1 AAAA-MM-DD.").arg(option));
  const QDate date = QDate::fromString(a.Value(option), QStringLiteral("yyyy-MM-dd"));
  if (!date.isValid()) throw TCliUsageError(QStringLiteral("Fecha no válida en --%1: %2").arg(option, a.Value(option)));
  return date;
}

TStation FindStation(TDBConnection& db, const QString& nameOrId) {
  bool numeric = false;
  const int id = nameOrId.toInt(&numeric);
  for (const TStation& s : ListarEstaciones(db))
    if ((numeric && s.id == id) || (!numeric && s.nombre.compare(nameOrId, Qt::CaseInsensitive) == 0)) return s;
  throw TCliUsageError(QStringLiteral("No existe la estación %1.").arg(nameOrId));
}

void ApplyKinds(const QString& list, TFiltroReporte& filtro) {
  filtro.comerciales = filtro.otrosAudios = filtro.locuciones = false;
  for (const QString& raw : list.split(u',', Qt::SkipEmptyParts)) {
    const QString kind = raw.trimmed().toLower();
    if (kind == u"comerciales") filtro.comerciales = true;
    else if (kind == u"otros") filtro.otrosAudios = true;
    else if (kind == u"locuciones") filtro.locuciones = true;
    else throw TCliUsageError(QStringLiteral("Tipo de audio desconocido en --kinds: %1").arg(raw));
  }
}

QVariant StoredOf(const TMemTable& table, int row, const QString& field) {
  const TField* f = table.FindField(field);
  return f ? table.RowValue(row, f->Index()) : QVariant();
}

QString Tsv(const TMemTable& table) {
  QStringList header;
  for (const TColumnaReporte& c : ColumnasReporte()) header << c.name;
  QString text = header.join(u'\t') + u'\n';
  for (int row = 0; row < table.RecordCount(); ++row) {
    QStringList cells;
    for (const TColumnaReporte& c : ColumnasReporte()) {
      QString cell = TextoColumna(c, StoredOf(table, row, c.field));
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
    for (const TColumnaReporte& c : ColumnasReporte()) {
      const QVariant stored = StoredOf(table, row, c.field);
      if (!stored.isValid()) object.insert(c.field, QJsonValue::Null);
      else if (c.view == TVistaColumna::Check || c.view == TVistaColumna::Image) object.insert(c.field, stored.toLongLong());
      else object.insert(c.field, TextoColumna(c, stored));
    }
    rows.append(object);
  }
  return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Indented));
}

int List(const QStringList& args) {
  const TCliArgs a(args, {QStringLiteral("station"), QStringLiteral("from"), QStringLiteral("to"),
                          QStringLiteral("kinds"), QStringLiteral("key"), QStringLiteral("format")});
  if (!a.Positionals().isEmpty()) throw TCliUsageError(QStringLiteral("list no lleva argumentos sueltos."));
  if (!a.Has(QStringLiteral("station"))) throw TCliUsageError(QStringLiteral("Falta --station NOMBRE|ID."));
  const QString format = a.Value(QStringLiteral("format"), QStringLiteral("tsv"));
  if (format != u"tsv" && format != u"json") throw TCliUsageError(QStringLiteral("--format admite tsv o json."));
  TFiltroReporte filtro;
  filtro.desde = TDateTime::FromQDateTime(ParseDate(a, QStringLiteral("from")).startOfDay());
  filtro.hasta = TDateTime::FromQDateTime(ParseDate(a, QStringLiteral("to")).startOfDay());
  if (filtro.hasta < filtro.desde) throw TCliUsageError(QStringLiteral("--to es anterior a --from."));
  filtro.clave = a.Value(QStringLiteral("key"));
  ApplyKinds(a.Value(QStringLiteral("kinds"), QStringLiteral("comerciales")), filtro);

  auto db = AbrirConfigDB();
  const TStation station = FindStation(*db, a.Value(QStringLiteral("station")));
  const TClarigosCallbacks callbacks = CallbacksDeEstacion(*db);
  TMemTable table;
  TCargaReporte carga(table, callbacks);
  if (!carga.Mostrar(filtro, TEstacionReporte{station.id, station.nombre})) return kExitFailure;
  CliOut(format == u"json" ? Json(table) : Tsv(table));
  return kExitOk;
}

const TCliCommandRegistration kList(
    QStringLiteral("list"),
    QStringLiteral("list --station NOMBRE|ID --from AAAA-MM-DD --to AAAA-MM-DD [--kinds comerciales,otros,locuciones] "
                   "[--key CLAVE] [--format tsv|json]"),
    List);
}  // namespace
