#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

#include "RecordingInteraction.h"
#include "TestEnv.h"
#include "db/Connection.h"
#include "log/FrmClarigos.h"
#include "shell/ConfigStore.h"
#include "shell/FrmClarigosMain.h"
#include "shell/SegundosIni.h"
#include "support/ProgramInfo.h"

TEST(FrmClarigosMain, MarginIsSavedOnlyThroughSalir) {
  QFile::remove(GetIniFileName());
  {
    auto config = AbrirConfigDB();
    TStation station;
    station.nombre = QStringLiteral("XEMAIN");
    station.rutaOyentor = QStringLiteral("/grabaciones/xemain/");
    ASSERT_TRUE(GuardarEstacion(*config, station).isEmpty());
  }
  int updateChecks = 0;
  {
    TFrmClarigosMain window;
    window.SetOnCerrarPrograma([&] { ++updateChecks; });
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Clarigos de transmisión v") + GetProgramVersion());
    ASSERT_NE(window.Clarigos(), nullptr);
    EXPECT_EQ(window.Clarigos()->Siglas(), "XEMAIN");
    auto* segundos = window.Clarigos()->findChild<QSpinBox*>("edSegundos");
    EXPECT_EQ(segundos->value(), 40);
    segundos->setValue(12);
    window.Clarigos()->findChild<QPushButton*>("btnSalir")->click();
    EXPECT_FALSE(window.isVisible());
  }
  EXPECT_EQ(updateChecks, 1);
  EXPECT_EQ(LeerSegundos(), 12);
  {
    TFrmClarigosMain window;
    window.show();
    auto* segundos = window.Clarigos()->findChild<QSpinBox*>("edSegundos");
    EXPECT_EQ(segundos->value(), 12);
    segundos->setValue(30);
    window.close();  // the close box does not store the margin
  }
  EXPECT_EQ(LeerSegundos(), 12);
}
