/*
 * Builds a two-row report table in memory, wraps it first in a table model and then in the report
 * grid model, and reads cell text, colour and tooltip through the Qt roles. PrepararTablaReporte
 * gives the table its report columns, and the grid shows Fecha at column 2 and Duración at column
 * 4.
 */
#include <gtest/gtest.h>

#include <QColor>

#include "db/MemTable.h"
#include "db/MemTableModel.h"
#include "log/CamposReporte.h"
#include "log/gui/ReportGridModel.h"

// A start the log could not give shows its day and "hora ilegible", a negative duration "duración
// inválida", both in red with the reason on hover; the other cells show as always.
TEST(ReportGridModel, InvalidStartsAndDurationsSaySo) {
  TMemTable table;
  PrepararTablaReporte(table);
  const TDateTime day = TDateTime::FromDate(2024, 1, 9);
  // One cell per table field, reused for both rows.
  std::vector<TCellValue> cells(size_t(table.FieldCount()));
  const int fecha = table.FieldByName(QStringLiteral("Fecha")).Index();
  const int durAire = table.FieldByName(QStringLiteral("DurAire")).Index();
  // The start is the day itself at midnight, carrying the invalid mark as the line reader leaves
  // it.
  cells[size_t(fecha)].SetNumber(day.value);
  cells[size_t(fecha)].invalid = true;
  // Durations are fractions of a day, so 30 s is stored as 30 / kSecondsPerDay.
  cells[size_t(durAire)].SetNumber(30 / kSecondsPerDay);
  table.AppendRecord(std::span<const TCellValue>(cells));
  // The start is cleared before its new value, day + 0.5 = 12:00:00, and the second row shows it
  // as a plain time.
  cells[size_t(fecha)].Clear();
  cells[size_t(fecha)].SetNumber(day.value + 0.5);
  cells[size_t(durAire)].Clear();
  cells[size_t(durAire)].invalid = true;
  table.AppendRecord(std::span<const TCellValue>(cells));

  TMemTableModel source(&table);
  TReportGridModel grid(&source);
  // The header checks confirm these column numbers before any cell is read.
  constexpr int kFecha = 2, kDuracion = 4;
  ASSERT_EQ(grid.headerData(kFecha, Qt::Horizontal).toString(), "Fecha");
  ASSERT_EQ(grid.headerData(kDuracion, Qt::Horizontal).toString(), QString::fromUtf8("Duración"));
  EXPECT_EQ(grid.index(0, kFecha).data().toString(), "09/01/2024 hora ilegible");
  EXPECT_EQ(grid.index(0, kFecha).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_FALSE(grid.index(0, kFecha).data(Qt::ToolTipRole).toString().isEmpty());
  EXPECT_EQ(grid.index(0, kDuracion).data().toString(), "00:00:30");
  // A valid cell has no foreground colour of its own.
  EXPECT_FALSE(grid.index(0, kDuracion).data(Qt::ForegroundRole).isValid());
  EXPECT_EQ(grid.index(1, kFecha).data().toString(), "09/01/2024 12:00:00");
  EXPECT_EQ(grid.index(1, kDuracion).data().toString(), QString::fromUtf8("duración inválida"));
  EXPECT_EQ(grid.index(1, kDuracion).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}
