#pragma once
// The query routines: create and open queries, execute a statement answering the new key or the rows
// affected, existence and creation of MySQL databases and tables, and attaching a form's queries.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "db/Connection.h"
#include "db/Query.h"

// A statement whose values travel to the server apart from its text, one for each "?" in order.
struct TBoundStatement {
  TBoundStatement(QString text, QVariantList bound = {}) : sql(std::move(text)), values(std::move(bound)) {}
  QString sql;
  QVariantList values;
};

// A query on the connection (the default connection when none is given), or nullptr (logged) when
// there is no connection at all.
std::unique_ptr<TMVKZQuery> NuevoQry(TDBConnection* connection, QObject* owner = nullptr);
// An open query of the statement; statement errors are dumped and raised.
std::unique_ptr<TMVKZQuery> AbrirQry(TDBConnection* connection, const QString& sql, QObject* owner = nullptr);
// Executes a statement. INSERT answers the new row's key (0 when none was made); on MySQL, UPDATE and
// DELETE answer the rows affected; everything else -1. saveTo, when given, receives the statement text.
qlonglong EjecutaSQL(TDBConnection* connection, const QString& sql, const QString& saveTo = QString());
// The same for statements with bound values.
std::unique_ptr<TMVKZQuery> AbrirQry(TDBConnection* connection, const TBoundStatement& statement,
                                     QObject* owner = nullptr);
qlonglong EjecutaSQL(TDBConnection* connection, const TBoundStatement& statement);

// On SQLite the connection's file is its only database: any name is taken for it, and tables are looked
// up in the file's own catalogue.
bool ExisteBaseDatos(TDBConnection& connection, const QString& database);
bool ExisteTabla(TDBConnection& connection, const QString& database, const QString& table);
// The tables of the connection's own database.
QStringList ExistingTables(TDBConnection& connection);
bool ExisteBaseDatosEnHost(const QString& host, const QString& user, const QString& password,
                           const QString& database);
bool ExisteTablaEnHost(const QString& host, const QString& database, const QString& user,
                       const QString& table, const QString& password);
// CREATE DATABASE IF NOT EXISTS (with a collation when given, e.g. "'utf8_general_ci'"). On failure
// appends "<class>: <message>" to errorText and answers false.
bool CrearBaseDatos(TDBConnection& connection, const QString& database, QString& errorText,
                    const QString& collation = QString());

// For every query child of form: tag 0 or 1 gets the connection; tag 0 or 2 is opened when its
// connection is connected. Failures are logged (debug mode) and the loop goes on.
void AssignConnections(TDBConnection* connection, QObject* form);
