#pragma once
// TMVKZQuery: the program's query over a connection. Every statement that fails to open or execute is
// dumped with LogSQLError (statement and driver error) before the error is raised again as ESQLError.
#include <QObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include "db/FieldTypes.h"

class TDBConnection;

class TMVKZQuery : public QObject {
  Q_OBJECT
 public:
  explicit TMVKZQuery(TDBConnection* connection, QObject* owner = nullptr);

  TDBConnection* Connection() const { return connection_; }
  void SetConnection(TDBConnection* connection);

  // What a form does with the query (attach the form's connection and open, attach only, ...).
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  QString SQL() const { return sql_; }
  // Sets the statement; values bound earlier are dropped.
  void SetSQL(const QString& sql);
  void ClearSQL() { SetSQL(QString()); }
  // Values for the statement's "?" placeholders, in order, passed to the server apart from the text.
  void SetBoundValues(const QVariantList& values) { boundValues_ = values; }

  // Runs the statement as a result set and moves to its first row. A result set that does not arrive
  // (a connection lost in the middle of the answer) raises ESQLError with the server's reason.
  void Open();
  // Runs the statement without a result set.
  void ExecSQL();
  void Close();
  bool Active() const { return active_; }

  bool Eof() const { return eof_; }
  // Raises ESQLError, with the server's reason, when a row cannot be fetched: a lost connection is never
  // taken for the end of the rows.
  void Next();
  void First();
  // Rows of the open result (counted by walking it when the driver does not tell).
  int RecordCount();

  int FieldCount() const { return record_.count(); }
  QString FieldName(int index) const { return record_.fieldName(index); }
  TFieldType FieldType(int index) const;
  int FieldIndex(const QString& name) const;  // ignoring case; -1 when missing
  QVariant Value(int index) const { return query_.value(index); }
  // Raises EDatabaseError when the field is missing.
  QVariant Value(const QString& name) const;
  QString AsString(const QString& name) const { return Value(name).toString(); }

  qlonglong RowsAffected() const { return query_.numRowsAffected(); }
  // The driver's view of the open result, for what only the driver knows (see ColumnOrigin.h).
  const QSqlQuery& SqlQuery() const { return query_; }
  const QSqlRecord& Record() const { return record_; }
  QVariant LastInsertId() const { return query_.lastInsertId(); }

 private:
  void Run(bool withResult);
  void FailIfFetchFailed();
  [[noreturn]] void FailWithoutResult();
  // The driver's error as the user should read it (a locked SQLite file is told in Spanish).
  QString ErrorText(const QSqlError& error) const;
  // The sentence a person reads before the database's own error text: which database refused.
  QString DatabaseLead() const;
  [[noreturn]] void Fail(const QString& message, const QString& lead = QString());
  // A refused statement: the database's text under DatabaseLead, or the Spanish text of a lock.
  [[noreturn]] void FailOn(const QSqlError& error);

  TDBConnection* connection_;
  int tag_ = 0;
  QString sql_;
  QVariantList boundValues_;
  QSqlQuery query_;
  QSqlRecord record_;
  bool active_ = false;
  bool eof_ = true;
};
