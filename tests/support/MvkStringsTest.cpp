/*
 * These tests check the free string helpers against tables of inputs and expected outputs. They
 * cover SQL escaping and quoting with a length cut, date literals, version comparison, error-text
 * formatting into "- " bullet lines joined by CR LF, file names from paths and URLs,
 * delimited-list lookup, small text rules, splitting and word scanning. U turns UTF-8 literals
 * into QString, so accented cases compare correctly.
 */
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "support/MvkStrings.h"

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// Characters 0, 8 and 26 become \0, \b and \Z. Percent and underscore are escaped only when
// forLike is true.
TEST(MvkStrings, EscapeMySQLReplacesEveryControlAndQuote) {
  struct Case {
    QString text;
    bool forLike;
    QString expected;
  } cases[] = {
      {U("O'Brien"), false, U("O\\'Brien")},
      {U("di \"hola\""), false, U("di \\\"hola\\\"")},
      {U("C:\\Temp"), false, U("C:\\\\Temp")},
      {U("a\tb\nc\rd"), false, U("a\\tb\\nc\\rd")},
      {QString(QChar(0)) + QChar(8) + QChar(26), false, U("\\0\\b\\Z")},
      {U("50%_x"), false, U("50%_x")},
      {U("50%_x"), true, U("50\\%\\_x")},
      // The backslash goes first, so the escapes added later are not doubled.
      {U("\\'"), false, U("\\\\\\'")},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeMySQL(c.text, c.forLike), c.expected) << c.text.toStdString();
}

TEST(MvkStrings, SQLQuotedEscapesAndCuts) {
  EXPECT_EQ(SQLQuoted(U("it's")), U("'it\\'s'"));
  EXPECT_EQ(SQLQuoted(QString()), U("''"));
  const QString hundred(100, u'x');
  // The cut counts characters before escaping: 48 kept plus ".." makes 50 between the quotes. A
  // string of exactly 50 is not cut.
  EXPECT_EQ(SQLQuoted(hundred, 50), u'\'' + QString(48, u'x') + U("..'"));
  EXPECT_EQ(SQLQuoted(QString(50, u'x'), 50), u'\'' + QString(50, u'x') + u'\'');
  // A quote at the cut never leaves a dangling backslash before the closing quote.
  const QString quotes = QString(47, u'x') + U("'''''");
  // The kept 48 characters are the 47 x's and one quote. That quote escapes to \', and the dropped
  // quotes never reach the output.
  EXPECT_EQ(SQLQuoted(quotes, 50), u'\'' + QString(47, u'x') + U("\\'..'"));
}

TEST(MvkStrings, SQLDateLiterals) {
  const TDateTime moment = TDateTime::FromDateTime(2026, 12, 3, 7, 5, 9, 870);
  // The milliseconds (870) are dropped, and single-digit fields are zero-padded.
  EXPECT_EQ(SQLDateTime(moment), U("'2026-12-03 07:05:09'"));
  EXPECT_EQ(SQLDate(moment), U("'2026-12-03'"));
}

TEST(MvkStrings, CompareVersionsPieceByPiece) {
  struct Case {
    const char* a;
    const char* b;
    int parts;
    int sign;
  } cases[] = {
      {"1.10", "1.9", 0, 1},    // numeric pieces
      {"1.a", "1.B", 0, -1},    // letters upper-cased: A before B
      {"2.0", "2.0.1", 0, 0},   // extra trailing pieces ignored
      {"2.0", "2.0.1", 4, -1},  // ...unless parts asks for them
      {"2.0.1", "2.0", 4, 1},
      {"1.6", "1.6.14", 0, 0},
      {" 1.2.3 ", "1.2.3", 0, 0},
      {"1.2.3", "1.2.4", 2, 0},  // only two pieces compared
      {"1.2.3", "1.2.4", 3, -1},
      {"10", "9", 0, 1},
      {"1.0.0.12", "1.0.0.2", 0, 1},
      {"1.99999999999999999999", "1.100000000000000000000", 0, -1},  // no overflow
      {"v1", "V1", 0, 0},
  };
  for (const Case& c : cases) {
    const int r = CompareVersions(U(c.a), U(c.b), c.parts);
    // Only the sign of CompareVersions is compared, so any magnitude it returns passes.
    const int sign = (r > 0) - (r < 0);
    EXPECT_EQ(sign, c.sign) << c.a << " vs " << c.b << " parts " << c.parts;
  }
}

