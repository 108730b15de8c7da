/*
 * Writes one audio stream to a scratch file beside the destination and renames it into place only
 * once the trailer is written and the file closed. Open must come first: it picks the container,
 * copies the stream's parameters, registers the scratch file with the signal handlers and writes
 * the header. Write then rescales each packet to the stream's time base, and Finish completes the
 * file and renames it. Destroying the object before a successful Finish deletes the scratch file
 * and clears its registration.
 */
#include "AudioOutput.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "Interruption.h"

namespace fs = std::filesystem;

namespace {
// For example, "/music/a.m4a" in process 412 gives "/music/.a.m4a.412.partial". Keeping it in the
// same folder keeps the final rename within one filesystem, and the process id keeps simultaneous
// runs apart.
std::string StagingName(const std::string& destination) {
  const fs::path dest(destination);
  return (dest.parent_path() / ("." + dest.filename().string() + "." + std::to_string(getpid()) + ".partial"))
      .string();
}
}  // namespace

AudioOutput::~AudioOutput() { Abandon(); }

void AudioOutput::Abandon() {
  // Finish resets context_ after renaming, so a finished file is never removed here.
  if (!context_) return;
  context_.reset();
  std::error_code ignored;
  fs::remove(staging_, ignored);
  SetScratchFile({});
}

Status AudioOutput::Open(const std::string& destination, const AVCodecParameters* parameters,
                         AVRational timeBase) {
  destination_ = destination;
  staging_ = StagingName(destination);
  inputTimeBase_ = timeBase;

  // The container follows the destination's extension; MP4 when the extension says nothing.
  AVFormatContext* raw = nullptr;
  // When the extension names no known muxer, the call fails and MP4 is used.
  if (avformat_alloc_output_context2(&raw, nullptr, nullptr, destination.c_str()) < 0 || !raw)
    avformat_alloc_output_context2(&raw, nullptr, "mp4", nullptr);
  if (!raw) return Status::Fail("no se pudo preparar el archivo de salida \"" + destination + "\"");
  context_.reset(raw);

  AVStream* stream = avformat_new_stream(raw, nullptr);
  if (!stream) return Status::Fail("no se pudo preparar el audio de \"" + destination + "\"");
  if (const int rc = avcodec_parameters_copy(stream->codecpar, parameters); rc < 0)
    return Status::Fail("no se pudo copiar el formato del audio: " + AvErrorText(rc));
  // Cleared so the muxer picks the tag for its own container instead of keeping the source's.
  stream->codecpar->codec_tag = 0;
  // avformat_write_header may replace this time base, which is why Write rescales to the stream's
  // time_base as read back afterwards.
  stream->time_base = timeBase;

  // Registered before the file is created, so a signal arriving during creation still removes it.
  SetScratchFile(staging_);
  if (const int rc = avio_open(&raw->pb, staging_.c_str(), AVIO_FLAG_WRITE); rc < 0)
    return Status::Fail("no se pudo crear \"" + staging_ + "\": " + AvErrorText(rc));
  // Edit lists timed in samples rather than milliseconds, so the played length is exact.
  AVDictionary* options = nullptr;
  // A sample rate of 44100, for example, gives a movie timescale of 44100.
  if (parameters->sample_rate > 0) av_dict_set_int(&options, "movie_timescale", parameters->sample_rate, 0);
  const int rc = avformat_write_header(raw, &options);
  av_dict_free(&options);
  if (rc < 0)
    return Status::Fail("no se pudo escribir el encabezado de \"" + destination + "\": " + AvErrorText(rc));
  headerWritten_ = true;
  return Status::Ok();
}

Status AudioOutput::Write(AVPacket* packet) {
  av_packet_free_side_data(packet);
  packet->stream_index = 0;
  packet->pos = -1;
  av_packet_rescale_ts(packet, inputTimeBase_, context_->streams[0]->time_base);
  if (const int rc = av_write_frame(context_.get(), packet); rc < 0)
    return Status::Fail("no se pudo escribir \"" + staging_ + "\": " + AvErrorText(rc));
  return Status::Ok();
}

Status AudioOutput::Finish() {
  if (!headerWritten_) return Status::Fail("el archivo de salida no fue abierto");
  if (const int rc = av_write_trailer(context_.get()); rc < 0)
    return Status::Fail("no se pudo terminar \"" + staging_ + "\": " + AvErrorText(rc));
  if (const int rc = avio_closep(&context_->pb); rc < 0)
    return Status::Fail("no se pudo cerrar \"" + staging_ + "\": " + AvErrorText(rc));
  std::error_code error;
  fs::rename(staging_, destination_, error);
  if (error) return Status::Fail("no se pudo renombrar a \"" + destination_ + "\": " + error.message());
  // The scratch path no longer exists once renamed, so a later signal must not unlink it.
  SetScratchFile({});
  context_.reset();
  return Status::Ok();
}
