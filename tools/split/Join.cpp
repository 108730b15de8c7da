#include "Join.h"

#include <memory>
#include <vector>

#include "AudioInput.h"
#include "Messages.h"
#include "Reencode.h"
#include "SeamlessJoin.h"
#include "StreamCopy.h"
#include "audio/aac/FrameDecoder.h"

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
// stream decodes to plain frames of its announced form. Reads the first packets of `input`.
bool SeamCanBeEncoded(AudioInput& input) {
  if (input.kind() != StreamKind::CopyAac || input.parameters()->profile != FF_PROFILE_AAC_LOW) return false;
  FrameDecoder decoder;
  if (!decoder.Open(input.parameters(), {input.sampleRate(), input.channels(), input.frameSize()}).ok())
    return false;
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
  // Both files must open, and match, before anything is written.
  auto first = std::make_unique<AudioInput>();
  if (Status status = first->Open(command.source); !status.ok()) return status;
  auto last = std::make_unique<AudioInput>();
  if (Status status = last->Open(command.last); !status.ok()) return status;
  const TAudioFormat firstFormat(*first);
  const TAudioFormat lastFormat(*last);
  if (!(firstFormat == lastFormat))
    return Status::Fail("no se pueden unir grabaciones de distinto formato: \"" + command.source + "\" es " +
                        firstFormat.Description() + " y \"" + command.last + "\" es " +
                        lastFormat.Description());
  if (first->kind() == StreamKind::Reencode || last->kind() == StreamKind::Reencode)
    return EncodeStretches(command.out, {{first.get(), 0, -1}, {last.get(), 0, -1}});
  const bool seamless = SeamCanBeEncoded(*first) && SeamCanBeEncoded(*last);
  // The joins below read the files again, one at a time: the indexes of two long recordings are not
  // held at once.
  first.reset();
  last.reset();
  if (seamless) return JoinSeamlessly(command);
  Report(kWarningPrefix + std::string("el formato ") + firstFormat.Description() +
         " no se puede recodificar: las grabaciones se unieron por copia y puede oírse un corte breve donde "
         "empieza la segunda");
  return JoinByStreamCopy(command);
}
