#include "capture/session_picture.h"

#include "capture/capture_paint.h"

namespace {

ClientRect Intersection(const ClientRect& a, const ClientRect& b) {
  ClientRect r = {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                  a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  if (IsEmptyRect(r)) return {0, 0, 0, 0};
  return r;
}

bool SameRect(const ClientRect& a, const ClientRect& b) {
  if (IsEmptyRect(a) || IsEmptyRect(b)) return IsEmptyRect(a) && IsEmptyRect(b);
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// An empty inner rectangle lies in any.
bool Contains(const ClientRect& outer, const ClientRect& inner) {
  if (IsEmptyRect(inner)) return true;
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Only the part the paint draws, under the buttons: invalidating the whole client area would
// repaint all five buttons on every tick and flicker.
ClientRect PictureArea(int32_t clientWidth, int32_t clientHeight) {
  return {0, kBackBufferTop, clientWidth, clientHeight};
}

ViewBuffers ShownViews(const SessionPicture& p) {
  return {&p.captureBuffer, &p.hueView, &p.classView};
}

ViewRevisions ShownRevisions(const SessionPicture& p) {
  return {{p.frames.revision, p.recognitions, p.recognitions}};
}

// The views whose bits are set in which (as ChangedViews gives them), from the leftmost to the
// rightmost, as much of them as the client area shows.
ClientRect ViewsArea(const SessionPicture& p, int32_t clientWidth, int32_t clientHeight,
                     uint32_t which) {
  const int32_t w = p.captureBuffer.width;
  const int32_t top = kBackBufferTop + kViewGap;
  int32_t first = 0, last = 2;
  while (first <= last && !(which & (1u << first))) ++first;
  while (last >= first && !(which & (1u << last))) --last;
  if (first > last) return {0, 0, 0, 0};
  const ClientRect views = {ViewLeft(first, w), top, ViewLeft(last, w) + w,
                            top + p.captureBuffer.height};
  return Intersection(views, PictureArea(clientWidth, clientHeight));
}

ClientRect ChangedViewsArea(const SessionPicture& p, int32_t clientWidth, int32_t clientHeight) {
  return ViewsArea(p, clientWidth, clientHeight, ChangedViews(p.painted, ShownRevisions(p)));
}

// Whether this paint may copy the views alone: the window shows the last whole paint, nothing
// but the views has changed since, and the update lies within them. A box that changes on
// every tick then costs the capture buffer's pixels per tick, not the whole picture's.
bool ViewsAlone(const SessionPicture& p, const PairList& list, int32_t clientWidth,
                int32_t clientHeight, const ClientRect& update) {
  if (IsEmptyRect(update)) return false;
  if (!PaintedAroundViews(p.painted, clientWidth, clientHeight, list)) return false;
  return Contains(ViewsArea(p, clientWidth, clientHeight, kAllViews), update);
}

// What was composed ends the repaints when it makes what the window shows a whole paint.
void NotePainted(SessionPicture& p, const PairList& list, int32_t clientWidth, int32_t clientHeight,
                 bool whole) {
  if (whole)
    RememberPainted(p.painted, ShownRevisions(p), clientWidth, clientHeight, list);
  else
    p.painted.valid = false;
}

}  // namespace

void CreatePicture(SessionPicture& p, NativeWindow window, NativeWindow desktop) {
  CreateImageBuffer(p.backBuffer, kBackBufferWidth, kBackBufferHeight, window);
  CreateImageBuffer(p.captureBuffer, kViewWidth, kViewHeight, desktop);
  CreateImageBuffer(p.hueView, kViewWidth, kViewHeight, desktop);
  CreateImageBuffer(p.classView, kViewWidth, kViewHeight, desktop);
}

bool NoteCaptured(SessionPicture& p) { return NoteFrame(p.frames, p.captureBuffer); }

void NoteViewsPainted(SessionPicture& p) { ++p.recognitions; }

void FreePicture(SessionPicture& p) {
  FreeImageBuffer(p.backBuffer);
  FreeImageBuffer(p.captureBuffer);
  FreeImageBuffer(p.hueView);
  FreeImageBuffer(p.classView);
  p.frames = FrameChange();
  p.painted = PaintedState{};
}

ClientRect PictureRepaint(const SessionPicture& p, const PairList& list, int32_t clientWidth,
                          int32_t clientHeight) {
  if (!PaintedAroundViews(p.painted, clientWidth, clientHeight, list))
    return PictureArea(clientWidth, clientHeight);
  return ChangedViewsArea(p, clientWidth, clientHeight);
}

ClientRect PaintPicture(SessionPicture& p, const PairList& list, int32_t clientWidth,
                        int32_t clientHeight, const ClientRect& update) {
  const ClientRect whole = {0, kBackBufferTop, kBackBufferWidth,
                            kBackBufferTop + kBackBufferHeight};
  const ClientRect picture = Intersection(whole, {0, 0, clientWidth, clientHeight});
  // Only what the update region shows: the platform would clip the rest away anyway, but only
  // after paying for it.
  const ClientRect shown = Intersection(picture, update);
  if (ViewsAlone(p, list, clientWidth, clientHeight, shown)) {
    // The rest of the window still shows the last whole paint, so showing every view that
    // changed makes one too.
    const uint32_t which = ChangedViews(p.painted, ShownRevisions(p));
    const ClientRect changed = ViewsArea(p, clientWidth, clientHeight, which);
    // The views that did not change still show in the back buffer as the last paint left them.
    ComposeViews(p.backBuffer, ShownViews(p), which);
    NotePainted(p, list, clientWidth, clientHeight, Contains(shown, changed));
    return shown;
  }
  ComposeBackBuffer(p.backBuffer, ShownViews(p), clientWidth, clientHeight, list);
  // A partial paint leaves older pixels beside it, so only a whole one may end the repaints.
  NotePainted(p, list, clientWidth, clientHeight, SameRect(shown, picture));
  return shown;
}
