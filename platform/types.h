#pragma once
#include <cstdint>

// Opaque platform handles. The Win32 backend stores HWND values in them and points surfaces at
// small records around their HDC; the portable backend points them at its own records. Logic
// code only passes them along.
struct NativeWindowTag;
typedef NativeWindowTag* NativeWindow;

// A colour value as drawing surfaces exchange it: red in the lowest byte, green in the second,
// blue in the third, the top byte zero.
typedef uint32_t ColorValue;

inline ColorValue MakeColor(uint32_t red, uint32_t green, uint32_t blue) {
  return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}
inline uint32_t RedOf(ColorValue c) { return c & 0xFF; }
inline uint32_t GreenOf(ColorValue c) { return (c >> 8) & 0xFF; }
inline uint32_t BlueOf(ColorValue c) { return (c >> 16) & 0xFF; }
