#pragma once

namespace engine {

// Game clock of the running engine. Game time advances by the frame's real step (capped at 1/3 s) times
// the time scale; unscaled time follows the real step alone.
class Time {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

  // Inside a physics step this is the fixed step, as physics code expects.
  static float deltaTime();
  static float unscaledDeltaTime();
  static double time();
  static double unscaledTime();
  static double realtimeSinceStartup();
  static double fixedTime();
  static float fixedDeltaTime() { return kFixedDeltaTime; }
  static long frameCount();
  static float timeScale();
  // Any value >= 0; negative values are taken as 0.
  static void setTimeScale(float scale);
};

// The numbers behind Time, owned by the engine.
struct Clock {
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  double time = 0.0;
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  double physicsAccumulator = 0.0;
  long frameCount = 0;
  float timeScale = 1.0f;
  bool inPhysicsStep = false;
};

}  // namespace engine
