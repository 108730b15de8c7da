#pragma once
// A row filter over the fields of a memory table, written the way dataset filters are written:
//   Nombre = 'XE*' and (Duracion >= 20 or Clave is null) and not Borrado = 1
// Comparisons (=, <>, !=, <, >, <=, >=, like) between fields and literals ('text' with '' for a quote,
// numbers, null), "is [not] null", joined by and / or / not and parentheses. Field names ignore letter
// case; a name with blanks goes in brackets ([Mi campo]). Texts compare ignoring letter case; = with a
// text that ends in * compares the start only; like takes % and _ as wildcards. A literal compared with
// a field is read as a value of that field's type (a date field takes "02/01/2024 10:30:00" or
// "2024-01-02 10:30"). Any comparison with a null value is false.
#include <QString>
#include <memory>

class TMemTable;

class TFilterExpression {
 public:
  // The empty filter: every row passes.
  TFilterExpression() = default;

  // Parses text against table's fields. Raises EDatabaseError: class "EParserError" for bad syntax, and
  // "EDatabaseError" for an unknown field or a literal its field cannot hold.
  static TFilterExpression Parse(const QString& text, const TMemTable& table);

  bool IsEmpty() const { return !root_; }
  bool Accepts(const TMemTable& table, int row) const;

  struct TNode;

 private:
  std::shared_ptr<const TNode> root_;
};
