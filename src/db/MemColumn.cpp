/*
 * Holds one column of the memory table in storage chosen by field type. Integers and booleans go
 * in integers_ and reals and dates in reals_, both with null flags in nulls_; text is kept as
 * spans into shared character chunks, and anything else as variants. Set and Erase leave dead text
 * in the chunks and count it, and once dead characters outnumber live ones the live texts are
 * copied into fresh chunks. Set, Erase and Reorder keep the invalid_ marks in line with the rows.
 */
#include "db/MemColumn.h"

#include <algorithm>
#include <utility>

namespace {
constexpr int kChunkChars = 16 * 1024;

template <typename Values>
void Permute(Values& values, const std::vector<int>& order) {
  if (values.empty()) return;
  Values sorted;
  for (const int from : order) sorted.push_back(std::move(values[size_t(from)]));
  values = std::move(sorted);
}

template <typename T>
int Order(const T& a, const T& b) {
  // Answers -1, 0 or 1 without subtracting the values, so large integers cannot overflow; 5 and 3
  // give 1 - 0 = 1.
  return (a > b) - (a < b);
}
}  // namespace

TMemColumn::TMemColumn(TFieldType type) {
  if (type == TFieldType::ftBoolean)
    storage_ = Storage::Boolean;
  else if (IsIntegerFieldType(type))
    storage_ = Storage::Integer;
  else if (IsFloatFieldType(type) || IsDateTimeFieldType(type))
    storage_ = Storage::Real;
  else if (IsTextFieldType(type))
    storage_ = Storage::Text;
  else
    storage_ = Storage::Other;
}

bool TMemColumn::IsNull(int row) const {
  // row must lie within the column, since no range is checked here. A null text is a span of
  // length -1, and a null other value is an invalid variant.
  const size_t i = size_t(row);
  switch (storage_) {
    case Storage::Text:
      return spans_[i].length < 0;
    case Storage::Other:
      return !others_[i].isValid();
    default:
      return nulls_[i] != 0;
  }
}

QVariant TMemColumn::Value(int row) const {
  if (IsNull(row)) return QVariant();
  const size_t i = size_t(row);
  switch (storage_) {
    case Storage::Integer:
      return QVariant(integers_[i]);
    case Storage::Boolean:
      // A boolean is true for any nonzero stored integer.
      return QVariant(integers_[i] != 0);
    case Storage::Real:
      return QVariant(reals_[i]);
    case Storage::Text:
      return QVariant(TextAt(row).toString());
    case Storage::Other:
      return others_[i];
  }
  return QVariant();
}

QStringView TMemColumn::TextAt(int row) const {
  // The view points into chunk memory and stays valid only until a later Set, Erase or Clear
  // compacts or frees the chunks.
  const TextSpan& span = spans_[size_t(row)];
  return QStringView(chunks_[size_t(span.chunk)].chars + span.offset, span.length);
}

TMemColumn::TextSpan TMemColumn::Store(QStringView text) {
  constexpr qsizetype kBlockChars = qsizetype(TPooledBlock::kBytes / sizeof(QChar));
  const qsizetype length = text.size();
  // A text that does not fit in the room left in the last chunk starts a new chunk; that leftover
  // room stays unused and is not counted.
  if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < length) {
    TextChunk chunk{TPooledBlock(), nullptr, nullptr, kBlockChars, 0};
    // Texts up to one pooled block in size share pooled blocks. A longer text gets its own array
    // of exactly its length, which is then full, so the next text opens another chunk.
    if (length <= kBlockChars) {
      chunk.block = TPooledBlock::Acquire();
      chunk.chars = static_cast<QChar*>(chunk.block.Data());
    } else {
      chunk.large = std::make_unique_for_overwrite<QChar[]>(size_t(length));
      chunk.chars = chunk.large.get();
      chunk.capacity = length;
    }
    chunks_.push_back(std::move(chunk));
  }
  TextChunk& chunk = chunks_.back();
  // A span holds the chunk index, the offset and the length; an empty text gets length 0, which is
  // not null.
  const TextSpan span{int(chunks_.size() - 1), int(chunk.used), int(length)};
  std::copy(text.begin(), text.end(), chunk.chars + chunk.used);
  chunk.used += length;
  liveChars_ += length;
  return span;
}

void TMemColumn::Append(const QVariant& stored) {
  // An invalid variant is stored as null, whatever the storage.
  if (!stored.isValid()) return AppendNull();
  switch (storage_) {
    case Storage::Integer:
    case Storage::Boolean:
      integers_.push_back(stored.toLongLong());
      nulls_.push_back(false);
      break;
    case Storage::Real:
      AppendReal(stored.toDouble());
      break;
    case Storage::Text:
      AppendText(stored.toString());
      break;
    case Storage::Other:
      others_.push_back(stored);
      break;
  }
}

