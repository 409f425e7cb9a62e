/*
 * Converts points between world, viewport and screen space for a perspective camera that looks
 * along its local +z axis, and builds the matching matrices. Viewport coordinates run from 0 to 1
 * across the view, and screen coordinates scale them by the Screen size. While enabled, a camera
 * is registered with RenderWorld, which the static lookups query.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {

constexpr float kMinDepth = 1e-6f;

glm::vec2 screenToViewport(glm::vec2 screen) {
  return {screen.x / static_cast<float>(Screen::width()), screen.y / static_cast<float>(Screen::height())};
}

}  // namespace

Camera* Camera::main() {
  if (!Engine::exists()) return nullptr;
  RenderWorld* world = Engine::current().findSystem<RenderWorld>();
  return world ? world->firstCameraTagged(kMainCameraTag) : nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  if (!Engine::exists()) return {};
  RenderWorld* world = Engine::current().findSystem<RenderWorld>();
  return world ? world->cameras() : std::vector<Camera*>{};
}

// The finite check comes first because std::clamp would let a NaN through. The range keeps the
// half-angle tangent used below positive and finite.
void Camera::setFieldOfView(float degrees) {
  if (!std::isfinite(degrees)) {
    Log::warning("Camera on '" + name() + "' ignored a field of view that is not a number");
    return;
  }
  fieldOfView_ = std::clamp(degrees, 0.01f, 179.0f);
}

void Camera::setClipPlanes(float nearPlane, float farPlane) {
  if (!std::isfinite(nearPlane) || !std::isfinite(farPlane)) return;
  near_ = std::max(nearPlane, 0.001f);
  // Depends on the near plane just clamped, so far always ends up beyond it: planes 5 and 2 become
  // 5 and 5.001.
  far_ = std::max(farPlane, near_ + 0.001f);
}

float Camera::aspect() const {
  if (aspect_) return *aspect_;
  return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

void Camera::setAspect(float aspect) {
  if (std::isfinite(aspect) && aspect > 0.0f) aspect_ = aspect;
}

glm::vec3 Camera::worldToViewportPoint(glm::vec3 world) const {
  glm::vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
  // A point in the camera's own plane has no projection; nudging it keeps the result finite.
  float z = std::abs(local.z) < kMinDepth ? std::copysign(kMinDepth, local.z) : local.z;
  float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
  // With a 90 degree field of view and aspect 1, local (1, 0, 2) gives (0.75, 0.5, 2). The depth
  // returned is the one before nudging, and is negative behind the camera.
  return {0.5f + 0.5f * local.x / (z * tanHalf * aspect()), 0.5f + 0.5f * local.y / (z * tanHalf), local.z};
}

glm::vec3 Camera::worldToScreenPoint(glm::vec3 world) const {
  glm::vec3 v = worldToViewportPoint(world);
  return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

// Left unnormalised with z equal to 1, so that scaling it by a depth lands on the plane at that
// depth. Viewport x 0.75 in the example above gives 0.5, and depth 2 brings back local x 1.
glm::vec3 Camera::viewDirection(glm::vec2 viewport) const {
  float tanHalf = std::tan(glm::radians(fieldOfView_) * 0.5f);
  return {(viewport.x * 2.0f - 1.0f) * tanHalf * aspect(), (viewport.y * 2.0f - 1.0f) * tanHalf, 1.0f};
}

glm::vec3 Camera::screenToWorldPoint(glm::vec3 screen) const {
  glm::vec3 local = viewDirection(screenToViewport(glm::vec2(screen)));
  return transform().position() + transform().rotation() * (local * screen.z);
}

Camera::Ray Camera::screenPointToRay(glm::vec2 screen) const {
  glm::vec3 direction = transform().rotation() * viewDirection(screenToViewport(screen));
  // The origin uses the direction before normalising, which puts it on the near plane even away
  // from the centre of the view.
  return {transform().position() + direction * near_, glm::normalize(direction)};
}

glm::mat4 Camera::viewMatrix() const {
  glm::mat4 cameraToWorld =
      glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
  // Left-handed with depth from -1 to 1, in keeping with the +z view direction used above.
  return glm::perspectiveLH_NO(glm::radians(fieldOfView_), aspect(), near_, far_);
}

void Camera::onEnable() { Engine::current().system<RenderWorld>().add(*this); }

void Camera::onDisable() { Engine::current().system<RenderWorld>().remove(*this); }

}  // namespace engine
