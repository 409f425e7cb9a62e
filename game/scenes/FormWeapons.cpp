/*
 * Gives the player's forms their weapons, split between shared templates and objects that belong
 * to one form. Bullets, missiles and their blasts go into the engine's template store and are
 * found again by name, while muzzles, aim marks and the humanoid's power blast are children of the
 * form. equipHumanoid and equipFlyer gather these into an ordered list of slots on a
 * ProjectileController and add the attack input. The animation events from addHumanoidAttacks pick
 * a slot by its place in that list, so the two have to change together.
 */
#include "game/scenes/FormWeapons.h"
#include "game/scenes/Effects.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/levelplay/scripting/Destroy.h"
#include "game/player/AreaDamage.h"
#include "game/player/DamageController.h"
#include "game/player/MyAttackScript.h"
#include "game/player/Projectile.h"
#include "game/player/ProjectileController.h"
#include "game/player/ProjectileMover.h"
#include "game/sound/PlaySFXOnStart.h"
#include "game/sound/SoundNames.h"

namespace mechshift::formWeapons {

namespace {

constexpr float kMainFireInterval = 0.25f;
constexpr float kMissileRecharge = 4.0f;
constexpr float kPowerRecharge = 10.0f;
constexpr float kMissileBlastRadius = 4.0f;
constexpr float kPowerBlastRadius = 14.0f;
// Seconds into the attack animations at which their events fire.
constexpr float kMissileLaunchAt = 0.3f;
// Each end time has to stay later than its shot and within its state's length: 0.3 then 0.8 in a
// state of 1.0, and 0.5 then 2.0 in one of 2.2.
constexpr float kMissileEndAt = 0.8f;
constexpr float kPowerBlastAt = 0.5f;
constexpr float kPowerEndAt = 2.0f;

// Makes a new material per call, named after the object, so colouring one object leaves the others
// alone even where they share a mesh.
void paint(engine::Object& object, const std::shared_ptr<const engine::Mesh>& mesh, glm::vec4 colour) {
  auto material = std::make_shared<engine::Material>(object.name());
  material->setColor(colour);
  object.addComponent<engine::MeshRenderer>(mesh, material);
}

// Templates outlive the scene and do not change, so a reload keeps the ones already built.
engine::Object& kept(engine::Templates& store, const std::string& name, const engine::Templates::Builder& build) {
  // The name is all that is compared. When it is found, `build` is ignored, so anything that
  // changes what a builder makes must also change the name.
  if (engine::Object* built = store.find(name)) return *built;
  return store.add(name, build);
}

std::shared_ptr<const engine::Mesh> ball(float radius) {
  return std::make_shared<const engine::Mesh>(engine::Mesh::sphere(radius, 12, 8));
}

// The blast a missile leaves: one heavy blow to every enemy inside it, gone after a moment.
engine::Object& missileBlast(engine::Templates& store) {
  return kept(store, "MissileBlast", [](engine::Object& root) {
    root.setTag(ProjectileMover::kBulletTag);
    paint(root, ball(kMissileBlastRadius), {1.0f, 0.55f, 0.1f, 0.25f});
    effects::add(root, "Fireball", effects::fireball(0.8f));
    effects::add(root, "Smoke", effects::smoke(0.7f));
    effects::onWater(root, 1.6f);
    root.addComponent<engine::SphereCollider>().setIsTrigger(true);
    root.addComponent<AreaDamage>().DamageRadius = kMissileBlastRadius;
    root.addComponent<Destroy>().lifetime = 0.6f;
    root.addComponent<PlaySFXOnStart>().sfx = sounds::kExplosionSmall;
  });
}

// A bullet: the projectile mover carries it and its damage volume hurts the enemy it meets.
engine::Object& bullet(engine::Templates& store, float speed) {
  // Made on the first call and then shared by the bullet templates of all speeds.
  static const auto spark = ball(0.12f);
  engine::Object& hit = kept(store, "BulletHit", [](engine::Object& root) {
    paint(root, ball(0.3f), {1.0f, 0.9f, 0.4f, 0.8f});
    effects::add(root, "Sparks", effects::muzzleFlash());
    effects::onWater(root);
    root.addComponent<PlaySFXOnStart>().sfx = sounds::kImpact;
  });
  // The speed is part of the name, so the humanoid's 60 and the flyers' 120 become
  // "PlayerBullet60" and "PlayerBullet120". The fraction is cut off: 60.5 would find the template
  // already built for 60. The builder captures locals by reference and so has to run before this
  // function returns.
  return kept(store, "PlayerBullet" + std::to_string(static_cast<int>(speed)), [&](engine::Object& root) {
    root.setTag(ProjectileMover::kBulletTag);
    paint(root, spark, {1.0f, 0.95f, 0.5f, 1.0f});
    effects::onProjectile(root, {1.0f, 0.85f, 0.35f, 1.0f}, 0.3f);
    auto& mover = root.addComponent<ProjectileMover>();
    mover.speed = speed;
    mover.accuracyOffset = 0.5f;
    mover.hitPrefab = hit;
    mover.hitLifetime = 0.3f;
    root.addComponent<DamageController>().AutoDestructTime = 3.0f;
    root.addComponent<PlaySFXOnStart>().sfx = sounds::kShoot;
  });
}

// A missile: a seeker while the form has an aim target, straight otherwise, bursting into its blast.
engine::Object& missile(engine::Templates& store, float speed) {
  static const auto shell = ball(0.2f);
  // Built before the missile, because the missile's builder stores a reference to it as its
  // explosion.
  engine::Object& blast = missileBlast(store);
  return kept(store, "PlayerMissile" + std::to_string(static_cast<int>(speed)), [&](engine::Object& root) {
    root.setTag(ProjectileMover::kBulletTag);
    paint(root, shell, {0.9f, 0.9f, 0.95f, 1.0f});
    effects::add(root, "Flash", effects::muzzleFlash());
    effects::add(root, "Flame", effects::exhaust(0.45f));
    effects::add(root, "SmokeTrail", effects::smokePlume());
    root.addComponent<engine::SphereCollider>().setRadius(0.2f);
    root.addComponent<engine::Rigidbody>().setUseGravity(false);
    auto& shot = root.addComponent<Projectile>();
    shot.initialForce = 0.0f;
    shot.speed = speed;
    shot.lifetime = 5.0f;
    shot.seekRate = 4.0f;
    shot.targetListUpdateRate = 0.5f;
    shot.explosion = blast;
    root.addComponent<PlaySFXOnStart>().sfx = sounds::kMissile;
  });
}

// The point is a child of the form and moves and turns with it. Putting the form's name in front
// keeps the points of different forms apart in the scene.
engine::Object& point(engine::Scene& scene, engine::Object& form, const std::string& name, glm::vec3 local) {
  engine::Object& p = scene.createObject(form.name() + name, &form);
  p.transform().setLocalPosition(local);
  return p;
}

// `shot` is either a template to copy or, for the power blast, an object already in the scene. A
// null `fill` means no recharge display, as with the bullets, which also have a reset time of 0.
myProjectile slot(engine::Object& shot, std::vector<engine::Handle<engine::Object>> muzzles, engine::Image* fill,
                  float resetTime) {
  myProjectile s;
  s.template_ = shot;
  s.spawnPoints = std::move(muzzles);
  if (fill) {
    fill->setFilled(true);
    fill->setFillMethod(engine::FillMethod::Radial360);
    s.Fill_Image = *fill;
  }
  s.resetTime = resetTime;
  return s;
}

ProjectileController& launcher(engine::Scene& scene, engine::Object& form, glm::vec3 aimMark, float ahead) {
  auto& pc = form.addComponent<ProjectileController>();
  pc.ShootMeAt = point(scene, form, "ShootMeAt", aimMark);
  // Muzzles turn back to straight ahead before every shot; the aim target, if any, then turns them on.
  pc.LootAtPoint = point(scene, form, "LookAt", {0.0f, aimMark.y, ahead + 200.0f});
  return pc;
}

}  // namespace

void addHumanoidAttacks(engine::AnimatorController& c) {
  c.addTrigger("Missile");
  c.addTrigger("Power");
  // The number sent with "Shoot" is the slot index, 1 here and 2 for the power attack.
  c.addState("Missile", {"missile", 1.0f, false,
                         {{kMissileLaunchAt, "Shoot", 1.0f}, {kMissileEndAt, "DeactiveAttack", 1.0f}}});
  // The stomp of the power attack lands with its blast (HitSounds on the humanoid).
  c.addState("Power",
             {"power",
              2.2f,
              false,
              {{kPowerBlastAt, "Shoot", 2.0f}, {kPowerBlastAt, "Kick"}, {kPowerEndAt, "DeactiveAttack", 2.0f}}});
  // One name serves as trigger and state, which lets a single loop wire both attacks. "Locomotion"
  // is not added here, so the controller has to get that state from its caller.
  for (const char* attack : {"Missile", "Power"}) {
    c.addAnyStateTransition(attack).when(attack);
    c.addTransition(attack, "Locomotion").atExitTime(1.0f);
  }
}

// Call this once per form, since each call adds another controller, attack script and set of
// points.
void equipHumanoid(engine::Scene& scene, engine::Object& form, engine::Image& missileFill, engine::Image& powerFill) {
  engine::Templates& store = engine::Engine::current().templates();
  ProjectileController& pc = launcher(scene, form, {0.0f, 1.0f, 0.0f}, 0.9f);
  engine::Object& left = point(scene, form, "MuzzleL", {-0.45f, 1.3f, 0.9f});
  engine::Object& right = point(scene, form, "MuzzleR", {0.45f, 1.3f, 0.9f});
  engine::Object& pod = point(scene, form, "MissilePod", {0.0f, 2.1f, 0.6f});
  engine::Object& blast = scene.createObject("PowerBlast", &form);
  // Stays inactive on the form until slot 2 is fired.
  blast.setActive(false);
  blast.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
  paint(blast, ball(kPowerBlastRadius), {0.4f, 0.8f, 1.0f, 0.35f});
  blast.addComponent<engine::SphereCollider>().setIsTrigger(true);
  blast.addComponent<AreaDamage>().DamageRadius = kPowerBlastRadius;
  // The power slot points at the form's own blast object instead of a template, so it has no
  // muzzles and sets useActive.
  myProjectile power = slot(blast, {}, &powerFill, kPowerRecharge);
  power.useActive = true;
  // The order is the slot number: bullets 0, missile 1, power 2. Moving an entry would make the
  // animation events fire the wrong weapon.
  pc.projectiles = {slot(bullet(store, 60.0f), {left, right}, nullptr, 0.0f),
                    slot(missile(store, 25.0f), {pod}, &missileFill, kMissileRecharge), power};
  form.addComponent<MyAttackScript>().resetAtk = kMainFireInterval;
}

// `wingSpan` is the distance of each muzzle from the centre line, so a value of 3 puts the two
// muzzles 6 apart. Flyers have no power slot.
void equipFlyer(engine::Scene& scene, engine::Object& form, float noseAhead, float wingSpan,
                engine::Image& missileFill) {
  engine::Templates& store = engine::Engine::current().templates();
  ProjectileController& pc = launcher(scene, form, {0.0f, 0.0f, 0.0f}, noseAhead);
  engine::Object& left = point(scene, form, "MuzzleL", {-wingSpan, 0.0f, noseAhead});
  engine::Object& right = point(scene, form, "MuzzleR", {wingSpan, 0.0f, noseAhead});
  engine::Object& pod = point(scene, form, "MissilePod", {0.0f, -0.6f, noseAhead});
  pc.projectiles = {slot(bullet(store, 120.0f), {left, right}, nullptr, 0.0f),
                    slot(missile(store, 60.0f), {pod}, &missileFill, kMissileRecharge)};
  auto& attack = form.addComponent<MyAttackScript>();
  attack.resetAtk = kMainFireInterval;
  attack.isVehicle = true;
}

}  // namespace mechshift::formWeapons
