/*
 * Appends the rows of one daily log file to a row store. The file is first copied to a scratch
 * path, and a UTF-16 copy is rewritten there as UTF-8. TFileLines then splits the copy into lines,
 * TLineDecoder turns each one into text, and a TLineReader built from the table's field names
 * decides whether and what to append. Each failure is written to the debug log and shown to the
 * user, and the function answers false. A missing file answers true with nothing read.
 */
#include "log/LeerArchivoLog.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <filesystem>
#include <system_error>

#include "db/RowStore.h"
#include "log/FileLines.h"
#include "log/LineReader.h"
#include "support/DebugLog.h"
#include "support/TempFolder.h"
#include "support/UserInteraction.h"
#include "support/Windows1252.h"

namespace {
// The path follows the message directly, so each message ends with a space; the detail comes after
// a blank line.
void ReportFailure(const QString& message, const QString& path, const QString& detail) {
  WriteLog(QStringLiteral("LeerArchivoLog.LeerArchivoLog -> %1: %2").arg(path, detail));
  Interaction().ShowMessage(TMessageKind::Error, message + path + QStringLiteral(".\r\n\r\n") + detail);
}

void ReportOpenFailure(const QString& path, const QString& reason) {
  ReportFailure(QStringLiteral("No posible abrir el archivo "), path,
                QStringLiteral("EFOpenError: ") + reason);
}

// The rows read before the failure stay in the report.
void ReportReadFailure(const QString& path, const QString& reason) {
  ReportFailure(QStringLiteral("No posible leer completo el archivo "), path,
                QStringLiteral("EReadError: ") + reason);
}

// Removes the scratch copy however the reading ends.
struct TScratchCopy {
  QString path;
  // The destructor runs on every return after the copy is declared, failures included.
  ~TScratchCopy() { QFile::remove(path); }
};

// Decodes lines into one reused buffer: UTF-8, or Windows-1252 when the bytes are not valid UTF-8
// (files written by Windows automation systems).
class TLineDecoder {
 public:
  QStringView Decode(QByteArrayView bytes) {
    // Most lines are plain ASCII: widened directly, the general decoder only for the others.
    buffer_.resize(bytes.size());
    QChar* out = buffer_.data();
    uchar high = 0;
    for (const char c : bytes) {
      high |= uchar(c);
      *out++ = QChar(uchar(c));
    }
    if (high < 0x80) return buffer_;
    // Resetting the stateless decoder makes hasError speak for this line only.
    utf8_.resetState();
    // requiredSpace is an upper bound: the view returned below is cut at the end the decoder
    // reports.
    buffer_.resize(qsizetype(utf8_.requiredSpace(bytes.size())));
    const QChar* end = utf8_.appendToBuffer(buffer_.data(), bytes);
    // One invalid UTF-8 sequence sends the whole line through Windows1252Char byte by byte, so a
    // line is never a mix of both decodings.
    if (utf8_.hasError()) {
      buffer_.resize(bytes.size());
      QChar* out = buffer_.data();
      for (const char c : bytes) *out++ = QChar(Windows1252Char(uchar(c)));
      return buffer_;
    }
    // The view points into the reused buffer and is valid until the next Decode.
    return QStringView(buffer_.constData(), end - buffer_.constData());
  }

