#pragma once
// An exclusive advisory lock on a folder for work that writes into it, held through a lock file inside
// the folder. The system releases it when the process ends, however it ends, so a killed run never
// leaves the folder locked. Two holders conflict also within one process.
#include <QString>

class TFolderLock {
 public:
  explicit TFolderLock(const QString& folder);
  ~TFolderLock();
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

  // Tries until waitMs have passed, letting events run between tries; true once held. When the folder's
  // file system cannot lock at all the work goes on unlocked (true) and the reason goes to the log.
  bool Acquire(int waitMs);

  // The lock file's name inside the folder.
  static const QString& FileName();

 private:
  QString path_;
  bool held_ = false;
#ifdef Q_OS_WIN
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};
