#pragma once
// A schema object's definition: its CREATE text, one clause per line, with its kind, name, statement
// delimiter and (for an index) its table; and the routines that build table definitions.
#include <QString>
#include <QStringList>

enum TDBObjectType {
  otTable = 0,
  otFunction = 1,
  otProcedure = 2,
  otView = 3,
  otElement = 4,
  otTrigger = 5,
  otIndex = 6
};

// Standard columns for IniciaTabla, combined as bits.
enum TStandardColumns { scID = 1, scPrimaryKey = 2, scTS = 4, scBorrado = 8, scExtra = 16 };

// Index kinds for AgregaIndexada.
enum TIndexKind { ikPlain = 0, ikUnique = 1, ikFullText = 2, ikSpatial = 3 };

struct TDBObjectDefinition {
  QStringList Lines;
  int ObjectType = otTable;
  QString ObjectName;
  QString Delimiter = QStringLiteral("|");
  QString TableName;

  void Add(const QString& line) { Lines << line; }
  QString Text() const { return Lines.join(QStringLiteral("\r\n")); }
};

void LimpiaDefinicion(TDBObjectDefinition& definition);
// The table a definition creates: the word after TABLE on its first CREATE line, without the quotes or
// comma around it; empty when there is none.
QString DefinitionTableName(const TDBObjectDefinition& definition);
// Starts "CREATE [TEMPORARY] TABLE name (" with the standard columns chosen by the bits of standard.
// TEMPORARY is left out in debug mode, so that the table can be looked at afterwards.
void IniciaTabla(TDBObjectDefinition& definition, const QString& name, int standard, bool temporary = false);
// Adds a column line and an index "IDX<name>" on it.
void AgregaIndexada(TDBObjectDefinition& definition, const QString& columnLine, int kind = ikPlain);
// Fixes the commas, closes the parenthesis and adds the default collation and engine when missing.
void TerminaDefinicion(TDBObjectDefinition& definition);
