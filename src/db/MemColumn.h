#pragma once
// The values of one memory-table field for every row, kept by kind so that a table of tens of thousands
// of rows costs no allocation per cell: whole numbers, reals (floats and date kinds as day counts) and
// texts, which are packed into shared character chunks. Binary values are kept as they come. A cell may be
// marked invalid: its source held something that is no value of the field (an unreadable time, a
// negative duration), and whatever the cell stores only stands in for it.
#include <QString>
#include <QStringView>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

#include "db/ChunkedArray.h"
#include "db/FieldTypes.h"

class TMemColumn {
 public:
  explicit TMemColumn(TFieldType type);

  bool IsText() const { return storage_ == Storage::Text; }
  bool IsNull(int row) const;
  // The stored value (see TField for the forms); an invalid QVariant for null.
  QVariant Value(int row) const;

  // Values are in the field's stored form (or null).
  void Append(const QVariant& stored);
  void AppendNull();
  void AppendText(QStringView text);  // text columns only
  void AppendReal(double value);      // real columns only
  // A new value clears the cell's invalid mark.
  void Set(int row, const QVariant& stored);
  bool IsInvalid(int row) const;
  void MarkInvalid(int row);
  void Erase(int row);
  // Row i becomes the former row order[i].
  void Reorder(const std::vector<int>& order);
  void Clear();

  // Orders two rows; nulls first.
  int Compare(int a, int b, Qt::CaseSensitivity cs) const;

 private:
  enum class Storage { Integer, Boolean, Real, Text, Other };
  // Where a row's text lies in chunks_; a negative length is null.
  struct TextSpan {
    int chunk;
    int offset;
    int length;
  };

  QStringView TextAt(int row) const;
  TextSpan Store(QStringView text);
  void Forget(const TextSpan& span);
  void CompactText();

  Storage storage_;
  TChunkedArray<qlonglong> integers_;  // Integer and Boolean
  TChunkedArray<double> reals_;
  TChunkedArray<uint8_t> nulls_;  // Integer, Boolean and Real
  TChunkedArray<TextSpan> spans_;
  // Texts are packed into pooled blocks (a longer text gets a chunk of its own): filling them never
  // moves a text.
  struct TextChunk {
    TPooledBlock block;
    std::unique_ptr<QChar[]> large;
    QChar* chars;
    qsizetype capacity;
    qsizetype used;
  };
  std::vector<TextChunk> chunks_;
  qsizetype liveChars_ = 0;
  qsizetype unusedChars_ = 0;  // left behind by replaced or erased texts
  std::vector<QVariant> others_;
  // One flag per row once any cell of the column is marked; rows past its end are not marked.
  std::vector<bool> invalid_;
};
