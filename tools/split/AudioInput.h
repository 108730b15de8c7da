#pragma once
// One recording opened for reading: its audio stream's packets, in file order, untouched, timed in samples
// of the played timeline (0 is the first sample the recording plays; the encoder's priming comes before).
// AAC recordings are read with the timeline the audio engine gives them (audio/aac/AacTimeline.h): where
// the container declares no priming it is measured, and a raw ADTS stream (also one named .m4a) is
// counted frame by frame and handed out as plain AAC frames with their decoder config, ready for MP4.
#include <deque>
#include <string>

#include "audio/aac/AvOwners.h"
#include "audio/aac/Status.h"

// How a recording's frames can be cut and joined.
enum class StreamKind {
  CopyAac,  // AAC without SBR on a timeline of whole samples: frames copied (an LC join's seam encoded again)
  Reencode,  // other AAC (HE-AAC with SBR, v2 with PS): decoded and encoded again as AAC-LC
  Copy,      // any other codec: frames copied as they are
};

class AudioInput {
 public:
  AudioInput() = default;
  AudioInput(const AudioInput&) = delete;
  AudioInput& operator=(const AudioInput&) = delete;

  Status Open(const std::string& path);

  const std::string& path() const { return path_; }
  // The stream's parameters as an MP4 track carries them.
  const AVCodecParameters* parameters() const { return parameters_.get(); }
  StreamKind kind() const { return kind_; }
  int sampleRate() const { return rate_; }  // of the decoded samples
  int channels() const { return channels_; }
  int frameSize() const { return frameSize_; }  // decoded samples per packet; 0 when they vary
  // How many samples the recording plays; -1 when nothing says (then its packets' end decides).
  int64_t PlayedSamples() const { return played_; }

  // Moves to the last packet that starts at or before `position`; stays put when that is impossible.
  void SeekBefore(int64_t position);
  // Next packet of the audio stream, pts (equal to dts) and duration in samples. `atEnd` turns true
  // instead at the end.
  Status Read(AVPacket* packet, bool& atEnd);

 private:
  const AVStream* stream() const { return context_->streams[streamIndex_]; }
  // Reads the container's next packet of the stream and puts it in the form Read() hands out.
  Status ReadNext(AVPacket* packet, bool& atEnd);
  // The container's next packet of the stream, as an MP4 track carries it, with the container's timing.
  Status ReadRaw(AVPacket* packet, bool& atEnd);
  // The container's timing in samples of the played timeline.
  Status Retime(AVPacket* packet);

  std::string path_;
  InputContext context_;
  int streamIndex_ = -1;
  BitstreamFilter adtsToMp4_;  // an ADTS stream's headers off its frames
  CodecParameters parameters_;
  StreamKind kind_ = StreamKind::Copy;
  int rate_ = 0;
  int channels_ = 0;
  int frameSize_ = 0;
  int64_t leadIn_ = 0;  // samples of priming the container's timestamps do not account for
  int64_t played_ = -1;
  std::deque<Packet> pending_;  // read while opening, handed out first
};
