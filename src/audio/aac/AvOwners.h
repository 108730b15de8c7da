#pragma once
// Move-only owners of the FFmpeg handles, shared by the audio engine, the plain C++ AAC code and the
// splitter. Include only from the files that decode or mux.
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/tx.h>
#include <libswresample/swresample.h>
}

// FFmpeg's text for an error code.
inline std::string AvErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct InputContextCloser {
  void operator()(AVFormatContext* ctx) const { avformat_close_input(&ctx); }
};
using InputContext = std::unique_ptr<AVFormatContext, InputContextCloser>;

// Closes the output's file (when open) and frees the context.
struct OutputContextCloser {
  void operator()(AVFormatContext* ctx) const {
    if (ctx->pb && !(ctx->oformat->flags & AVFMT_NOFILE)) avio_closep(&ctx->pb);
    avformat_free_context(ctx);
  }
};
using OutputContext = std::unique_ptr<AVFormatContext, OutputContextCloser>;

struct CodecContextFreer {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFreer>;

struct CodecParametersFreer {
  void operator()(AVCodecParameters* parameters) const { avcodec_parameters_free(&parameters); }
};
using CodecParameters = std::unique_ptr<AVCodecParameters, CodecParametersFreer>;

struct BitstreamFilterFreer {
  void operator()(AVBSFContext* context) const { av_bsf_free(&context); }
};
using BitstreamFilter = std::unique_ptr<AVBSFContext, BitstreamFilterFreer>;

struct ResamplerFreer {
  void operator()(SwrContext* context) const { swr_free(&context); }
};
using Resampler = std::unique_ptr<SwrContext, ResamplerFreer>;

struct TransformFreer {
  void operator()(AVTXContext* context) const { av_tx_uninit(&context); }
};
using Transform = std::unique_ptr<AVTXContext, TransformFreer>;

struct FrameFreer {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using Frame = std::unique_ptr<AVFrame, FrameFreer>;

struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using Packet = std::unique_ptr<AVPacket, PacketFreer>;
inline Packet NewPacket() { return Packet(av_packet_alloc()); }
// A new reference to the same packet data.
inline Packet ClonePacket(const AVPacket* packet) { return Packet(av_packet_clone(packet)); }
