#include "capture/frame_change.h"

#include <cstring>

bool NoteFrame(FrameChange& frames, const ImageBuffer& capture) {
  if (!capture.bits || capture.width <= 0 || capture.height <= 0) return false;
  // The screen copy may still be queued; the memory must show it before it is compared.
  SurfaceFinishDrawing(capture.dc);
  const uint32_t* frame = static_cast<const uint32_t*>(capture.bits);
  const size_t count = static_cast<size_t>(capture.width) * static_cast<size_t>(capture.height);
  if (frames.last.size() == count &&
      std::memcmp(frame, frames.last.data(), count * sizeof(uint32_t)) == 0)
    return false;
  frames.last.assign(frame, frame + count);
  ++frames.revision;
  return true;
}
