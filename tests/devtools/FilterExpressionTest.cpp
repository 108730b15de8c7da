/*
 * Tests TFilterExpression, which parses a filter text against a memory table's fields and then
 * judges each row. The table has a string, an integer, a nullable float, a date-time and a field
 * whose name contains a blank. One test lists the Nombre of every row that Accepts lets through
 * for each filter. The other expects Parse to throw an error whose class name, and usually
 * message, is checked.
 */
#include <gtest/gtest.h>

#include "db/DBError.h"
#include "db/MemTable.h"
#include "devtools/FilterExpression.h"
#include "support/DateTime.h"

namespace {
class FilterExpression : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.AddField(QStringLiteral("Nombre"), TFieldType::ftString, 40);
    table_.AddField(QStringLiteral("Duracion"), TFieldType::ftInteger);
    table_.AddField(QStringLiteral("Precio"), TFieldType::ftFloat);
    table_.AddField(QStringLiteral("Fecha"), TFieldType::ftDateTime);
    table_.AddField(QStringLiteral("Mi clave"), TFieldType::ftString, 10);
    table_.Open();
    // Day is 2 January 2024; the rows fall at 06:00 that day, 12:00 on the 3rd and 00:00 on the
    // 4th.
    const double day = TDateTime::FromDate(2024, 1, 2).value;
    Add("XEABC", 20, 10.5, day + 0.25, "a'b");
    Add("xezzz", 30, 7.25, day + 1.5, QVariant());
    Add("XHRED", 10, QVariant(), day + 2, "c");
  }

  // Values go in the order the fields were added; a null QVariant leaves that field empty.
  void Add(const char* nombre, int duracion, const QVariant& precio, double fecha, const QVariant& clave) {
    table_.AppendRecord(std::vector<QVariant>{QString::fromLatin1(nombre), duracion, precio, fecha, clave});
  }

  // The names of the rows the filter lets through.
  QStringList Passing(const QString& text) {
    // Field names are resolved at parse time, which is why an unknown field fails in Parse and not
    // in Accepts.
    const TFilterExpression filter = TFilterExpression::Parse(text, table_);
    QStringList names;
    for (int row = 0; row < table_.RecordCount(); ++row)
      if (filter.Accepts(table_, row)) names << table_.RowValue(row, 0).toString();
    return names;
  }

  TMemTable table_;
};
}  // namespace

TEST_F(FilterExpression, SelectsTheRowsItDescribes) {
  const QString abc = QStringLiteral("XEABC"), zzz = QStringLiteral("xezzz"), red = QStringLiteral("XHRED");
  struct Case {
    const char* filter;
    QStringList rows;
  };
  // Worked cases. "Nombre = 'xeabc'" matches XEABC, so comparison ignores case. "nombre = 'XE*'"
  // matches both XE rows, so a trailing star is a prefix match and field names ignore case too.
  // "Precio < 100" leaves out XHRED, whose price is null. "Fecha >= '03/01/2024'" reads day first:
  // only the rows on the 3rd at 12:00 and the 4th pass.
  const Case cases[] = {
      {"", {abc, zzz, red}},
      {"Duracion >= 20", {abc, zzz}},
      {"20 < Duracion", {zzz}},
      {"Duracion <> 20 and Duracion != 30", {red}},
      {"Nombre = 'xeabc'", {abc}},
      {"nombre = 'XE*'", {abc, zzz}},
      {"Nombre <> 'XE*'", {red}},
      {"Nombre like '%Z_Z%'", {zzz}},
      {"Precio > 8 or Duracion = 10", {abc, red}},
      {"Precio is null", {red}},
      {"Precio is not null and not Precio < 8", {abc}},
      {"Precio < 100", {abc, zzz}},
      {"(Duracion = 10 or Duracion = 30) and Nombre like 'X%'", {zzz, red}},
      {"Fecha >= '03/01/2024'", {zzz, red}},
      {"Fecha < '2024-01-03 12:30'", {abc, zzz}},
      {"[Mi clave] = 'a''b'", {abc}},
      {"Duracion = -5 or Precio = 7.25", {zzz}},
  };
  // The filter text is streamed into each failure so the failing case can be told apart.
  for (const Case& c : cases) EXPECT_EQ(Passing(QString::fromUtf8(c.filter)), c.rows) << c.filter;
}

// Positions in the messages count from 1. In "Nombre = 'abierto" the unclosed quote is character
// 10. In "(Duracion = 1" the missing ')' is reported at 14, one past the 13 characters of text.
TEST_F(FilterExpression, RefusesWhatItCannotRead) {
  struct Case {
    const char* filter;
    const char* errorClass;
    const char* message;
  };
  const Case cases[] = {
      {"Falta = 1", "EDatabaseError", "Campo 'Falta' no encontrado"},
      {"Duracion = 'veinte'", "EDatabaseError", nullptr},
      {"Nombre = 'abierto", "EParserError", "Texto sin cerrar en la posición 10"},
      {"Duracion >", "EParserError", "El filtro termina antes de tiempo"},
      {"(Duracion = 1", "EParserError", "Se esperaba ')' en la posición 14"},
      {"Duracion = 1 Nombre", "EParserError", "Sobra texto en la posición 14: Nombre"},
      {"Duracion ~ 1", "EParserError", "Carácter no válido '~' en la posición 10"},
      {"Duracion", "EParserError", "Se esperaba un operador de comparación en la posición 9"},
  };
  // Parse alone must throw; reaching ADD_FAILURE means the text was accepted.
  for (const Case& c : cases) {
    try {
      TFilterExpression::Parse(QString::fromUtf8(c.filter), table_);
      ADD_FAILURE() << c.filter << ": accepted";
    } catch (const EDatabaseError& e) {
      // Parser errors are caught through EDatabaseError as well and are told apart only by
      // ClassName().
      EXPECT_EQ(e.ClassName(), QLatin1String(c.errorClass)) << c.filter;
      // A null message, as for the type mismatch "Duracion = 'veinte'", checks only the error
      // class.
      if (c.message) {
        EXPECT_EQ(e.Message(), QString::fromUtf8(c.message)) << c.filter;
      }
    }
  }
}
