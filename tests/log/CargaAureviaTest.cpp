#include <cmath>

#include "CargaAureviaFixture.h"
#include "db/Connection.h"
#include "db/DBUtils.h"
#include "db/Query.h"
#include "log/EstructuraBDAurevia.h"
#include "support/Progress.h"

namespace {
// Keeps every title its bars show, in order.
class TTitleView : public TSilentProgressView {
 public:
  explicit TTitleView(QStringList& titles) : titles_(titles) {}
  void AddBar(int, const QString& title) override { titles_ << title; }
  void SetBarTitle(int, const QString& title) override { titles_ << title; }

 private:
  QStringList& titles_;
};
}  // namespace

TEST_F(CargaAurevia, CommercialsOverTwoYears) {
  FillTurnOfTheYear(2023);
  ASSERT_TRUE(Mostrar(At(2023, 12, 30, 17), At(2024, 1, 2, 9))) << Messages().join('\n').toStdString();
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_EQ(Column("Clave"), QStringList({"SPOT1", "TEXTO1", "RAFAGA", "SPOT2", "O'Brien\\1"}));
  EXPECT_EQ(Column("Seleccionado"), QStringList({"1", "1", "1", "1", "1"}));
  EXPECT_EQ(Text(0, "Descripcion"), "Cliente A");
  EXPECT_EQ(FormatDateTime("hh:nn:ss", TDateTime(Value(0, "DurAire").toDouble())), "00:00:30");
  EXPECT_EQ(Moment(3, "FechaFin"), "01/01/2024 00:00:10");
}

