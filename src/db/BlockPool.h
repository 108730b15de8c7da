#pragma once
// Fixed-size memory blocks for the memory tables' columns. Blocks of a table that is emptied or
// destroyed go back to a bounded pool and serve the next load, so that reloading a report reuses
// memory the process already has instead of returning it to the system and faulting it in again.
#include <cstddef>

class TPooledBlock {
 public:
  static constexpr size_t kBytes = 32 * 1024;

  TPooledBlock() = default;  // empty
  static TPooledBlock Acquire();
  ~TPooledBlock();
  TPooledBlock(TPooledBlock&& other) noexcept : data_(other.data_) { other.data_ = nullptr; }
  TPooledBlock& operator=(TPooledBlock&& other) noexcept;
  TPooledBlock(const TPooledBlock&) = delete;
  TPooledBlock& operator=(const TPooledBlock&) = delete;

  void* Data() const { return data_; }

 private:
  explicit TPooledBlock(void* data) : data_(data) {}
  void* data_ = nullptr;
};
