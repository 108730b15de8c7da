#include "audio/engine/AudioDecoder.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "audio/aac/AacTimeline.h"
#include "audio/aac/AvOwners.h"
#include "audio/engine/Mp4Header.h"
#include "support/DebugLog.h"

namespace {
// Frames decoded before a seek target so that the codec's overlap is rebuilt before the first kept
// sample (AAC needs one frame of history; two keep a margin).
constexpr int64_t kSeekPrerollFrames = 2048;

Audio::TError OpenErrorCode(int averror) {
  if (averror == AVERROR(ENOENT) || averror == AVERROR(EACCES) || averror == AVERROR(EISDIR) ||
      averror == AVERROR(EIO))
    return Audio::kErrorFileOpen;
  if (averror == AVERROR(ENOMEM)) return Audio::kErrorMem;
  return Audio::kErrorFileForm;
}
bool IsMp4(const AVFormatContext* format) {
  return format->iformat && std::strstr(format->iformat->name, "mp4");
}

bool HeaderDescribesAudio(const AVFormatContext* format) {
  if (!IsMp4(format)) return false;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVCodecParameters* par = format->streams[i]->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_AUDIO && par->codec_id != AV_CODEC_ID_NONE && par->sample_rate > 0 &&
        par->ch_layout.nb_channels > 0)
      return true;
  }
  return false;
}
}  // namespace

struct TAudioDecoder::TImpl {
  InputContext format;
  CodecContext codec;
  Resampler swr;
  Packet packet{av_packet_alloc()};
  Frame frame{av_frame_alloc()};
  QByteArray path;  // in the local file name encoding
  bool mono = false;
  bool deferred = false;  // only the header has been read; the decoding context opens on first use
  bool broken = false;    // that deferred open failed
  AVStream* stream = nullptr;
  int rate = 0;
  int channels = 0;
  int64_t length = 0;       // frames
  int64_t leadIn = 0;       // frames of priming that the container's timestamps do not account for
  int64_t position = 0;     // frame of the next sample Read delivers
  bool aligning = true;     // the next decoded frame's timestamp fixes where it starts
  bool inputEnded = false;  // no more packets; the codec is being drained
  bool codecEnded = false;
  int damagedPackets = 0;
  int largestFrame = 0;
  std::vector<int16_t> pending;  // converted samples not yet delivered
  size_t pendingOffset = 0;      // in samples
  int64_t pendingStart = 0;      // frame of pending[0] once aligned
  // The decoder output form the converter expects.
  int resamplerRate = 0;
  int resamplerFormat = -1;
  AVChannelLayout resamplerLayout{};

  bool OpenContext(Audio::TError& error, QString& errorText) {
    auto fail = [&](Audio::TError code, const QString& text) {
      error = code;
      errorText = text;
      CloseContext();
      return false;
    };
    AVFormatContext* rawFormat = nullptr;
    int status = avformat_open_input(&rawFormat, path.constData(), nullptr, nullptr);
    if (status < 0) return fail(OpenErrorCode(status), QString::fromStdString(AvErrorText(status)));
    format.reset(rawFormat);
    // MP4 headers describe their audio fully; other containers are probed by decoding a little.
    if (!HeaderDescribesAudio(format.get())) {
      status = avformat_find_stream_info(format.get(), nullptr);
      if (status < 0) return fail(Audio::kErrorFileForm, QString::fromStdString(AvErrorText(status)));
    }

    const AVCodec* codecInfo = nullptr;
    status = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codecInfo, 0);
    if (status == AVERROR_DECODER_NOT_FOUND)
      return fail(Audio::kErrorCodec, QString::fromStdString(AvErrorText(status)));
    if (status < 0) return fail(Audio::kErrorFileForm, QString::fromStdString(AvErrorText(status)));
    stream = format->streams[status];
    for (unsigned i = 0; i < format->nb_streams; ++i)
      if (format->streams[i] != stream) format->streams[i]->discard = AVDISCARD_ALL;

    codec.reset(avcodec_alloc_context3(codecInfo));
    if (!codec) return fail(Audio::kErrorMem, QStringLiteral("out of memory"));
    status = avcodec_parameters_to_context(codec.get(), stream->codecpar);
    if (status < 0) return fail(Audio::kErrorCodec, QString::fromStdString(AvErrorText(status)));
    // With the packet time base known the codec shifts timestamps past the samples it skips.
    codec->pkt_timebase = stream->time_base;
    status = avcodec_open2(codec.get(), codecInfo, nullptr);
    if (status < 0) return fail(Audio::kErrorCodec, QString::fromStdString(AvErrorText(status)));

