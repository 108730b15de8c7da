/*
 * Checks how a station's Extra text picks the kind of report source and how the format written in
 * it is read. TipoFuenteDeExtra gives the kind as upper-case text, and ClaseDeFuente maps that
 * kind to a class. ParseFormatoArchivo reads the structure and condition blocks out of the kind
 * text, and ParseCondiciones splits the condition lines. CamposDeTabla and ValidarFormato then
 * turn a layout into table fields and name any fault in it. The fixed DALET layout is checked for
 * its column count and total width.
 */
#include <gtest/gtest.h>

#include "log/FormatoArchivo.h"
#include "log/TipoFuente.h"

// Blank or empty Extra falls back to AUREVIA. Case and surrounding spaces or breaks do not matter.
// Any other text becomes the Described class, and the kind keeps that text in upper case.
TEST(TipoFuente, KindFromExtra) {
  struct Case {
    const char* extra;
    const char* kind;
    TLogSourceKind clase;
  };
  const Case cases[] = {
      {"", "AUREVIA", TLogSourceKind::Aurevia},
      {"   \r\n ", "AUREVIA", TLogSourceKind::Aurevia},
      {"aurevia", "AUREVIA", TLogSourceKind::Aurevia},
      {"  dalet \n", "DALET", TLogSourceKind::Dalet},
      {"Otro sistema", "OTRO SISTEMA", TLogSourceKind::Described},
  };
  for (const Case& c : cases) {
    const QString kind = TipoFuenteDeExtra(QString::fromUtf8(c.extra));
    EXPECT_EQ(kind, QString::fromUtf8(c.kind)) << c.extra;
    EXPECT_EQ(ClaseDeFuente(kind), c.clase) << c.extra;
  }
}

// The text mixes comment lines, a blank line, a width that is not a number ("diez"), a line with
// only two parts, an unknown type and a field after the closing tag. Only the well-formed lines
// inside the block survive. The tags themselves are matched with any case and spacing.
TEST(FormatoArchivo, ParsesBothBlocksIgnoringCommentsAndBadLines) {
  const QString extra = QStringLiteral(
      "# formato de la estación\n"
      "  <Estructura>  \r\n"
      "hora, 8, ftTime\r\n"
      "# comentario dentro\n"
      "\n"
      "clave , 10 , ftstring\n"
      "titulo, diez, ftString\n"
      "sobra, 3\n"
      "duraire, 6, ftFloat\n"
      "tipo, 4, ftNoExiste\n"
      "<\\estructura>\n"
      "fuera, 3, ftString\n"
      "<condiciones>\n"
      "# sin efecto\n"
      "fuente != botones\n"
      "dur >= 5\n"
      "<\\condiciones>\n");
  // ParseFormatoArchivo gets the already upper-cased kind text, which is why names, types and
  // conditions below compare in upper case.
  const TFileFormat format = ParseFormatoArchivo(TipoFuenteDeExtra(extra));
  // HORA, CLAVE, DURAIRE and TIPO survive; the unknown type FTNOEXISTE is kept as written, not
  // rejected here.
  ASSERT_EQ(format.layout.size(), 4u);
  EXPECT_EQ(format.layout[0].name, "HORA");
  EXPECT_EQ(format.layout[0].width, 8);
  EXPECT_EQ(format.layout[0].type, "FTTIME");
  EXPECT_EQ(format.layout[1].name, "CLAVE");
  EXPECT_EQ(format.layout[1].width, 10);
  EXPECT_EQ(format.layout[2].name, "DURAIRE");
  EXPECT_EQ(format.layout[3].type, "FTNOEXISTE");
  // The conditions come back as one string: comment lines are dropped and the kept lines are
  // joined with CR LF.
  EXPECT_EQ(format.conditions, "FUENTE != BOTONES\r\nDUR >= 5");
}

// Plain text, and field lines that are not preceded by the structure tag, give an empty layout.
TEST(FormatoArchivo, NeedsTheStructureTag) {
  EXPECT_TRUE(ParseFormatoArchivo(QStringLiteral("OTRO")).layout.empty());
  EXPECT_TRUE(ParseFormatoArchivo(QStringLiteral("A, 3, FTSTRING\n<CONDICIONES>\nA=1")).layout.empty());
  // A tag must stand alone on its line.
  EXPECT_TRUE(ParseFormatoArchivo(QStringLiteral("<ESTRUCTURA> A, 3, FTSTRING")).layout.empty());
  EXPECT_EQ(ParseFormatoArchivo(QStringLiteral("<ESTRUCTURA>\nA, 3, FTSTRING")).layout.size(), 1u);
}