 private:
  QStringDecoder utf8_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
  QString buffer_;
};

void NoteUnreadable(const TLineReader& reader, const std::vector<TCellValue>& values, const QString& fileName,
                    qint64 lineNumber, TLogReadNotes& notes) {
  const bool time = reader.HoraIlegible(values);
  const bool duration = reader.DuracionInvalida(values);
  if (!time && !duration) return;
  // Only the first unreadable line's place is kept, while both counters are still zero; each flag
  // then adds 0 or 1.
  if (notes.unreadableTimes + notes.invalidDurations == 0)
    notes.firstUnreadable = QStringLiteral("%1, línea %2").arg(fileName).arg(lineNumber);
  notes.unreadableTimes += time;
  notes.invalidDurations += duration;
}

// A UTF-16 file (Windows' "Unicode" text, told by its byte order mark) is rewritten as UTF-8 in place:
// the lines are then read like any other file's. Answers false with the reason when it cannot be.
bool Utf16AsUtf8(const QString& copy, QString& error) {
  constexpr qint64 kMaxUtf16Bytes = 64 * 1024 * 1024;
  QFile file(copy);
  if (!file.open(QIODevice::ReadWrite)) {
    error = file.errorString();
    return false;
  }
  const QByteArray mark = file.peek(2);
  const bool little = mark == QByteArray("\xff\xfe", 2);
  // A file without either byte order mark is left as it is and succeeds.
  if (!little && mark != QByteArray("\xfe\xff", 2)) return true;
  // The whole file is read into memory, hence the 64 MiB limit.
  if (file.size() > kMaxUtf16Bytes) {
    error = QStringLiteral("el archivo está en UTF-16 y pasa de %1 bytes").arg(kMaxUtf16Bytes);
    return false;
  }
  QStringDecoder decode(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
  const QByteArray text = QString(decode(file.readAll())).toUtf8();
  // The seek returns to the start after readAll; the resize cuts off the rest of the old UTF-16
  // bytes when the UTF-8 text is shorter.
  if (!file.seek(0) || file.write(text) != text.size() || !file.resize(text.size())) {
    error = file.errorString();
    return false;
  }
  return true;
}

// Copies with the system's own file copy (no pass through this process's memory).
bool CopiarArchivo(const QString& from, const QString& to, QString& error) {
  // overwrite_existing replaces a scratch file of the same name, and the error_code overload
  // reports through code instead of throwing.
  std::error_code code;
  std::filesystem::copy_file(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                             std::filesystem::copy_options::overwrite_existing, code);
  if (code) error = QString::fromLocal8Bit(code.message());
  return !code;
}
}  // namespace

bool LeerArchivoLog(TRowStore& table, const QString& fileName, const std::vector<TCampoArchivo>& layout,
                    const QString& conditions, const QString& key, TDateTime day, TLogReadNotes* notes) {
  // A missing file is no error: nothing is appended.
  if (!QFileInfo::exists(fileName)) return true;

  QStringList fields;
  // The names follow the table's field order, so the values the reader fills line up with
  // AppendRecord.
  for (int i = 0; i < table.FieldCount(); ++i) fields << table.Fields(i).FieldName();
  const TLineReader reader(layout, fields, ParseCondiciones(conditions), key);

  // The timestamp to the millisecond keeps two readings of same-named files apart in the temporary
  // folder.
  TScratchCopy copy{GetProgramTempPath() +
                    FormatDateTime(QStringLiteral("yyyymmddhhnnsszzz"), TDateTime::Now()) +
                    QFileInfo(fileName).fileName()};
  QString copyError;
  if (!CopiarArchivo(fileName, copy.path, copyError)) {
    ReportOpenFailure(fileName, copyError);
    return false;
  }
  QString transcodeError;
  // Only the scratch copy is rewritten; the original file is never changed.
  if (!Utf16AsUtf8(copy.path, transcodeError)) {
    ReportReadFailure(fileName, transcodeError);
    return false;
  }
  QFile file(copy.path);
  if (!file.open(QIODevice::ReadOnly)) {
    // This report names the copy's path; the others name the original file.
    ReportOpenFailure(copy.path, file.errorString());
    return false;
  }
  TControlsDisabled disabled(table);
  TLineDecoder decoder;
  TFileLines lines(file);
  QByteArrayView line;
  std::vector<TCellValue> values;
  // A rejected line is counted when Leer leaves uncomparable at 0 or more; only the first such
  // condition's text is kept.
  int uncomparable = -1;
  while (lines.Next(line)) {
    if (reader.Leer(decoder.Decode(line), day, values, &uncomparable)) {
      table.AppendRecord(std::span<const TCellValue>(values));
      if (notes) NoteUnreadable(reader, values, fileName, lines.LineNumber(), *notes);
    } else if (uncomparable >= 0 && notes) {
      if (notes->uncomparable++ == 0) notes->uncomparableCondition = reader.CondicionTexto(uncomparable);
    }
  }
  // Next answers false both at the end and on an error; a non-empty Error tells them apart.
  if (!lines.Error().isEmpty()) {
    ReportReadFailure(fileName, lines.Error());
    return false;
  }
  return true;
}
