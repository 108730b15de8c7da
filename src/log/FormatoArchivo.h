#pragma once
// Layouts of the daily log files: the fixed DALET layout and the layout a station describes in its
// "Extra" text (an <ESTRUCTURA> block of "Name, Width, Type" lines and a <CONDICIONES> block).
#include <QString>
#include <QStringList>
#include <vector>

struct TCampoArchivo {
  QString name;
  int width = 0;
  QString type;  // a field-type name such as "ftString"; resolved by the memory table, ignoring case
};

enum class TOperadorCondicion {
  Igual = 0,
  Distinto = 1,
  Mayor = 2,
  MayorIgual = 3,
  Menor = 4,
  MenorIgual = 5
};

struct TCondicion {
  QString field;
  TOperadorCondicion op = TOperadorCondicion::Igual;
  QString value;
};

struct TFileFormat {
  std::vector<TCampoArchivo> layout;  // empty unless the text holds <ESTRUCTURA> with valid lines
  QString conditions;                 // the kept lines of <CONDICIONES>, joined with CR LF
};

// The eight fixed entries of a DALET line (158 characters).
const std::vector<TCampoArchivo>& DaletLayout();

// Parses a format description; expects the text already trimmed and in capitals (the source kind).
TFileFormat ParseFormatoArchivo(const QString& description);

// Parses a conditions text: empty lines and "#" lines skipped, lines without an operator or a value
// dropped. The operator is the first of != <> >= <= < > = that the line contains.
std::vector<TCondicion> ParseCondiciones(const QString& text);

// The fields a described layout leaves in the report table: its own plus Fecha, FechaFin (date-time)
// and DurAire (time) when it does not declare them. Fecha and FechaFin read as times or dates become
// date-time fields, since they always carry the file's day.
std::vector<TCampoArchivo> CamposDeTabla(const std::vector<TCampoArchivo>& layout);

// A Spanish message when the layout cannot become a table (a field named twice) or a condition names
// a field that the table will not have; empty when the format can be used.
QString ValidarFormato(const std::vector<TCampoArchivo>& layout, const std::vector<TCondicion>& conditions);
