#pragma once
// The booth database of the Aurevia load tests: log rows over the turn of a year on the private MariaDB.
#include "ReporteAureviaFixture.h"
#include "ReporteFixture.h"

inline TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
  return TDateTime::FromDateTime(y, m, d, h, n, s);
}

class CargaAurevia : public TReporteTest, public TBoothTables {
 protected:
  void SetUp() override {
    TReporteTest::SetUp();
    if (!ConnectBooth()) GTEST_SKIP() << "sin servidor MariaDB de pruebas (scripts/test.sh lo arranca)";
    cabinaIP_ = boothHost_;
  }
  void TearDown() override { DropBoothDatabases(); }

  // Log rows over the turn of year y (each test its own years: the tests may run at the same time): gaps of 4
  // s and 5 s, an item inside a longer one, a row without an end, a BOTONES row, rows that are not aired
  // audio and a row out of the range.
  void FillTurnOfTheYear(int y) {
    CreateMonthTable(At(y, 12, 1));
    CreateMonthTable(At(y + 1, 1, 1));
    AddRow(At(y, 12, 30, 6, 0, 0), At(y, 12, 30, 6, 0, 30), 1, 2, "SPOT1", "Cliente A", "CARTUCHERA");
    AddRow(At(y, 12, 30, 6, 0, 34), At(y, 12, 30, 6, 1, 0), 1, 1, "CANCION", "Grupo", "CARTUCHERA");
    AddRow(At(y, 12, 30, 6, 1, 5), At(y, 12, 30, 6, 1, 35), 1, 7, "TEXTO1", "Cliente B", "CARTUCHERA");
    AddRow(At(y, 12, 30, 6, 1, 20), At(y, 12, 30, 6, 1, 25), 1, 4, "VT", "Locutor", "CARTUCHERA");
    AddRow(At(y, 12, 30, 6, 1, 40), std::nullopt, 1, 6, "NOTA", "Noticias", "CARTUCHERA", 20);
    AddRow(At(y, 12, 30, 6, 2, 10), At(y, 12, 30, 6, 2, 20), 1, 2, "RAFAGA", "Cliente C", "BOTONES");
    AddRow(At(y, 12, 30, 6, 3, 0), At(y, 12, 30, 6, 3, 30), 4, 2, "FALLA", "", "CARTUCHERA");
    AddRow(At(y, 12, 30, 6, 4, 0), At(y, 12, 30, 6, 4, 30), 1, 0, "CMD", "", "CARTUCHERA");
    AddRow(At(y, 12, 31, 23, 59, 50), At(y + 1, 1, 1, 0, 0, 10), 1, 2, "SPOT2", "Cliente A", "CARTUCHERA");
    AddRow(At(y + 1, 1, 1, 0, 0, 15), At(y + 1, 1, 1, 0, 0, 45), 1, 3, "OTRO", "Varios", "CARTUCHERA");
    AddRow(At(y + 1, 1, 2, 12, 0, 0), At(y + 1, 1, 2, 12, 0, 30), 1, 2, "O'Brien\\1", "Cliente D",
           "CARTUCHERA");
    AddRow(At(y + 1, 1, 4, 10, 0, 0), At(y + 1, 1, 4, 10, 0, 30), 1, 2, "FUERA", "Cliente A", "CARTUCHERA");
  }

  QStringList Column(const QString& field) const {
    QStringList values;
    for (int row = 0; row < table_.RecordCount(); ++row)
      values << (field.startsWith("Fecha") ? Moment(row, field) : Text(row, field));
    return values;
  }
};
