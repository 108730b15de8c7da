#include "StreamCopy.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "AudioInput.h"
#include "AudioOutput.h"

namespace {
std::string SecondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

}  // namespace

Status JoinByStreamCopy(const SplitCommand& command) {
  AudioOutput output;
  AVRational timeBase{1, 1};
  int64_t frame = 0;
  // Packets are laid end to end. A packet is written only once the next one is known: a file's last
  // packet may be shortened by its end trim, but inside the joined stream it plays a whole frame.
  Packet pending = NewPacket();
  Packet packet = NewPacket();
  bool havePending = false;
  int64_t next = 0;
  const std::string paths[] = {command.source, command.last};
  for (size_t i = 0; i < 2; ++i) {
    AudioInput input;
    if (Status status = input.Open(paths[i]); !status.ok()) return status;
    if (i == 0) {
      timeBase = input.timeBase();
      frame = input.FrameDuration();
      if (Status status = output.Open(command.out, input.parameters(), timeBase); !status.ok()) return status;
    }
    for (;;) {
      bool atEnd = false;
      if (Status status = input.Read(packet.get(), atEnd); !status.ok()) return status;
      if (atEnd) break;
      if (i > 0 && packet->pts + packet->duration <= 0) continue;  // encoder priming of the appended file
      av_packet_rescale_ts(packet.get(), input.timeBase(), timeBase);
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
  const AVRational timeBase = input.timeBase();
  const double unit = av_q2d(timeBase);
  const int64_t from = std::llround(command.start / unit);
  const int64_t to = std::llround(command.end / unit);

  AudioOutput output;
  if (Status status = output.Open(command.out, input.parameters(), timeBase); !status.ok()) return status;
  input.SeekBefore(from - std::llround(1.0 / unit));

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
  const double length = lastEnd * unit;
  if (!started)
    return Status::Fail("el inicio pedido (" + SecondsText(command.start) + " s) no esta dentro de \"" +
                        command.source + "\", que dura " + SecondsText(length) + " s");
  // Ending inside the last frame's padding is still the whole recording.
  if (to - lastEnd > input.FrameDuration())
    return Status::Fail("el final pedido (" + SecondsText(command.end) + " s) pasa del final de \"" +
                        command.source + "\", que dura " + SecondsText(length) + " s");
  return output.Finish();
}
