#pragma once
// References read once per batch: a spot that airs many times is decoded and fingerprinted once, by
// whichever cutting thread needs it first (the others wait for that one). Safe on any thread.
#include <QString>
#include <map>
#include <memory>
#include <mutex>

#include "match/ReferenceAudio.h"

class TReferenceCache {
 public:
  // The reference at path; null, with the reason in `error`, when it cannot be read.
  std::shared_ptr<const TReferenceAudio> Get(const QString& path, QString& error);

 private:
  struct TEntry {
    std::once_flag once;
    std::shared_ptr<const TReferenceAudio> audio;
    QString error;
  };
  std::mutex mutex_;
  std::map<QString, std::shared_ptr<TEntry>> entries_;
};
