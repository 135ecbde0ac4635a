#pragma once

// Hues in degrees on the circle, as colour learning keeps them: 0 <= hue < 360 once wrapped.

const double kPi = 3.14159265358979323846;

double WrappedHue(double degrees);
// How far apart two hues lie around the circle, 0..180.
double HueDistance(double a, double b);
