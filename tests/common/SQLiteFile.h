#pragma once
// A connected SQLite file for the tests (made when it does not exist).
#include <QString>
#include <memory>

#include "db/Connection.h"

inline std::unique_ptr<TDBConnection> OpenSQLite(const QString& file) {
  auto c = std::make_unique<TDBConnection>(kProtocolSQLite);
  c->SetDatabase(file);
  c->Connect();
  return c;
}
