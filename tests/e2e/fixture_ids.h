#pragma once
// What the fixture program and the drivers that start it agree on.
#include <windows.h>

// The fixture's program file, beside the test programs, and its window class.
const char* const kFixtureProgramFile = "e2e_fixture.exe";
const char* const kFixtureWindowClass = "GlimmerdeckFixture";

// Shows two cells again: wParam the upper, lParam the lower colour (COLORREF values). The window
// is repainted before the message returns.
const UINT kSetCells = WM_APP;

// Shows one frame of a next-pair box instead, for hands-free recording: round cells on a dark
// ground, slid up by an offset with the next pair coming in. wParam: colour numbers 1..5 (0 none)
// of the upper, lower, next upper and next lower cells in bits 0-3, 4-7, 8-11, 12-15, the offset
// in pixels in bits 16-23, and a ground shade in bits 24-27 (so that two empty boxes differ).
// lParam: the cells' brightness in percent in bits 0-7 (0 for 100: dims, pulses, fades), a
// sparkle seed in bits 8-15 (0 none: white glints at places the seed picks), and the whole
// picture moved by signed pixels right in bits 16-23 and down in bits 24-31 (a shake).
const UINT kShowFrame = WM_APP + 1;
