// The booth under faults: a connection that drops in the middle of the answer, a server whose session
// reads backslashes as plain characters, and logged ends before their starts.
#include <QProcess>

#include "CargaAureviaFixture.h"
#include "db/DBError.h"
#include "db/MemTableLoad.h"
#include "db/Query.h"
#include "db/SqlText.h"
#include "forms/CatalogStatement.h"
#include "log/ReportColumns.h"
#include "log/SentenciaReporte.h"

namespace {
// tests/log/cutting_proxy.py on loopback in front of the test server: each connection is closed once
// the server has sent cutAfter bytes on it.
class TCuttingProxy {
 public:
  TCuttingProxy(const TestEnv::MariaDb& server, int cutAfter) {
    process_.start(QStringLiteral("python3"),
                   {QStringLiteral(CLARIGOS_TEST_CUTTING_PROXY), QStringLiteral("--target"),
                    QStringLiteral("%1:%2").arg(server.host).arg(server.port), QStringLiteral("--cut-after"),
                    QString::number(cutAfter)});
    if (process_.waitForStarted() && process_.waitForReadyRead(10000))
      port_ = QString::fromUtf8(process_.readLine()).trimmed().toInt();
  }
  ~TCuttingProxy() {
    process_.kill();
    process_.waitForFinished();
  }
  bool Running() const { return port_ > 0; }
  QString Host() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

 private:
  QProcess process_;
  int port_ = 0;
};
}  // namespace

class BoothFaults : public CargaAurevia {
 protected:
  // count commercials on one day of year y, one a second from 06:00, in one statement.
  void FillDay(int y, int count) {
    CreateMonthTable(At(y, 3, 1));
    QStringList values;
    for (int i = 0; i < count; ++i) {
      const TDateTime start = At(y, 3, 2, 6, 0, 0).AddWholeSeconds(i);
      values << QStringLiteral(
                    "(%1, %2, 1, 2, 'CLAVE%3', 'Título del spot número %3', 'Anunciante', "
                    "'CARTUCHERA', 'comando', 'error')")
                    .arg(SQLDateTime(start), SQLDateTime(start.AddWholeSeconds(1)))
                    .arg(i);
    }
    EjecutaSQL(booth_.get(),
               QStringLiteral("INSERT INTO %1 (Fecha, FechaFin, Tipo, TipoAudio, Clave, Titulo, "
                              "Interprete, Fuente, Comando, Error) VALUES ")
                       .arg(lastTable_) +
                   values.join(u','));
  }
};

// The connection drops after 64 KB of an answer of about 400 KB: the load fails with the server's reason
// and never passes for a short or empty report. The same through clarigos-cli: exit 1, nothing on
// stdout.
TEST_F(BoothFaults, AConnectionLostInTheAnswerFailsTheLoad) {
  FillDay(2051, 3000);
  const TCuttingProxy proxy(*TestEnv::TestServer(), 64 * 1024);
  ASSERT_TRUE(proxy.Running());

  auto throughProxy =
      NuevaConeccion(proxy.Host(), QString(), TestEnv::TestServer()->user, TestEnv::TestServer()->password);
  ASSERT_TRUE(throughProxy);
  TMemTable table;
  TReportFilter filtro;
  filtro.desde = filtro.hasta = At(2051, 3, 2);
  filtro.comerciales = true;
  EXPECT_THROW(CargarEnMemoria(table, throughProxy.get(), SentenciaReporte(filtro, {lastTable_}),
                               QStringLiteral("Cargando"), false, false, true),
               ESQLError);

  cabinaIP_ = proxy.Host();
  EXPECT_FALSE(Mostrar(At(2051, 3, 2), At(2051, 3, 2)));
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
  EXPECT_TRUE(Messages()[0].contains(QStringLiteral("Lost connection"), Qt::CaseInsensitive) ||
              Messages()[0].contains(QStringLiteral("server has gone away"), Qt::CaseInsensitive))
      << Messages()[0].toStdString();

#ifdef CLARIGOS_CLI_EXE
  const QString home = TestEnv::NewTempFolder(QStringLiteral("cli-home"));
  QString out, err;
  ASSERT_EQ(TestEnv::Run(QStringLiteral(CLARIGOS_CLI_EXE),
                         {"--home", home, "station", "add", "--name", "XECORTE", "--booth", proxy.Host(),
                          "--recordings", "/tmp", "--output", "/tmp"},
                         &out, &err),
            0)
      << err.toStdString();
  const QStringList report{"--station", "XECORTE", "--from", "2051-03-02", "--to", "2051-03-02"};
  EXPECT_EQ(TestEnv::Run(QStringLiteral(CLARIGOS_CLI_EXE), QStringList{"--home", home, "list"} + report, &out,
                         &err),
            1);
  EXPECT_TRUE(out.isEmpty()) << "ni siquiera el encabezado: " << out.left(200).toStdString();
  EXPECT_TRUE(err.contains(QStringLiteral("Lost connection"), Qt::CaseInsensitive) ||
              err.contains(QStringLiteral("server has gone away"), Qt::CaseInsensitive))
      << err.toStdString();
#endif
}