    rate = codec->sample_rate;
    const int sourceChannels = codec->ch_layout.nb_channels;
    if (rate <= 0 || sourceChannels <= 0)
      return fail(Audio::kErrorFormat, QStringLiteral("no sample rate or channels"));
    channels = mono ? 1 : std::min(sourceChannels, 2);

    status = ConfigureResampler(rate, codec->sample_fmt, codec->ch_layout);
    if (status < 0) return fail(Audio::kErrorFormat, QString::fromStdString(AvErrorText(status)));
    return true;
  }

  // Sets the converter from the decoder's output to the stream's announced rate and channels in 16-bit
  // samples. Called again when a frame arrives in another form (a stream that changes its rate or
  // channels midway, as an in-band SBR or PS switch does), so the output keeps its announced form.
  int ConfigureResampler(int inRate, int inFormat, const AVChannelLayout& layout) {
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, channels);
    av_channel_layout_uninit(&resamplerLayout);
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
      av_channel_layout_default(&resamplerLayout, layout.nb_channels);
    else
      av_channel_layout_copy(&resamplerLayout, &layout);
    resamplerRate = inRate;
    resamplerFormat = inFormat;
    SwrContext* rawSwr = nullptr;
    int status = swr_alloc_set_opts2(&rawSwr, &outLayout, AV_SAMPLE_FMT_S16, rate, &resamplerLayout,
                                     static_cast<AVSampleFormat>(inFormat), inRate, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    swr.reset(rawSwr);
    if (status >= 0) status = swr_init(swr.get());
    return status;
  }

  bool ResamplerFits(const AVFrame& f) const {
    return f.sample_rate == resamplerRate && f.format == resamplerFormat &&
           f.ch_layout.nb_channels == resamplerLayout.nb_channels &&
           (f.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ||
            av_channel_layout_compare(&f.ch_layout, &resamplerLayout) == 0);
  }

  ~TImpl() { av_channel_layout_uninit(&resamplerLayout); }

  void CloseContext() {
    swr.reset();
    codec.reset();
    format.reset();
    stream = nullptr;
  }

  // The length the open context states, in frames (an estimate for some streams: the end decides).
  int64_t ContainerLength() const {
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
      return av_rescale_q(stream->duration, stream->time_base, AVRational{1, rate});
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
      return av_rescale_q(format->duration, AV_TIME_BASE_Q, AVRational{1, rate});
    return std::numeric_limits<int64_t>::max() / 4;
  }

  // Opens the decoding context of a file whose length came from its header. Runs under the caller's
  // serialisation like every other call, on whichever thread first decodes or seeks.
  bool EnsureOpen() {
    if (!deferred) return !broken;
    deferred = false;
    const int headerRate = rate;
    const int headerChannels = channels;
    Audio::TError error = Audio::kOk;
    QString errorText;
    if (!OpenContext(error, errorText)) {
      WriteLog(
          QStringLiteral("AudioDecoder: %1 no longer opens: %2").arg(QFile::decodeName(path), errorText));
      broken = true;
    } else if (rate != headerRate || channels != headerChannels) {
      WriteLog(QStringLiteral("AudioDecoder: %1 changed its format since it was opened")
                   .arg(QFile::decodeName(path)));
      CloseContext();
      broken = true;
    }
    rate = headerRate;
    channels = headerChannels;
    if (broken) return false;
    const int64_t full = ContainerLength();
    if (full != length) {
      WriteLog(QStringLiteral("AudioDecoder: %1 is %2 frames long, not %3 as its header said")
                   .arg(QFile::decodeName(path))
                   .arg(full)
                   .arg(length));
      length = full;
    }
    return true;
  }

  int64_t FramesPending() const { return static_cast<int64_t>((pending.size() - pendingOffset) / channels); }

  int64_t FrameOfTimestamp(int64_t ts) const {
    const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    return av_rescale_q(ts - start, stream->time_base, AVRational{1, rate}) - leadIn;
  }

  // An AAC stream's priming and length as the splitter counts them (audio/aac/AacTimeline.h): measured
  // where the container declares neither, an ADTS stream's length counted frame by frame. Other streams
  // keep the container's length.
  void ReadLength() {
    length = ContainerLength();
    if (stream->codecpar->codec_id != AV_CODEC_ID_AAC) return;
    std::string error;
    const std::optional<TAacTimeline> timeline = ReadAacTimeline(path.toStdString(), error);
    if (!timeline) {
      WriteLog(
          QStringLiteral("AudioDecoder: %1: %2").arg(QFile::decodeName(path), QString::fromStdString(error)));
      return;
    }
    leadIn = av_rescale(timeline->leadIn, rate, timeline->sampleRate);
    length = av_rescale(timeline->played, rate, timeline->sampleRate);
  }

  // Decodes the next frame into pending. false at the end of the stream or on a decoding failure
  // (failed is set then).
  bool DecodeMore(bool& failed) {
    failed = false;
    while (!codecEnded) {
      const int got = avcodec_receive_frame(codec.get(), frame.get());
      if (got == 0) {
        Convert(failed);
        av_frame_unref(frame.get());
        if (failed) return false;
        return true;
      }
      if (got == AVERROR_EOF) {
        codecEnded = true;
        break;
      }
      if (got != AVERROR(EAGAIN)) {
        failed = true;
        return false;
      }
      if (!FeedPacket(failed)) return false;
    }
    return false;
  }

  bool FeedPacket(bool& failed) {
    if (inputEnded) return false;
    for (;;) {
      const int read = av_read_frame(format.get(), packet.get());
      if (read < 0) {
        inputEnded = true;
        avcodec_send_packet(codec.get(), nullptr);
        return true;
      }
      if (packet->stream_index != stream->index) {
        av_packet_unref(packet.get());
        continue;
      }
      const int sent = avcodec_send_packet(codec.get(), packet.get());
      av_packet_unref(packet.get());
      // A damaged packet is skipped like a decoder would on air; only a dead codec stops us.
      if (sent == AVERROR_INVALIDDATA) ++damagedPackets;
      if (sent < 0 && sent != AVERROR_INVALIDDATA && sent != AVERROR(EAGAIN)) {
        failed = true;
        return false;
      }
      return true;
    }
  }

  void Convert(bool& failed) {
    const int inFrames = frame->nb_samples;
    largestFrame = std::max(largestFrame, inFrames);
    int64_t frameStart = pendingStart + FramesPending();
    const int64_t ts = frame->pts != AV_NOPTS_VALUE ? frame->pts : frame->best_effort_timestamp;
    if (aligning && ts != AV_NOPTS_VALUE) frameStart = FrameOfTimestamp(ts);
    if (pendingOffset >= pending.size()) {
      pending.clear();
      pendingOffset = 0;
      pendingStart = frameStart;
    }
    if (!ResamplerFits(*frame)) {
      const int status = ConfigureResampler(frame->sample_rate, frame->format, frame->ch_layout);
      if (status < 0) {
        WriteLog(QStringLiteral("AudioDecoder: %1 changed to a form that cannot be converted: %2")
                     .arg(QFile::decodeName(path), QString::fromStdString(AvErrorText(status))));
        failed = true;
        return;
      }
    }
    const int capacity = std::max(swr_get_out_samples(swr.get(), inFrames), 0);
    const size_t oldSize = pending.size();
    pending.resize(oldSize + static_cast<size_t>(capacity) * channels);
    uint8_t* out = reinterpret_cast<uint8_t*>(pending.data() + oldSize);
    const int converted =
        swr_convert(swr.get(), &out, capacity, const_cast<const uint8_t**>(frame->extended_data), inFrames);
    if (converted < 0) {
      pending.resize(oldSize);
      failed = true;
      return;
    }
    pending.resize(oldSize + static_cast<size_t>(converted) * channels);
    if (aligning) {
      // Drop what lies before the wanted frame: the codec's priming after the start, the preroll
      // after a seek.
      const int64_t drop = std::clamp<int64_t>(position - pendingStart, 0, FramesPending());
      pendingOffset += static_cast<size_t>(drop) * channels;
      pendingStart += drop;
      if (FramesPending() > 0) aligning = false;
    }
  }
};

