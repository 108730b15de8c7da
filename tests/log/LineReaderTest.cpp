/*
 * Checks how TLineReader::Leer splits one fixed-width log line into cells, in the order of the
 * field list the reader was built with, and places each time of day on the day it is given. A
 * reader is built from a layout of named, sized and typed columns, the wanted field names, parsed
 * conditions and a key. A field the layout lacks is either derived or left empty: the end comes
 * from start plus duration, and the duration from end minus start. Leer returns false for a blank
 * line and for one the conditions or key reject. HoraIlegible and DuracionInvalida then report the
 * marks that Leer left on the vector it filled.
 */
#include <gtest/gtest.h>

#include "DaletFile.h"
#include "log/LineReader.h"

namespace {
// Each reader built from these names returns its cells in this order, and the enum below gives
// their positions, so the two must change together. Seleccionado and TipoAudio are not read from a
// Dalet line and come back empty.
const QStringList kFields{
    QStringLiteral("Seleccionado"), QStringLiteral("Fecha"),    QStringLiteral("Clave"),
    QStringLiteral("Titulo"),       QStringLiteral("Tipo"),     QStringLiteral("ID"),
    QStringLiteral("TipoAudio"),    QStringLiteral("FechaFin"), QStringLiteral("Fuente"),
    QStringLiteral("Descripcion"),  QStringLiteral("DurAire"),  QStringLiteral("Codigo")};
enum {
  kSel,
  kFecha,
  kClave,
  kTitulo,
  kTipo,
  kID,
  kTipoAudio,
  kFechaFin,
  kFuente,
  kDescripcion,
  kDurAire,
  kCodigo
};

// Unwraps a cell for comparison; a cell left empty gives an invalid QVariant, which is how the
// tests check a field that was not filled.
QVariant V(const TCellValue& cell) { return cell.ToVariant(); }

// Times are stored as day numbers in a double. In this format mm is the month and nn the minute,
// so 10:15:30 on the test day prints as 02/01/2024 10:15:30.
QString Time(const QVariant& v) {
  return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), TDateTime(v.toDouble()));
}

// Every line is read against 2 January 2024, the day on which its times of day are placed.
TDateTime Day() { return TDateTime::FromDate(2024, 1, 2); }
}  // namespace

TEST(LineReader, ReadsAFullDaletLine) {
  const TLineReader reader(DaletLayout(), kFields, {}, QString());
  const QString line = DaletLine(
      {"XEABC", " 10:15:30", "  30.5", "CLV-001", "Título del spot", "Anunciante", "CARTUCHERA", "C0042"});
  // A full Dalet line is 158 characters wide; the short-line test below cuts this to 155.
  ASSERT_EQ(line.size(), 158);
  std::vector<TCellValue> v;
  ASSERT_TRUE(reader.Leer(line, Day(), v));
  EXPECT_EQ(Time(V(v[kFecha])), "02/01/2024 10:15:30");
  // Durations are fractions of a day, so 30.5 s is stored as 30.5 / 86400.
  EXPECT_DOUBLE_EQ(V(v[kDurAire]).toDouble(), 30.5 / 86400.0);
  // The line holds no end, so it is the start plus the duration: 10:15:30 + 30.5 s = 10:16:00.500.
  EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn:ss.zzz"), TDateTime(V(v[kFechaFin]).toDouble())),
            "10:16:00.500");
  EXPECT_EQ(V(v[kClave]).toString(), "CLV-001");
  EXPECT_EQ(V(v[kTitulo]).toString(), QString::fromUtf8("Título del spot"));
  EXPECT_EQ(V(v[kDescripcion]).toString(), "Anunciante");
  EXPECT_EQ(V(v[kFuente]).toString(), "CARTUCHERA");
  EXPECT_EQ(V(v[kCodigo]).toString(), "C0042");
  // Fields the layout does not read are left empty rather than set to blank strings.
  EXPECT_FALSE(V(v[kSel]).isValid());
  EXPECT_FALSE(V(v[kTipoAudio]).isValid());
}