void TMemColumn::AppendNull() {
  switch (storage_) {
    case Storage::Integer:
    case Storage::Boolean:
      integers_.push_back(0);
      nulls_.push_back(true);
      break;
    case Storage::Real:
      reals_.push_back(0);
      nulls_.push_back(true);
      break;
    case Storage::Text:
      spans_.push_back(TextSpan{0, 0, -1});
      break;
    case Storage::Other:
      others_.push_back(QVariant());
      break;
  }
}

void TMemColumn::AppendText(QStringView text) { spans_.push_back(Store(text)); }

void TMemColumn::AppendReal(double value) {
  reals_.push_back(value);
  nulls_.push_back(false);
}

bool TMemColumn::IsInvalid(int row) const { return size_t(row) < invalid_.size() && invalid_[size_t(row)]; }

void TMemColumn::MarkInvalid(int row) {
  // The marks grow only when one is set, and rows past their end read as valid.
  if (invalid_.size() <= size_t(row)) invalid_.resize(size_t(row) + 1, false);
  invalid_[size_t(row)] = true;
}

void TMemColumn::Set(int row, const QVariant& stored) {
  const size_t i = size_t(row);
  const bool null = !stored.isValid();
  // Setting a value clears that row's invalid mark.
  if (i < invalid_.size()) invalid_[i] = false;
  switch (storage_) {
    case Storage::Integer:
    case Storage::Boolean:
      integers_[i] = null ? 0 : stored.toLongLong();
      nulls_[i] = null;
      break;
    case Storage::Real:
      reals_[i] = null ? 0 : stored.toDouble();
      nulls_[i] = null;
      break;
    case Storage::Text:
      // The new text is always stored at the end rather than in the old span, and the old length
      // counts as unused; 11 unused characters against 10 live ones trigger compaction.
      Forget(spans_[i]);
      spans_[i] = null ? TextSpan{0, 0, -1} : Store(stored.toString());
      if (unusedChars_ > liveChars_) CompactText();
      break;
    case Storage::Other:
      others_[i] = stored;
      break;
  }
}

void TMemColumn::Erase(int row) {
  // Erasing the mark keeps the later marks on their rows as those rows shift down.
  if (size_t(row) < invalid_.size()) invalid_.erase(invalid_.begin() + row);
  switch (storage_) {
    case Storage::Integer:
    case Storage::Boolean:
      integers_.erase(size_t(row));
      nulls_.erase(size_t(row));
      break;
    case Storage::Real:
      reals_.erase(size_t(row));
      nulls_.erase(size_t(row));
      break;
    case Storage::Text:
      Forget(spans_[size_t(row)]);
      spans_.erase(size_t(row));
      if (unusedChars_ > liveChars_) CompactText();
      break;
    case Storage::Other:
      others_.erase(others_.begin() + row);
      break;
  }
}

void TMemColumn::Forget(const TextSpan& span) {
  // Null spans (length -1) and empty texts change neither count.
  if (span.length <= 0) return;
  liveChars_ -= span.length;
  unusedChars_ += span.length;
}

// Copies the live texts into new chunks, so that edits cannot grow the column without bound.
void TMemColumn::CompactText() {
  std::vector<TextChunk> old;
  // The old chunks stay alive in old until the copy ends, since every span still points into them;
  // the texts are stored again in row order, and Store rebuilds the counters.
  old.swap(chunks_);
  liveChars_ = unusedChars_ = 0;
  for (size_t row = 0; row < spans_.size(); ++row) {
    TextSpan& span = spans_[row];
    if (span.length >= 0) span = Store(QStringView(old[size_t(span.chunk)].chars + span.offset, span.length));
  }
}

void TMemColumn::Reorder(const std::vector<int>& order) {
  if (!invalid_.empty()) {
    // The marks are first padded to the full row count so that every index in order is valid. With
    // no marks at all there is nothing to move.
    invalid_.resize(order.size(), false);
    Permute(invalid_, order);
  }
  Permute(integers_, order);
  Permute(reals_, order);
  Permute(nulls_, order);
  Permute(spans_, order);
  Permute(others_, order);
}

void TMemColumn::Clear() {
  integers_.clear();
  reals_.clear();
  nulls_.clear();
  spans_.clear();
  chunks_.clear();
  liveChars_ = unusedChars_ = 0;
  others_.clear();
  invalid_.clear();
}

int TMemColumn::Compare(int a, int b, Qt::CaseSensitivity cs) const {
  const bool nullA = IsNull(a);
  const bool nullB = IsNull(b);
  // Nulls sort first and two nulls are equal; a null against a value gives 0 - 1 = -1.
  if (nullA || nullB) return int(nullB) - int(nullA);
  const size_t i = size_t(a);
  const size_t j = size_t(b);
  switch (storage_) {
    case Storage::Integer:
    case Storage::Boolean:
      return Order(integers_[i], integers_[j]);
    case Storage::Real:
      return Order(reals_[i], reals_[j]);
    case Storage::Text:
      return TextAt(a).compare(TextAt(b), cs);
    case Storage::Other:
      // Other values are compared by their byte form.
      return Order(others_[i].toByteArray(), others_[j].toByteArray());
  }
  return 0;
}
