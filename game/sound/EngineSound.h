#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace mechshift {

// The running sound of a flying form (jet engine, wing beats, hover jets): a loop on a child of the form
// whose pitch and loudness follow how fast the form moves, so the player hears it speed up and boost.
// With `whileAnimatorBool` set, the loop is heard only while that animator bool is on (the humanoid's
// "Fly") and fades out otherwise.
class EngineSound : public engine::Component {
 public:
  std::string clipName;
  std::string whileAnimatorBool;
  // Speed (units per second) at which pitch and volume reach their top.
  float fullSpeed = 40.0f;
  float idlePitch = 0.8f;
  float topPitch = 1.5f;
  float idleVolume = 0.35f;
  float topVolume = 0.9f;
  // How quickly the sound follows a change of speed (per second).
  float response = 4.0f;
  // Seconds to fade in or out when the animator bool turns on or off.
  float fadeTime = 0.4f;

  void awake() override;
  void onEnable() override;
  void update() override;

  float smoothedSpeed() const { return speed_; }
  engine::AudioSource* source() const { return source_.get(); }

 private:
  bool wanted() const;

  engine::Handle<engine::AudioSource> source_;
  glm::vec3 last_{0.0f};
  float speed_ = 0.0f;
  float presence_ = 1.0f;
  // Fields are set after the component is added; the first frame after an enable takes its bearings.
  bool primed_ = false;
};

}  // namespace mechshift