TEST_F(CargaAurevia, EveryKindWithAnnouncements) {
  FillTurnOfTheYear(2025);
  ASSERT_TRUE(Mostrar(At(2025, 12, 30), At(2026, 1, 2), QString(), true, true, true))
      << Messages().join('\n').toStdString();
  // Sorted on Fecha then ID: a derived row (ID -1) comes before a logged row of the same moment.
  const QStringList expected{
      "30/12/2025 00:00:00 LOCUCIÓN hasta 30/12/2025 06:00:00",  // from midnight to the first item
      "30/12/2025 06:00:00 SPOT1",
      "30/12/2025 06:00:34 CANCION",                             // 4 s after the spot: no announcement
      "30/12/2025 06:01:00 LOCUCIÓN hasta 30/12/2025 06:01:05",  // 5 s
      "30/12/2025 06:01:05 TEXTO1",
      "30/12/2025 06:01:20 VT",  // inside TEXTO1: nothing starts at its end
      "30/12/2025 06:01:35 LOCUCIÓN hasta 30/12/2025 06:01:40",
      // NOTA has no end, so the next gap starts again where TEXTO1 ended; BOTONES rows do not count.
      "30/12/2025 06:01:35 LOCUCIÓN hasta 31/12/2025 23:59:50",
      "30/12/2025 06:01:40 NOTA",
      "30/12/2025 06:02:10 RAFAGA",
      "31/12/2025 23:59:50 SPOT2",
      "01/01/2026 00:00:10 LOCUCIÓN hasta 01/01/2026 00:00:15",
      "01/01/2026 00:00:15 OTRO",
      "01/01/2026 00:00:45 LOCUCIÓN hasta 02/01/2026 12:00:00",
      "02/01/2026 12:00:00 O'Brien\\1",
  };
  QStringList rows;
  for (int row = 0; row < table_.RecordCount(); ++row) {
    const bool derived = Value(row, "ID").toInt() == -1;
    rows << Moment(row, "Fecha") + ' ' +
                (derived ? Text(row, "Titulo") + " hasta " + Moment(row, "FechaFin") : Text(row, "Clave"));
    if (derived) {
      EXPECT_EQ(Value(row, "TipoAudio").toInt(), -1);
      EXPECT_EQ(Value(row, "Seleccionado").toInt(), 1);
      EXPECT_EQ(Text(row, "Fuente"), QString::fromUtf8("LOCUCIÓN"));
      EXPECT_EQ(Text(row, "Descripcion"), QString::fromUtf8("LOCUCIÓN"));
      // A time field keeps the time of day of the span.
      const double span = Value(row, "FechaFin").toDouble() - Value(row, "Fecha").toDouble();
      EXPECT_NEAR(Value(row, "DurAire").toDouble(), std::fmod(span, 1.0), 1e-9);
    }
  }
  EXPECT_EQ(rows.join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST_F(CargaAurevia, OnlyAnnouncementsAndKeyWithQuote) {
  FillTurnOfTheYear(2027);
  ASSERT_TRUE(Mostrar(At(2028, 1, 1), At(2028, 1, 1), QString(), false, false, true));
  // The main statement asks for no kind; the day's only gap runs from its midnight to OTRO.
  EXPECT_EQ(Column("Titulo"), QStringList({"LOCUCIÓN"}));
  EXPECT_EQ(Column("Fecha"), QStringList({"01/01/2028 00:00:00"}));
  EXPECT_EQ(Column("FechaFin"), QStringList({"01/01/2028 00:00:15"}));

  ASSERT_TRUE(Mostrar(At(2027, 12, 30), At(2028, 1, 2), QStringLiteral("O'Brien\\1")));
  EXPECT_EQ(Column("Clave"), QStringList({"O'Brien\\1"}));
}

TEST_F(CargaAurevia, MissingMonthTablesAreLeftOut) {
  // The last day of a month reaches next month's table, which does not exist yet.
  CreateMonthTable(At(2031, 1, 1));
  AddRow(At(2031, 1, 31, 10), At(2031, 1, 31, 10, 0, 30), 1, 2, "ENERO", "Cliente", "CARTUCHERA");
  ASSERT_TRUE(Mostrar(At(2031, 1, 31), At(2031, 1, 31))) << Messages().join('\n').toStdString();
  EXPECT_EQ(Column("Clave"), QStringList{"ENERO"});

  EXPECT_FALSE(Mostrar(At(2032, 3, 1), At(2032, 3, 5)));
  EXPECT_EQ(Messages(),
            QStringList{"La computadora " + cabinaIP_ + " no tiene reportes de las fechas elegidas."});
  EXPECT_EQ(table_.RecordCount(), 0);
}

TEST_F(CargaAurevia, BoothNameAndConnectionMessages) {
  struct Case {
    QString station;
    QString booth;
    QString message;
    TMessageKind kind;
  };
  const Case cases[] = {
      {"XEABC", "", "Escriba el nombre de la computadora que tiene los reportes", TMessageKind::Information},
      {"XEABC", "   ", "Escriba el nombre de la computadora que tiene los reportes",
       TMessageKind::Information},
      {"", cabinaIP_, "Escriba el nombre de la computadora que tiene los reportes",
       TMessageKind::Information},
      // A failure: an error box, with the server's reason on a second line.
      {"XEABC", "127.0.0.1:1",
       "No fué posible conectarse a 127.0.0.1:1\r\nCan't connect to server on '127.0.0.1'",
       TMessageKind::Error},
  };
  for (const Case& c : cases) {
    Recorder().Clear();
    stationName_ = c.station;
    cabinaIP_ = c.booth;
    EXPECT_FALSE(Mostrar(At(2024, 1, 1), At(2024, 1, 1)));
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().first().startsWith(c.message)) << Messages().first().toStdString();
    EXPECT_EQ(Recorder().messages[0].kind, c.kind) << Messages().first().toStdString();
    EXPECT_EQ(table_.RecordCount(), 0);
  }
}

// Every attempt names itself in the progress window; a stop asked for between two attempts ends the load
// without trying again and without a message.
TEST_F(CargaAurevia, AttemptsShowInTheProgressAndAStopEndsThemQuietly) {
  QStringList titles;
  InstallProgressViewFactory([&](std::function<void()>) { return std::make_unique<TTitleView>(titles); });
  cabinaIP_ = QStringLiteral("127.0.0.1:1");
  EXPECT_FALSE(Mostrar(At(2024, 1, 1), At(2024, 1, 1)));
  QStringList expected;
  for (int attempt = 1; attempt <= 11; ++attempt)
    expected << QStringLiteral("Conectando a 127.0.0.1:1 (intento %1 de 11) ...").arg(attempt);
  EXPECT_EQ(titles, expected);
  ASSERT_EQ(Messages().size(), 1);

  Recorder().Clear();
  titles.clear();
  TReportFilter filtro;
  filtro.desde = filtro.hasta = At(2024, 1, 1);
  TReportLoad carga(table_, callbacks_);
  int asked = 0;
  carga.SetStopRequested([&] { return ++asked > 3; });
  EXPECT_FALSE(carga.Mostrar(filtro, TReportStation{kStation, stationName_}));
  InstallProgressViewFactory({});
  EXPECT_TRUE(carga.Stopped());
  EXPECT_EQ(titles, expected.mid(0, 3));
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
}

// A booth server on Linux keeps the letter case of database names: there is no "MySQL" database.
class CargaAureviaNombresExactos : public CargaAurevia {
 protected:
  void SetUp() override {
    TReporteTest::SetUp();
    if (!ConnectBooth(TestEnv::ExactCaseTestServer()))
      GTEST_SKIP() << "sin el servidor MariaDB de nombres exactos (scripts/test.sh lo arranca)";
    cabinaIP_ = boothHost_;
  }
};

TEST_F(CargaAureviaNombresExactos, LoadsFromAServerWhoseNamesKeepTheirCase) {
  FillTurnOfTheYear(2025);
  ASSERT_TRUE(Mostrar(At(2025, 12, 30, 17), At(2026, 1, 2, 9))) << Messages().join('\n').toStdString();
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
  EXPECT_EQ(Column("Clave"), QStringList({"SPOT1", "TEXTO1", "RAFAGA", "SPOT2", "O'Brien\\1"}));
}

TEST_F(CargaAureviaNombresExactos, RefusedLoginShowsTheServersReason) {
  qputenv("CLARIGOS_DB_PASSWORD", "no-es-la-clave");
  EXPECT_FALSE(Mostrar(At(2025, 1, 1), At(2025, 1, 1)));
  ASSERT_EQ(Messages().size(), 1);
  const QStringList lines = Messages().first().split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 2) << Messages().first().toStdString();
  EXPECT_EQ(lines[0], "No fué posible conectarse a " + cabinaIP_);
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
  EXPECT_TRUE(lines[1].startsWith("Access denied for user")) << lines[1].toStdString();
}

TEST_F(CargaAurevia, TableNamingModes) {
  const TDateTime day = At(2033, 5, 17);
  EjecutaSQL(booth_.get(), QStringLiteral("DROP DATABASE IF EXISTS REPORTES_AUREVIA_2033"));
  EjecutaSQL(booth_.get(), QStringLiteral("CREATE DATABASE REPORTES_AUREVIA_2033"));
  databases_.insert(QStringLiteral("REPORTES_AUREVIA_2033"));
  EXPECT_EQ(NombreTablaReportes(booth_.get(), TModoTablaReportes::SoloNombre, day),
            "REPORTES_AUREVIA_2033.R05");
  EXPECT_FALSE(ExisteTabla(*booth_, QStringLiteral("REPORTES_AUREVIA_2033"), QStringLiteral("R05")));
  EXPECT_EQ(NombreTablaReportes(booth_.get(), TModoTablaReportes::CrearSiFalta, day),
            "REPORTES_AUREVIA_2033.R05");
  EXPECT_TRUE(ExisteTabla(*booth_, QStringLiteral("REPORTES_AUREVIA_2033"), QStringLiteral("R05")));
}
