/*
 * Tests a report loaded from daily text files instead of a booth database. The fixture points
 * cabinaIP_ at a quoted path pattern in a fresh temp folder, and FileOf writes the file that
 * pattern names for a day. Each test writes some days, puts the format text in extra_, and calls
 * Mostrar. It then checks the rows, field values and messages the recorder caught. The formats
 * covered are DALET lines built by DaletLine, and formats described by <Estructura> and
 * <Condiciones> blocks that give each field's width, type and filter.
 */
#include <QFile>

#include "DaletFile.h"
#include "ReporteFixture.h"
#include "log/FileLines.h"
#include "log/FormatoArchivo.h"
#include "proof/FilasReporte.h"
#include "support/TempFolder.h"

namespace {

// A failed open stops only this helper, not the calling test. The file is flushed and closed when
// QFile leaves scope.
void Write(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// Every test day is in January 2024, to match the LOG202401 prefix that FileOf writes.
TDateTime Day(int d) { return TDateTime::FromDate(2024, 1, d); }
}  // namespace

class CargaArchivos : public TReporteTest {
 protected:
  // Each test gets its own folder, so daily files from other tests never load.
  void SetUp() override {
    TReporteTest::SetUp();
    folder_ = TestEnv::NewTempFolder(QStringLiteral("dalet"));
    cabinaIP_ = u'"' + folder_ + QStringLiteral("/LOG\"yyyymmdd\".TXT\"");
  }
  // The day is padded to two digits: day 5 gives LOG20240105.TXT.
  QString FileOf(int day) const {
    return folder_ + QStringLiteral("/LOG202401%1.TXT").arg(day, 2, 10, QLatin1Char('0'));
  }
  QString folder_;
};

// Day 2 has no file, yet the load passes with no message. Blank and whitespace-only lines add no
// rows.
TEST_F(CargaArchivos, DaletDaysWithOneMissing) {
  // Spaces, a line break and lower case around the format name still select DALET.
  extra_ = QStringLiteral("  dalet \r\n");
  Write(FileOf(1),
        (DaletLine({"XEABC", "08:00:00", "30", "K1", "Spot uno", "Cliente", "CARTUCHERA", "C1"}) + "\r\n" +
         DaletLine({"XEABC", "09:00:00", "20", "K2", "Spot dos", "Cliente", "BOTONES", "C2"}).left(155) +
         "\r\n\r\n   \r\n")
            .toUtf8());
  // 23:59:50 plus 15.5 s crosses midnight, so FechaFin falls on the 4th at 00:00:05.500.
  Write(FileOf(3), DaletLine({"XEABC", "23:59:50", "15.5", "K3", "Spot tres"}).toUtf8());
  ASSERT_TRUE(Mostrar(Day(1), Day(3)));
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();
  ASSERT_EQ(table_.RecordCount(), 3);
  EXPECT_EQ(Moment(0, "Fecha"), "01/01/2024 08:00:00");
  EXPECT_EQ(Moment(0, "FechaFin"), "01/01/2024 08:00:30");
  EXPECT_EQ(Text(0, "Fuente"), "CARTUCHERA");
  EXPECT_EQ(Text(1, "Clave"), "K2");
  EXPECT_EQ(Text(1, "Fuente"), "BOTONES");  // the cut-short line keeps every field but the last
  EXPECT_EQ(Moment(2, "Fecha"), "03/01/2024 23:59:50");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss.zzz", TDateTime(Value(2, "FechaFin").toDouble())),
            "04/01/2024 00:00:05.500");
  // DALET lines carry no Seleccionado or TipoAudio, so these stay null.
  EXPECT_FALSE(Value(0, "Seleccionado").isValid());
  EXPECT_FALSE(Value(0, "TipoAudio").isValid());
  // The scratch copies are gone and the daily files are untouched.
  EXPECT_TRUE(QDir(GetProgramTempFolder()).entryList(QDir::Files).filter("LOG2024").isEmpty());
  EXPECT_TRUE(QFile::exists(FileOf(1)));
}

// The key filter keeps only K1 lines. The line with an unreadable time and duration still loads,
// at the day's midnight with a null DurAire. The short garbage line is dropped without stopping
// the load.
TEST_F(CargaArchivos, KeyFilterAndBadLinesNeverStopTheLoad) {
  extra_ = QStringLiteral("DALET");
  QByteArray content;
  content += DaletLine({"X", "no es hora", "abc", "K1", "malo"}).toUtf8() + "\n";
  content += QByteArray("\xff\xfe corto\n");
  // A line written in Latin-1 by a Windows automation system.
  content +=
      DaletLine({"X", "10:00:00", "5", "K1", "LOCUCION"}).toLatin1().replace("LOCUCION", "LOCUCI\xd3N") +
      "\n";
  content += DaletLine({"X", "11:00:00", "5", "K2", "otra"}).toUtf8() + "\n";
  Write(FileOf(2), content);
  ASSERT_TRUE(Mostrar(Day(2), Day(2), QStringLiteral("K1")));
  ASSERT_EQ(table_.RecordCount(), 2);
  EXPECT_EQ(Moment(0, "Fecha"), "02/01/2024 00:00:00");
  EXPECT_FALSE(Value(0, "DurAire").isValid());
  // The Latin-1 line is read as Latin-1, not as UTF-8.
  EXPECT_EQ(Text(1, "Titulo"), QString::fromUtf8("LOCUCIÓN"));
}

