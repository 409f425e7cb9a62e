/*
 * Turns the running scene into plain lists and settings for drawing one frame. build() poses the
 * models, picks camera, sun and sky, then sorts renderers into opaque and see-through items and
 * particles into glowing and covering sprites. World matrices are cached for the length of one
 * build. What must blend over the things behind it is ordered from far to near before the view is
 * returned.
 */
#include "app/desktop/FrameView.h"

#include <algorithm>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/ComponentTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelInstance.h"
#include "engine/render/ModelPoses.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Sky.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace mechshift::app {

namespace {

// Without any light the scene still reads: a soft light from the upper left, as a sun would give.
constexpr glm::vec3 kDefaultLightEuler{50.0f, -30.0f, 0.0f};
constexpr float kDefaultLightIntensity = 0.8f;
constexpr glm::vec3 kAmbient{0.42f, 0.44f, 0.48f};

// Prefers the main camera, then the first one the world lists; null makes build() use its fallback
// view.
const engine::Camera* viewingCamera(const engine::RenderWorld* world) {
  if (const engine::Camera* main = engine::Camera::main()) return main;
  if (!world) return nullptr;
  auto cameras = world->cameras();
  return cameras.empty() ? nullptr : cameras.front();
}

// The first directional light wins and further ones are ignored; null selects the default light.
const engine::Light* sun(const engine::RenderWorld* world) {
  if (!world) return nullptr;
  for (const engine::Light* light : world->lights())
    if (light->type == engine::LightType::Directional) return light;
  return nullptr;
}

// This frame's world matrices. A model's parts hang from a chain of shared parents (root, torso, arm,
// ...): each transform's matrix is worked out once and reused by everything below it, instead of the
// whole chain being multiplied out again for every part.
class WorldMatrices {
 public:
  // Recurses up to the root, then stores the result by the transform's address. For ten parts
  // under one arm, the chain above them is multiplied out once. Entries are not refreshed, so a
  // WorldMatrices must not outlive the poses it was filled from.
  glm::mat4 of(const engine::Transform& transform) {
    if (auto known = known_.find(&transform); known != known_.end()) return known->second;
    // Scale applies first, then rotation, then translation; the parent's matrix goes on the left
    // so that it acts last.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), transform.localPosition()) *
                      glm::mat4_cast(transform.localRotation()) * glm::scale(glm::mat4(1.0f), transform.localScale());
    const engine::Object* parent = transform.object().parent();
    glm::mat4 world = parent ? of(parent->transform()) * local : local;
    known_.emplace(&transform, world);
    return world;
  }

 private:
  std::unordered_map<const engine::Transform*, glm::mat4> known_;
};

// Returns the mesh and writes its world matrix to `model`. For any other kind of renderer it
// returns null and leaves `model` alone, so the caller must test the mesh first.
std::shared_ptr<const engine::Mesh> meshOf(const engine::Renderer& renderer, WorldMatrices& worlds, glm::mat4& model) {
  if (const auto* rigid = engine::ComponentTypes::as<engine::MeshRenderer>(&renderer)) {
    model = worlds.of(rigid->transform());
    return rigid->mesh();
  }
  if (const auto* skinned = engine::ComponentTypes::as<engine::SkinnedMeshRenderer>(&renderer)) {
    // The animation moves the root bone; the mesh hangs from it.
    const engine::Object* bone = skinned->rootBone();
    model = worlds.of(bone ? bone->transform() : skinned->transform());
    return skinned->sharedMesh();
  }
  return nullptr;
}

}  // namespace

glm::vec4 FrameView::colourOf(const engine::Renderer& renderer) {
  engine::MaterialPtr material = renderer.sharedMaterial();
  if (!material) return kMissingMaterial;
  glm::vec4 colour = material->color();
  // The paint multiplies alpha too: an opaque material with a paint alpha of 0.5 ends up at 0.5,
  // and build() then treats it as see-through.
  if (material->hasColor(kPaintColour)) colour *= material->getColor(kPaintColour);
  return colour;
}

// Errs towards drawing: a box outside the view that is not wholly beyond any single side still
// counts as inside. Needs a mesh, as build() ensures for its items.
bool DrawItem::inside(const glm::mat4& viewProjection) const {
  const engine::Bounds& b = mesh->bounds();
  glm::mat4 toClip = viewProjection * model;
  // Outside when all eight corners lie beyond one and the same side of the view volume.
  int beyond[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i choose the signs: i = 5 (binary 101) gives +x, -y, +z.
    glm::vec3 corner = b.center + b.extents * glm::vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
    glm::vec4 c = toClip * glm::vec4(corner, 1.0f);
    // Compared against w without dividing, so corners behind the eye, where w is negative, do not
    // flip to the other side.
    beyond[0] += c.x < -c.w;
    beyond[1] += c.x > c.w;
    beyond[2] += c.y < -c.w;
    beyond[3] += c.y > c.w;
    beyond[4] += c.z < -c.w;
    beyond[5] += c.z > c.w;
  }
  for (int side : beyond)
    if (side == 8) return false;
  return true;
}

// The match is exact, including case; an unknown name gives None rather than an error.
Pattern FrameView::patternNamed(const std::string& name) {
  static const std::pair<const char*, Pattern> names[] = {
      {"windows", Pattern::Windows}, {"asphalt", Pattern::Asphalt},   {"grass", Pattern::Grass},
      {"leaves", Pattern::Leaves},   {"sidewalk", Pattern::Sidewalk}, {"water", Pattern::Water},
      {"roof", Pattern::Roof},       {"stripes", Pattern::Stripes}};
  for (const auto& [text, pattern] : names)
    if (name == text) return pattern;
  return Pattern::None;
}

