/*
 * Splits a file into lines over one buffer: Next looks for a newline between start_ and end_ and
 * returns a view into the buffer, calling Fill only when none is there. Fill moves the unfinished
 * tail to the front and reads behind it, so a view dies at the next Fill.
 */
#include "log/LineasArchivo.h"

#include <cstring>

namespace {
constexpr qsizetype kBlockBytes = 64 * 1024;
}

TLineasArchivo::TLineasArchivo(QFile& file) : file_(file), buffer_(kBlockBytes, Qt::Uninitialized) {}

bool TLineasArchivo::Next(QByteArrayView& line) {
  for (;;) {
    const char* begin = buffer_.constData() + start_;
    if (const void* newline = std::memchr(begin, '\n', size_t(end_ - start_))) {
      const qsizetype length = static_cast<const char*>(newline) - begin;
      line = QByteArrayView(begin, length);
      start_ += length + 1;
      if (line.endsWith('\r')) line.chop(1);
      return true;
    }
    if (atEnd_) {
      if (start_ == end_) return false;
      line = QByteArrayView(begin, end_ - start_);
      start_ = end_;
      if (line.endsWith('\r')) line.chop(1);
      return true;
    }
    if (!Fill()) return false;
  }
}

// Keeps the unfinished line at the front of the buffer (growing it for a line longer than a block) and
// reads the next block behind it.
bool TLineasArchivo::Fill() {
  const qsizetype kept = end_ - start_;
  if (start_ > 0) std::memmove(buffer_.data(), buffer_.constData() + start_, size_t(kept));
  start_ = 0;
  end_ = kept;
  // Grows only when less than a block is free behind the kept tail: a 64 KiB buffer keeping 60 KiB
  // of an unfinished line doubles to 128 KiB.
  if (buffer_.size() - kept < kBlockBytes) buffer_.resize(buffer_.size() * 2);
  const qint64 read = file_.read(buffer_.data() + end_, buffer_.size() - end_);
  if (read < 0) {
    error_ = file_.errorString();
    atEnd_ = true;
    return false;
  }
  if (read == 0) atEnd_ = true;
  end_ += read;
  return true;
}
