#include "log/LeerArchivoLog.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "db/DBError.h"
#include "db/MemTable.h"
#include "log/LectorLineas.h"
#include "support/DebugLog.h"
#include "support/TempFolder.h"
#include "support/UserInteraction.h"

namespace {
void ReportOpenFailure(const QString& path, const QString& reason) {
  const QString detail = QStringLiteral("EFOpenError: ") + reason;
  WriteLog(QStringLiteral("LeerArchivoLog.LeerArchivoLog -> %1: %2").arg(path, detail));
  Ui().ShowMessage(TMessageKind::Error,
                   QStringLiteral("No posible abrir el archivo ") + path + QStringLiteral(".\r\n\r\n") + detail);
}

// Removes the scratch copy however the reading ends.
struct TCopiaTemporal {
  QString path;
  ~TCopiaTemporal() { QFile::remove(path); }
};

// Keeps the table's controls disabled for the scope.
struct TControlesDeshabilitados {
  TMemTable& table;
  explicit TControlesDeshabilitados(TMemTable& t) : table(t) { table.DisableControls(); }
  ~TControlesDeshabilitados() { table.EnableControls(); }
};

void AppendRow(TMemTable& table, const std::vector<QVariant>& values) {
  table.Append();
  for (size_t i = 0; i < values.size(); ++i) {
    if (!values[i].isValid()) continue;
    try {
      table.Fields(int(i)).SetValue(values[i]);
    } catch (const EDatabaseError&) {
      // A value that does not fit its field (text in a number field) leaves the field empty.
    }
  }
  table.Post();
}
}  // namespace

QString DecodificarLinea(QByteArrayView bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) text = QString::fromLatin1(bytes);
  return text;
}

bool LeerArchivoLog(TMemTable& table, const QString& fileName, const std::vector<TCampoArchivo>& layout,
                    const QString& conditions, const QString& key, TDateTime day) {
  if (!QFileInfo::exists(fileName)) return true;

  QStringList fields;
  for (int i = 0; i < table.FieldCount(); ++i) fields << table.Fields(i).FieldName();
  const TLectorLineas reader(layout, fields, ParseCondiciones(conditions), key);

  TCopiaTemporal copy{GetProgramTempPath() + FormatDateTime(QStringLiteral("yyyymmddhhnnsszzz"), TDateTime::Now()) +
                      QFileInfo(fileName).fileName()};
  QFile::remove(copy.path);
  QFile source(fileName);
  if (!source.copy(copy.path)) {
    ReportOpenFailure(fileName, source.errorString());
    return false;
  }
  QFile file(copy.path);
  if (!file.open(QIODevice::ReadOnly)) {
    ReportOpenFailure(copy.path, file.errorString());
    return false;
  }
  const QByteArray content = file.readAll();
  file.close();

  // Decoded whole when the file is UTF-8; line by line (Latin-1 where needed) otherwise.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(content);
  const bool wholeFile = !utf8.hasError();

  TControlesDeshabilitados disabled(table);
  std::vector<QVariant> values;
  auto handle = [&](QStringView line) {
    if (line.endsWith(u'\r')) line.chop(1);
    if (reader.Leer(line, day, values)) AppendRow(table, values);
  };
  if (wholeFile) {
    for (QStringView line : QStringView(text).tokenize(u'\n')) handle(line);
  } else {
    for (const QByteArray& line : content.split('\n')) handle(DecodificarLinea(line));
  }
  return true;
}
