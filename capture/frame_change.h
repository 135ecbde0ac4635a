#pragma once
#include <cstdint>
#include <vector>

#include "capture/image_buffer.h"

// The capture buffer's last picture, so that a tick compares the pixels of its copy once and
// every job that asks whether the picture changed (hands-free recording, the repaint) reads
// that one answer.
struct FrameChange {
  std::vector<uint32_t> last;  // the last picture's pixels; empty before the first
  uint64_t revision = 0;       // counts up with each picture that differs from the one before
};

// Compares capture with the last picture and keeps it when it differs: true then, and for the
// first picture or one of another size.
bool NoteFrame(FrameChange& frames, const ImageBuffer& capture);
