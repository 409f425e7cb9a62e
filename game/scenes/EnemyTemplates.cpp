/*
 * Defines the templates for enemies and their shots, putting each together from components in
 * code. registerAll names seven: two projectiles, two walkers and three vehicles, each with a
 * builder that runs when the template is first needed. Walkers and vehicles share one routine for
 * health, radar and body and another for the detector that is tied to their attack script. Walkers
 * then get an animator and a roaming AI, vehicles a patrol, a gun and a wreck.
 */
#include "game/scenes/EnemyTemplates.h"
#include "game/scenes/Effects.h"

#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/scenes/ModelDrivers.h"
#include "game/enemies/AIController.h"
#include "game/enemies/EnemyDetector.h"
#include "game/enemies/EnemyShipAttack.h"
#include "game/enemies/ExplodeAndDestroy.h"
#include "game/enemies/MapMarker.h"
#include "game/enemies/TargetScript.h"
#include "game/enemies/WaypointPatrol.h"
#include "game/player/DamageController.h"
#include "game/player/HealthController.h"
#include "game/player/ProjectileMover.h"
#include "game/sound/PlaySFXOnStart.h"
#include "game/sound/SoundNames.h"

namespace mechshift::enemyTemplates {

namespace {

using engine::Mesh;

constexpr const char* kShot = "EnemyShot";
constexpr const char* kShell = "EnemyShell";

// Moves the mesh into shared, constant ownership, so several renderers can hold one copy and none
// can alter it.
std::shared_ptr<const Mesh> shared(Mesh mesh) { return std::make_shared<const Mesh>(std::move(mesh)); }

// Makes a new material on each call, so a later change to one does not recolour other objects.
engine::MaterialPtr paint(const std::string& name, glm::vec4 colour) {
  auto material = std::make_shared<engine::Material>(name);
  material->setColor(colour);
  return material;
}

engine::Object& part(engine::Object& parent, const std::string& name, glm::vec3 at) {
  engine::Object& o = parent.scene().createObject(name, &parent);
  o.transform().setLocalPosition(at);
  return o;
}

engine::Object& shape(engine::Object& parent, const std::string& name, std::shared_ptr<const Mesh> mesh,
                      const engine::MaterialPtr& material, glm::vec3 at) {
  engine::Object& o = part(parent, name, at);
  o.addComponent<engine::MeshRenderer>(std::move(mesh), material);
  return o;
}

// A shot flies straight and hurts the first player form it meets.
void buildShot(engine::Object& root, float speed, int minDamage, int maxDamage, float radius, glm::vec4 colour) {
  root.setTag(ProjectileMover::kBulletTag);
  root.addComponent<engine::MeshRenderer>(shared(Mesh::sphere(radius, 8, 6)), paint(root.name(), colour));
  // The trail follows the size of the ball: a radius of 0.15 gives 0.375, and 0.3 gives 0.75.
  effects::onProjectile(root, colour, radius * 2.5f);
  auto& mover = root.addComponent<ProjectileMover>();
  mover.speed = speed;
  auto& damage = root.addComponent<DamageController>();
  damage.OpponentTag = "Player";
  damage.MinDamage = minDamage;
  damage.MaxDamage = maxDamage;
  // Four seconds of flight at speed 40 cover 160 units, and at 30 they cover 120, both well past
  // the longest DetectRange set here, 70.
  damage.AutoDestructTime = 4.0f;
  root.addComponent<PlaySFXOnStart>().sfx = sounds::kEnemyShoot;
}

// What every enemy shares: the tag shots look for, health wired to its kill handler, a place on the aim
// list and on the radar, and a sound source.
HealthController& enemyBasics(engine::Object& root, float maxHealth, const char* onDead, glm::vec4 radarColour) {
  root.setTag("Enemy");
  root.setLayer(kEnemyLayer);
  auto& health = root.addComponent<HealthController>();
  health.MaxHealth = maxHealth;
  // The handler is found by name on the root: "Kill_Enemy" for walkers, "KillEnemy" for vehicles.
  // The two spellings differ, and the compiler cannot catch a mix-up.
  health.OnDead.addCall(root, onDead);
  root.addComponent<TargetScript>();
  auto& marker = root.addComponent<MapMarker>();
  marker.markerSprite = "radar_enemy";
  marker.spriteColor = radarColour;
  marker.markerSize = 10.0f;
  auto& voice = root.addComponent<engine::AudioSource>();
  voice.spatialBlend = 1.0f;
  voice.minDistance = 4.0f;
  // Moved by its agent or patrol, so the body follows the object rather than falling under gravity.
  root.addComponent<engine::Rigidbody>().setIsKinematic(true);
  return health;
}

// Each caller passes one of the two scripts and null for the other: walkers their AI, vehicles
// their attack script. The trigger sits on a child with a layer of its own, so registerAll can
// exempt it from some collisions without touching the enemy's solid collider.
engine::Object& detector(engine::Object& root, AIController* ai, EnemyShipAttack* ship) {
  engine::Object& sphereObject = part(root, "Detector", {0.0f, 1.0f, 0.0f});
  sphereObject.setLayer(kDetectorLayer);
  sphereObject.addComponent<engine::SphereCollider>().setIsTrigger(true);
  auto& d = sphereObject.addComponent<EnemyDetector>();
  d.AI = ai;
  d.ESA = ship;
  return sphereObject;
}

// Built once, for the first walker, and shared by robots and animals alike. It is handed out as
// constant, so nothing that belongs to a single walker can be kept in it.
std::shared_ptr<const engine::AnimatorController> walkerController() {
  static const auto controller = [] {
    auto c = std::make_shared<engine::AnimatorController>("EnemyRobot");
    for (const char* b : {"Idle", "Walk", "Follow"}) c->addBool(b);
    for (const char* t : {"Hit", "Dead", "Attack0", "Attack1"}) c->addTrigger(t);
    c->addState("Idle", {"idle", 1.0f, true});
    c->addState("Walk", {"walk", 1.0f, true});
    c->addState("Run", {"run", 0.8f, true});
    // The shot leaves at the swing's hit frame.
    c->addState("Attack0", {"shoot", 0.8f, false, {{0.35f, "OnAttack", 0.0f}}});
    // OnAttack carries 1 here and 0 in the state above, the places of the volley and the single
    // shot in the list that buildWalker gives to ai.Attacks. Reorder one and the other must
    // follow.
    c->addState("Attack1", {"volley", 1.2f, false, {{0.6f, "OnAttack", 1.0f}}});
    c->addState("Hit", {"hit", 0.4f, false});
    c->addState("Dead", {"die", 1.5f, false});
    auto any = [&](const char* to, const char* when) {
      auto& t = c->addAnyStateTransition(to).when(when);
      // Without this, a condition that stays true, such as Walk, would keep restarting the state
      // it has already reached.
      t.canTransitionToSelf = false;
      t.fade(0.1f);
    };
    any("Dead", "Dead");
    any("Attack0", "Attack0");
    any("Attack1", "Attack1");
    any("Hit", "Hit");
    any("Idle", "Idle");
    any("Walk", "Walk");
    // The one pair whose names differ: the Run state is entered on the Follow condition.
    any("Run", "Follow");
    // Attacks and hits return to Idle once played through. Dead is left out, so a killed walker
    // stays down.
    for (const char* back : {"Attack0", "Attack1", "Hit"}) c->addTransition(back, "Idle").atExitTime(1.0f);
    return c;
  }();
  return controller;
}

// Robot and animal differ in model, paint, health (100 against 40) and two AI flags; movement,
// ranges and attacks are set alike for both.
void buildWalker(engine::Object& root, bool animal, engine::Templates& templates) {
  const glm::vec4 colour = animal ? glm::vec4(0.55f, 0.4f, 0.25f, 1.0f) : glm::vec4(0.5f, 0.5f, 0.55f, 1.0f);
  // Robots keep their model's own red; animals are painted in their coat.
  sceneModels::attach(root, animal ? "Animal" : "EnemyRobot", ModelClipDriver::Kind::Walker,
                      animal ? paint(root.name(), colour) : nullptr);
  auto& capsule = root.addComponent<engine::CapsuleCollider>();
  capsule.setRadius(0.5f);
  capsule.setHeight(2.0f);
  // Half the height of 2, so the foot of the capsule rests on the object's origin.
  capsule.setCenter({0.0f, 1.0f, 0.0f});
  HealthController& health = enemyBasics(root, animal ? 40.0f : 100.0f, "Kill_Enemy", {1.0f, 0.25f, 0.2f, 1.0f});
  health.onReceiveDamage.addCall(root, "HurtEnemy");
  root.addComponent<engine::Animator>(walkerController());
  auto& agent = root.addComponent<engine::NavMeshAgent>();
  agent.setAngularSpeed(360.0f);
  agent.setStoppingDistance(0.5f);

  auto& ai = root.addComponent<AIController>();
  ai.isAnimal = animal;
  ai.moveFreely = true;
  ai.Aggressive = !animal;
  ai.MoveRadius = 25.0f;
  ai.DetectRange = 40.0f;
  // Keep this above DetectRange, or a target could be lost at the very distance where it is
  // noticed.
  ai.LostSightDistance = 60.0f;
  ai.AttackDistance = 14.0f;
  ai.walkSpeed = 2.5f;
  ai.runSpeed = 5.0f;
  ai.DeathSoundClip = engine::AudioClips::get(sounds::kRobotDeath);
  ai.HurtSound = engine::AudioClips::get(sounds::kRobotHurt);
  ai.RoboSounds = {engine::AudioClips::get(sounds::kRobotAlert)};
  // Both muzzles lie 0.8 ahead, outside the capsule's radius of 0.5, so a shot does not start
  // inside the walker that fires it.
  engine::Object& left = part(root, "MuzzleLeft", {-0.35f, 1.4f, 0.8f});
  engine::Object& right = part(root, "MuzzleRight", {0.35f, 1.4f, 0.8f});
  EnemyProjectiles single;
  // Looked up while the walker is being built, by which time registerAll has defined the shot.
  single.Template = templates.find(kShot);
  single.spawnPoints = {right};
  single.attackDelay = 1.5f;
  EnemyProjectiles volley;
  volley.Template = templates.find(kShot);
  volley.spawnPoints = {left, right};
  volley.attackDelay = 2.5f;
  ai.Attacks = {single, volley};
  detector(root, &ai, nullptr);
}

// What sets one vehicle apart from another. registerAll fills it by position, so a new field or a
// changed order must be carried through to the three lists there.
struct VehicleLook {
  VehicleType type;
  glm::vec3 hull;
  glm::vec4 colour;
  float health;
  float range;
  float delay;
  float speed;
  float force;
};

void buildVehicle(engine::Object& root, const VehicleLook& look, engine::Templates& templates) {
  const char* model = look.type == VehicleType::Car ? "Car" : look.type == VehicleType::Tank ? "Tank" : "EnemyJet";
  sceneModels::attach(root, model, look.type == VehicleType::Jet ? ModelClipDriver::Kind::Flyer : ModelClipDriver::Kind::Vehicle,
                      paint(root.name(), look.colour));
  auto& box = root.addComponent<engine::BoxCollider>();
  box.setSize(look.hull);
  // Raised by half its height, so the underside rests on the origin: a tank's hull, 1.5 high,
  // reaches from 0 to 1.5.
  box.setCenter({0.0f, look.hull.y * 0.5f, 0.0f});
  enemyBasics(root, look.health, "KillEnemy", {1.0f, 0.6f, 0.1f, 1.0f});
  auto& agent = root.addComponent<engine::NavMeshAgent>();
  agent.setAngularSpeed(120.0f);
  agent.setStoppingDistance(1.0f);
  auto& patrol = root.addComponent<WaypointPatrol>();
  patrol.speed = look.speed;

  auto& ship = root.addComponent<EnemyShipAttack>();
  ship.Vehicle = look.type;
  ship.DetectRange = look.range;
  ship.RoboSounds = {engine::AudioClips::get(sounds::kVehicleAlert)};
  // The gun that aims is part of the model's look (a tank's turret turns on its own); this one only sets
  // where shots leave from.
  engine::Object& gun = part(root, "Shooter", {0.0f, look.hull.y + 0.3f, 0.0f});
  ship.Shooter = gun;
  // A child of the gun, so it turns with it. On an unturned tank it sits 1.8 up (1.5 + 0.3) and
  // 1.4 ahead.
  engine::Object& muzzle = part(gun, "Muzzle", {0.0f, 0.0f, 1.4f});
  EnemyProjectiles attack;
  // The tank alone fires the shell, with damage set from 10 to 19 against 4 to 9 for the common
  // shot, but slower, at 30 against 40.
  attack.Template = templates.find(look.type == VehicleType::Tank ? kShell : kShot);
  attack.spawnPoints = {muzzle};
  attack.attackDelay = look.delay;
  ship.Attacks = {attack};
  // Made once and shared by the three vehicle kinds, while the paint below is made for each
  // template under its own name.
  static const auto arrow = shared(Mesh::box({0.8f, 0.8f, 0.8f}));
  engine::Object& mark = shape(root, "TargetArrow", arrow, paint(root.name() + "Arrow", {1.0f, 0.1f, 0.1f, 1.0f}),
                               {0.0f, look.hull.y + 2.5f, 0.0f});
  mark.setActive(false);
  ship.TargetArrow = mark;

  auto& wreck = root.addComponent<ExplodeAndDestroy>();
  engine::Object& blast = part(root, "Explosion", {0.0f, 0.3f, -0.5f});
  // Switched off before the emitters and the sound are added, so nothing goes off while the
  // template is being put together.
  blast.setActive(false);
  // The last argument is left at its default, so each vehicle's wreck goes on burning after the
  // blast.
  effects::onExplosion(blast, look.type == VehicleType::Car ? 1.0f : 1.3f);
  // Tanks and jets carry fuel and shells: they go up louder than a car.
  blast.addComponent<PlaySFXOnStart>().sfx =
      look.type == VehicleType::Car ? sounds::kExplosionMedium : sounds::kExplosionLarge;
  wreck.ExplossionEffect = blast;
  wreck.Force = look.force;
  // One burnt material serves all wrecks, whatever the vehicle's own paint.
  static const auto burnt = paint("Burnt", {0.08f, 0.07f, 0.06f, 1.0f});
  wreck.DestroyedMat = burnt;
  detector(root, nullptr, &ship);
}

}  // namespace

// With no default case, a compiler can warn when a new Kind has no name here; a value outside the
// list falls through to an empty name.
std::string templateName(Kind kind) {
  switch (kind) {
    case Kind::Robot:
      return "EnemyRobot";
    case Kind::Animal:
      return "EnemyAnimal";
    case Kind::Car:
      return "EnemyCar";
    case Kind::Tank:
      return "EnemyTank";
    case Kind::Jet:
      return "EnemyJet";
  }
  return {};
}

void registerAll(engine::Templates& templates) {
  // Detectors pass through one another and through enemies, so enemies standing close together do
  // not set off each other's triggers.
  engine::Physics::ignoreLayerCollision(kDetectorLayer, kDetectorLayer);
  engine::Physics::ignoreLayerCollision(kDetectorLayer, kEnemyLayer);
  // Built when a level first asks for them: a level of robots never builds a tank.
  templates.define(kShot, [](engine::Object& r) { buildShot(r, 40.0f, 4, 9, 0.15f, {1.0f, 0.3f, 0.1f, 1.0f}); });
  templates.define(kShell, [](engine::Object& r) { buildShot(r, 30.0f, 10, 19, 0.3f, {1.0f, 0.8f, 0.2f, 1.0f}); });
  // Holds templates by reference, because the builder looks up its shots there when it runs later;
  // the object must still exist then.
  templates.define(templateName(Kind::Robot), [&](engine::Object& r) { buildWalker(r, false, templates); });
  templates.define(templateName(Kind::Animal), [&](engine::Object& r) { buildWalker(r, true, templates); });
  // After hull and colour come health, range, attack delay, speed and force: the car has 120
  // health, a range of 45, 2 seconds between attacks, speed 9 and a force of 900.
  const VehicleLook car{VehicleType::Car, {2.0f, 1.2f, 4.0f}, {0.2f, 0.4f, 0.8f, 1.0f}, 120.0f, 45.0f, 2.0f, 9.0f, 900.0f};
  const VehicleLook tank{VehicleType::Tank, {3.0f, 1.5f, 5.0f}, {0.35f, 0.45f, 0.2f, 1.0f}, 250.0f, 55.0f, 3.0f, 4.0f, 0.0f};
  const VehicleLook jet{VehicleType::Jet, {3.0f, 0.6f, 4.0f}, {0.6f, 0.6f, 0.6f, 1.0f}, 150.0f, 70.0f, 2.5f, 14.0f, 0.0f};
  for (const auto* look : {&car, &tank, &jet}) {
    Kind kind = look->type == VehicleType::Car ? Kind::Car : look->type == VehicleType::Tank ? Kind::Tank : Kind::Jet;
    // The three looks are locals of this function and the builder runs after it has returned, so
    // each builder carries its own copy.
    VehicleLook copy = *look;
    templates.define(templateName(kind), [&templates, copy](engine::Object& r) { buildVehicle(r, copy, templates); });
  }
}

}  // namespace mechshift::enemyTemplates
