#pragma once
// A foreign key clause read from a definition line or from SHOW CREATE TABLE.
#include <QString>

struct TForeignKey {
  QString Name;
  QString Columns;
  QString ReferencedTable;
  QString ReferencedColumns;
  QString OnUpdate;
  QString OnDelete;

  // Reads "[CONSTRAINT name] FOREIGN KEY (cols) REFERENCES table (cols) [ON DELETE a] [ON UPDATE a]".
  static TForeignKey Parse(const QString& clause);
  // Equal in everything but the name, ignoring case and outer blanks.
  bool SameAs(const TForeignKey& other) const;
};