TEST(LineReader, ShortLineLeavesOnlyTheCutFieldsEmpty) {
  const TLineReader reader(DaletLayout(), kFields, {}, QString());
  // Dropping the last three characters leaves Codigo empty, while Fuente, the column before it,
  // still reads in full.
  const QString line = DaletLine({"XEABC", "10:15:30", "12", "K", "T", "D", "F", "C0042"}).left(155);
  std::vector<TCellValue> v;
  ASSERT_TRUE(reader.Leer(line, Day(), v));
  EXPECT_FALSE(V(v[kCodigo]).isValid());
  EXPECT_EQ(V(v[kFuente]).toString(), "F");
  // The end still comes from the columns that were read: 10:15:30 plus the 12 s duration is
  // 10:15:42.
  EXPECT_EQ(Time(V(v[kFechaFin])), "02/01/2024 10:15:42");
}

TEST(LineReader, MalformedValuesYieldWhatTheyCan) {
  const TLineReader reader(DaletLayout(), kFields, {}, QString());
  std::vector<TCellValue> v;
  // Only four columns are given. An unreadable time and an unreadable duration do not stop the
  // line from being read.
  ASSERT_TRUE(reader.Leer(DaletLine({"X", "ab:cd:ef", "n/a", "K"}), Day(), v));
  EXPECT_EQ(Time(V(v[kFecha])), "02/01/2024 00:00:00");  // unreadable time: midnight
  EXPECT_FALSE(V(v[kDurAire]).isValid());
  EXPECT_FALSE(V(v[kFechaFin]).isValid());
  EXPECT_EQ(V(v[kClave]).toString(), "K");
  // A line of only spaces and a tab counts as blank and is not read.
  EXPECT_FALSE(reader.Leer(QStringLiteral("   \t "), Day(), v));
}

TEST(LineReader, DescribedLayoutDerivesTheDuration) {
  // A described layout is a list of name, width and type, and columns are cut in that order, so
  // the 20-character line below splits into 8, 8 and 4 characters.
  const std::vector<TCampoArchivo> layout{{QStringLiteral("FECHA"), 8, QStringLiteral("FTTIME")},
                                          {QStringLiteral("FECHAFIN"), 8, QStringLiteral("FTTIME")},
                                          {QStringLiteral("CLAVE"), 4, QStringLiteral("FTSTRING")}};
  const QStringList fields{QStringLiteral("FECHA"), QStringLiteral("FECHAFIN"), QStringLiteral("CLAVE"),
                           QStringLiteral("DurAire")};
  const TLineReader reader(layout, fields, {}, QString());
  std::vector<TCellValue> v;
  ASSERT_TRUE(reader.Leer(QStringLiteral("08:00:0008:01:15AB12"), Day(), v));
  // DurAire is not in the layout, so it comes from FECHAFIN minus FECHA: 08:01:15 - 08:00:00 =
  // 00:01:15.
  EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn:ss"), TDateTime(V(v[3]).toDouble())), "00:01:15");
}

TEST(LineReader, DurationAsTimeWhenTyped) {
  const std::vector<TCampoArchivo> layout{{QStringLiteral("FECHA"), 8, QStringLiteral("FTTIME")},
                                          {QStringLiteral("DURAIRE"), 8, QStringLiteral("ftDateTime")}};
  // These field names differ in case from the layout's (Fecha and FECHA) and are still matched to
  // them.
  const QStringList fields{QStringLiteral("Fecha"), QStringLiteral("FechaFin"), QStringLiteral("DurAire")};
  const TLineReader reader(layout, fields, {}, QString());
  std::vector<TCellValue> v;
  // The duration column is typed as a date-time, so 00:01:00 reads as one minute. Adding it to
  // 23:59:30 crosses midnight and gives an end on the next day, 03/01/2024 00:00:30.
  ASSERT_TRUE(reader.Leer(QStringLiteral("23:59:3000:01:00"), Day(), v));
  EXPECT_EQ(Time(V(v[1])), "03/01/2024 00:00:30");
}

