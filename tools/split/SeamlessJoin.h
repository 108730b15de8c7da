#pragma once
// Joins two AAC-LC recordings so that the join plays the first up to its end and the second from its
// first played sample, with nothing missing, repeated or silent in between.
//
// AAC frames overlap: each frame's sound is completed by the next one, and an encoder starts every file
// with a priming frame and ends it with padding. Copying the packets end to end therefore leaves the
// first file's padding in, and decodes the second file's first frames without the frame before them
// (a dip of tens of milliseconds at the seam). So the packets away from the seam are copied as they
// are, and only a short stretch across the seam (about ten frames: two of the first file, eight of the
// second, past its encoder's cold start; longer when the second file's frames must be moved) is
// decoded and encoded again, on the first file's frame grid, with FFmpeg's AAC encoder at the
// recordings' rate, channels and bit rate. The first re-encoded frame follows a copied frame of the
// same sound and the last one precedes a copied frame of the same sound, so the decoder's overlap
// carries over both ends.
//
// The second file keeps its own frames after the stretch, so it lands on the first file's frame grid:
// when the first file's played length is not a whole number of frames away from that grid, everything
// after the stretch sits up to half a frame off (64 samples for FFmpeg's hours at 44.1 kHz, none at 8,
// 16, 32 or 48 kHz), and the stretch absorbs that move gradually.
#include "SplitCommand.h"
#include "audio/aac/Status.h"

Status JoinSeamlessly(const SplitCommand& command);
