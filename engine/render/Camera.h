#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

// A perspective view from its object, looking along the object's forward (+Z) axis. Screen positions
// are in pixels of Screen, origin at the bottom left; their z is the depth in front of the camera in
// world units (negative behind it).
class Camera : public Component {
 public:
  struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 getPoint(float distance) const { return origin + direction * distance; }
  };

  static constexpr const char* kMainCameraTag = "MainCamera";

  // The first enabled camera, in the order cameras came on, whose object is tagged "MainCamera"; or none.
  static Camera* main();
  static std::vector<Camera*> allCameras();

  // Vertical field of view in degrees, kept within (0, 180).
  float fieldOfView() const { return fieldOfView_; }
  void setFieldOfView(float degrees);
  float nearClipPlane() const { return near_; }
  float farClipPlane() const { return far_; }
  // The far plane is kept beyond the near one, and the near one above zero.
  void setClipPlanes(float nearPlane, float farPlane);
  // Width over height: the screen's, unless set.
  float aspect() const;
  void setAspect(float aspect);
  void resetAspect() { aspect_.reset(); }
  glm::vec4 backgroundColor() const { return background_; }
  void setBackgroundColor(glm::vec4 rgba) { background_ = rgba; }

  // (0, 0) bottom left to (1, 1) top right of the view, z the depth.
  glm::vec3 worldToViewportPoint(glm::vec3 world) const;
  glm::vec3 worldToScreenPoint(glm::vec3 world) const;
  // The point at depth `screen.z` under the pixel (screen.x, screen.y).
  glm::vec3 screenToWorldPoint(glm::vec3 screen) const;
  // From the near plane through the pixel; the direction has unit length.
  Ray screenPointToRay(glm::vec2 screen) const;

  // World to camera space (left-handed, looking down +Z), and camera space to OpenGL clip space.
  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix() const;

  void onEnable() override;
  void onDisable() override;

 private:
  // Direction in camera space (z = 1) through a viewport point.
  glm::vec3 viewDirection(glm::vec2 viewport) const;

  float fieldOfView_ = 60.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  std::optional<float> aspect_;
  glm::vec4 background_{0.19f, 0.30f, 0.47f, 1.0f};
};

}  // namespace engine
