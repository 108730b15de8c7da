#pragma once
// A growable array of plain values kept in pooled blocks: appending never moves what is stored (no copy
// of the whole array when it grows) and the blocks are reused from one load to the next.
#include <cstddef>
#include <type_traits>
#include <vector>

#include "db/BlockPool.h"

template <typename T>
class TChunkedArray {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= TPooledBlock::kBytes);

 public:
  static constexpr size_t kPerBlock = TPooledBlock::kBytes / sizeof(T);

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T& operator[](size_t i) { return BlockOf(i)[i % kPerBlock]; }
  const T& operator[](size_t i) const { return BlockOf(i)[i % kPerBlock]; }

  void push_back(T value) {
    if (size_ == blocks_.size() * kPerBlock) blocks_.push_back(TPooledBlock::Acquire());
    (*this)[size_++] = value;
  }

  void erase(size_t at) {
    for (size_t i = at; i + 1 < size_; ++i) (*this)[i] = (*this)[i + 1];
    --size_;
  }

  void clear() {
    blocks_.clear();
    size_ = 0;
  }

 private:
  T* BlockOf(size_t i) const { return static_cast<T*>(blocks_[i / kPerBlock].Data()); }

  std::vector<TPooledBlock> blocks_;
  size_t size_ = 0;
};
