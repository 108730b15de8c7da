#pragma once
// A list of 32-bit integers that tells its owner about every change; carries waveform peaks from the
// sampling thread to the progress control.
#include <QList>
#include <cstdint>
#include <functional>

class TIntegerList {
 public:
  TIntegerList() = default;
  explicit TIntegerList(QList<int32_t> values) : values_(std::move(values)) {}

  // Fired after every Add, Clear and Assign.
  std::function<void()> OnChange;

  void Add(int32_t value);
  void Clear();
  // Copies the values of another list (not its change handler).
  void Assign(const TIntegerList& other);
  int Count() const { return static_cast<int>(values_.size()); }
  bool IsEmpty() const { return values_.isEmpty(); }
  int32_t Item(int index) const { return values_.at(index); }
  // The largest value; 0 for an empty list or when every value is negative.
  int32_t Max() const;
  const QList<int32_t>& Values() const { return values_; }

 private:
  void Changed() const {
    if (OnChange) OnChange();
  }
  QList<int32_t> values_;
};
