/*
 * Checks the field type name table and the SQL text helpers. Every TFieldType value must survive a
 * trip through its name, and name lookup ignores case and answers ftUnknown for names it lacks.
 * ColumnasSelect splits a select list only at commas outside parentheses and quotes, and keeps
 * aliases. The quoting helpers double the embedded quote character.
 */
#include <gtest/gtest.h>

#include "db/FieldTypes.h"
#include "db/SqlText.h"

TEST(FieldTypes, NamesRoundTripAndLookupIgnoresCase) {
  for (int i = 0; i < kFieldTypeCount; ++i) {
    const auto type = static_cast<TFieldType>(i);
    EXPECT_EQ(TipoCampo(NombreTipoCampo(type)), type) << i;
  }
  EXPECT_EQ(NombreTipoCampo(TFieldType::ftOraInterval), QStringLiteral("ftOraInterval"));
  EXPECT_EQ(TipoCampo(QStringLiteral("FTSTRING")), TFieldType::ftString);
  EXPECT_EQ(TipoCampo(QStringLiteral("ftTexto")), TFieldType::ftUnknown);
}

TEST(SqlText, AliasAndSelectList) {
  struct Case {
    QString sql;
    bool aliasOnly;
    QStringList expected;
  };
  // The second case drops DISTINCT and the table prefix e.; the third reads the inner SELECT's
  // list with no *, and the cast's inner "as" is not taken as an alias.
  const Case cases[] = {
      {QStringLiteral("SELECT ID, Concat(Clave, Titulo) as Nombre, 'a,b' FROM T"),
       false,
       {QStringLiteral("ID"), QStringLiteral("Nombre"), QStringLiteral("'a,b'")}},
      {QStringLiteral("select distinct e.ID, e.Nombre from Estaciones e"),
       true,
       {QStringLiteral("ID"), QStringLiteral("Nombre")}},
      {QStringLiteral("select * from (select Cast(Nombre as Char(50)) AS Nombre, \"x,y\" from A) q"),
       false,
       {QStringLiteral("Nombre"), QStringLiteral("\"x,y\"")}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColumnasSelect(c.sql, c.aliasOnly), c.expected) << c.sql.toStdString();
  EXPECT_EQ(AliasColumna(QStringLiteral("  Cast(X as char(5)) AS  Y ")), QStringLiteral("Y"));
  EXPECT_EQ(AliasColumna(QStringLiteral(" Fecha ")), QStringLiteral("Fecha"));
}

TEST(SqlText, QuotesLiteralsAndIdentifiers) {
  // Backslashes stay as they are; only the single quote is doubled.
  EXPECT_EQ(SQLTextLiteral(QStringLiteral("C:\\Grab\\O'Hara")), QStringLiteral("'C:\\Grab\\O''Hara'"));
  EXPECT_EQ(QuoteIdentifier(QStringLiteral("a`b")), QStringLiteral("`a``b`"));
}
