#include "game/scenes/ModelDrivers.h"
#include "game/scenes/Effects.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Find.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/ModelAnimation.h"
#include "engine/render/ModelInstance.h"
#include "engine/render/ModelLibrary.h"
#include "game/player/HealthController.h"
#include "game/player/MyAttackScript.h"

namespace mechshift {

namespace {

// "Speed" at and above which the humanoid walks, runs and sprints.
constexpr float kWalkFrom = 0.08f;
constexpr float kRunFrom = 0.6f;
constexpr float kSprintFrom = 1.3f;
// Airborne longer than a jump lasts: the thrusters hold it up.
constexpr float kHoverAfter = 1.2f;
constexpr float kHurtSeconds = 0.4f;
constexpr float kFiringHold = 0.3f;

}  // namespace

void ModelClipDriver::start() {
  animation_ = object().getComponent<engine::ModelAnimation>();
  if (engine::Object* owner = object().parent()) {
    animator_ = owner->getComponent<engine::Animator>();
    health_ = owner->getComponent<HealthController>();
    attack_ = owner->getComponent<MyAttackScript>();
  }
  lastPosition_ = transform().position();
}

const char* ModelClipDriver::humanoidClip(float dt) {
  if (animator_) {
    // The guns rest for a frame between shots; the pose holds across the gap.
    MyAttackScript* attack = attack_.get();
    firingFor_ = attack && attack->inAttack ? kFiringHold : std::max(0.0f, firingFor_ - dt);
    const std::string_view state = animator_->currentStateName();
    if (state == "Missile" || state == "Power") return "attack";
    if (!animator_->getBool("Grounded")) {
      airborneFor_ += dt;
      return airborneFor_ > kHoverAfter ? "hover" : "jump";
    }
    airborneFor_ = 0.0f;
    // Aiming holds the form still over its guns; so does firing while standing.
    if (animator_->getBool("Aim")) return "aim";
    float speed = animator_->getFloat("Speed");
    if (speed >= kSprintFrom) return "sprint";
    if (speed >= kRunFrom) return "run";
    if (speed >= kWalkFrom) return "walk";
    return firingFor_ > 0.0f ? "aim" : "idle";
  }
  // Without an animator (enemies, people) the model walks at the pace its owner moves.
  glm::vec3 now = transform().position();
  glm::vec3 moved = now - lastPosition_;
  lastPosition_ = now;
  float pace = dt > 0.0f ? glm::length(glm::vec2(moved.x, moved.z)) / dt : 0.0f;
  if (pace > 4.5f) return "run";
  if (pace > 0.3f) return "walk";
  return "idle";
}

const char* ModelClipDriver::creatureClip() {
  if (animator_ && !animator_->getBool("run") && std::abs(animator_->getFloat("Vertical")) < 0.1f) return "glide";
  return "fly";
}

const char* ModelClipDriver::walkerClip() const {
  if (!animator_) return "idle";
  const std::string_view state = animator_->currentStateName();
  if (state == "Dead") return "death";
  if (state == "Hit") return "hurt";
  if (state == "Attack0" || state == "Attack1") return "attack";
  if (state == "Run") return "run";
  if (state == "Walk") return "walk";
  return "idle";
}

void ModelClipDriver::update() {
  engine::ModelAnimation* animation = animation_.get();
  if (!animation) {
    // The clips are found once, at start: without them there is never anything to drive.
    sleep();
    return;
  }
  float dt = engine::Time::deltaTime();
  if (HealthController* health = health_.get()) {
    if (health->isDead) {
      animation->play(kind == Kind::Creature ? "die" : "death", false);
      return;
    }
    if (lastHealth_ >= 0.0f && health->CurrentHealth < lastHealth_) hurtFor_ = kHurtSeconds;
    lastHealth_ = health->CurrentHealth;
  }
  if (hurtFor_ > 0.0f) {
    hurtFor_ -= dt;
    if (animation->play(kind == Kind::Creature ? "hit" : "hurt", false, 0.05f)) return;
  }
  switch (kind) {
    case Kind::Humanoid:
      animation->play(humanoidClip(dt));
      break;
    case Kind::Creature:
      animation->play(creatureClip(), true, 0.4f);
      break;
    case Kind::Flyer:
      animation->play("fly");
      break;
    case Kind::Walker: {
      const char* clip = walkerClip();
      animation->play(clip, std::string_view(clip) != "death");
      break;
    }
    case Kind::Vehicle: {
      glm::vec3 now = transform().position();
      float pace = dt > 0.0f ? glm::length(now - lastPosition_) / dt : 0.0f;
      lastPosition_ = now;
      animation->play("drive");
      // Wheels of radius 0.36 turn once per 2.26 m; the clip turns them once per 0.6 s.
      animation->speed = pace * 0.6f / 2.26f;
      break;
    }
  }
}

void TurretAim::start() {
  turret_ = object().find("Root/Hull/Turret");
  barrel_ = object().find("Root/Hull/Turret/Barrel");
}

void TurretAim::lateUpdate() {
  engine::Object* turret = turret_.get();
  // The form in play stays the same between switches: look it up again only once it has gone off.
  if (!player_ || !player_->activeInHierarchy()) player_ = engine::Find::withTag("Player");
  engine::Object* player = player_.get();
  if (!turret || !player || !turret->parent()) return;
  // The player's position in the hull's own space decides the turret's yaw.
  glm::vec3 local = glm::inverse(turret->parent()->transform().localToWorld()) *
                    glm::vec4(player->transform().position(), 1.0f);
  float want = glm::degrees(std::atan2(local.x, local.z));
  // The turret keeps its own heading, which the clip of the wheels never touches.
  float delta = std::remainder(want - yaw_, 360.0f);
  float step = turnSpeed * engine::Time::deltaTime();
  yaw_ = std::remainder(yaw_ + std::clamp(delta, -step, step), 360.0f);
  turret->transform().setLocalEulerAngles({0.0f, yaw_, 0.0f});
  if (engine::Object* barrel = barrel_.get()) {
    float flat = std::sqrt(local.x * local.x + local.z * local.z);
    float pitch = -glm::degrees(std::atan2(local.y - 1.2f, std::max(flat, 1.0f)));
    barrel->transform().setLocalEulerAngles({std::clamp(pitch, -25.0f, 5.0f), 0.0f, 0.0f});
  }
}

void WreckSwap::start() {
  if (engine::Object* owner = object().parent()) health_ = owner->getComponent<HealthController>();
  // Asleep until the owner dies: nothing here changes before that, and a level has thousands waiting.
  if (HealthController* health = health_.get())
    health->OnDead.addListener([self = engine::Handle<WreckSwap>(this)] {
      if (WreckSwap* swap = self.get()) swap->wake();
    });
}

void WreckSwap::update() {
  HealthController* health = health_.get();
  if (swapped_ || !health || !health->isDead) {
    sleep();
    return;
  }
  swapped_ = true;
  for (std::size_t i = 0; i < object().childCount(); ++i) object().child(i).setActive(false);
  // The intact model's clips and turret would only keep posing parts nobody sees.
  if (auto* clips = object().getComponent<engine::ModelAnimation>()) clips->setEnabled(false);
  if (auto* driver = object().getComponent<ModelClipDriver>()) driver->setEnabled(false);
  if (auto* turret = object().getComponent<TurretAim>()) turret->setEnabled(false);
  engine::ModelInstance::build(object(), wreckModel);
}

void Turntable::update() {
  glm::vec3 e = transform().localEulerAngles();
  transform().setLocalEulerAngles({e.x, std::fmod(e.y + degreesPerSecond * engine::Time::deltaTime(), 360.0f), e.z});
}

namespace sceneModels {

glm::mat4 localMatrix(const engine::ModelNode& n) {
  return glm::translate(glm::mat4(1.0f), n.position) * glm::mat4_cast(n.rotation) * glm::scale(glm::mat4(1.0f), n.scale);
}

std::vector<glm::mat4> restPose(const engine::Model& model, const glm::mat4& place) {
  // Parents come before their children in a model's node list.
  std::vector<glm::mat4> world(model.nodes.size());
  for (std::size_t i = 0; i < model.nodes.size(); ++i) {
    const engine::ModelNode& n = model.nodes[i];
    world[i] = (n.parent >= 0 ? world[static_cast<std::size_t>(n.parent)] : place) * localMatrix(n);
  }
  return world;
}

std::shared_ptr<const engine::Mesh> silhouette(std::string_view name) {
  std::shared_ptr<const engine::Model> model = engine::ModelLibrary::get(name);
  std::vector<glm::mat4> world = restPose(*model);
  std::vector<engine::Mesh::Part> parts;
  for (std::size_t i = 0; i < model->nodes.size(); ++i)
    if (model->nodes[i].mesh) parts.push_back({model->nodes[i].mesh.get(), world[i]});
  return std::make_shared<const engine::Mesh>(engine::Mesh::merge(parts, std::string(name) + "Silhouette"));
}

engine::Object& attach(engine::Object& owner, std::string_view model, ModelClipDriver::Kind kind,
                       engine::MaterialPtr paint) {
  engine::Object& object = owner.scene().createObject("Model", &owner);
  engine::ModelInstance::build(object, model, std::move(paint));
  object.addComponent<ModelClipDriver>().kind = kind;
  if (object.find("Root/Hull/Turret")) object.addComponent<TurretAim>();
  static const std::pair<std::string_view, const char*> kWrecks[] = {
      {"Car", "CarWreck"}, {"TrafficCar", "CarWreck"}, {"Tank", "TankWreck"}};
  for (const auto& [intact, wreck] : kWrecks)
    if (model == intact) object.addComponent<WreckSwap>().wreckModel = wreck;
  // Jet engines leave a flame behind them.
  if (engine::Object* hull = object.find("Root/Fuselage")) {
    for (const char* glow : {"EngineGlowL", "EngineGlowR"})
      if (engine::Object* nozzle = hull->find(glow))
        effects::add(*hull, std::string(glow) + "Exhaust", effects::exhaust(0.55f),
                     nozzle->transform().localPosition() + glm::vec3(0.0f, 0.0f, -0.1f));
    // The flames are born where the rolling fuselage is in the frame they leave it.
    if (auto* clips = object.getComponent<engine::ModelAnimation>()) clips->posedEveryFrame = true;
  }
  return object;
}

}  // namespace sceneModels
}  // namespace mechshift
