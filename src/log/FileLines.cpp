#include "log/FileLines.h"

#include <cstring>

namespace {
constexpr qsizetype kBlockBytes = 64 * 1024;
}

TFileLines::TFileLines(QFile& file) : file_(file), buffer_(kBlockBytes, Qt::Uninitialized) {}

bool TFileLines::TooLong(qsizetype length) {
  if (length <= kMaxLineBytes) return false;
  error_ = QStringLiteral("la línea %1 pasa de %2 bytes sin un salto de línea: no es un archivo de reporte")
               .arg(lineNumber_ + 1)
               .arg(kMaxLineBytes);
  return true;
}

bool TFileLines::Next(QByteArrayView& line) {
  for (;;) {
    const char* data = buffer_.constData();
    if (lf_ < start_) {
      const void* found = std::memchr(data + start_, '\n', size_t(end_ - start_));
      lf_ = found ? static_cast<const char*>(found) - data : end_;
    }
    // A CR before the LF ends the line there: CR LF, or a lone CR.
    const void* cr = std::memchr(data + start_, '\r', size_t(lf_ - start_));
    qsizetype stop = cr ? static_cast<const char*>(cr) - data : lf_;
    if (stop == end_ - 1 && cr && !atEnd_) stop = end_;  // whether an LF follows is in the next block
    if (stop < end_) {
      if (TooLong(stop - start_)) return false;
      line = QByteArrayView(data + start_, stop - start_);
      qsizetype next = stop + 1;
      if (data[stop] == '\r' && next < end_ && data[next] == '\n') ++next;
      start_ = next;
      ++lineNumber_;
      return true;
    }
    if (atEnd_) {
      if (start_ == end_) return false;
      if (TooLong(end_ - start_)) return false;
      line = QByteArrayView(data + start_, end_ - start_);
      start_ = end_;
      ++lineNumber_;
      return true;
    }
    if (TooLong(end_ - start_) || !Fill()) return false;
  }
}

// Keeps the unfinished line at the front of the buffer (growing it for a line longer than a block) and
// reads the next block behind it.
bool TFileLines::Fill() {
  const qsizetype kept = end_ - start_;
  if (start_ > 0) std::memmove(buffer_.data(), buffer_.constData() + start_, size_t(kept));
  start_ = 0;
  end_ = kept;
  lf_ = -1;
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
