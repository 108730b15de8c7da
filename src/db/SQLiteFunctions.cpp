/*
 * Adds a one-argument SOUNDEX function to an open SQLite connection that Qt's SQL driver owns.
 * HandleOf takes the raw sqlite3 handle out of the driver, and the registered callback returns
 * NULL for a NULL argument; otherwise it reads the argument as UTF-8 text, runs Soundex on it and
 * returns the resulting code.
 */
#include "db/SQLiteFunctions.h"

#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include "db/DBError.h"
#include "db/Soundex.h"

namespace {
void SoundexFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
  const QByteArray code = Soundex(QString::fromUtf8(text)).toUtf8();
  // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because code is freed when this
  // function returns.
  sqlite3_result_text(context, code.constData(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
}

sqlite3* HandleOf(const QSqlDatabase& db) {
  const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
  // Only a handle whose type is "sqlite3*" is accepted, so a closed connection or a connection on
  // another driver gives nullptr.
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(handle.constData());
}
}  // namespace

void RegisterSQLiteFunctions(const QSqlDatabase& db) {
  sqlite3* handle = HandleOf(db);
  if (!handle) throw ESQLError(QStringLiteral("La conexión SQLite no está abierta"));
  const int result =
      sqlite3_create_function_v2(handle, "SOUNDEX", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                 nullptr, SoundexFunction, nullptr, nullptr, nullptr);
  if (result != SQLITE_OK)
    throw ESQLError(QStringLiteral("No se pudo registrar la función SOUNDEX en SQLite: ") +
                    QString::fromUtf8(sqlite3_errstr(result)));
}
