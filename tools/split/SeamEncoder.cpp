/*
 * Wraps FFmpeg's AAC encoder for LC output. Open configures the context and one reusable planar
 * frame. Encode deinterleaves one frame's samples and sends them, Flush sends the end of the
 * stream, and both collect whatever packets are ready through Receive. fed_ numbers the samples
 * sent, from zero.
 */
#include "SeamEncoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

Status SeamEncoder::Open(int sampleRate, int channels, int64_t bitRate) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (!codec) return Status::Fail("no hay codificador AAC");
  context_.reset(avcodec_alloc_context3(codec));
  if (!context_ || !frame_) return Status::Fail("memoria insuficiente para codificar");
  context_->sample_rate = sampleRate;
  av_channel_layout_default(&context_->ch_layout, channels);
  context_->sample_fmt = AV_SAMPLE_FMT_FLTP;
  context_->bit_rate = bitRate;
  context_->profile = FF_PROFILE_AAC_LOW;
  context_->time_base = AVRational{1, sampleRate};
  // This puts the decoder config in extradata, as MP4 needs, and the parameters copied below carry
  // it.
  context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (const int rc = avcodec_open2(context_.get(), codec, nullptr); rc < 0)
    return Status::Fail("no se pudo abrir el codificador AAC: " + AvErrorText(rc));
  if (!parameters_ || avcodec_parameters_from_context(parameters_.get(), context_.get()) < 0)
    return Status::Fail("memoria insuficiente para codificar");

  frame_->format = AV_SAMPLE_FMT_FLTP;
  // frame_size is known only after avcodec_open2; it is 1024 for AAC-LC.
  frame_->nb_samples = context_->frame_size;
  frame_->sample_rate = sampleRate;
  av_channel_layout_copy(&frame_->ch_layout, &context_->ch_layout);
  if (const int rc = av_frame_get_buffer(frame_.get(), 0); rc < 0)
    return Status::Fail("memoria insuficiente para codificar: " + AvErrorText(rc));
  return Status::Ok();
}

Status SeamEncoder::Encode(const float* interleaved, std::vector<Packet>& packets) {
  // The encoder may still hold a reference to the previous frame's buffers; if so, this gives the
  // frame fresh ones.
  if (const int rc = av_frame_make_writable(frame_.get()); rc < 0)
    return Status::Fail("memoria insuficiente para codificar: " + AvErrorText(rc));
  const int channels = context_->ch_layout.nb_channels;
  for (int c = 0; c < channels; ++c) {
    float* plane = reinterpret_cast<float*>(frame_->extended_data[c]);
    // For stereo, sample i of channel 1 is read from index 2i+1.
    for (int i = 0; i < frame_->nb_samples; ++i) plane[i] = interleaved[size_t(i) * channels + c];
  }
  // With 1024-sample frames, the third frame gets pts 2048.
  frame_->pts = fed_;
  fed_ += frame_->nb_samples;
  if (const int rc = avcodec_send_frame(context_.get(), frame_.get()); rc < 0)
    return Status::Fail("error al codificar el audio: " + AvErrorText(rc));
  return Receive(packets);
}

Status SeamEncoder::Flush(std::vector<Packet>& packets) {
  if (const int rc = avcodec_send_frame(context_.get(), nullptr); rc < 0)
    return Status::Fail("error al terminar la codificación: " + AvErrorText(rc));
  return Receive(packets);
}

Status SeamEncoder::Receive(std::vector<Packet>& packets) {
  for (;;) {
    Packet packet = NewPacket();
    const int rc = avcodec_receive_packet(context_.get(), packet.get());
    // EAGAIN means the encoder wants more input and EOF follows a flush; both end the collection
    // normally.
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return Status::Ok();
    if (rc < 0) return Status::Fail("error al codificar el audio: " + AvErrorText(rc));
    packets.push_back(std::move(packet));
  }
}
