/*
 * Reads each reference path at most once per cache, a failed read included, and hands every caller
 * of that path the same result.
 */
#include "match/ReferenceCache.h"

std::shared_ptr<const TReferenceAudio> TReferenceCache::Get(const QString& path, QString& error) {
  std::shared_ptr<TEntry> entry;
  {
    const std::lock_guard lock(mutex_);
    std::shared_ptr<TEntry>& slot = entries_[path];
    if (!slot) slot = std::make_shared<TEntry>();
    entry = slot;
  }
  // Runs outside the map's lock, so lookups of other paths never wait on this decode.
  std::call_once(entry->once, [&] {
    if (std::optional<TReferenceAudio> read = ReadReference(path, entry->error))
      entry->audio = std::make_shared<const TReferenceAudio>(std::move(*read));
  });
  error = entry->error;
  return entry->audio;
}
