// A transaction for a scope keeps what it committed and takes back what a scope left without committing,
// also when an error ends the scope.
#include <gtest/gtest.h>

#include <stdexcept>

#include "TestEnv.h"
#include "db/Connection.h"
#include "db/DBUtils.h"
#include "db/Transaction.h"

namespace {
int Count(TDBConnection& db) {
  return AbrirQry(&db, QStringLiteral("SELECT COUNT(*) FROM T"))->Value(0).toInt();
}
}  // namespace

TEST(Transaction, RollsBackUnlessCommitted) {
  TDBConnection db(kProtocolSQLite);
  db.SetDatabase(TestEnv::NewTempFolder(QStringLiteral("transaccion")) + QStringLiteral("/t.db"));
  db.Connect();
  EjecutaSQL(&db, QStringLiteral("CREATE TABLE T (X INTEGER)"));
  {
    TTransaction transaction(db);
    EjecutaSQL(&db, TBoundStatement(QStringLiteral("INSERT INTO T (X) VALUES (?)"), {1}));
  }
  EXPECT_EQ(Count(db), 0);
  EXPECT_THROW(
      {
        TTransaction transaction(db);
        EjecutaSQL(&db, TBoundStatement(QStringLiteral("INSERT INTO T (X) VALUES (?)"), {2}));
        throw std::runtime_error("the editor's check failed");
      },
      std::runtime_error);
  EXPECT_EQ(Count(db), 0);
  {
    TTransaction transaction(db);
    EjecutaSQL(&db, TBoundStatement(QStringLiteral("INSERT INTO T (X) VALUES (?)"), {3}));
    transaction.Commit();
  }
  ASSERT_EQ(Count(db), 1);
  EXPECT_EQ(AbrirQry(&db, QStringLiteral("SELECT X FROM T"))->Value(0).toInt(), 3);
}
