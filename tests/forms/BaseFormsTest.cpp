/*
 * Checks how forms hand out database connections. Queries owned by a form take the form's
 * connection unless they were given their own. TFrmBase's static OpenQry and ExecSQL fall back to
 * the process-wide default connection, and LogActivity writes one ActivityLog row. Each test
 * builds throwaway SQLite files through SQLiteFile and scopes the default connection with
 * TDefaultConnection, so later tests start without one.
 */
#include <QTableView>

#include "FormsFixture.h"
#include "FrmPrueba.h"
#include "MySqlFixture.h"
#include "TestEnv.h"
#include "db/Connection.h"
#include "db/DBError.h"
#include "db/DBUtils.h"
#include "db/Query.h"

namespace {
// Each call makes a new temp folder, so two calls give two separate databases, each with an
// Estaciones table holding one row; the caller owns the returned connection.
std::unique_ptr<TDBConnection> SQLiteFile(const QString& name) {
  auto c = std::make_unique<TDBConnection>(kProtocolSQLite);
  c->SetDatabase(TestEnv::NewTempFolder(QStringLiteral("db")) + u'/' + name);
  c->Connect();
  EjecutaSQL(c.get(), QStringLiteral("CREATE TABLE Estaciones (ID INTEGER PRIMARY KEY, Nombre TEXT)"));
  EjecutaSQL(c.get(), QStringLiteral("INSERT INTO Estaciones (Nombre) VALUES ('XEABC')"));
  return c;
}

// Restores the process-wide default connection when the test ends.
struct TDefaultConnection {
  explicit TDefaultConnection(TDBConnection* c) { SetDefaultConnection(c); }
  // Clears the default rather than putting back an earlier one. Declared after the connections it
  // points to, it is destroyed before them, so the default never outlives them.
  ~TDefaultConnection() { SetDefaultConnection(nullptr); }
};

// Returns the Describe() text of an EDatabaseError thrown by call, or an empty string when call
// returns normally; exceptions of other types pass through.
QString AssertionText(const std::function<void()>& call) {
  try {
    call();
  } catch (const EDatabaseError& e) {
    return e.Describe();
  }
  return QString();
}
}  // namespace

class BaseForms : public TFormsTest {};

TEST_F(BaseForms, QueriesTakeTheFormConnectionByTheirTag) {
  const auto config = SQLiteFile(QStringLiteral("Config.db"));
  const auto own = SQLiteFile(QStringLiteral("Propia.db"));
  const TDefaultConnection useConfig(config.get());
  TFrmPrueba form;
  EXPECT_EQ(form.Connection(), config.get());
  // The form is their Qt parent, so they are deleted with it. Tags 0 and 1 get no connection and
  // take the form's; tags 2 and 3 keep their own.
  TMVKZQuery* queries[4];
  for (int tag = 0; tag < 4; ++tag) {
    queries[tag] = new TMVKZQuery(tag == 2 || tag == 3 ? own.get() : nullptr, &form);
    queries[tag]->setObjectName(QStringLiteral("qry%1").arg(tag));
    queries[tag]->SetTag(tag);
    queries[tag]->SetSQL(QStringLiteral("SELECT * FROM Estaciones"));
  }
  // Showing the form is what opens the queries: tags 0 and 2 are expected open, tags 1 and 3 left
  // closed.
  form.show();
  EXPECT_EQ(queries[0]->Connection(), config.get());
  EXPECT_TRUE(queries[0]->Active());
  EXPECT_EQ(queries[1]->Connection(), config.get());
  EXPECT_FALSE(queries[1]->Active()) << "tag 1: the form opens it when its SQL is ready";
  EXPECT_EQ(queries[2]->Connection(), own.get());
  EXPECT_TRUE(queries[2]->Active());
  EXPECT_EQ(queries[3]->Connection(), own.get());
  EXPECT_FALSE(queries[3]->Active());

  // The queries that took the form's connection follow it when it changes; those are the ones
  // checked here.
  form.SetConnection(own.get());
  EXPECT_EQ(queries[0]->Connection(), own.get());
  EXPECT_EQ(queries[1]->Connection(), own.get());
  EXPECT_EQ(form.Connection(), own.get());
}

TEST_F(BaseForms, OpenQryAndExecSQLUseTheDefaultConnectionAndRefuseWithoutOne) {
  // Makes sure no default is left over from elsewhere before the refusals are checked.
  SetDefaultConnection(nullptr);
  EXPECT_EQ(AssertionText([] { TFrmBase::OpenQry(QStringLiteral("SELECT 1")); }),
            QStringLiteral("EAssertionFailed: No se ha asignado la coneccion a la base de datos"));
  EXPECT_EQ(AssertionText([] { TFrmBase::ExecSQL(QStringLiteral("SELECT 1")); }),
            QStringLiteral("EAssertionFailed: No se ha asignado la Conección"));

  const auto config = SQLiteFile(QStringLiteral("Config.db"));
  const auto other = SQLiteFile(QStringLiteral("Otra.db"));
  const TDefaultConnection useConfig(config.get());
  // The seeded row already holds ID 1, so the expected 2 matches the key of the inserted row.
  EXPECT_EQ(TFrmBase::ExecSQL(QStringLiteral("INSERT INTO Estaciones (Nombre) VALUES ('XEDEF')")), 2);
  EXPECT_EQ(TFrmBase::OpenQry(QStringLiteral("SELECT * FROM Estaciones"))->RecordCount(), 2);
  // A passed connection overrides the default: the other file still has only its seeded row.
  EXPECT_EQ(TFrmBase::OpenQry(QStringLiteral("SELECT * FROM Estaciones"), other.get())->RecordCount(), 1);
  // Errors of the statement itself reach the caller.
  EXPECT_THROW(TFrmBase::OpenQry(QStringLiteral("SELECT * FROM NoExiste")), EDatabaseError);
}

class FormActivity : public TMySqlTest {};

TEST_F(FormActivity, LogActivityWritesExactlyTheGivenValues) {
  TFrmPrueba form;
  form.LogActivity(QStringLiteral("Modificó la estación"), QStringLiteral("operador"), db_.get(),
                   QStringLiteral("Estaciones"), 7);
  auto q = AbrirQry(db_.get(), QStringLiteral("SELECT Accion, Usuario, Objeto, IDObjeto FROM ActivityLog"));
  // ASSERT, so the field reads below are skipped when the row is missing or duplicated.
  ASSERT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->AsString(QStringLiteral("Accion")), QStringLiteral("Modificó la estación"));
  EXPECT_EQ(q->AsString(QStringLiteral("Usuario")), QStringLiteral("operador"));
  EXPECT_EQ(q->AsString(QStringLiteral("Objeto")), QStringLiteral("Estaciones"));
  EXPECT_EQ(q->Value(QStringLiteral("IDObjeto")).toInt(), 7);
}
