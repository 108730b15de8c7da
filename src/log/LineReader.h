#pragma once
// Turns one line of a daily log file into the values of one report row: fixed-width slices of the
// layout, times of day on the file's day, durations, the derived end or duration, and the key and
// condition filters. Pure: the caller appends the values to its table.
#include <QString>
#include <QStringList>
#include <vector>

#include "db/MemTable.h"
#include "log/FormatoArchivo.h"
#include "support/DateTime.h"

class TLineReader {
 public:
  // tableFields: the report table's field names in order (matched ignoring case). Entries naming no
  // field of the table are read past but set nothing.
  TLineReader(const std::vector<TCampoArchivo>& layout, const QStringList& tableFields,
              std::vector<TCondicion> conditions, QString key);

  // Fills values (one per table field; null when unset) and answers whether the row is kept: false for
  // a blank line and for a row that fails the key or a condition. Texts are views into line (valid while
  // it is); Fecha, FechaFin and DurAire hold day counts. A time that cannot be read gives midnight marked
  // invalid; a duration that cannot be read, or is negative, stays null marked invalid; neither takes
  // part in deriving the end or the duration. A row left out because an ordering condition
  // met a text that is no whole number sets uncomparable to that condition's index (-1 otherwise).
  bool Leer(QStringView line, TDateTime day, std::vector<TCellValue>& values,
            int* uncomparable = nullptr) const;

  // A condition as the format states it, e.g. "NIVEL >= 5".
  QString CondicionTexto(int index) const { return checks_[size_t(index)].text; }

  // Of the values Leer filled: the start ("Fecha") is a stand-in for a time that could not be read; the
  // duration ("DurAire") could not be read or is negative.
  bool HoraIlegible(const std::vector<TCellValue>& values) const {
    return fecha_ >= 0 && values[size_t(fecha_)].invalid;
  }
  bool DuracionInvalida(const std::vector<TCellValue>& values) const {
    return durAire_ >= 0 && values[size_t(durAire_)].invalid;
  }

  int FieldCount() const { return fieldCount_; }

 private:
  enum class Role { Text, Moment, DurationTime, DurationSeconds };
  struct Slot {
    int width;
    int field;  // -1 when the table has no such field
    Role role;
  };
  struct Check {
    int field;
    TOperadorCondicion op;
    QString value;
    QString text;
  };

  QString FieldText(const std::vector<TCellValue>& values, int field) const;
  bool Passes(const std::vector<TCellValue>& values, int* uncomparable) const;

  std::vector<Slot> slots_;
  std::vector<Check> checks_;
  QString key_;
  int fieldCount_ = 0;
  int fecha_ = -1;
  int fechaFin_ = -1;
  int durAire_ = -1;
  int clave_ = -1;
};

// Time of day from the last eight characters of a text read as "HH:NN:SS"; -1 when unreadable.
int SegundosDeHora(QStringView text);
