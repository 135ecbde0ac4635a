#pragma once
#include <cstdint>

#include "capture/frame_change.h"
#include "capture/image_buffer.h"
#include "capture/pair_list.h"
#include "capture/repaint_check.h"

// The picture under the buttons: the capture buffer, hue view and class view side by side over
// the pair strip, composed in the back buffer, and what the window was last shown of it.

// A rectangle in client pixels; right and bottom are excluded.
struct ClientRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};
inline bool IsEmptyRect(const ClientRect& r) { return r.right <= r.left || r.bottom <= r.top; }

struct SessionPicture {
  ImageBuffer backBuffer = {};
  ImageBuffer captureBuffer = {};
  ImageBuffer hueView = {};
  ImageBuffer classView = {};
  FrameChange frames;
  uint64_t recognitions = 0;  // the hue and class views' revision
  PaintedState painted = {};
};

// The back buffer compatible with window, the views with desktop.
void CreatePicture(SessionPicture& picture, NativeWindow window, NativeWindow desktop);
// Gives the four buffers back.
void FreePicture(SessionPicture& picture);

// After the tick's copy: whether the capture buffer shows another picture than the copy before.
bool NoteCaptured(SessionPicture& picture);
// After a recognition painted the hue and class views.
void NoteViewsPainted(SessionPicture& picture);

// After a tick: the part of a client area of this size to draw again, empty for none. Once the
// window shows a whole paint, a change of the views alone redraws just those views.
ClientRect PictureRepaint(const SessionPicture& picture, const PairList& list, int32_t clientWidth,
                          int32_t clientHeight);

// Composes the back buffer for a paint whose update region is bounded by update and returns
// the part of the client area to copy from it (client y = back buffer y + kBackBufferTop).
ClientRect PaintPicture(SessionPicture& picture, const PairList& list, int32_t clientWidth,
                        int32_t clientHeight, const ClientRect& update);
