#include "Join.h"

#include <vector>

#include "AudioInput.h"
#include "FrameDecoder.h"
#include "Messages.h"
#include "SeamlessJoin.h"
#include "StreamCopy.h"

namespace {
// What two recordings must share to be joined into one stream.
struct TAudioFormat {
  AVCodecID codec;
  int profile;
  int sampleRate;
  int channels;

  explicit TAudioFormat(const AudioInput& input)
      : codec(input.parameters()->codec_id),
        profile(input.parameters()->profile),
        sampleRate(input.sampleRate()),
        channels(input.channels()) {}

  bool operator==(const TAudioFormat&) const = default;

  std::string Description() const {
    const char* profileName = avcodec_profile_name(codec, profile);
    return std::string(profileName ? profileName : avcodec_get_name(codec)) + ", " +
           std::to_string(sampleRate) + " Hz, " + std::to_string(channels) +
           (channels == 1 ? " canal" : " canales");
  }
};

// The seam can be encoded again when the encoder at hand writes frames the stream can carry, and the
// stream decodes to plain frames of its announced form (an in-band SBR or PS extension would change
// the rate or the channels). Reads the first packets of `input`.
bool SeamCanBeEncoded(AudioInput& input) {
  const AVCodecParameters* parameters = input.parameters();
  if (parameters->codec_id != AV_CODEC_ID_AAC || parameters->profile != FF_PROFILE_AAC_LOW ||
      parameters->frame_size != 1024 || !input.TimestampsHoldSamples())
    return false;
  FrameDecoder decoder;
  if (!decoder.Open(parameters, parameters->frame_size).ok()) return false;
  Packet packet = NewPacket();
  std::vector<float> samples;
  for (int i = 0; i < 3; ++i) {
    bool atEnd = false;
    if (!input.Read(packet.get(), atEnd).ok() || atEnd) break;
    if (!decoder.Decode(packet.get(), samples)) return false;
  }
  return true;
}
}  // namespace

Status JoinRecordings(const SplitCommand& command) {
  // Both files must open, and match, before anything is written; they are read one at a time later.
  bool seamless = false;
  {
    AudioInput first;
    if (Status status = first.Open(command.source); !status.ok()) return status;
    AudioInput last;
    if (Status status = last.Open(command.last); !status.ok()) return status;
    const TAudioFormat firstFormat(first);
    const TAudioFormat lastFormat(last);
    if (!(firstFormat == lastFormat))
      return Status::Fail("no se pueden unir grabaciones de distinto formato: \"" + command.source +
                          "\" es " + firstFormat.Description() + " y \"" + command.last + "\" es " +
                          lastFormat.Description());
    seamless = SeamCanBeEncoded(first) && SeamCanBeEncoded(last);
  }
  if (seamless) return JoinSeamlessly(command);
  Report("clarigos-split: aviso: el formato de \"" + command.source +
         "\" no se puede recodificar; la union se hace por copia y puede oirse un corte breve donde empieza "
         "\"" +
         command.last + "\"");
  return JoinByStreamCopy(command);
}
