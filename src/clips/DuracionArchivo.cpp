#include <memory>

#include "clips/ClarigosUtils.h"

extern "C" {
#include <libavformat/avformat.h>
}

// The container's length of a recording, read from its index without decoding.
double DuracionArchivo(const QString& file, QString& errorText) {
  errorText.clear();
  AVFormatContext* raw = nullptr;
  int rc = avformat_open_input(&raw, file.toUtf8().constData(), nullptr, nullptr);
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> context(raw, [](AVFormatContext* c) {
    avformat_close_input(&c);
  });
  if (rc >= 0) rc = avformat_find_stream_info(raw, nullptr);
  if (rc < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(rc, text, sizeof text);
    errorText = QString::fromUtf8(text);
    return 0.0;
  }
  if (raw->duration <= 0) {
    errorText = QStringLiteral("El archivo no indica su duración");
    return 0.0;
  }
  return raw->duration / double(AV_TIME_BASE);
}
