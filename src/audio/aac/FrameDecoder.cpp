/*
 * Opens an FFmpeg decoder asking for planar floats, then turns each packet into exactly one frame
 * of interleaved samples. The packet's first decoded frame is copied when it has the fixed form;
 * otherwise silence of the form's size is appended once the form is known. The form comes from the
 * caller or from the first frame that decodes.
 */
#include "audio/aac/FrameDecoder.h"

Status FrameDecoder::Open(const AVCodecParameters* parameters, TDecodedForm expected) {
  const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
  if (!codec) return Status::Fail("no hay decodificador para el audio");
  context_.reset(avcodec_alloc_context3(codec));
  if (!context_ || !frame_) return Status::Fail("memoria insuficiente para decodificar");
  if (const int rc = avcodec_parameters_to_context(context_.get(), parameters); rc < 0)
    return Status::Fail("no se pudo preparar el decodificador: " + AvErrorText(rc));
  // Stops the decoder from cutting the priming or padding itself, so every frame stays whole and
  // the caller chooses what to drop.
  context_->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL;
  // Only a request: AppendFrame still refuses any frame that is not planar float.
  context_->request_sample_fmt = AV_SAMPLE_FMT_FLTP;
  if (const int rc = avcodec_open2(context_.get(), codec, nullptr); rc < 0)
    return Status::Fail("no se pudo abrir el decodificador: " + AvErrorText(rc));
  form_ = expected;
  return Status::Ok();
}

bool FrameDecoder::Decode(const AVPacket* packet, std::vector<float>& samples) {
  const size_t before = samples.size();
  bool whole = false;
  bool decoded = false;
  if (avcodec_send_packet(context_.get(), packet) >= 0)
    while (avcodec_receive_frame(context_.get(), frame_.get()) >= 0) {
      // Further frames from the same packet are drained and dropped, keeping one frame per packet.
      if (!decoded) whole = AppendFrame(samples);
      decoded = true;
      av_frame_unref(frame_.get());
    }
  // For a stereo form of 1024 samples this adds 2048 zeros; before the form is known nothing is
  // added.
  if (samples.size() == before && form_.Known())
    samples.resize(before + size_t(form_.frameSize) * form_.channels, 0.0f);
  return whole;
}

bool FrameDecoder::AppendFrame(std::vector<float>& samples) {
  const AVFrame& frame = *frame_;
  const TDecodedForm form{frame.sample_rate, frame.ch_layout.nb_channels, frame.nb_samples};
  if (frame.format != AV_SAMPLE_FMT_FLTP || !form.Known() || form.channels <= 0) return false;
  if (!form_.Known()) form_ = form;
  if (!(form == form_)) return false;
  const size_t start = samples.size();
  samples.resize(start + size_t(form_.frameSize) * form_.channels);
  for (int c = 0; c < form_.channels; ++c) {
    const float* plane = reinterpret_cast<const float*>(frame.extended_data[c]);
    // Channel c's sample i lands at i * channels + c.
    for (int i = 0; i < form_.frameSize; ++i) samples[start + size_t(i) * form_.channels + c] = plane[i];
  }
  return true;
}
