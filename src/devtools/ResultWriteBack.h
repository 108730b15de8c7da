#pragma once
// Writes the edits of a query result, kept in a memory table, back to the database table the result
// came from: a SELECT of one table (no join, grouping or union) whose primary key columns are all in
// the result as the driver says they come from the table (an expression named like the key is no key).
// Only such columns are written, each to the column it came from. Each row is found again by the key it
// was read with; a row that is no longer there is said so and the result is read again. Every statement
// runs on the result's connection through the program's query class, so a refused one is dumped and
// raised like any other.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

class TDBConnection;
class TMemTable;
class TMVKZQuery;

class TResultWriteBack {
 public:
  // Works out whether the result of the open query on connection can be written back; Reason() says
  // why not. result holds the query's rows as read, in their order.
  TResultWriteBack(TDBConnection& connection, const TMVKZQuery& query, const TMemTable& result);

  bool Writable() const { return reason_.isEmpty(); }
  const QString& Reason() const { return reason_; }
  const QString& Table() const { return table_; }
  // A result column that is a column of the table (not an expression).
  bool ColumnWritable(int column) const;

  // Stores a new value (in the field's stored form) for a cell: an UPDATE of the row by its key, or for
  // a row added in the grid, the INSERT that creates it, after which the row is read back from the
  // table (its new key, the defaults). The memory table takes the value only when the database did.
  // Raises EDatabaseError when the statement is refused or the row cannot be told apart.
  void WriteValue(TMemTable& result, int row, int column, const QVariant& stored);
  // Appends an empty row that reaches the database with its first value.
  void AddRow(TMemTable& result);
  // Deletes the row from the table (a row not yet written is only dropped) and from the result.
  void DeleteRow(TMemTable& result, int row);

 private:
  // The key a row was read or written with. Not stored: a row added here and not yet in the database;
  // stored without values: written, but it cannot be found again.
  struct TRowKey {
    bool stored = false;
    QVariantList values;
  };

  QString Literal(const TMemTable& result, int column, const QVariant& stored) const;
  QString Identifier(const QString& name) const;
  // The table's column a result column is written to.
  QString Column(int column) const { return columns_.at(static_cast<size_t>(column)); }
  QString WhereKey(const TMemTable& result, const TRowKey& key) const;
  void InsertRow(TMemTable& result, int row, int column, const QVariant& stored);
  void ReadBack(TMemTable& result, int row);
  // After a statement that found no row by its key: when the row is gone, the result is read again and
  // the error says so.
  void RequireRow(TMemTable& result, const TRowKey& key, qlonglong rowsAffected);
  void Reload(TMemTable& result);
  TRowKey KeyOf(const TMemTable& result, int row) const;

  TDBConnection& connection_;
  QString sql_;
  QString reason_;
  QString table_;
  std::vector<int> keyColumns_;   // result columns of the primary key, in key order
  std::vector<QString> columns_;  // per result column: the table's column it is written to; empty: none
  std::vector<TRowKey> keys_;     // per result row
};

// Tells the person why edits of this result cannot be saved, when writeBack says they cannot; for the
// moment "Read Only" is unticked. Nothing when there is no result or it can be written back.
void SayWhyNotWritable(const TResultWriteBack* writeBack);
