// Reading the update server's catalogue answer.
#include <QDate>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "support/DebugLog.h"
#include "support/MvkStrings.h"
#include "updates/ExceptionText.h"
#include "updates/MainThreadWaitCursor.h"
#include "updates/mvkActualizaciones.h"

namespace {
using nlohmann::json;

// A text member; a missing or null member is empty, other scalars give their JSON text.
QString Text(const json& record, const char* name) {
  // A missing or null member gives an empty text; a string member gives its characters; any other
  // value is written back as JSON, so 5 gives "5", true gives "true" and an object gives its whole
  // JSON text.
  const auto it = record.find(name);
  if (it == record.end() || it->is_null()) return QString();
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  return QString::fromStdString(it->dump());
}

// An integer member; 0 when it is missing or cannot be read as a 32-bit integer.
int Integer(const json& record, const char* name) {
  // Strings are trimmed and then read with toInt, so " 12 " gives 12 and "abc" gives 0. Booleans
  // give 1 or 0, floats are truncated (2.9 gives 2), and an integer outside the 32-bit range such
  // as 3000000000 gives 0 rather than a wrapped value.
  const auto it = record.find(name);
  if (it == record.end()) return 0;
  if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
  if (it->is_number_integer()) {
    const long long value = it->get<long long>();
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()
               ? static_cast<int>(value)
               : 0;
  }
  if (it->is_number_float()) return static_cast<int>(it->get<double>());
  if (it->is_string()) return QString::fromStdString(it->get<std::string>()).trimmed().toInt();
  return 0;
}

// Only a value that reads as exactly 1 sets a flag: true, 1 and "1" do, while 2, "si" and a
// missing member do not.
bool Flag(const json& record, const char* name) { return Integer(record, name) == 1; }

// "YYYY-MM-DD..." : year in characters 1-4, month in 6-7, day in 9-10; -1 when they make no date.
TDateTime CatalogueDate(const QString& text) {
  // mid returns fewer characters when the text is short, and the size checks catch that. A
  // one-digit month shifts every later position: mid(5, 2) then holds the dash and fails IsNumber.
  // QDate::isValid rejects month 13 or day 31 of a 30-day month.
  const QString year = text.mid(0, 4);
  const QString month = text.mid(5, 2);
  const QString day = text.mid(8, 2);
  if (!IsNumber(year) || !IsNumber(month) || !IsNumber(day) || year.size() != 4 || month.size() != 2 ||
      day.size() != 2 || !QDate::isValid(year.toInt(), month.toInt(), day.toInt()))
    return TDateTime(-1);
  return TDateTime::FromDate(year.toInt(), month.toInt(), day.toInt());
}

TArchivoActualizacion ReadRecord(const json& record) {
  TArchivoActualizacion file;
  file.Programa = Text(record, "programa");
  file.Version = Integer(record, "version");
  file.Archivo = Text(record, "archivo");
  file.VersionArchivo = Text(record, "versionarchivo");
  file.Notas = Text(record, "notas");
  file.Ubicacion = Text(record, "ubicacion");
  file.Destino = Text(record, "destino");
  file.FechaActualizacion = CatalogueDate(Text(record, "fechaactualizacion"));
  file.Extra = Text(record, "extra");
  file.ActLun = Flag(record, "actlun");
  file.ActMar = Flag(record, "actmar");
  file.ActMie = Flag(record, "actmie");
  file.ActJue = Flag(record, "actjue");
  file.ActVie = Flag(record, "actvie");
  file.ActSab = Flag(record, "actsab");
  file.ActDom = Flag(record, "actdom");
  // The hash is trimmed and lower-cased so that it has the form the header describes; the other
  // members are kept as given.
  file.Sha256 = Text(record, "sha256").trimmed().toLower();
  return file;
}
}  // namespace

// files is cleared on entry and again on any failure, so a caller never sees a partial catalogue.
bool ExtraerArchivosDeJSON(const QByteArray& body, TArchivosActualizacion& files) {
  files.clear();
  const TMainThreadWaitCursor waitCursor;
  try {
    // An answer that is no catalogue is an error, never "no updates": a fault must not look like news.
    const json document = json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
      throw std::invalid_argument("la respuesta no es un objeto JSON");
    const auto records = document.find("records");
    if (records == document.end() || !records->is_array())
      throw std::invalid_argument("la respuesta no tiene la lista \"records\"");
    // A single element that is not an object rejects the whole catalogue; records that were read
    // before it are dropped by the catch.
    for (const json& record : *records) {
      if (!record.is_object())
        throw std::invalid_argument("un elemento de \"records\" no es un objeto: " + record.dump());
      files.push_back(ReadRecord(record));
    }
    return true;
  } catch (const std::exception& e) {
    files.clear();
    // The log line carries the exception's type and message from ExceptionText; the caller only
    // gets false.
    WriteLog(QStringLiteral("mvkActualizaciones.ExtraerArchivosDeJSON: ") + ExceptionText(e), -1, true, true);
    return false;
  }
}
