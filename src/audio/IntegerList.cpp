/*
 * Every mutator changes the values first and fires the change handler afterwards, so a handler
 * always sees the new contents.
 */
#include "audio/IntegerList.h"

#include <algorithm>

void TIntegerList::Add(int32_t value) {
  values_.append(value);
  Changed();
}

void TIntegerList::Clear() {
  values_.clear();
  Changed();
}

void TIntegerList::Assign(const TIntegerList& other) {
  values_ = other.values_;
  Changed();
}

int32_t TIntegerList::Max() const {
  int32_t result = 0;
  for (const int32_t value : values_) result = std::max(result, value);
  return result;
}
