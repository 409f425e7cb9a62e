/*
 * Builds the listener's pose from a camera's position, forward direction and up vector, the last
 * being world up turned by the camera's rotation; without cameras the pose is value-initialised.
 */
#include "app/audio/CameraListener.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace mechshift::app {

engine::ListenerPose cameraListener() {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    auto cameras = engine::Camera::allCameras();
    if (cameras.empty()) return {};
    camera = cameras.front();
  }
  const engine::Transform& t = camera->transform();
  return {t.position(), t.forward(), t.rotation() * glm::vec3(0.0f, 1.0f, 0.0f)};
}

}  // namespace mechshift::app