TEST_F(CargaArchivos, UnreadableDayIsReportedAndTheOthersLoad) {
  extra_ = QStringLiteral("DALET");
  Write(FileOf(1), DaletLine({"X", "10:00:00", "5", "K1"}).toUtf8());
  QDir().mkpath(FileOf(2));  // a folder where the day's file should be: it cannot be read
  Write(FileOf(3), DaletLine({"X", "10:00:00", "5", "K3"}).toUtf8());
  // Mostrar returns false because day 2 failed, but days 1 and 3 still load. The single message
  // names the file and carries an EFOpenError reason.
  EXPECT_FALSE(Mostrar(Day(1), Day(3)));
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].startsWith("No posible abrir el archivo ")) << Messages()[0].toStdString();
  EXPECT_TRUE(Messages()[0].contains(".\r\n\r\nEFOpenError: "));
  ASSERT_EQ(table_.RecordCount(), 2);
  EXPECT_EQ(Text(1, "Clave"), "K3");
}

// Columns are cut by width. Hora takes the 8 characters "IGNORADO", and Fecha takes " 10:00:00",
// which is combined with the file's day. Lines starting with # are skipped. Names are upper-cased,
// and FechaFin and DurAire are added.
TEST_F(CargaArchivos, DescribedFormatThenDaletRestoresTheDesignedFields) {
  extra_ = QStringLiteral(
      "# Formato de la estación\r\n"
      "<Estructura>\r\n"
      "Hora, 8, ftTime\r\n"
      "Fecha, 9, ftTime\r\n"
      "Clave, 6, ftString\r\n"
      "Fuente, 8, ftString\r\n"
      "Nivel, 3, ftInteger\r\n"
      "Seleccionado, 1, ftInteger\r\n"
      "<\\Estructura>\r\n"
      "<Condiciones>\r\n"
      "# nada de botones\r\n"
      "Fuente <> Botones\r\n"
      "Nivel >= 5\r\n"
      "<\\Condiciones>\r\n");
  // AB2 fails Fuente <> Botones, even though the case differs. AB3 fails Nivel >= 5. AB4's level
  // "x1" is no number. Only AB1 and AB5 remain.
  Write(FileOf(5), QByteArray("IGNORADO 10:00:00AB1   CART    7  1\n"
                              "IGNORADO 10:05:00AB2   BOTONES 9  \n"
                              "IGNORADO 10:10:00AB3   CART    4  \n"
                              "IGNORADO 10:15:00AB4   CART    x1 \n"
                              "IGNORADO 10:20:00AB5   CART    12 0\n"));
  ASSERT_TRUE(Mostrar(Day(5), Day(5)));
  EXPECT_EQ(FieldNames(), QStringList({"HORA", "FECHA", "CLAVE", "FUENTE", "NIVEL", "SELECCIONADO",
                                       "FechaFin", "DurAire"}));
  // The line whose level is no number is left out, and the user is told once.
  EXPECT_EQ(Messages(),
            QStringList{QString::fromUtf8(
                "Se dejó fuera 1 línea de los archivos de reporte porque su valor no es un número "
                "entero y la condición \"NIVEL >= 5\" compara números.")});
  ASSERT_EQ(table_.RecordCount(), 2);
  EXPECT_EQ(Text(0, "CLAVE"), "AB1");
  EXPECT_EQ(Moment(0, "FECHA"), "05/01/2024 10:00:00");
  EXPECT_EQ(Value(1, "NIVEL").toLongLong(), 12);
  EXPECT_EQ(Value(1, "SELECCIONADO").toLongLong(), 0);

  // Loading DALET after the described format rebuilds the field list, so no field from the last
  // load remains.
  extra_ = QStringLiteral("DALET");
  ASSERT_TRUE(Mostrar(Day(5), Day(5)));
  EXPECT_EQ(FieldNames(), QStringList({"Seleccionado", "Fecha", "Clave", "Titulo", "Tipo", "ID", "TipoAudio",
                                       "FechaFin", "Fuente", "Descripcion", "DurAire"}));
}

