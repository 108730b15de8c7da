#pragma once
// The values of one memory-table field for every row, kept by kind so that a table of tens of thousands
// of rows costs no allocation per cell: whole numbers, reals (floats and date kinds as day counts) and
// texts, which are packed into shared character chunks. Binary values are kept as they come.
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
  void Set(int row, const QVariant& stored);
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
};
