#include "StreamCopy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "AudioInput.h"
#include "AudioOutput.h"
#include "Reencode.h"

namespace {
std::string SecondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

Status StartOutside(const SplitCommand& command, double length) {
  return Status::Fail("el inicio pedido (" + SecondsText(command.start) + " s) no está dentro de \"" +
                      command.source + "\", que dura " + SecondsText(length) + " s");
}

Status EndOutside(const SplitCommand& command, double length) {
  return Status::Fail("el final pedido (" + SecondsText(command.end) + " s) pasa del final de \"" +
                      command.source + "\", que dura " + SecondsText(length) + " s");
}

// Checks the stretch against the recording's length when its container states it, and ends the stretch
// there when its end lies less than a second past it.
Status CheckStretch(const SplitCommand& command, const AudioInput& input, int64_t from, int64_t& to) {
  const int64_t played = input.PlayedSamples();
  if (played < 0) return Status::Ok();
  const double length = double(played) / input.sampleRate();
  if (from >= played) return StartOutside(command, length);
  if (to - played >= input.sampleRate()) return EndOutside(command, length);
  to = std::min(to, played);
  return Status::Ok();
}
}  // namespace

Status JoinByStreamCopy(const SplitCommand& command) {
  AudioOutput output;
  // Packets are laid end to end. A packet is written only once the next one is known: a file's last
  // packet may be shortened by its end trim, but inside the joined stream it plays a whole frame.
  Packet pending = NewPacket();
  Packet packet = NewPacket();
  bool havePending = false;
  int64_t next = 0;
  int64_t frame = 0;
  const std::string paths[] = {command.source, command.last};
  for (size_t i = 0; i < 2; ++i) {
    AudioInput input;
    if (Status status = input.Open(paths[i]); !status.ok()) return status;
    if (i == 0) {
      frame = input.frameSize();
      if (Status status = output.Open(command.out, input.parameters(), AVRational{1, input.sampleRate()});
          !status.ok())
        return status;
    }
    for (;;) {
      bool atEnd = false;
      if (Status status = input.Read(packet.get(), atEnd); !status.ok()) return status;
      if (atEnd) break;
      if (i > 0 && packet->pts + packet->duration <= 0) continue;  // encoder priming of the appended file
      if (havePending) {
        if (pending->duration < frame) pending->duration = frame;
        next = pending->pts + pending->duration;
        if (Status status = output.Write(pending.get()); !status.ok()) return status;
        av_packet_unref(pending.get());
      } else {
        next = packet->pts;  // the first file keeps its own start, priming included
      }
      packet->pts = packet->dts = next;
      av_packet_move_ref(pending.get(), packet.get());
      havePending = true;
    }
  }
  if (!havePending) return Status::Fail("los archivos a unir no contienen audio");
  if (Status status = output.Write(pending.get()); !status.ok()) return status;
  return output.Finish();
}

Status CutRecording(const SplitCommand& command) {
  AudioInput input;
  if (Status status = input.Open(command.source); !status.ok()) return status;
  const int rate = input.sampleRate();
  const int64_t from = std::llround(command.start * rate);
  int64_t to = std::llround(command.end * rate);
  if (Status status = CheckStretch(command, input, from, to); !status.ok()) return status;
  if (input.kind() == StreamKind::Reencode) return EncodeStretches(command.out, {{&input, from, to}});

  AudioOutput output;
  if (Status status = output.Open(command.out, input.parameters(), AVRational{1, rate}); !status.ok())
    return status;
  input.SeekBefore(from - rate);

  Packet previous = NewPacket();
  Packet packet = NewPacket();
  bool havePrevious = false;
  bool started = false;
  int64_t lastEnd = 0;
  auto write = [&](AVPacket* p) {
    p->pts -= from;
    p->dts = p->pts;
    return output.Write(p);
  };
  for (;;) {
    bool atEnd = false;
    if (Status status = input.Read(packet.get(), atEnd); !status.ok()) return status;
    if (atEnd) break;
    const int64_t pts = packet->pts;
    lastEnd = pts + packet->duration;
    if (!started) {
      if (lastEnd <= from) {  // before the stretch: remember it as the decoder's lead-in
        av_packet_unref(previous.get());
        av_packet_move_ref(previous.get(), packet.get());
        havePrevious = true;
        continue;
      }
      started = true;
      if (havePrevious)
        if (Status status = write(previous.get()); !status.ok()) return status;
    }
    if (pts >= to) break;
    const bool last = lastEnd >= to;
    if (last) packet->duration = to - pts;  // the edit list ends the clip exactly at `to`
    if (Status status = write(packet.get()); !status.ok()) return status;
    if (last) return output.Finish();
  }
  const double length = double(lastEnd) / rate;
  if (!started) return StartOutside(command, length);
  // Ending less than a second past the recording's end is still the whole recording.
  if (to - lastEnd >= rate) return EndOutside(command, length);
  return output.Finish();
}
