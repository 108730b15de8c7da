#include "log/LeerArchivoLog.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <filesystem>
#include <system_error>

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

// Decodes lines into one reused buffer: UTF-8, or Latin-1 when the bytes are not valid UTF-8 (files
// written by Windows automation systems).
class TDecodificadorLineas {
public:
  QStringView Decode(QByteArrayView bytes) {
    utf8_.resetState();
    buffer_.resize(qsizetype(utf8_.requiredSpace(bytes.size())));
    const QChar* end = utf8_.appendToBuffer(buffer_.data(), bytes);
    if (utf8_.hasError()) {
      buffer_.resize(bytes.size());
      QChar* out = buffer_.data();
      for (const char c : bytes) *out++ = QChar(uchar(c));
      return buffer_;
    }
    return QStringView(buffer_.constData(), end - buffer_.constData());
  }

private:
  QStringDecoder utf8_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
  QString buffer_;
};

// Copies with the system's own file copy (no pass through this process's memory).
bool CopiarArchivo(const QString& from, const QString& to, QString& error) {
  std::error_code code;
  std::filesystem::copy_file(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                             std::filesystem::copy_options::overwrite_existing, code);
  if (code) error = QString::fromLocal8Bit(code.message());
  return !code;
}
}  // namespace

bool LeerArchivoLog(TMemTable& table, const QString& fileName, const std::vector<TCampoArchivo>& layout,
                    const QString& conditions, const QString& key, TDateTime day) {
  if (!QFileInfo::exists(fileName)) return true;

  QStringList fields;
  for (int i = 0; i < table.FieldCount(); ++i) fields << table.Fields(i).FieldName();
  const TLectorLineas reader(layout, fields, ParseCondiciones(conditions), key);

  TCopiaTemporal copy{GetProgramTempPath() + FormatDateTime(QStringLiteral("yyyymmddhhnnsszzz"), TDateTime::Now()) +
                      QFileInfo(fileName).fileName()};
  QString copyError;
  if (!CopiarArchivo(fileName, copy.path, copyError)) {
    ReportOpenFailure(fileName, copyError);
    return false;
  }
  QFile file(copy.path);
  if (!file.open(QIODevice::ReadOnly)) {
    ReportOpenFailure(copy.path, file.errorString());
    return false;
  }
  // Mapped when the system allows it (no copy into this process), read whole otherwise.
  QByteArray read;
  QByteArrayView content;
  if (const uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr) {
    content = QByteArrayView(mapped, file.size());
  } else {
    read = file.readAll();
    content = read;
  }

  TControlesDeshabilitados disabled(table);
  TDecodificadorLineas decoder;
  std::vector<QVariant> values;
  while (!content.isEmpty()) {
    const qsizetype newline = content.indexOf('\n');
    QByteArrayView line = newline < 0 ? content : content.first(newline);
    content = newline < 0 ? QByteArrayView() : content.sliced(newline + 1);
    if (line.endsWith('\r')) line.chop(1);
    if (reader.Leer(decoder.Decode(line), day, values)) table.AppendRecord(std::move(values));
    values.clear();
  }
  return true;
}
