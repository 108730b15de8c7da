// Times of day as typed: with or without separators, and the reason a text is not one.
#include <gtest/gtest.h>

#include "support/TypedTime.h"

TEST(TypedTime, DigitsWithOrWithoutSeparators) {
  struct Case {
    const char* typed;
    QTime time;
  };
  for (const Case& c :
       {Case{"110000", QTime(11, 0)}, Case{"11:00:00", QTime(11, 0)}, Case{"93015", QTime(9, 30, 15)},
        Case{"9:30:15", QTime(9, 30, 15)}, Case{"1405", QTime(14, 5)}, Case{"14:05", QTime(14, 5)},
        Case{"7", QTime(7, 0)}, Case{" 235959 ", QTime(23, 59, 59)}, Case{"0:0:1", QTime(0, 0, 1)}}) {
    SCOPED_TRACE(c.typed);
    // The reason starts non-empty, so the test shows a successful parse clears it.
    QString reason = QStringLiteral("antes");
    // Five or four digits are split from the right: "93015" is 9:30:15 and "1405" is 14:05, while
    // a lone "7" is the hour.
    EXPECT_EQ(ParseTypedTime(QString::fromUtf8(c.typed), &reason), c.time);
    EXPECT_TRUE(reason.isEmpty());
  }
}

TEST(TypedTime, RefusedTextsSayWhy) {
  struct Case {
    const char* typed;
    const char* reasonStart;
  };
  for (const Case& c :
       {Case{"", "No se escribió ninguna hora."}, Case{"   ", "No se escribió ninguna hora."},
        Case{"1100000", "\"1100000\" tiene demasiadas cifras para una hora."},
        Case{"1:2:3:4", "\"1:2:3:4\" tiene demasiadas partes para una hora."},
        Case{"11h00", "\"11h00\" no es una hora."}, Case{"11::00", "\"11::00\" no es una hora."},
        Case{"111:00", "\"111:00\" no es una hora."}, Case{"-1", "\"-1\" no es una hora."},
        Case{"240000", "La hora 240000 no existe: las horas van de 0 a 23"},
        Case{"10:60", "La hora 10:60 no existe"}, Case{"105960", "La hora 105960 no existe"}}) {
    SCOPED_TRACE(c.typed);
    QString reason;
    EXPECT_FALSE(ParseTypedTime(QString::fromUtf8(c.typed), &reason).isValid());
    // Only the start of the reason is compared because range errors go on to explain the valid
    // range.
    EXPECT_TRUE(reason.startsWith(QString::fromUtf8(c.reasonStart))) << reason.toStdString();
  }
  QString reason;
  ParseTypedTime(QStringLiteral("11h00"), &reason);
  // Every refusal ends with the same hint on the format to type.
  EXPECT_TRUE(reason.endsWith(
      QStringLiteral("Escriba la hora como hhmmss o hh:mm:ss (por ejemplo 110000 o 11:00:00).")));
}
