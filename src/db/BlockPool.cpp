#include "db/BlockPool.h"

#include <mutex>
#include <new>
#include <vector>

namespace {
// At most this much idle memory is kept for later loads.
constexpr size_t kMaxIdleBlocks = 64 * 1024 * 1024 / TPooledBlock::kBytes;

struct TIdleBlocks {
  std::mutex lock;
  std::vector<void*> blocks;
};

// Never destroyed: a table that outlives the other statics still returns its blocks safely at exit.
TIdleBlocks& Idle() {
  static auto* idle = new TIdleBlocks;
  return *idle;
}
}  // namespace

TPooledBlock TPooledBlock::Acquire() {
  TIdleBlocks& idle = Idle();
  {
    const std::lock_guard guard(idle.lock);
    if (!idle.blocks.empty()) {
      void* block = idle.blocks.back();
      idle.blocks.pop_back();
      return TPooledBlock(block);
    }
  }
  return TPooledBlock(::operator new(kBytes));
}

TPooledBlock::~TPooledBlock() {
  if (!data_) return;
  TIdleBlocks& idle = Idle();
  {
    const std::lock_guard guard(idle.lock);
    if (idle.blocks.size() < kMaxIdleBlocks) {
      idle.blocks.push_back(data_);
      return;
    }
  }
  ::operator delete(data_);
}

TPooledBlock& TPooledBlock::operator=(TPooledBlock&& other) noexcept {
  if (this != &other) {
    TPooledBlock released(data_);
    data_ = other.data_;
    other.data_ = nullptr;
  }
  return *this;
}
