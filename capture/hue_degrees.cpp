/*
 * Wraps degrees into [0, 360), mapping an fmod result that rounds to 360 onto 0, and measures hue
 * distance the short way around.
 */
#include "capture/hue_degrees.h"

#include <cmath>

double WrappedHue(double degrees) {
  if (degrees >= 0.0 && degrees < 360.0) return degrees;
  double d = std::fmod(degrees, 360.0);
  if (d < 0.0) d += 360.0;
  return d >= 360.0 ? 0.0 : d;
}

double HueDistance(double a, double b) {
  const double d = std::fabs(WrappedHue(a) - WrappedHue(b));
  return d > 180.0 ? 360.0 - d : d;
}
