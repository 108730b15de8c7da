#include "db/Transaction.h"

#include "db/Connection.h"

TTransaction::TTransaction(TDBConnection& connection) : connection_(connection) {
  connection_.StartTransaction();
}

TTransaction::~TTransaction() {
  if (!committed_) connection_.Rollback();  // never raises: it may run while an error is handled
}

void TTransaction::Commit() {
  connection_.Commit();
  committed_ = true;
}