TEST(MvkStrings, FormatErrorTextMakesBulletLines) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"no existe el archivo", "- No existe el archivo."},
      {"- Ya formateado.", "- Ya formateado."},
      {"ERROR GRAVE", "- Error grave."},
      {"Se produjeron errores:", "- Se produjeron errores:"},
      {"   ", ""},
      {"", ""},
      {"  espacios al frente   ", "- Espacios al frente."},
      {"El archivo de oyentor:\r\n  /srv/Oyentor/2023 11/A.m4a\r\n  No tiene la duracion",
       "- El archivo de oyentor:\r\n  /srv/Oyentor/2023 11/A.m4a.\r\n  No tiene la duracion."},
      {"primera\nSEGUNDA LINEA\n  ya sangrada", "- Primera.\r\n  Segunda linea.\r\n  ya sangrada."},
      {"No se encuentra el archivo /srv/Grabaciones/X.M4A.",
       "- No se encuentra el archivo /srv/Grabaciones/X.M4A."},
      {"NO EXISTE \"Mi Carpeta\"", "- No existe \"Mi Carpeta\"."},
      {"uno\r\n\r\ndos", "- Uno.\r\n\r\n  Dos."},
      {"El Nivel Queda en -62.0 dBFS SEGUN MP4Box", "- El nivel queda en -62.0 dBFS segun MP4Box."},
      {"Ya existe 'Radio Uno'", "- Ya existe 'radio uno'."},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatErrorText(U(c.text)), U(c.expected)) << c.text;
}

TEST(MvkStrings, ErrorTextAccumulationAndLists) {
  QString acc;
  AppendErrorText(U("primero"), acc);
  AppendErrorText(U("segundo"), acc);
  // Passing true puts the text first, and a blank text adds nothing.
  AppendErrorText(U("cero"), acc, true);
  AppendErrorText(U("  "), acc);
  EXPECT_EQ(acc, U("- Cero.\r\n- Primero.\r\n- Segundo."));

  // A leading "\*" takes the line as it is, without the marker, a bullet or a period.
  EXPECT_EQ(ErrorListText({U("uno"), U("\\*  tal cual"), U("DOS:")}), U("- Uno.\r\n  tal cual\r\n- Dos:"));

  QStringList list;
  EXPECT_TRUE(AddErrorLine(list, U("falta la carpeta")));
  // Both spellings format to the same bullet line, so the second counts as a duplicate and is not
  // added.
  EXPECT_FALSE(AddErrorLine(list, U("Falta la carpeta.")));
  EXPECT_FALSE(AddErrorLine(list, U(" ")));
  EXPECT_EQ(list, QStringList{U("- Falta la carpeta.")});
}