TAudioDecoder::TAudioDecoder(std::unique_ptr<TImpl> impl) : impl_(std::move(impl)) {}
TAudioDecoder::~TAudioDecoder() = default;

std::unique_ptr<TAudioDecoder> TAudioDecoder::Open(const QString& path, bool mono, Audio::TError& error,
                                                   QString& errorText) {
  // Failures come back as values with the library's text; its own console chatter stays off.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
  auto impl = std::make_unique<TImpl>();
  if (!impl->packet || !impl->frame) {
    error = Audio::kErrorMem;
    errorText = QStringLiteral("out of memory");
    return nullptr;
  }
  if (!QFileInfo(path).isFile()) {
    error = Audio::kErrorFileOpen;
    errorText = QStringLiteral("not a file");
    return nullptr;
  }
  impl->path = QFile::encodeName(path);
  impl->mono = mono;

  // An MP4 file whose boxes describe it fully (its priming declared) is not handed to the decoder yet:
  // on a long recording building the decoding index costs far more than everything else, and reading a
  // duration needs none. The decoding context opens on first use.
  if (const std::optional<TMp4Audio> header = ReadMp4Audio(path)) {
    impl->rate = header->sampleRate;
    impl->channels = mono ? 1 : std::min(header->channels, 2);
    impl->length = header->lengthFrames;
    impl->deferred = true;
  } else {
    if (!impl->OpenContext(error, errorText)) return nullptr;
    impl->ReadLength();
  }

  error = Audio::kOk;
  errorText.clear();
  return std::unique_ptr<TAudioDecoder>(new TAudioDecoder(std::move(impl)));
}

