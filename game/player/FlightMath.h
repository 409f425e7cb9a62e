#pragma once

#include <algorithm>
#include <cmath>

namespace mechshift::flight {

// a + (b - a) * t with t held to [0, 1].
inline float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// b - a wrapped into (-180, 180]: the shorter way from angle a to angle b, in degrees.
inline float deltaAngle(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

// Like lerp, but along the shorter way around the circle; the result is not wrapped.
inline float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace mechshift::flight