// URLFileName splits only at '/', so a backslash path comes back whole. FileBaseName also splits
// at '\' and removes only the last extension. A trailing slash gives empty for both.
TEST(MvkStrings, FileAndUrlNames) {
  struct Case {
    const char* in;
    const char* url;
    const char* base;
  } cases[] = {
      {"https://h/x/Clarigos.7z", "Clarigos.7z", "Clarigos"},
      {"sin-barra", "sin-barra", "sin-barra"},
      {"/srv/oy/2024 01/20240101_100000.m4a", "20240101_100000.m4a", "20240101_100000"},
      {"C:\\Apps\\Reportes.exe", "C:\\Apps\\Reportes.exe", "Reportes"},
      {"/a/b.c/nombre.tar.gz", "nombre.tar.gz", "nombre.tar"},
      {"/a/b/", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(URLFileName(U(c.in)), U(c.url)) << c.in;
    EXPECT_EQ(FileBaseName(U(c.in)), U(c.base)) << c.in;
  }
}

// Only whole items match, so "ab" is not in "abc". An empty item matches the empty field in
// "a,,b", and blanks count unless trim is set.
TEST(MvkStrings, InDelimitedList) {
  struct Case {
    const char* item;
    const char* delimiter;
    const char* list;
    bool trim;
    bool caseSensitive;
    bool expected;
  } cases[] = {
      {".M4A", ";", ".mp3;.m4a", false, false, true},
      {".M4A", ";", ".mp3;.m4a", false, true, false},
      {".m4a", ";", ".mp3; .m4a", false, false, false},
      {".m4a", ";", ".mp3; .m4a", true, false, true},
      {"x", ";", "", false, false, false},
      {"abc", ";", "ABC", false, false, true},
      {"ab", ";", "abc", false, false, false},
      {"c", ",", "a,b,c", false, false, true},
      {"", ",", "a,,b", false, false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InDelimitedList(U(c.item), U(c.delimiter), U(c.list), c.trim, c.caseSensitive), c.expected)
        << c.item << " in " << c.list;
}

TEST(MvkStrings, SmallTextRules) {
  EXPECT_TRUE(IsNumber(U("0123")));
  EXPECT_FALSE(IsNumber(U("")));
  EXPECT_FALSE(IsNumber(U("12a")));
  EXPECT_FALSE(IsNumber(U("-1")));
  // IsNumber accepts only ASCII 0-9, and no sign or empty string.
  EXPECT_FALSE(IsNumber(U("١٢")));  // other scripts' digits are not 0-9

  EXPECT_TRUE(BalancedParentheses(U("f(a(b))")));
  // Only the counts of "(" and ")" are compared, so ")(" passes.
  EXPECT_TRUE(BalancedParentheses(U(")(")));
  EXPECT_FALSE(BalancedParentheses(U("f(a")));

  EXPECT_EQ(BoolToText(true), U("True"));
  EXPECT_EQ(BoolToText(false), U("False"));

  struct Cap {
    const char* in;
    bool lowerRest;
    bool eachWord;
    const char* out;
  } caps[] = {
      {"estaciones", false, false, "Estaciones"},
      {"ESTACIONES", true, false, "Estaciones"},
      {"nuevo item", false, true, "Nuevo Item"},
      {"RADIO (fm),uno.dos", true, true, "Radio (Fm),Uno.Dos"},
      {"ÁRBOL", true, false, "Árbol"},  // only A-Z change case
      {"", true, true, ""},
  };
  for (const Cap& c : caps) EXPECT_EQ(Capitalize(U(c.in), c.lowerRest, c.eachWord), U(c.out)) << c.in;

  struct Kind {
    const char* ch;
    int kind;
  } kinds[] = {{"a", 0}, {"U", 0}, {"é", 0}, {"Ó", 0}, {"b", 1}, {"Z", 1},
               {"ñ", 1}, {"Ñ", 1}, {"ü", 2}, {"1", 2}, {" ", 2}};
  // Vowels, accented ones included, are 0, and consonants, ñ included, are 1. ü, digits and blanks
  // are 2.
  for (const Kind& k : kinds) EXPECT_EQ(CharKind(U(k.ch)[0]), k.kind) << k.ch;
}

TEST(MvkStrings, SplitByDelimiters) {
  struct Case {
    const char* text;
    QStringList delimiters;
    QStringList expected;
  } cases[] = {
      {" NOMBRE = N_HINT , CLAVE=C_HINT ", {U(","), U(";")}, {U("NOMBRE = N_HINT"), U("CLAVE=C_HINT")}},
      {"a;b,c", {U(","), U(";")}, {U("a"), U("b"), U("c")}},
      {"a,,b", {U(",")}, {U("a"), U(""), U("b")}},
      {",a", {U(",")}, {U(""), U("a")}},
      {"", {U(",")}, {}},
      {"a<>b<c", {U("<"), U("<>")}, {U("a"), U(">b"), U("c")}},  // tie: the earlier delimiter wins
  };
  for (const Case& c : cases) {
    QStringList list;
    SplitByDelimiters(U(c.text), c.delimiters, list);
    EXPECT_EQ(list, c.expected) << c.text;
  }
  QStringList kept{U("previo")};
  SplitByDelimiters(U("x|y"), U("|"), kept);
  // The results are appended to the list passed in, which is not cleared first.
  EXPECT_EQ(kept, (QStringList{U("previo"), U("x"), U("y")}));
}

TEST(MvkStrings, NextWord) {
  struct Case {
    const char* text;
    int from;
    const char* expected;
  } cases[] = {
      {"uno dos tres", 1, "dos"},
      {"uno dos tres", 4, "dos"},
      {"uno dos tres", 6, "tres"},
      {"uno dos", 6, ""},
      {"año nuevo", 1, "nuevo"},
      {"mucho calor", 1, "o"},  // h is not a word character
      {"", 1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NextWord(U(c.text), c.from), U(c.expected)) << c.text << " @" << c.from;
}
