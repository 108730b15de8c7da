// The report window over a booth that goes away in the middle of a load.
#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>

#include "CargaAureviaFixture.h"
#include "TestEnv.h"
#include "db/Connection.h"
#include "db/DBUtils.h"
#include "db/Query.h"
#include "log/gui/FrmClarigos.h"
#include "support/Progress.h"

namespace {
// Calls onBar with the title of every bar that opens.
class TOnBarView : public TSilentProgressView {
 public:
  explicit TOnBarView(std::function<void(const QString&)> onBar) : onBar_(std::move(onBar)) {}
  void AddBar(int, const QString& title) override { onBar_(title); }

 private:
  std::function<void(const QString&)> onBar_;
};
}  // namespace

// The booth drops the connection while "Mostrar" loads: the window shows the server's message, keeps the
// rows it had, and a second "Mostrar" works.
TEST_F(CargaAurevia, BoothThatGoesAwayMidLoadLeavesTheWindowUsable) {
  FillTurnOfTheYear(2027);
  const QString user = QStringLiteral("cabina_fugaz");
  EjecutaSQL(booth_.get(), QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(user));
  EjecutaSQL(booth_.get(), QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY 'fugaz'").arg(user));
  EjecutaSQL(booth_.get(), QStringLiteral("GRANT SELECT ON *.* TO '%1'@'127.0.0.1'").arg(user));
  qputenv("CLARIGOS_DB_USER", user.toUtf8());
  qputenv("CLARIGOS_DB_PASSWORD", "fugaz");

  const QString folder = TestEnv::NewTempFolder(QStringLiteral("cabina"));
  TDBConnection config(kProtocolSQLite);
  config.SetDatabase(folder + QStringLiteral("/Config.db"));
  config.Connect();
  EjecutaSQL(&config, QStringLiteral("CREATE TABLE Estaciones (ID INTEGER PRIMARY KEY, Nombre TEXT)"));
  EjecutaSQL(&config, QStringLiteral("INSERT INTO Estaciones (ID, Nombre) VALUES (7, 'XEABC')"));
  TMVKZQuery estaciones(&config);
  estaciones.SetSQL(QStringLiteral("SELECT ID, Nombre FROM Estaciones"));
  QWidget owner;
  TfrmClarigos* frm = CrearClarigos(&owner, &estaciones, 5, callbacks_);
  owner.show();
  frm->findChild<QDateEdit*>(QStringLiteral("Fecha1"))->setDate(QDate(2027, 12, 30));
  frm->findChild<QDateEdit*>(QStringLiteral("Fecha2"))->setDate(QDate(2028, 1, 2));
  frm->findChild<QCheckBox*>(QStringLiteral("chkLocuciones"))->setChecked(true);

  Recorder().Clear();
  // The booth goes away once the main statement's rows have arrived (its bar shows), before the
  // announcements' statement: the load waits while the bar is drawn, so the order is fixed.
  bool killed = false;
  InstallProgressViewFactory([&](std::function<void()>) {
    return std::make_unique<TOnBarView>([&](const QString& title) {
      if (killed || title != QStringLiteral("Cargando datos ...")) return;
      killed = true;
      EjecutaSQL(booth_.get(), QStringLiteral("KILL CONNECTION USER %1").arg(user));
    });
  });
  frm->findChild<QPushButton*>(QStringLiteral("btnAvanzado"))->click();
  InstallProgressViewFactory({});
  EXPECT_TRUE(killed);
  ASSERT_EQ(Messages().size(), 1) << "la carga no vio que la cabina se fue";
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Error);
  EXPECT_FALSE(frm->Cargando());
  EXPECT_TRUE(frm->findChild<QPushButton*>(QStringLiteral("btnAvanzado"))->isEnabled());

  Recorder().Clear();
  frm->findChild<QPushButton*>(QStringLiteral("btnAvanzado"))->click();
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
  EXPECT_GT(frm->Reporte().RecordCount(), 5);
  EjecutaSQL(booth_.get(), QStringLiteral("DROP USER '%1'@'127.0.0.1'").arg(user));
}