TEST(LineReader, KeyAndConditionFilters) {
  // CLAVE, FUENTE and NIVEL are 6, 8 and 4 characters wide, so each 18-character line below splits
  // into "AB1   ", "BOTONES " and "   5".
  const std::vector<TCampoArchivo> layout{{QStringLiteral("CLAVE"), 6, QStringLiteral("FTSTRING")},
                                          {QStringLiteral("FUENTE"), 8, QStringLiteral("FTSTRING")},
                                          {QStringLiteral("NIVEL"), 4, QStringLiteral("FTINTEGER")}};
  const QStringList fields{QStringLiteral("CLAVE"), QStringLiteral("FUENTE"),   QStringLiteral("NIVEL"),
                           QStringLiteral("Fecha"), QStringLiteral("FechaFin"), QStringLiteral("DurAire")};
  struct Case {
    const char* conditions;
    const char* key;
    const char* line;
    bool kept;
  };
  // Text conditions are case-sensitive, so botones is not BOTONES. NIVEL is compared as a number,
  // and a value that is not a number fails the condition. Several conditions may be given on lines
  // split by CR LF. The key must equal the whole CLAVE, trailing spaces aside and case included,
  // so both ab1 and AB drop the line.
  const Case cases[] = {
      {"FUENTE != BOTONES", "", "AB1   BOTONES    5", false},
      {"FUENTE != BOTONES", "", "AB1   botones    5", true},
      {"FUENTE = BOTONES", "", "AB1   botones    5", false},
      {"NIVEL >= 5", "", "AB1   X          5", true},
      {"NIVEL >= 5", "", "AB1   X          4", false},
      {"NIVEL > 5", "", "AB1   X          5", false},
      {"NIVEL < 5", "", "AB1   X          4", true},
      {"NIVEL <= 4", "", "AB1   X          4", true},
      {"NIVEL < 5", "", "AB1   X          x", false},  // not a number: the condition cannot hold
      {"NIVEL != 4\r\nFUENTE = X", "", "AB1   X          5", true},
      {"", "AB1", "AB1   X          5", true},
      {"", "ab1", "AB1   X          5", false},
      {"", "AB", "AB1   X          5", false},
  };
  // Conditions and key are given to the constructor, so each case builds its own reader.
  for (const Case& c : cases) {
    const TLineReader reader(layout, fields, ParseCondiciones(QString::fromUtf8(c.conditions)),
                             QString::fromUtf8(c.key));
    std::vector<TCellValue> v;
    // The streamed text names the failing case in the test output.
    EXPECT_EQ(reader.Leer(QString::fromUtf8(c.line), Day(), v), c.kept)
        << c.conditions << " / " << c.key << " / " << c.line;
  }
}

TEST(LineReader, TimeOfDayReading) {
  struct Case {
    const char* text;
    int seconds;
  };
  // SegundosDeHora gives seconds since midnight, or -1 when it finds no time: 10:15:30 gives
  // 10*3600 + 15*60 + 30 = 36930. Leading text is skipped, the hour needs two digits, 24:00:00 is
  // rejected, and separators other than ':' are accepted.
  const Case cases[] = {{"10:15:30", 36930}, {"X 23:59:59", 86399}, {"00:00:00", 0},
                        {"1:15:30", -1},     {"24:00:00", -1},      {"10-15-30", 36930}};
  for (const Case& c : cases) EXPECT_EQ(SegundosDeHora(QString::fromUtf8(c.text)), c.seconds) << c.text;
}