// `aspect` is used just for the fallback view; a scene camera brings its own projection. Posing
// comes first because the matrices below are read from the posed transforms.
FrameView FrameView::build(float aspect, int effectDetail) {
  // The models' parts are written for the frames that are drawn, not for every simulated one.
  engine::ModelPoses::poseAllNow();
  FrameView frame;
  const engine::RenderWorld* world = engine::Engine::current().findSystem<engine::RenderWorld>();

  if (const engine::Camera* camera = viewingCamera(world)) {
    frame.hasCamera = true;
    frame.view = camera->viewMatrix();
    frame.projection = camera->projectionMatrix();
    frame.clearColour = camera->backgroundColor();
    frame.eye = camera->transform().position();
  } else {
    frame.view = glm::lookAtLH(kFallbackEye, glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    frame.projection = glm::perspectiveLH_NO(glm::radians(kFallbackFieldOfView), aspect, 0.3f, 1000.0f);
    // A temporary camera supplies the engine's default background colour.
    frame.clearColour = engine::Camera().backgroundColor();
  }

  frame.ambient = kAmbient;
  frame.time = static_cast<float>(engine::Time::time());
  if (const engine::Light* light = sun(world)) {
    frame.lightDirection = light->transform().forward();
    frame.lightColour = glm::vec3(light->color) * light->intensity;
  } else {
    frame.lightDirection = engine::Transform::fromEuler(kDefaultLightEuler) * glm::vec3(0.0f, 0.0f, 1.0f);
    frame.lightColour = glm::vec3(kDefaultLightIntensity);
  }
  frame.lightDirection = glm::normalize(frame.lightDirection);
  // A sky without a camera is ignored, so the fallback view keeps the outdoor settings at their
  // defaults.
  if (const engine::Sky* sky = engine::Sky::current(); sky && frame.hasCamera) {
    frame.outdoors = true;
    frame.shadows = sky->shadows;
    frame.zenith = sky->zenith;
    frame.horizon = sky->horizon;
    frame.fogDensity = sky->fogDensity;
  }

  // Without a render world the view still has its camera and light, but neither items nor
  // particles.
  if (!world) return frame;
  std::vector<std::pair<float, DrawItem>> seeThrough;
  WorldMatrices worlds;
  for (const engine::Renderer* renderer : world->renderers()) {
    DrawItem item;
    item.mesh = meshOf(*renderer, worlds, item.model);
    if (!item.mesh || item.mesh->empty()) continue;
    item.colour = colourOf(*renderer);
    if (engine::MaterialPtr material = renderer->sharedMaterial()) {
      if (material->hasFloat(engine::ModelInstance::kEmission))
        item.emission = material->getFloat(engine::ModelInstance::kEmission);
      const std::string& pattern = material->getTexture(engine::ModelInstance::kPattern);
      if (!pattern.empty()) item.pattern = static_cast<int>(patternNamed(pattern));
    }
    // Splits by final alpha: 0 or less is invisible and skipped, 1 or more is opaque, and anything
    // between must be sorted by depth.
    if (item.colour.a <= 0.0f) continue;
    if (item.colour.a >= 1.0f) {
      frame.opaque.push_back(std::move(item));
    } else {
      // One depth per item, taken at the centre of its bounds, so large see-through items that
      // overlap are ordered only approximately.
      float depth = (frame.view * (item.model * glm::vec4(item.mesh->bounds().center, 1.0f))).z;
      seeThrough.emplace_back(depth, std::move(item));
    }
  }
  for (const engine::ParticleEmitter* emitter : engine::ParticleEmitter::active()) {
    const engine::ParticleSettings& s = emitter->settings;
    auto& out = s.additive ? frame.glowing : frame.covering;
    // One in `every` is drawn, a little larger, so a lighter effect keeps its shape.
    const std::size_t every = effectDetail >= 2 ? 1 : (effectDetail == 1 ? 2 : 3);
    const float grow = every == 1 ? 1.0f : (every == 2 ? 1.25f : 1.45f);
    const auto& particles = emitter->particles();
    // At detail 1, 100 particles give the 50 at indices 0, 2, ... 98. Each is 1.25 times as wide,
    // about 1.56 times the area, which makes up for part of the missing half.
    for (std::size_t i = 0; i < particles.size(); i += every) {
      const engine::Particle& p = particles[i];
      float life = std::clamp(p.life(), 0.0f, 1.0f);
      // Size and colour run linearly over the particle's life: halfway from size 1 to 3 is 2, and
      // a grow of 1.25 makes it 2.5.
      out.push_back({p.position, glm::mix(s.startSize, s.endSize, life) * grow, glm::mix(s.startColour, s.endColour, life)});
    }
  }
  // Larger view z counts as farther, as in the left-handed fallback view, so far sprites come
  // first. Glowing sprites stay unsorted, since a sum of light does not depend on order.
  std::sort(frame.covering.begin(), frame.covering.end(), [&](const Sprite& a, const Sprite& b) {
    return (frame.view * glm::vec4(a.position, 1.0f)).z > (frame.view * glm::vec4(b.position, 1.0f)).z;
  });
  // Also far to near; the stable sort keeps items of equal depth in renderer order, so they do not
  // swap from frame to frame while that order holds.
  std::stable_sort(seeThrough.begin(), seeThrough.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (auto& entry : seeThrough) frame.transparent.push_back(std::move(entry.second));
  return frame;
}

}  // namespace mechshift::app