// The cases show that "!=" and "<>" both read as Distinto, and that two-character operators win
// over their one-character parts. Once a line is split, its value keeps any further operator
// characters and its own case ("A=B", "a<b").
TEST(FormatoArchivo, ConditionOperatorsInSearchOrder) {
  struct Case {
    const char* line;
    const char* field;
    TOperadorCondicion op;
    const char* value;
  };
  const Case cases[] = {
      {"FUENTE != BOTONES", "FUENTE", TOperadorCondicion::Distinto, "BOTONES"},
      {"FUENTE<>BOTONES", "FUENTE", TOperadorCondicion::Distinto, "BOTONES"},
      {"DUR >= 5", "DUR", TOperadorCondicion::MayorIgual, "5"},
      {"DUR <= 5", "DUR", TOperadorCondicion::MenorIgual, "5"},
      {"DUR < 5", "DUR", TOperadorCondicion::Menor, "5"},
      {"DUR > 5", "DUR", TOperadorCondicion::Mayor, "5"},
      {"CLAVE = A=B", "CLAVE", TOperadorCondicion::Igual, "A=B"},
      {"X != a<b", "X", TOperadorCondicion::Distinto, "a<b"},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseCondiciones(QString::fromUtf8(c.line));
    ASSERT_EQ(parsed.size(), 1u) << c.line;
    EXPECT_EQ(parsed[0].field, QString::fromUtf8(c.field)) << c.line;
    EXPECT_EQ(parsed[0].op, c.op) << c.line;
    EXPECT_EQ(parsed[0].value, QString::fromUtf8(c.value)) << c.line;
  }
}

// A line with no operator, with an operator but no value, a commented line or a blank one is
// dropped. In the second call two of the three lines remain.
TEST(FormatoArchivo, DropsConditionsWithoutOperatorOrValue) {
  EXPECT_TRUE(ParseCondiciones(QStringLiteral("FUENTE BOTONES\r\nCLAVE =\r\n# A = 1\r\n\r\n")).empty());
  EXPECT_EQ(ParseCondiciones(QStringLiteral("A = 1\r\nB\r\nC != 2")).size(), 2u);
}

// Starting from CLAVE and FECHA (FTTIME), the result has four fields: FECHA becomes ftDateTime,
// and FechaFin (ftDateTime) and DurAire (ftTime) are appended because the layout lacks them.
TEST(FormatoArchivo, TableFieldsAddTheMissingMoments) {
  const std::vector<TCampoArchivo> layout{{QStringLiteral("CLAVE"), 5, QStringLiteral("FTSTRING")},
                                          {QStringLiteral("FECHA"), 8, QStringLiteral("FTTIME")}};
  const auto fields = CamposDeTabla(layout);
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[1].name, "FECHA");
  EXPECT_EQ(fields[1].type, "ftDateTime");
  EXPECT_EQ(fields[2].name, "FechaFin");
  EXPECT_EQ(fields[2].type, "ftDateTime");
  EXPECT_EQ(fields[3].name, "DurAire");
  EXPECT_EQ(fields[3].type, "ftTime");
}

// ValidarFormato returns an empty string when the layout and conditions pass, and otherwise one
// message naming the fault.
TEST(FormatoArchivo, ValidationNamesTheFault) {
  using L = std::vector<TCampoArchivo>;
  const L good{{QStringLiteral("CLAVE"), 5, QStringLiteral("FTSTRING")}};
  // A condition may name FECHAFIN, one of the moments CamposDeTabla adds, even though the layout
  // itself does not list it.
  EXPECT_TRUE(ValidarFormato(good, ParseCondiciones(QStringLiteral("CLAVE = X\r\nFECHAFIN != 1"))).isEmpty());
  const L twice{{QStringLiteral("CLAVE"), 5, QStringLiteral("FTSTRING")},
                {QStringLiteral("clave"), 3, QStringLiteral("FTSTRING")}};
  // Names are compared without regard to case, and the message quotes the second spelling,
  // "clave".
  EXPECT_EQ(ValidarFormato(twice, {}), "El formato del archivo de reportes nombra dos veces el campo clave.");
  const L badWidth{{QStringLiteral("CLAVE"), 0, QStringLiteral("FTSTRING")}};
  EXPECT_FALSE(ValidarFormato(badWidth, {}).isEmpty());
  // FUENTE is in neither the layout nor the added moments, so the condition on it is refused.
  EXPECT_EQ(ValidarFormato(good, ParseCondiciones(QStringLiteral("FUENTE != X"))),
            "La condición sobre el campo FUENTE no corresponde a ningún campo del formato.");
}

// DaletLine pads each value to these widths, so the test files written with it are 158 characters
// wide per line.
TEST(FormatoArchivo, DaletLayoutIs158Characters) {
  int width = 0;
  for (const TCampoArchivo& f : DaletLayout()) width += f.width;
  EXPECT_EQ(width, 158);
  EXPECT_EQ(DaletLayout().size(), 8u);
}
