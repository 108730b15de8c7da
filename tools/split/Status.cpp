/*
 * Converts a libav error code into readable text with av_strerror.
 */
#include "Status.h"

extern "C" {
#include <libavutil/error.h>
}

std::string AvErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}
