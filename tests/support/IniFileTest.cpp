/*
 * These tests check TIniFile against hand-made files, each written by WriteFile into a fresh
 * temporary folder and read back byte for byte by ReadFile. Reads must find sections and keys in
 * any letter case, take the first match, trim blanks, and drop one pair of quotes around a whole
 * value. Integers are parsed the way Windows' GetPrivateProfileInt parses them. A write rereads
 * the file and changes or adds only one line, keeping comments, unknown lines, each line's own
 * break, the byte order mark, the encoding and keys added by other writers.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include "QtPrinters.h"
#include "TestEnv.h"
#include "support/IniFile.h"

namespace {
// The static counter gives every file a distinct name on top of its own new folder. EXPECT is used
// rather than ASSERT because gtest's ASSERT macros can only appear in functions returning void.
QString WriteFile(const QByteArray& bytes) {
  static int count = 0;
  const QString path = QDir(TestEnv::NewTempFolder(QStringLiteral("ini")))
                           .filePath(QStringLiteral("clarigos%1.ini").arg(++count));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  // The QFile is closed and flushed when it goes out of scope at return, before the caller opens
  // the path.
  file.write(bytes);
  return path;
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

// A settings file as a station engineer writes it by hand on a Windows booth.
const QByteArray kHandWritten =
    "; Ajustes de la cabina\r\n"
    "[Config]\r\n"
    "segundos = 0\r\n"
    "\r\n"
    "[mp4box]\r\n"
    "# plantillas con comillas, tal como en el manual\r\n"
    "SplitParams=-splitx %TIEMPOS% \"%ARCHIVO_ORIGEN%\" -out \"%ARCHIVO_DESTINO%\" -tmp \"%RUTA_TEMP%\"   "
    "\r\n"
    "CATPARAMS  =   -cat \"%ARCHIVO_FIN%\" \"%ARCHIVO_INICIO%\" -out \"%ARCHIVO_DESTINO%\"\r\n"
    "Otra linea que nadie entiende\r\n"
    "EXEPATH=C:\\Program Files\\GPAC\\mp4box.exe\r\n"
    "\r\n"
    "[MYSQL]\r\n"
    "Usuario=cabina\r\n";
}  // namespace

// The expectations show that the three trailing blanks after SplitParams and the blanks around "="
// in CATPARAMS are dropped. Inner quotes and backslashes stay.
TEST(IniFile, ReadsValuesVerbatimWithNamesInAnyLetterCase) {
  const TIniFile ini(WriteFile(kHandWritten));
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {"CONFIG", "Segundos", "0"},
      {"MP4BOX", "SPLITPARAMS",
       "-splitx %TIEMPOS% \"%ARCHIVO_ORIGEN%\" -out \"%ARCHIVO_DESTINO%\" -tmp \"%RUTA_TEMP%\""},
      {"Mp4Box", "catparams", "-cat \"%ARCHIVO_FIN%\" \"%ARCHIVO_INICIO%\" -out \"%ARCHIVO_DESTINO%\""},
      {"MP4BOX", "EXEPATH", "C:\\Program Files\\GPAC\\mp4box.exe"},
      {"mysql", "USUARIO", "cabina"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(ini.ValueExists(QString::fromUtf8(c.section), QString::fromUtf8(c.key)));
    EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("?")),
              QString::fromUtf8(c.expected));
  }
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("CONFIG"), QStringLiteral("SEGUNDOS"), 40), 0);
  EXPECT_TRUE(ini.SectionExists(QStringLiteral("config")));
  // Keys are looked up only within the named section.
  EXPECT_FALSE(
      ini.ValueExists(QStringLiteral("CONFIG"), QStringLiteral("Usuario")));  // another section's key
  // The '#' comment line produces no key.
  EXPECT_FALSE(
      ini.ValueExists(QStringLiteral("MP4BOX"), QStringLiteral("# plantillas con comillas, tal como")));
  // A missing section yields the caller's default.
  EXPECT_EQ(ini.ReadString(QStringLiteral("NADA"), QStringLiteral("x"), QStringLiteral("omision")),
            QStringLiteral("omision"));
}

// What Windows' GetPrivateProfileInt answers for a value as written in the file (the expectations of a
// public test suite of it that runs on real Windows), with the default the caller gives.
TEST(IniFile, IntegersReadAsWindowsReadsThem) {
  struct Case {
    const char* value;  // nullptr: no such key
    int defaultValue;
    int expected;
  };
  // 4294967296 is 2^32, so the expected values wrap modulo 2^32: 2^32 gives 0, 2^32 + 1 gives 1,
  // and -(2^32 + 1) gives -1. Reading stops at the first non-digit, giving 42, 4 and 10. A leading
  // letter, a lone "-" or "0x10" give 0, not the default. Only an empty value falls back to the
  // default.
  const Case cases[] = {
      {nullptr, -1, -1},       {nullptr, 1, 1},       {"", 40, 40},
      {"-1", 1, -1},           {"1", -1, 1},          {"+1", -1, 1},
      {"4294967296", -1, 0},   {"4294967297", 1, 1},  {"-4294967297", 1, -1},
      {"42A94967297", -1, 42}, {"B4294967297", 1, 0}, {"10 ; margen en segundos", 40, 10},
      {"  12  ", 40, 12},      {"\"15\"", 40, 15},    {"'16'", 40, 16},
      {"4.5", 40, 4},          {"-", 40, 0},          {"0x10", 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(no key)");
    // For the missing-key cases, no line is written, so the section exists but the key does not.
    const QByteArray line = c.value ? QByteArray("Segundos=") + c.value + "\r\n" : QByteArray();
    const TIniFile ini(WriteFile("[CONFIG]\r\n" + line));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("config"), QStringLiteral("SEGUNDOS"), c.defaultValue),
              c.expected);
  }
}

// "10 ; margen" still reads as 10 but is not a plain number. It is logged once, even across three
// separate TIniFile objects, while the plain 15 is never logged.
TEST(IniFile, ValueThatIsNoPlainNumberIsLoggedOnce) {
  TestEnv::UsePrivateHome();
  const QString path = WriteFile("[CONFIG]\nSegundos=10 ; margen\nTimeoutSegundos=15\n");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(TIniFile(path).ReadInteger(QStringLiteral("CONFIG"), QStringLiteral("Segundos"), 40), 10);
    EXPECT_EQ(TIniFile(path).ReadInteger(QStringLiteral("CONFIG"), QStringLiteral("TimeoutSegundos"), 0), 15);
  }
  const QString log = TestEnv::TodaysLogText();
  EXPECT_EQ(log.count(QStringLiteral("[CONFIG] Segundos=10 ; margen")), 1) << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("TimeoutSegundos")));
}

TEST(IniFile, OnePairOfQuotesAroundTheWholeValueIsDropped) {
  const TIniFile ini(WriteFile(
      "[MP4BOX]\r\n"
      "EXEPATH=\"/opt/mis herramientas/clarigos-split\"\r\n"
      "SPLITPARAMS=-splitx %TIEMPOS% \"%ARCHIVO_ORIGEN%\" -out \"%ARCHIVO_DESTINO%\"\r\n"
      "A='uno'\r\nB=  \"  dos  \"  \r\nC=\"\"tres\"\"\r\nD=\"cuatro'\r\nE=\"\r\nF=\"\"\r\nG='\"x\"'\r\n"));
  struct Case {
    const char* key;
    const char* expected;
  };
  // Only one pair of matching quotes around the whole trimmed value is removed. B loses its outer
  // blanks and then its quotes, but keeps the inner blanks. C keeps one pair. D has mismatched
  // quotes and E has a lone quote, so both stay as written. F becomes empty, and G loses its
  // single quotes but keeps the inner double quotes.
  const Case cases[] = {
      {"EXEPATH", "/opt/mis herramientas/clarigos-split"},
      {"SPLITPARAMS", "-splitx %TIEMPOS% \"%ARCHIVO_ORIGEN%\" -out \"%ARCHIVO_DESTINO%\""},
      {"A", "uno"},
      {"B", "  dos  "},
      {"C", "\"tres\""},
      {"D", "\"cuatro'"},
      {"E", "\""},
      {"F", ""},
      {"G", "\"x\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ini.ReadString(QStringLiteral("MP4BOX"), QString::fromUtf8(c.key)),
              QString::fromUtf8(c.expected))
        << c.key;
}

// Each value is written and then read with a fresh object, so the round trip goes through the file
// rather than through memory.
TEST(IniFile, ValuesThatWouldReadBackDifferentlyAreWrittenInQuotes) {
  const QString path = WriteFile("[MP4BOX]\n");
  const QString values[] = {QStringLiteral("\"%A%\" -out \"%B%\""), QStringLiteral("'x'"),
                            QStringLiteral(" con blancos "), QStringLiteral("a \"b\" c"), QString()};
  for (const QString& value : values) {
    SCOPED_TRACE(value.toStdString());
    ASSERT_TRUE(TIniFile(path).WriteString(QStringLiteral("MP4BOX"), QStringLiteral("CATPARAMS"), value));
    EXPECT_EQ(TIniFile(path).ReadString(QStringLiteral("MP4BOX"), QStringLiteral("CATPARAMS")), value);
  }
  ASSERT_TRUE(TIniFile(path).WriteString(QStringLiteral("MP4BOX"), QStringLiteral("CATPARAMS"),
                                         QStringLiteral("'x'")));
  // A bare 'x' would read back as x, so the writer wraps it in double quotes, which the reader
  // then strips.
  EXPECT_EQ(ReadFile(path), QByteArray("[MP4BOX]\nCATPARAMS=\"'x'\"\n"));
}

// A file whose only line breaks are lone CRs is still split into lines. The changed line and the
// appended key both use CR.
TEST(IniFile, CarriageReturnsAloneBreakLinesAndStayOnWrite) {
  const QByteArray bytes = "; cabina\r[CONFIG]\rSegundos=12\rDireccionWeb=radio.mx\r[MYSQL]\rUsuario=ana\r";
  const QString path = WriteFile(bytes);
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("CONFIG"), QStringLiteral("Segundos"), 40), 12);
  EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIG"), QStringLiteral("DireccionWeb")),
            QStringLiteral("radio.mx"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("MYSQL"), QStringLiteral("Usuario")), QStringLiteral("ana"));
  ASSERT_TRUE(ini.WriteInteger(QStringLiteral("CONFIG"), QStringLiteral("Segundos"), 7));
  ASSERT_TRUE(
      ini.WriteString(QStringLiteral("MYSQL"), QStringLiteral("TimeoutConexion"), QStringLiteral("5")));
  EXPECT_EQ(ReadFile(path),
            QByteArray("; cabina\r[CONFIG]\rSegundos=7\rDireccionWeb=radio.mx\r[MYSQL]\rUsuario=ana\r"
                       "TimeoutConexion=5\r"));
}

TEST(IniFile, EachLineKeepsItsOwnLineBreak) {
  const QString path = WriteFile("[CONFIG]\r\nA=1\nSegundos=3\rB=2");
  TIniFile ini(path);
  ASSERT_TRUE(ini.WriteInteger(QStringLiteral("CONFIG"), QStringLiteral("Segundos"), 4));
  ASSERT_TRUE(ini.WriteString(QStringLiteral("CONFIG"), QStringLiteral("C"), QStringLiteral("5")));
  // The last line, "B=2", had no break. The test expects CR LF after it and no break after the new
  // last line, C=5.
  EXPECT_EQ(ReadFile(path), QByteArray("[CONFIG]\r\nA=1\nSegundos=4\rB=2\r\nC=5"));
}

TEST(IniFile, Utf16WithItsByteOrderMarkIsReadAndWrittenBackInTheSameEncoding) {
  const QString text = QStringLiteral("; Configuración\r\n[CONFIG]\r\nSegundos=25\r\nNombre=Estación €\r\n");
  struct Case {
    const char* name;
    QStringConverter::Encoding encoding;
    QByteArray mark;
  };
  const Case cases[] = {{"LE", QStringConverter::Utf16LE, QByteArrayLiteral("\xFF\xFE")},
                        {"BE", QStringConverter::Utf16BE, QByteArrayLiteral("\xFE\xFF")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringEncoder encoder(c.encoding);
    // QStringEncoder writes no byte order mark here, so the mark is prepended by hand.
    const QString path = WriteFile(c.mark + QByteArray(encoder(text)));
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("CONFIG"), QStringLiteral("Segundos"), 40), 25);
    EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIG"), QStringLiteral("Nombre")),
              QStringLiteral("Estación €"));
    ASSERT_TRUE(ini.WriteInteger(QStringLiteral("CONFIG"), QStringLiteral("Segundos"), 30));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("MP4BOX"), QStringLiteral("EXEPATH"), QStringLiteral("/x/ñ")));
    QString expected = text;
    expected.replace(QStringLiteral("Segundos=25"), QStringLiteral("Segundos=30"));
    // The text ends with CR LF, so the new section follows a blank line, and every added line uses
    // CR LF in the same UTF-16 byte order.
    expected += QStringLiteral("\r\n[MP4BOX]\r\nEXEPATH=/x/ñ\r\n");
    EXPECT_EQ(ReadFile(path), c.mark + QByteArray(encoder(expected)));
  }
}

TEST(IniFile, RewritingANumberKeepsTheTextAfterIt) {
  const QString path = WriteFile("[CONFIG]\nSegundos = 10 ; margen en segundos\nOtro=\"3\"\n");
  ASSERT_TRUE(TIniFile(path).WriteInteger(QStringLiteral("CONFIG"), QStringLiteral("Segundos"), 20));
  ASSERT_TRUE(TIniFile(path).WriteInteger(QStringLiteral("CONFIG"), QStringLiteral("Otro"), 4));
  // Only the number is replaced: the blanks around "=" and the trailing "; ..." comment stay. The
  // quoted "3" becomes a bare 4.
  EXPECT_EQ(ReadFile(path), QByteArray("[CONFIG]\nSegundos = 20 ; margen en segundos\nOtro=4\n"));
}

TEST(IniFile, FirstSectionAndFirstKeyOfANameCount) {
  const TIniFile ini(WriteFile("[A]\nk=uno=dos\nK=tres\n[a]\nk=cuatro\nz=cinco\n"));
  // [A] wins over the later [a], and k wins over K. The value is split at the first "=", giving
  // "uno=dos".
  EXPECT_EQ(ini.ReadString(QStringLiteral("a"), QStringLiteral("K")), QStringLiteral("uno=dos"));
  // Only the first section of a name is searched, so z in the later [a] section is not found.
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("z")));
}

TEST(IniFile, WriteChangesOnlyItsLineAndKeepsCommentsAndLineBreaks) {
  const QString path = WriteFile(kHandWritten);
  TIniFile ini(path);
  ASSERT_TRUE(ini.WriteInteger(QStringLiteral("CONFIG"), QStringLiteral("Segundos"), 12));
  QByteArray expected = kHandWritten;
  expected.replace("segundos = 0\r\n", "segundos = 12\r\n");
  EXPECT_EQ(ReadFile(path), expected);
  // A new key goes after the last line of its section, before the blank line that closes it.
  ASSERT_TRUE(
      ini.WriteString(QStringLiteral("mysql"), QStringLiteral("TimeoutConexion"), QStringLiteral("5")));
  ASSERT_TRUE(ini.WriteString(QStringLiteral("CONFIG"), QStringLiteral("Nueva"), QStringLiteral("\"a b\"")));
  // The value "a b" with its quotes is written with one more pair, because a bare "a b" would lose
  // its quotes when read back.
  expected.replace("segundos = 12\r\n", "segundos = 12\r\nNueva=\"\"a b\"\"\r\n");
  expected.append("TimeoutConexion=5\r\n");
  EXPECT_EQ(ReadFile(path), expected);
  EXPECT_EQ(TIniFile(path).ReadString(QStringLiteral("Config"), QStringLiteral("NUEVA")),
            QStringLiteral("\"a b\""));
}

TEST(IniFile, WriteAddsMissingSectionAndCreatesMissingFile) {
  const QString folder = TestEnv::NewTempFolder(QStringLiteral("ini"));
  const QString path = QDir(folder).filePath(QStringLiteral("nuevo.ini"));
  TIniFile ini(path);
  EXPECT_FALSE(ini.ValueExists(QStringLiteral("CONFIG"), QStringLiteral("Segundos")));
  ASSERT_TRUE(ini.WriteInteger(QStringLiteral("CONFIG"), QStringLiteral("Segundos"), 5));
  ASSERT_TRUE(ini.WriteString(QStringLiteral("MP4BOX"), QStringLiteral("EXEPATH"), QStringLiteral("/x/y")));
  // A new file uses bare LF breaks, and a blank line separates each added section.
  EXPECT_EQ(ReadFile(path), QByteArray("[CONFIG]\nSegundos=5\n\n[MP4BOX]\nEXEPATH=/x/y\n"));
  // Only the target file is left in the folder, with nothing extra beside it.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("nuevo.ini")});  // no leftovers
}

TEST(IniFile, WriteReadsTheFileAgainSoAnotherWritersKeyStays) {
  const QString path = WriteFile("[CONFIG]\nSegundos=40\n");
  TIniFile mine(path);
  ASSERT_TRUE(
      TIniFile(path).WriteString(QStringLiteral("MYSQL"), QStringLiteral("Usuario"), QStringLiteral("ana")));
  ASSERT_TRUE(mine.WriteInteger(QStringLiteral("CONFIG"), QStringLiteral("Segundos"), 7));
  // `mine` was built before the other write, and its write still keeps [MYSQL], so writing does
  // not reuse a copy held from construction.
  EXPECT_EQ(ReadFile(path), QByteArray("[CONFIG]\nSegundos=7\n\n[MYSQL]\nUsuario=ana\n"));
}

TEST(IniFile, BoothCodePageIsReadAndKept) {
  // "Estación €" and a curly-quoted comment in Windows-1252.
  const QByteArray bytes =
      "; \x93"
      "comentario\x94 de la cabina\r\n[CONFIG]\r\nNombre=Estaci\xF3n \x80\r\nSegundos=3\r\n";
  const QString path = WriteFile(bytes);
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIG"), QStringLiteral("Nombre")), QStringLiteral("Estación €"));
  ASSERT_TRUE(ini.WriteInteger(QStringLiteral("CONFIG"), QStringLiteral("Segundos"), 4));
  QByteArray expected = bytes;
  expected.replace("Segundos=3", "Segundos=4");
  // While every value fits the code page, the file is rewritten in the same bytes, curly quotes
  // included.
  EXPECT_EQ(ReadFile(path), expected);
  // A value the code page cannot hold turns the whole file into UTF-8, comments included.
  ASSERT_TRUE(ini.WriteString(QStringLiteral("CONFIG"), QStringLiteral("Otro"), QStringLiteral("中")));
  // The whole file turns into UTF-8, comments included.
  EXPECT_EQ(QString::fromUtf8(ReadFile(path)),
            QStringLiteral(
                "; “comentario” de la cabina\r\n[CONFIG]\r\nNombre=Estación €\r\nSegundos=4\r\nOtro=中\r\n"));
}

TEST(IniFile, Utf8ByteOrderMarkIsSkippedAndKept) {
  const QString path = WriteFile("\xEF\xBB\xBF[CONFIG]\nNombre=Estaci\xC3\xB3n\n");
  TIniFile ini(path);
  // The byte order mark is not taken as part of the first section's name.
  EXPECT_TRUE(ini.SectionExists(QStringLiteral("CONFIG")));
  EXPECT_EQ(ini.ReadString(QStringLiteral("CONFIG"), QStringLiteral("Nombre")), QStringLiteral("Estación"));
  ASSERT_TRUE(ini.WriteInteger(QStringLiteral("CONFIG"), QStringLiteral("Segundos"), 1));
  // The byte order mark is written back ahead of the first line.
  EXPECT_EQ(ReadFile(path), QByteArray("\xEF\xBB\xBF[CONFIG]\nNombre=Estaci\xC3\xB3n\nSegundos=1\n"));
}

TEST(IniFile, ValueWithALineBreakIsRefusedAndNothingChanges) {
  const QString path = WriteFile("[CONFIG]\nSegundos=40\n");
  TIniFile ini(path);
  EXPECT_FALSE(
      ini.WriteString(QStringLiteral("CONFIG"), QStringLiteral("Segundos"), QStringLiteral("1\n[X]")));
  EXPECT_FALSE(ini.ErrorString().isEmpty());
  // The file stays untouched and ErrorString explains why.
  EXPECT_EQ(ReadFile(path), QByteArray("[CONFIG]\nSegundos=40\n"));
}
