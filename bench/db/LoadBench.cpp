// CargarEnMemoria of 50,000 log rows against a plain QSqlQuery loop over the same statement, same run.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

#include "db/Connection.h"
#include "db/DBUtils.h"
#include "db/MemTableLoad.h"
#include "db/RowStore.h"

namespace {
// Times loading 50,000 rows of table R03 with CargarEnMemoria into a TRowStore against a bare
// QSqlQuery loop over the same SELECT, and prints the median of each with their ratio. main builds
// a scratch database on the host and credentials taken from the environment, fills it, runs the
// two measurements in turn for kRounds rounds so both see a similar server and cache state, and
// drops the database at the end.
constexpr int kRows = 50000;
constexpr int kRounds = 5;
const QString kSelect =
    QStringLiteral("SELECT Fecha, Clave, Titulo, Tipo, ID, FechaFin, Fuente, Descripcion, DurAire FROM R03");

double Baseline(TDBConnection& db) {
  QElapsedTimer t;
  t.start();
  QSqlQuery q(db.Db());
  q.exec(kSelect);
  QVariant sink;
  int n = 0;
  while (q.next()) {
    // Nine columns are read, one per column of kSelect, into a single sink, so the baseline pays
    // for value extraction as a real reader does.
    for (int i = 0; i < 9; ++i) sink = q.value(i);
    ++n;
  }
  // A wrong count is only reported; the time is still returned and counted.
  if (n != kRows) std::fprintf(stderr, "filas inesperadas: %d\n", n);
  return t.nsecsElapsed() / 1e6;
}

double Load(TDBConnection& db) {
  TRowStore table;
  QElapsedTimer t;
  t.start();
  // The timer starts after the TRowStore is built, so only the load itself is measured.
  CargarEnMemoria(table, &db, kSelect, QStringLiteral("Cargando"), true, true, true);
  const double ms = t.nsecsElapsed() / 1e6;
  if (table.RecordCount() != kRows) std::fprintf(stderr, "filas cargadas: %d\n", table.RecordCount());
  return ms;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString host =
      qEnvironmentVariable("CLARIGOS_TEST_DB_HOST") + u':' + qEnvironmentVariable("CLARIGOS_TEST_DB_PORT");
  const QString user = qEnvironmentVariable("CLARIGOS_TEST_DB_USER"),
                password = qEnvironmentVariable("CLARIGOS_TEST_DB_PASSWORD");
  auto admin = NuevaConeccion(host, QString(), user, password);
  if (!admin) return 1;
  EjecutaSQL(admin.get(), QStringLiteral("DROP DATABASE IF EXISTS clarigos_bench"));
  EjecutaSQL(admin.get(), QStringLiteral("CREATE DATABASE clarigos_bench"));
  auto db = NuevaConeccion(host, QStringLiteral("clarigos_bench"), user, password);
  EjecutaSQL(
      db.get(),
      QStringLiteral(
          "CREATE TABLE R03 (ID int NOT NULL PRIMARY KEY, Fecha datetime, FechaFin datetime, Clave "
          "varchar(200), "
          "Titulo varchar(200), Tipo int, Fuente varchar(200), Descripcion varchar(200), DurAire time)"));
  // seq runs 1 to kRows, giving unique IDs, a Fecha seq seconds after the start and a FechaFin 30
  // s later; seq_1_to_N is a MariaDB sequence table.
  EjecutaSQL(
      db.get(),
      QStringLiteral(
          "INSERT INTO R03 SELECT seq, '2024-03-01' + INTERVAL seq SECOND, '2024-03-01' + INTERVAL seq + 30 "
          "SECOND, "
          "CONCAT('CL', seq), CONCAT('Titulo del anuncio ', seq), seq % 5, 'BOTONES', 'Spot', '00:00:30' "
          "FROM seq_1_to_%1")
          .arg(kRows));
  std::vector<double> base, load;
  for (int i = 0; i < kRounds; ++i) {
    base.push_back(Baseline(*db));
    load.push_back(Load(*db));
  }
  std::sort(base.begin(), base.end());
  std::sort(load.begin(), load.end());
  // With kRounds = 5 the sorted index 2 is the median; the ratio is load over baseline.
  const double b = base[kRounds / 2], l = load[kRounds / 2];
  std::printf("CargarEnMemoria 50000 filas: %.1f ms; QSqlQuery plano: %.1f ms; razón %.2f (meta <= 1.5)\n", l,
              b, l / b);
  EjecutaSQL(admin.get(), QStringLiteral("DROP DATABASE clarigos_bench"));
  return 0;
}
