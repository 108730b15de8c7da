// Report loading against plain reads of the same data, same run: a month of booth log into the grid
// (with the derived announcement rows) and 31 daily DALET files into the report table.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "db/Connection.h"
#include "db/DBUtils.h"
#include "db/MemTable.h"
#include "db/MemTableModel.h"
#include "log/EstructuraBDAurevia.h"
#include "log/FormatoArchivo.h"
#include "log/ReportLoad.h"
#include "log/SentenciaReporte.h"
#include "log/gui/ReportGridModel.h"

namespace {
// Measures the report loader against plain reads of the same data in two parts, chosen by the
// program's arguments. BoothBench creates the 2041 report database, fills its January and February
// tables with generated booth items, and times TReportLoad::Mostrar into a TMemTable shown through
// TReportGridModel in a visible QTableView, against a forward-only QSqlQuery reading every column
// of the same statement. DaletBench writes 31 fixed-width daily files for March 2024 and times
// loading them against reading them line by line. Every figure is the median of kRounds rounds in
// which the baseline and the load take turns.
constexpr int kRounds = 5;
constexpr int kBoothRows = 30000;
constexpr int kDays = 31;
constexpr int kLinesPerDay = 3000;

// The vector is taken by value because it is sorted; it needs at least one value, and with 5 it
// returns the third smallest.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Returns wall time in milliseconds, computed from nanoseconds for sub-millisecond resolution.
double Time(const std::function<void()>& work) {
  QElapsedTimer t;
  t.start();
  work();
  return t.nsecsElapsed() / 1e6;
}

// The range from 15 January to 14 February spans two monthly tables, so the report has to read
// both.
TReportFilter MonthFilter() {
  TReportFilter f;
  f.desde = TDateTime::FromDate(2041, 1, 15);
  f.hasta = TDateTime::FromDate(2041, 2, 14);
  f.comerciales = f.otrosAudios = f.locuciones = true;
  return f;
}

void FillBooth(TDBConnection& admin) {
  for (int month : {1, 2}) {
    const TDateTime day = TDateTime::FromDate(2041, month, 1);
    EjecutaSQL(&admin, QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + BaseDatosReportes(day));
    // The insert lands rows in the month's table only where MONTH(f) matches, so each row goes to
    // exactly one table: 17080 × 86 s passes 1 February, so rows 0 to 17079 fall in January and
    // the other 12,920 in February.
    NombreTablaReportes(&admin, TModoTablaReportes::Revisar, day);
    // An item every 86 s lasting 60 s: a gap (announcement) after each one.
    EjecutaSQL(&admin,
               QStringLiteral(
                   "INSERT INTO %1 (Fecha, FechaFin, Duracion, Tipo, TipoAudio, Clave, Titulo, Interprete, "
                   "Fuente) SELECT f, f + INTERVAL 60 SECOND, 60, 1, 1 + seq % 8, CONCAT('CL', seq), "
                   "CONCAT('Anuncio de temporada ', seq), 'Cliente', 'CARTUCHERA' FROM (SELECT seq, "
                   "'2041-01-15' + INTERVAL seq * 86 SECOND AS f FROM seq_0_to_%2) s WHERE MONTH(f) = %3")
                   .arg(NombreTablaReportes(day))
                   .arg(kBoothRows - 1)
                   .arg(month));
  }
}

double BoothBaseline(TDBConnection& booth, const QString& sql) {
  return Time([&] {
    QSqlQuery q(booth.Db());
    // Forward-only keeps the query from caching rows, so the baseline is the leanest full read of
    // the result.
    q.setForwardOnly(true);
    q.exec(sql);
    QVariant sink;
    const int columns = q.record().count();
    while (q.next())
      for (int i = 0; i < columns; ++i) sink = q.value(i);
  });
}

// The model chain and a shown, sized view mirror the program's grid, and the processEvents inside
// the timer makes the figure include the view's response to the loaded rows; rows receives the
// table's count, derived announcement rows included.
double BoothReport(const TClarigosCallbacks& callbacks, int& rows) {
  TMemTable table;
  TMemTableModel model(&table);
  TReportGridModel grid(&model);
  QTableView view;
  view.setModel(&grid);
  view.resize(1000, 500);
  view.show();
  const double ms = Time([&] {
    TReportLoad(table, callbacks).Mostrar(MonthFilter(), TReportStation{1, QStringLiteral("XEBENCH")});
    QApplication::processEvents();
  });
  rows = table.RecordCount();
  return ms;
}

QString DaletLine(int i) {
  QString line;
  const QStringList values{
      QStringLiteral("XEBENCH"),           QTime(0, 0).addSecs(i * 28).toString(QStringLiteral("hh:mm:ss")),
      QString::number(25 + i % 10),        QStringLiteral("CL%1").arg(i),
      QStringLiteral("Anuncio %1").arg(i), QStringLiteral("Cliente"),
      QStringLiteral("CARTUCHERA"),        QStringLiteral("C1")};
  for (size_t k = 0; k < DaletLayout().size(); ++k)
    line += values[qsizetype(k)].leftJustified(DaletLayout()[k].width, u' ', true);
  return line;
}

// A missing day file is skipped; the character total keeps the decoded lines in use and flags a
// run that read nothing.
double FilesBaseline(const QString& folder) {
  return Time([&] {
    qsizetype chars = 0;
    for (int d = 1; d <= kDays; ++d) {
      QFile file(folder + QStringLiteral("/202403%1.txt").arg(d, 2, 10, QLatin1Char('0')));
      if (!file.open(QIODevice::ReadOnly)) continue;
      while (!file.atEnd()) chars += QString::fromUtf8(file.readLine()).size();
    }
    if (chars == 0) std::fprintf(stderr, "nada leído\n");
  });
}

int BoothBench() {
  const QString host =
      qEnvironmentVariable("CLARIGOS_TEST_DB_HOST") + u':' + qEnvironmentVariable("CLARIGOS_TEST_DB_PORT");
  qputenv("CLARIGOS_DB_USER", qgetenv("CLARIGOS_TEST_DB_USER"));
  qputenv("CLARIGOS_DB_PASSWORD", qgetenv("CLARIGOS_TEST_DB_PASSWORD"));
  auto admin = NuevaConeccion(host, QStringLiteral("mysql"), qEnvironmentVariable("CLARIGOS_TEST_DB_USER"),
                              qEnvironmentVariable("CLARIGOS_TEST_DB_PASSWORD"));
  if (!admin) return 1;
  // Dropping the 2041 database first lets FillBooth start empty, so every run loads the same rows.
  for (const char* db : {"REPORTES_AUREVIA_2041"})
    EjecutaSQL(admin.get(), QStringLiteral("DROP DATABASE IF EXISTS ") + db);
  FillBooth(*admin);

  TClarigosCallbacks booth;
  booth.OnCabinaIP = [&](int) { return host; };
  booth.OnExtra = [](int) { return QString(); };
  // The baseline statement is built from the same filter and table range the report uses, so both
  // read the same rows.
  const QString sql = SentenciaReporte(MonthFilter(), TablasDelRango(MonthFilter()));
  std::vector<double> base, report;
  int rows = 0;
  for (int i = 0; i < kRounds; ++i) {
    base.push_back(BoothBaseline(*admin, sql));
    report.push_back(BoothReport(booth, rows));
  }
  std::printf(
      "log mysql: %d filas con locuciones en la grilla %.1f ms, QSqlQuery simple %.1f ms, razón %.2f (meta "
      "<= 2)\n",
      rows, Median(report), Median(base), Median(report) / Median(base));
  EjecutaSQL(admin.get(), QStringLiteral("DROP DATABASE IF EXISTS REPORTES_AUREVIA_2041"));
  return 0;
}

void DaletBench() {
  QTemporaryDir folder;
  for (int d = 1; d <= kDays; ++d) {
    QFile file(folder.path() + QStringLiteral("/202403%1.txt").arg(d, 2, 10, QLatin1Char('0')));
    file.open(QIODevice::WriteOnly);
    for (int i = 0; i < kLinesPerDay; ++i) file.write((DaletLine(i) + QStringLiteral("\r\n")).toUtf8());
  }
  TClarigosCallbacks dalet;
  // The path pattern's date part yyyymmdd matches the 202403DD.txt names written above.
  dalet.OnCabinaIP = [&](int) { return u'"' + folder.path() + QStringLiteral("/\"yyyymmdd\".txt\""); };
  dalet.OnExtra = [](int) { return QStringLiteral("DALET"); };
  TReportFilter month;
  month.desde = TDateTime::FromDate(2024, 3, 1);
  month.hasta = TDateTime::FromDate(2024, 3, 31);
  std::vector<double> plain, files;
  int rows = 0;
  for (int i = 0; i < kRounds; ++i) {
    plain.push_back(FilesBaseline(folder.path()));
    TMemTable table;
    files.push_back(Time([&] {
      TReportLoad(table, dalet).Mostrar(month, TReportStation{1, QStringLiteral("XEBENCH")});
    }));
    // The count printed is that of the last round's table.
    rows = table.RecordCount();
  }
  std::printf(
      "dalet: %d líneas en la tabla %.1f ms, lectura simple línea por línea %.1f ms, razón %.2f (meta <= 2); "
      "primera carga del proceso %.1f ms\n",
      rows, Median(files), Median(plain), Median(files) / Median(plain), files.front());
}
}  // namespace

// Arguments name the parts to run ("mysql", "dalet"); none runs both.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList parts = app.arguments().mid(1);
  // A failed mysql part ends the program with 1 before the dalet part runs.
  if ((parts.isEmpty() || parts.contains(QStringLiteral("mysql"))) && BoothBench() != 0) return 1;
  if (parts.isEmpty() || parts.contains(QStringLiteral("dalet"))) DaletBench();
  return 0;
}
