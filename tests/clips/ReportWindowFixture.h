#pragma once
// The real report window over a DALET day: a Config.db with the stations Norte (3) and Sur (4), the day's
// file written from a list of times, and the window shown on its own owner. Tests fill callbacks_ first.
#include <QDateEdit>
#include <QFile>
#include <QWidget>
#include <functional>
#include <memory>

#include "ClipsFixture.h"
#include "DaletFile.h"
#include "TestEnv.h"
#include "db/Connection.h"
#include "db/DBUtils.h"
#include "db/Query.h"
#include "log/ClarigosCallbacks.h"
#include "log/gui/FrmClarigos.h"

class ReportWindowTest : public ClipsTest {
 protected:
  void SetUp() override {
    ClipsTest::SetUp();
    dalet_ = TestEnv::NewTempFolder(QStringLiteral("dalet"));
    config_ = std::make_unique<TDBConnection>(kProtocolSQLite);
    config_->SetDatabase(dalet_ + QStringLiteral("/Config.db"));
    config_->Connect();
    EjecutaSQL(config_.get(),
               QStringLiteral("CREATE TABLE Estaciones (ID INTEGER PRIMARY KEY, Nombre TEXT)"));
    EjecutaSQL(config_.get(),
               QStringLiteral("INSERT INTO Estaciones (ID, Nombre) VALUES (3, 'Norte'), (4, 'Sur')"));
    estaciones_ = std::make_unique<TMVKZQuery>(config_.get());
    estaciones_->SetSQL(QStringLiteral("SELECT ID, Nombre FROM Estaciones ORDER BY Nombre"));
  }

  // 16 Nov 2023's DALET file: one spot "K" + time of `seconds` (ten by default) at each time.
  void WriteDalet(const QStringList& times, int seconds = 10) const {
    std::vector<TDaletItem> items;
    for (const QString& at : times)
      items.push_back({at, seconds, QStringLiteral("K") + at, QStringLiteral("SPOT")});
    ASSERT_TRUE(WriteDaletFile(dalet_ + QStringLiteral("/20231116.txt"), QStringLiteral("NORTE"), items));
  }

  // The window showing day's rows ("Mostrar" pressed); before runs on it first.
  TfrmClarigos* ShowDay(QDate day, const std::function<void(TfrmClarigos*)>& before = {}) {
    owner_ = std::make_unique<QWidget>();
    TfrmClarigos* frm = CrearClarigos(owner_.get(), estaciones_.get(), 5, callbacks_);
    if (before) before(frm);
    owner_->show();
    for (QDateEdit* edit : frm->findChildren<QDateEdit*>()) edit->setDate(day);
    frm->actMostrarExecute();
    return frm;
  }

  QString dalet_;
  std::unique_ptr<TDBConnection> config_;
  std::unique_ptr<TMVKZQuery> estaciones_;
  std::unique_ptr<QWidget> owner_;
  TClarigosCallbacks callbacks_;
};
