#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"

namespace engine {
class Animator;
class Mesh;
class Model;
struct ModelNode;
class ModelAnimation;
class Object;
}  // namespace engine

namespace mechshift {

class HealthController;
class MyAttackScript;

// Chooses what a model plays from what its owner is doing: the humanoid's animator parameters
// ("Speed", "Grounded", "Aim", its attack states) and its guns firing, its health (hurt, death), a
// vehicle's own motion (wheels turn while it moves), a flyer's flight. It sits on the model's object, under its owner.
class ModelClipDriver : public engine::Component {
 public:
  // Walker: an enemy whose animator states ("Idle", "Walk", "Run", "Attack0", "Hit", "Dead", ...) name
  // what it does.
  enum class Kind { Humanoid, Flyer, Creature, Vehicle, Walker };
  Kind kind = Kind::Humanoid;

  void start() override;
  void update() override;

 private:
  const char* humanoidClip(float dt);
  const char* creatureClip();
  const char* walkerClip() const;

  engine::Handle<engine::ModelAnimation> animation_;
  engine::Handle<engine::Animator> animator_;
  engine::Handle<HealthController> health_;
  engine::Handle<MyAttackScript> attack_;
  float lastHealth_ = -1.0f;
  float hurtFor_ = 0.0f;
  float firingFor_ = 0.0f;
  float airborneFor_ = 0.0f;
  glm::vec3 lastPosition_{0.0f};
};

// Turns a tank model's "Turret" node to face the player and raises its "Barrel" toward them.
class TurretAim : public engine::Component {
 public:
  float turnSpeed = 60.0f;  // degrees per second
  void start() override;
  void lateUpdate() override;

 private:
  engine::Handle<engine::Object> turret_;
  engine::Handle<engine::Object> barrel_;
  engine::Handle<engine::Object> player_;
  float yaw_ = 0.0f;  // degrees, in the hull's space
};

// Puts the wreck's own model in place of the intact one once its owner is destroyed: the model's parts
// are switched off and the wreck's built in their place. What the game does with the wreck (the blast, the
// push, the burning, its removal) goes on as before on the owner.
class WreckSwap : public engine::Component {
 public:
  std::string wreckModel;
  void start() override;
  void update() override;

 private:
  engine::Handle<HealthController> health_;
  bool swapped_ = false;
};

// Turns its object about +Y at a steady pace (the store's preview stage).
class Turntable : public engine::Component {
 public:
  float degreesPerSecond = 30.0f;
  void update() override;
};

namespace sceneModels {

// Where each of a model's nodes sits at rest when the model is placed at `place`, in node order: each
// node's world is its parent's (or `place`) times its local matrix.
std::vector<glm::mat4> restPose(const engine::Model& model, const glm::mat4& place = glm::mat4(1.0f));
// A node's rest transform relative to its parent.
glm::mat4 localMatrix(const engine::ModelNode& node);
// The named model at rest as one mesh, for drawing its shape in a single colour.
std::shared_ptr<const engine::Mesh> silhouette(std::string_view model);

// Puts the named model under `owner` as a child called "Model", drawn with `paint` on its painted parts,
// with the clip driver of that kind (tanks also aim their turret, vehicles with a wreck model turn into it
// when destroyed). Returns the model's object.
engine::Object& attach(engine::Object& owner, std::string_view model, ModelClipDriver::Kind kind,
                       engine::MaterialPtr paint = nullptr);

}  // namespace sceneModels
}  // namespace mechshift