// A start whose time cannot be read is midnight by the log's rule, but marked: it must never pass for a
// real midnight item. No end is made from it.
TEST(LineReader, UnreadableTimesAreMarkedMidnight) {
  const TLineReader reader(DaletLayout(), kFields, {}, QString());
  // Two NUL characters stand where the minutes should be.
  const QString nul = QStringLiteral("10:") + QChar(0) + QChar(0) + QStringLiteral(":00");
  for (const QString& time :
       {QStringLiteral("99:99:99"), QStringLiteral("24:00:00"), QStringLiteral("23:59:60"),
        QStringLiteral("ab:cd:ef"), QStringLiteral("-1:00:00"), nul}) {
    std::vector<TCellValue> v;
    // The line is still read; only its start is affected.
    ASSERT_TRUE(reader.Leer(DaletLine({"X", time, "30", "K"}), Day(), v)) << time.toStdString();
    EXPECT_EQ(Time(V(v[kFecha])), "02/01/2024 00:00:00") << time.toStdString();
    EXPECT_TRUE(reader.HoraIlegible(v)) << time.toStdString();
    EXPECT_FALSE(V(v[kFechaFin]).isValid()) << time.toStdString();
    // The duration of 30 s is readable, so only the start carries a mark.
    EXPECT_FALSE(reader.DuracionInvalida(v)) << time.toStdString();
  }
  std::vector<TCellValue> v;
  ASSERT_TRUE(reader.Leer(DaletLine({"X", "00:00:00", "30", "K"}), Day(), v));
  EXPECT_FALSE(reader.HoraIlegible(v)) << "una medianoche escrita es real";
  // A written midnight does give an end: 00:00:00 + 30 s.
  EXPECT_EQ(Time(V(v[kFechaFin])), "02/01/2024 00:00:30");
  // A whole line of NUL bytes (a file that is not text) is blank, as the automation systems trim.
  EXPECT_FALSE(reader.Leer(QString(158, QChar(0)), Day(), v));
}

// A duration that is negative or cannot be read is left empty and marked, and no end is made from it;
// an end before its start gives no duration.
TEST(LineReader, NegativeOrUnreadableDurationsAreMarked) {
  const TLineReader dalet(DaletLayout(), kFields, {}, QString());
  // Negative, unparseable and infinite values all count as invalid durations, and none of them
  // marks the start.
  for (const char* seconds : {"-20", "-0.5", "n/a", "inf"}) {
    std::vector<TCellValue> v;
    ASSERT_TRUE(dalet.Leer(DaletLine({"X", "10:00:00", seconds, "K"}), Day(), v)) << seconds;
    EXPECT_FALSE(V(v[kDurAire]).isValid()) << seconds;
    EXPECT_TRUE(dalet.DuracionInvalida(v)) << seconds;
    EXPECT_FALSE(V(v[kFechaFin]).isValid()) << seconds;
    EXPECT_FALSE(dalet.HoraIlegible(v)) << seconds;
  }
  const std::vector<TCampoArchivo> layout{{QStringLiteral("FECHA"), 8, QStringLiteral("FTTIME")},
                                          {QStringLiteral("FECHAFIN"), 8, QStringLiteral("FTTIME")}};
  const QStringList fields{QStringLiteral("FECHA"), QStringLiteral("FECHAFIN"), QStringLiteral("DurAire")};
  const TLineReader described(layout, fields, {}, QString());
  std::vector<TCellValue> v;
  // The end 08:00:40 comes 20 s before the start 08:01:00, so no negative duration is stored.
  ASSERT_TRUE(described.Leer(QStringLiteral("08:01:0008:00:40"), Day(), v));
  EXPECT_FALSE(V(v[2]).isValid());
  EXPECT_TRUE(described.DuracionInvalida(v));
  // The vector is reused. The end 99:00:40 cannot be read, so the end's own cell carries the mark.
  ASSERT_TRUE(described.Leer(QStringLiteral("08:01:0099:00:40"), Day(), v));
  EXPECT_TRUE(v[1].invalid) << "un fin ilegible también se marca";
  EXPECT_FALSE(V(v[2]).isValid()) << "y no da duración";
}