// Each broken format makes Mostrar false, leaves no rows and gives exactly one message. A name
// repeated in another case counts as a duplicate. Text that is neither a described format nor
// DALET loads nothing, with no message, and Mostrar returns true.
TEST_F(CargaArchivos, UnusableFormatsLeaveTheReportEmptyWithAMessage) {
  Write(FileOf(5), QByteArray("AB1   CART    \n"));
  struct Case {
    const char* extra;
    const char* message;
  };
  const Case cases[] = {
      {"<ESTRUCTURA>\nClave, 6, ftString\nclave, 8, ftString\n",
       "El formato del archivo de reportes nombra dos veces el campo CLAVE."},
      {"<ESTRUCTURA>\nClave, 6, ftString\nFuente, 8, ftCosa\n",
       "El formato del archivo de reportes usa el tipo de campo desconocido FTCOSA (campo FUENTE)."},
      {"<ESTRUCTURA>\nClave, 6, ftString\n<CONDICIONES>\nFuente = X\n",
       "La condición sobre el campo FUENTE no corresponde a ningún campo del formato."},
      {"OTRO SISTEMA", nullptr},
  };
  for (const Case& c : cases) {
    Recorder().Clear();
    extra_ = QString::fromUtf8(c.extra);
    EXPECT_EQ(Mostrar(Day(5), Day(5)), c.message == nullptr) << c.extra;
    EXPECT_EQ(table_.RecordCount(), 0) << c.extra;
    EXPECT_EQ(Messages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList()) << c.extra;
  }
}

// With all three kinds off, the load stops at once with one message.
TEST_F(CargaArchivos, NoKindTicked) {
  extra_ = QStringLiteral("DALET");
  EXPECT_FALSE(Mostrar(Day(1), Day(1), QString(), false, false, false));
  EXPECT_EQ(Messages(), QStringList{"No se ha seleccionado el tipo de audio a desplegar."});
}

// Two lines on the 6th and one on the 7th fail the numeric condition. They are summed into one
// plural message, and AB1 (5) and AB5 (9) stay.
TEST_F(CargaArchivos, LinesLeftOutAcrossDaysAreCountedOnce) {
  extra_ = QStringLiteral(
      "<ESTRUCTURA>\nClave, 6, ftString\nNivel, 3, ftInteger\n<\\ESTRUCTURA>\n"
      "<CONDICIONES>\nNivel > 1\n<\\CONDICIONES>\n");
  Write(FileOf(6), QByteArray("AB1   5  \nAB2   x  \nAB3   ?  \n"));
  Write(FileOf(7), QByteArray("AB4   n/a\nAB5   9  \n"));
  ASSERT_TRUE(Mostrar(Day(6), Day(7)));
  EXPECT_EQ(table_.RecordCount(), 2);
  EXPECT_EQ(Messages(),
            QStringList{QString::fromUtf8(
                "Se dejaron fuera 3 líneas de los archivos de reporte porque su valor no es un número "
                "entero y la condición \"NIVEL > 1\" compara números.")});
}

// The file's bytes are read as Windows-1252. Characters outside Latin-1, like the euro sign and
// the typographic quotes, still come out as the comment above shows.
TEST_F(CargaArchivos, FilesInTheBoothsCodePageReadAsWindows1252) {
  extra_ = QStringLiteral("DALET");
  // "Promoción €5 – “Gran venta”" as a Windows booth writes it.
  QByteArray line = DaletLine({"X", "10:00:00", "5", "K1", "TITULO"}).toLatin1();
  line.replace("TITULO",
               "Promoci\xf3n \x80"
               "5 \x96 \x93Gran venta\x94");
  Write(FileOf(8), line + "\r\n");
  ASSERT_TRUE(Mostrar(Day(8), Day(8)));
  ASSERT_EQ(table_.RecordCount(), 1);
  EXPECT_EQ(Text(0, "Titulo"), QString::fromUtf8("Promoción €5 – “Gran venta”"));
}

