/*
 * Gives the memory table the query's fields, then appends and posts one row per query row while
 * its controls are disabled.
 */
#include "devtools/QueryResultCopy.h"

#include "db/MemTable.h"
#include "db/MemTableLoad.h"
#include "db/Query.h"

std::unique_ptr<TMemTable> CopyQueryResult(TMVKZQuery& query) {
  auto table = std::make_unique<TMemTable>();
  CopiarCampos(query, *table, QString(), true);
  {
    const TControlsDisabled disabled(*table);
    for (query.First(); !query.Eof(); query.Next()) {
      table->Append();
      CopiarRegistro(query, *table);
      table->Post();
    }
  }
  query.First();
  // Both cursors end on their first row.
  table->First();
  return table;
}