int TAudioDecoder::SampleRate() const { return impl_->rate; }
int TAudioDecoder::DamagedPackets() const { return impl_->damagedPackets; }
int TAudioDecoder::LargestFrame() const { return impl_->largestFrame; }
int TAudioDecoder::Channels() const { return impl_->channels; }
int64_t TAudioDecoder::LengthFrames() const { return impl_->length; }
int64_t TAudioDecoder::PositionFrames() const { return impl_->position; }

bool TAudioDecoder::Seek(int64_t frame) {
  TImpl& d = *impl_;
  if (!d.EnsureOpen()) return false;
  if (frame < 0 || frame > d.length) return false;
  if (frame == d.position) return true;
  // Within what is already decoded: just skip forward.
  if (!d.aligning && frame > d.position && frame - d.position < d.FramesPending()) {
    d.pendingOffset += static_cast<size_t>(frame - d.position) * d.channels;
    d.pendingStart = frame;
    d.position = frame;
    return true;
  }
  // The target may lie before the start: the packets that prime the codec come first then.
  const int64_t start = d.stream->start_time == AV_NOPTS_VALUE ? 0 : d.stream->start_time;
  const int64_t target =
      av_rescale_q(frame + d.leadIn - kSeekPrerollFrames, AVRational{1, d.rate}, d.stream->time_base) + start;
  int status = av_seek_frame(d.format.get(), d.stream->index, target, AVSEEK_FLAG_BACKWARD);
  if (status < 0) status = av_seek_frame(d.format.get(), d.stream->index, target, AVSEEK_FLAG_ANY);
  if (status < 0) return false;
  avcodec_flush_buffers(d.codec.get());
  d.pending.clear();
  d.pendingOffset = 0;
  d.pendingStart = frame;
  d.position = frame;
  d.aligning = true;
  d.inputEnded = false;
  d.codecEnded = false;
  return true;
}

int TAudioDecoder::Read(int16_t* out, int maxFrames) {
  TImpl& d = *impl_;
  if (!d.EnsureOpen()) return -1;
  int done = 0;
  while (done < maxFrames && d.position < d.length) {
    if (d.FramesPending() == 0 || d.aligning) {
      bool failed = false;
      if (!d.DecodeMore(failed)) {
        if (failed && done == 0) return -1;
        // The real end: an estimated length is corrected, a truncated file ends where its data ends.
        if (!failed) d.length = d.position;
        break;
      }
      continue;
    }
    const int64_t take = std::min<int64_t>({d.FramesPending(), maxFrames - done, d.length - d.position});
    const size_t samples = static_cast<size_t>(take) * d.channels;
    std::memcpy(out + static_cast<size_t>(done) * d.channels, d.pending.data() + d.pendingOffset,
                samples * sizeof(int16_t));
    d.pendingOffset += samples;
    d.pendingStart += take;
    d.position += take;
    done += static_cast<int>(take);
  }
  return done;
}