// Lines whose time cannot be read stay in the report at midnight, marked through sorting, counted in one
// message, and never reach a batch as a start; a negative duration is marked too. A line of NUL bytes is
// blank, and a UTF-16 file (with its byte order mark) is read as text.
TEST_F(CargaArchivos, UnreadableTimesAreMarkedCountedAndNeverAStart) {
  extra_ = QStringLiteral("DALET");
  QByteArray content;
  content += DaletLine({"X", "10:00:00", "30", "K1"}).toUtf8() + "\n";
  content += DaletLine({"X", "99:99:99", "30", "K2"}).toUtf8() + "\n";
  content += DaletLine({"X", "24:00:00", "30", "K6"}).toUtf8() + "\n";
  content += DaletLine({"X", "10:xx:00", "30", "K7"}).toUtf8().replace("xx", QByteArray(2, '\0')) + "\n";
  // A line of NUL bytes counts as blank: it gives no row and no warning.
  content += QByteArray(158, '\0') + "\n";
  content += DaletLine({"X", "11:00:00", "-20", "K3"}).toUtf8() + "\n";
  content += DaletLine({"X", "00:00:00", "30", "K4"}).toUtf8() + "\n";
  Write(FileOf(9), content);
  const QString utf16 = DaletLine({"X", "12:00:00", "30", "K5"}) + QStringLiteral("\r\n") +
                        DaletLine({"X", "ab:cd:ef", "30", "K8"}) + QStringLiteral("\r\n");
  // The FF FE mark is followed by the string's raw 16-bit units, so the loader must detect UTF-16
  // from the mark.
  Write(FileOf(10),
        QByteArray("\xff\xfe") + QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2));
  ASSERT_TRUE(Mostrar(Day(9), Day(10)));
  ASSERT_EQ(Messages().size(), 1) << Messages().join('\n').toStdString();
  EXPECT_EQ(
      Messages()[0],
      QString::fromUtf8("Los archivos de reporte tienen 4 líneas con hora ilegible y 1 línea con duración "
                        "inválida (la primera en ") +
          FileOf(9) +
          QString::fromUtf8(", línea 2). Esas filas se muestran marcadas y no se generan sus clarigos."));
  EXPECT_EQ(Recorder().messages[0].kind, TMessageKind::Warning);

  table_.SortOnFields(QStringLiteral("Fecha"));
  const TField& fecha = table_.FieldByName(QStringLiteral("Fecha"));
  const TField& durAire = table_.FieldByName(QStringLiteral("DurAire"));
  // FilasDeClips gives one clip row per table row, which is 8 here. startUnreadable must follow
  // the Fecha invalid flag of the same row.
  const std::vector<TClipRow> rows = FilasDeClips(table_);
  ASSERT_EQ(rows.size(), 8u);
  QStringList real, unreadable;
  for (int row = 0; row < table_.RecordCount(); ++row) {
    (table_.IsInvalid(row, fecha.Index()) ? unreadable : real) << Text(row, "Clave");
    EXPECT_EQ(rows[size_t(row)].startUnreadable, table_.IsInvalid(row, fecha.Index())) << row;
    // K3 keeps its row, but its duration is invalid, FechaFin is null and the clip's time on air
    // is 0. A wrapped 23:59:40 must never appear.
    if (Text(row, "Clave") == "K3") {
      EXPECT_TRUE(table_.IsInvalid(row, durAire.Index()));
      EXPECT_FALSE(Value(row, "DurAire").isValid()) << "no se muestra como 23:59:40";
      EXPECT_FALSE(Value(row, "FechaFin").isValid());
      EXPECT_EQ(rows[size_t(row)].durAire, 0.0);
    }
  }
  // After sorting, the rows with readable times keep their real order across both days: K4 at
  // midnight, then K1, K3 and K5.
  EXPECT_EQ(real, (QStringList{"K4", "K1", "K3", "K5"}));
  EXPECT_EQ(unreadable, (QStringList{"K2", "K6", "K7", "K8"}));
}

// Lines ended by a lone CR must split as well as LF or CRLF lines do.
TEST_F(CargaArchivos, CarriageReturnOnlyFilesGiveEveryLine) {
  extra_ = QStringLiteral("DALET");
  Write(FileOf(11),
        (DaletLine({"X", "10:00:00", "5", "K1"}) + u'\r' + DaletLine({"X", "10:01:00", "5", "K2"}) + u'\r' +
         DaletLine({"X", "10:02:00", "5", "K3"}) + u'\r')
            .toUtf8());
  ASSERT_TRUE(Mostrar(Day(11), Day(11)));
  ASSERT_EQ(table_.RecordCount(), 3);
  EXPECT_EQ(Moment(2, "Fecha"), "11/01/2024 10:02:00");
}

// A daily file with a line longer than any log's (a file without line breaks) is reported by name and
// never read whole into memory; the lines before it and the other days stay.
TEST_F(CargaArchivos, ALineOverTheCapIsReportedWithTheFile) {
  extra_ = QStringLiteral("DALET");
  QByteArray content = DaletLine({"X", "10:00:00", "5", "K1"}).toUtf8() + "\n";
  content += QByteArray(TFileLines::kMaxLineBytes + 1, 'z');
  Write(FileOf(12), content);
  Write(FileOf(13), DaletLine({"X", "10:00:00", "5", "K2"}).toUtf8());
  EXPECT_FALSE(Mostrar(Day(12), Day(13)));
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("No posible leer completo el archivo ") + FileOf(12)))
      << Messages()[0].toStdString();
  EXPECT_TRUE(Messages()[0].contains(QString::fromUtf8("la línea 2 pasa de"))) << Messages()[0].toStdString();
  ASSERT_EQ(table_.RecordCount(), 2);
  EXPECT_EQ(Text(0, "Clave"), "K1");
  EXPECT_EQ(Text(1, "Clave"), "K2");
}
