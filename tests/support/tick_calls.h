#pragma once
#include <cstdint>
#include "platform/surface.h"

// The platform calls of one still tick, one at a time, for the benchmark that accounts for what
// a tick costs. The portable backend has no system to ask, so its calls do nothing but the copy.

// The virtual screen's size, as the screen copy asked for it on every tick before it kept it.
void AskScreenSize(int32_t* width, int32_t* height);
// The thread's DPI context to per-monitor aware and back again, as around every screen copy.
void SwitchDpiContextAndBack();
// The screen copy alone, from a screen context taken once: nothing asked, nothing switched.
void CopyScreenAlone(SurfaceDc dst, int32_t dstWidth, int32_t dstHeight, int32_t x, int32_t y,
                     int32_t w, int32_t h);
