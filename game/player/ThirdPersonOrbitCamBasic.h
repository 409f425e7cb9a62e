#pragma once

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/physics/RaycastHit.h"

namespace mechshift {

// Third-person camera of a humanoid form: orbits a pivot above the form by the pointer and stick axes,
// eases its field of view and offsets toward what the movement behaviours ask for, and pulls in along
// its own axis when scenery stands between it and the form.
class ThirdPersonOrbitCamBasic : public engine::Component {
 public:
  // Radius of the spheres that test the view between camera and form.
  static constexpr float kViewCheckRadius = 0.2f;
  // Step of the pull-in search along the camera's own axis.
  static constexpr float kPullInStep = 0.5f;

  engine::Handle<engine::Object> player;
  glm::vec3 pivotOffset{0.0f, 1.0f, 0.0f};
  glm::vec3 camOffset{0.4f, 0.5f, -2.0f};
  float smooth = 10.0f;
  float horizontalAimingSpeed = 6.0f;
  float verticalAimingSpeed = 6.0f;
  float maxVerticalAngle = 30.0f;
  float minVerticalAngle = -60.0f;
  std::string XAxis = "Analog X";
  std::string YAxis = "Analog Y";

  float angleH = 0.0f;
  float angleV = 0.0f;
  engine::Handle<engine::Object> cam;
  glm::vec3 relCameraPos{0.0f};
  float relCameraPosMag = 0.0f;
  glm::vec3 smoothPivotOffset{0.0f};
  glm::vec3 smoothCamOffset{0.0f};
  glm::vec3 targetPivotOffset{0.0f};
  glm::vec3 targetCamOffset{0.0f};
  float defaultFOV = 0.0f;
  float targetFOV = 0.0f;
  float targetMaxVerticalAngle = 0.0f;

  float GetH() const { return angleH; }
  void SetTargetOffsets(glm::vec3 newPivotOffset, glm::vec3 newCamOffset);
  void ResetTargetOffsets();
  void ResetYCamOffset() { targetCamOffset.y = camOffset.y; }
  void SetYCamOffset(float y) { targetCamOffset.y = y; }
  void SetXCamOffset(float x) { targetCamOffset.x = x; }
  void SetFOV(float customFOV) { targetFOV = customFOV; }
  void ResetFOV() { targetFOV = defaultFOV; }
  void SetMaxVerticalAngle(float angle) { targetMaxVerticalAngle = angle; }
  void ResetMaxVerticalAngle() { targetMaxVerticalAngle = maxVerticalAngle; }
  float GetCurrentPivotMagnitude(glm::vec3 finalPivotOffset) const;

  void awake() override;
  void update() override;

 private:
  // The camera offset the camera eases toward this frame: the target one, pulled in until the view
  // between the candidate position and the form is clear.
  glm::vec3 clearCamOffset(glm::quat yawRotation, glm::quat aimRotation) const;
  bool DoubleViewingPosCheck(glm::vec3 checkPos, float offset) const;
  bool ViewingPosCheck(glm::vec3 checkPos, float focusHeight) const;
  bool ReverseViewingPosCheck(glm::vec3 checkPos, float focusHeight, float maxDistance) const;
  // A cast hit that hides the form: not the form itself, not the camera, not a trigger.
  bool blocks(const engine::RaycastHit& hit, bool cameraBlocks) const;
  float focusHeight() const;
};

}  // namespace mechshift
