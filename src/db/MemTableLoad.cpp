#include "db/MemTableLoad.h"

#include <QSet>
#include <optional>
#include <vector>

#include "db/DBUtils.h"
#include "db/Query.h"
#include "support/Progress.h"

namespace {
constexpr int kDefaultStringSize = 255;
// Rows between two progress updates: each update lets window events run, which costs more than a row.
constexpr int kProgressStep = 256;

// Which query column feeds which table field, worked out once per result instead of once per row.
class TRecordCopier {
 public:
  TRecordCopier(const TMVKZQuery& query, TRowStore& table, const QString& skipField) {
    for (int i = 0; i < query.FieldCount(); ++i) {
      const QString name = query.FieldName(i);
      if (!skipField.isEmpty() && name.compare(skipField, Qt::CaseInsensitive) == 0) continue;
      if (TField* field = table.FindField(name)) pairs_.push_back({i, field});
    }
  }

  void Copy(const TMVKZQuery& query) const {
    for (const auto& [column, field] : pairs_) field->SetValue(query.Value(column));
  }

  // Appends the query's current row as a new row of table (the table the copier was made for). A value
  // that does not fit its field (a negative TIME for a time of day) leaves the cell null and marked
  // invalid instead of ending the load.
  void Append(const TMVKZQuery& query, TRowStore& table) const {
    std::vector<QVariant> values(size_t(table.FieldCount()));
    for (const auto& [column, field] : pairs_) values[size_t(field->Index())] = query.Value(column);
    table.AppendRecord(std::move(values));
  }

 private:
  std::vector<std::pair<int, TField*>> pairs_;
};

// Ends the bulk load whatever way the routine is left: the progress level closes, a half-filled row is
// dropped and the table is on its first row before its controls are enabled again.
class TLoadScope {
 public:
  explicit TLoadScope(TRowStore& table) : table_(table), disabled_(table) {}
  ~TLoadScope() {
    progress_.reset();
    if (table_.Active()) {
      table_.Cancel();
      table_.First();
    }
  }
  void ShowProgress(int max, const QString& caption) {
    progress_.emplace(max, caption, 3, QStringLiteral("Por favor espere ..."), false);
  }
  int ProgressIndex() const { return progress_ ? progress_->Index() : -1; }

 private:
  TRowStore& table_;
  TControlsDisabled disabled_;
  std::optional<TProgressLevel> progress_;
};
}  // namespace

void LimpiarCampos(TRowStore& table) { table.ClearFields(); }

TField& AgregarCampo(TRowStore& table, const QString& name, TFieldType type, TFieldKind kind) {
  TField& field = table.AddField(name, type, type == TFieldType::ftString ? kDefaultStringSize : 0);
  field.SetKind(kind);
  return field;
}

void CopiarCampos(const TMVKZQuery& query, TRowStore& table, const QString& excluded, bool clearFirst) {
  table.Close();
  if (clearFirst) table.ClearFields();
  QSet<QString> skip;
  for (const QString& name : excluded.toUpper().split(u',', Qt::SkipEmptyParts)) skip.insert(name.trimmed());
  for (int i = 0; i < query.FieldCount(); ++i) {
    const QString name = query.FieldName(i);
    if (table.FindField(name) || skip.contains(name.toUpper())) continue;
    TFieldType type = query.FieldType(i);
    if (type == TFieldType::ftWideString) type = TFieldType::ftString;
    AgregarCampo(table, name, type);
  }
  table.Open();
}

void CopiarRegistro(const TMVKZQuery& query, TRowStore& table, const QString& skipField) {
  TRecordCopier(query, table, skipField).Copy(query);
}

void CargarEnMemoria(TRowStore& table, TDBConnection* connection, const QString& sql, const QString& caption,
                     bool showProgress, bool clearFields, bool addFields) {
  TLoadScope scope(table);
  auto query = AbrirQry(connection, sql);
  if (showProgress) scope.ShowProgress(query->RecordCount(), caption);
  if (addFields) CopiarCampos(*query, table, QString(), clearFields);
  table.Open();
  const TRecordCopier copier(*query, table, QString());
  int pending = 0;
  for (; !query->Eof(); query->Next()) {
    copier.Append(*query, table);
    if (scope.ProgressIndex() >= 0 && ++pending == kProgressStep) {
      ProgressInc(scope.ProgressIndex(), pending);
      pending = 0;
    }
  }
  if (scope.ProgressIndex() >= 0 && pending > 0) ProgressInc(scope.ProgressIndex(), pending);
}