// A booth whose session has sql_mode NO_BACKSLASH_ESCAPES (here set for one user by init_connect, which
// users with every privilege skip): a key with a backslash or a quote finds its rows, and a catalogue
// search with them finds what holds them.
TEST_F(BoothFaults, KeysAndSearchesHoldOnServersWithoutBackslashEscapes) {
  CreateMonthTable(At(2052, 4, 1));
  const QStringList keys{QStringLiteral("BACK\\SLASH"), QStringLiteral("O'BRIEN"), QStringLiteral("50%_OFF"),
                         QStringLiteral("PLANO")};
  for (int i = 0; i < keys.size(); ++i)
    AddRow(At(2052, 4, 2, 8, i), At(2052, 4, 2, 8, i, 30), 1, 2, keys[i], QStringLiteral("Cliente"),
           QStringLiteral("CARTUCHERA"));
  const QString user = QStringLiteral("clarigos_sin_escapes");
  const QString password = QStringLiteral("sin-escapes");
  EjecutaSQL(booth_.get(), QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(user));
  EjecutaSQL(booth_.get(),
             QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'").arg(user, password));
  EjecutaSQL(booth_.get(), QStringLiteral("GRANT SELECT ON *.* TO '%1'@'127.0.0.1'").arg(user));
  EjecutaSQL(booth_.get(), QStringLiteral("SET GLOBAL init_connect = 'SET SESSION sql_mode = "
                                          "CONCAT(@@SESSION.sql_mode, '',NO_BACKSLASH_ESCAPES'')'"));
  struct TRestore {
    TDBConnection& admin;
    QString user;
    ~TRestore() {
      EjecutaSQL(&admin, QStringLiteral("SET GLOBAL init_connect = ''"));
      EjecutaSQL(&admin, QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(user));
    }
  } restore{*booth_, user};
  qputenv("CLARIGOS_DB_USER", user.toUtf8());
  qputenv("CLARIGOS_DB_PASSWORD", password.toUtf8());

  auto session = NuevaConeccion(boothHost_, QString(), user, password);
  ASSERT_TRUE(session);
  ASSERT_TRUE(session->NoBackslashEscapes()) << "la sesión de prueba no quedó sin escapes";

  for (const QString& key : keys) {
    Recorder().Clear();
    EXPECT_TRUE(Mostrar(At(2052, 4, 2), At(2052, 4, 2), key)) << Messages().join('\n').toStdString();
    ASSERT_EQ(table_.RecordCount(), 1) << key.toStdString();
    EXPECT_EQ(Text(0, "Clave"), key);
  }

  EjecutaSQL(booth_.get(), QStringLiteral("CREATE TABLE %1.Catalogo (ID int, Nombre varchar(50))")
                               .arg(BaseDatosReportes(At(2052, 4, 1))));
  for (int i = 0; i < keys.size(); ++i)
    EjecutaSQL(booth_.get(), QStringLiteral("INSERT INTO %1.Catalogo VALUES (%2, %3)")
                                 .arg(BaseDatosReportes(At(2052, 4, 1)))
                                 .arg(i)
                                 .arg(SQLQuoted(keys[i])));
  struct Case {
    QString text;
    QStringList found;
  };
  const Case cases[] = {{QStringLiteral("\\"), {keys[0]}},   {QStringLiteral("K\\S"), {keys[0]}},
                        {QStringLiteral("'B"), {keys[1]}},   {QStringLiteral("O_B"), {keys[1]}},
                        {QStringLiteral("50%F"), {keys[2]}}, {QStringLiteral("AN"), {keys[3]}}};
  for (const Case& c : cases) {
    auto query = AbrirQry(
        session.get(),
        QStringLiteral("SELECT Nombre FROM %1.Catalogo WHERE ").arg(BaseDatosReportes(At(2052, 4, 1))) +
            CatalogSearchCondition(session.get(), {QStringLiteral("Nombre")}, c.text) +
            QStringLiteral(" ORDER BY ID"));
    QStringList found;
    for (; !query->Eof(); query->Next()) found << query->Value(0).toString();
    EXPECT_EQ(found, c.found) << c.text.toStdString();
  }
}

// An end logged before its start gives a negative time on air: the row stays, its duration says
// "duración inválida" instead of 23:59:40, and the load tells it once.
TEST_F(BoothFaults, AnEndBeforeItsStartIsAnInvalidDuration) {
  CreateMonthTable(At(2053, 5, 1));
  AddRow(At(2053, 5, 2, 9, 0, 0), At(2053, 5, 2, 9, 0, 30), 1, 2, "BIEN", "Cliente", "CARTUCHERA");
  AddRow(At(2053, 5, 2, 9, 1, 0), At(2053, 5, 2, 9, 0, 40), 1, 2, "AL_REVES", "Cliente", "CARTUCHERA");
  ASSERT_TRUE(Mostrar(At(2053, 5, 2), At(2053, 5, 2))) << Messages().join('\n').toStdString();
  ASSERT_EQ(table_.RecordCount(), 2);
  const int durAire = table_.FieldByName(QStringLiteral("DurAire")).Index();
  EXPECT_FALSE(table_.IsInvalid(0, durAire));
  EXPECT_EQ(Text(0, "DurAire"), "00:00:30");
  EXPECT_TRUE(table_.IsInvalid(1, durAire));
  EXPECT_FALSE(Value(1, "DurAire").isValid());
  for (const TReportColumn& column : ReportColumns()) {
    if (column.field == QStringLiteral("DurAire")) {
      EXPECT_EQ(ColumnText(column, Value(1, "DurAire"), true), kTextoDuracionInvalida);
    }
  }
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Warning);
  EXPECT_TRUE(
      Messages()[0].contains(QString::fromUtf8("1 fila con duración inválida (la primera del 02/05/2053 "
                                               "09:01:00)")))
      << Messages()[0].toStdString();
}
