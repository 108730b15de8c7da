#include "db/MemTableLoad.h"

#include <QSet>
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
  TRecordCopier(const TMVKZQuery& query, TMemTable& table, const QString& skipField) {
    for (int i = 0; i < query.FieldCount(); ++i) {
      const QString name = query.FieldName(i);
      if (!skipField.isEmpty() && name.compare(skipField, Qt::CaseInsensitive) == 0) continue;
      if (TField* field = table.FindField(name)) pairs_.push_back({i, field});
    }
  }

  void Copy(const TMVKZQuery& query) const {
    for (const auto& [column, field] : pairs_) field->SetValue(query.Value(column));
  }

 private:
  std::vector<std::pair<int, TField*>> pairs_;
};

// Ends the bulk load whatever way the routine is left.
class TLoadScope {
 public:
  explicit TLoadScope(TMemTable& table) : table_(table) { table_.DisableControls(); }
  ~TLoadScope() {
    if (progressIndex_ >= 0) ProgressRemove(progressIndex_);
    if (table_.Active()) {
      table_.Cancel();
      table_.First();
    }
    table_.EnableControls();
  }
  void SetProgress(int index) { progressIndex_ = index; }
  int ProgressIndex() const { return progressIndex_; }

 private:
  TMemTable& table_;
  int progressIndex_ = -1;
};
}  // namespace

void LimpiarCampos(TMemTable& table) { table.ClearFields(); }

TField& AgregarCampo(TMemTable& table, const QString& name, TFieldType type, TFieldKind kind) {
  TField& field = table.AddField(name, type, type == TFieldType::ftString ? kDefaultStringSize : 0);
  field.SetKind(kind);
  return field;
}

void CopiarCampos(const TMVKZQuery& query, TMemTable& table, const QString& excluded, bool clearFirst) {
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

void CopiarRegistro(const TMVKZQuery& query, TMemTable& table, const QString& skipField) {
  TRecordCopier(query, table, skipField).Copy(query);
}

void CargarEnMemoria(TMemTable& table, TDBConnection* connection, const QString& sql, const QString& caption,
                     bool showProgress, bool clearFields, bool addFields) {
  TLoadScope scope(table);
  auto query = AbrirQry(connection, sql);
  if (showProgress)
    scope.SetProgress(
        ProgressAdd(query->RecordCount(), caption, 3, QStringLiteral("Por favor espere ..."), false));
  if (addFields) CopiarCampos(*query, table, QString(), clearFields);
  table.Open();
  const TRecordCopier copier(*query, table, QString());
  int pending = 0;
  for (; !query->Eof(); query->Next()) {
    table.Append();
    copier.Copy(*query);
    table.Post();
    if (scope.ProgressIndex() >= 0 && ++pending == kProgressStep) {
      ProgressInc(scope.ProgressIndex(), pending);
      pending = 0;
    }
  }
  if (scope.ProgressIndex() >= 0 && pending > 0) ProgressInc(scope.ProgressIndex(), pending);
}
