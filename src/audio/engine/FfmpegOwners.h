#pragma once
// Move-only owners of the FFmpeg handles used by the decoder. Include only from files that decode.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}
#include <QString>
#include <memory>

namespace Ffmpeg {
struct TFormatCloser {
  void operator()(AVFormatContext* p) const { avformat_close_input(&p); }
};
struct TCodecCloser {
  void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct TSwrCloser {
  void operator()(SwrContext* p) const { swr_free(&p); }
};
struct TPacketCloser {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct TFrameCloser {
  void operator()(AVFrame* p) const { av_frame_free(&p); }
};

using TFormat = std::unique_ptr<AVFormatContext, TFormatCloser>;
using TCodec = std::unique_ptr<AVCodecContext, TCodecCloser>;
using TSwr = std::unique_ptr<SwrContext, TSwrCloser>;
using TPacket = std::unique_ptr<AVPacket, TPacketCloser>;
using TFrame = std::unique_ptr<AVFrame, TFrameCloser>;

// The library's own text for an error code.
inline QString ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return QString::fromUtf8(text);
}
}  // namespace Ffmpeg
