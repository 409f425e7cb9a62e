/*
 * Turns the layouts read from a file into the town's traffic and walkers and into the enemies of
 * each level. The constructor loads the layouts and registers the enemy templates, which the other
 * methods then look up by kind. buildLevel makes an inactive level object and lists the places its
 * enemies and routes will use, while enemiesOf returns a function that creates the enemies
 * themselves later. Both walk the groups in the same order and skip the same ones, so an enemy has
 * the same name in the placement list and in the scene.
 */
#include "game/scenes/LevelContent.h"
#include "game/scenes/Effects.h"
#include "game/scenes/ModelDrivers.h"

#include <memory>
#include <string>

#include "engine/anim/ClipAnimation.h"
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/enemies/ActiveEnemyAfterTime.h"
#include "game/enemies/EnemySpawn.h"
#include "game/enemies/ExplodeAndDestroy.h"
#include "game/enemies/PlacementCheck.h"
#include "game/enemies/WaypointPatrol.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/scripting/MoveTowards.h"
#include "game/player/HealthController.h"
#include "game/scenes/LevelTable.h"
#include "game/scenes/SceneBodies.h"
#include "game/sound/PlaySFXOnStart.h"
#include "game/sound/SoundNames.h"

namespace mechshift {

using enemyTemplates::Kind;
using sceneBodies::solid;

namespace {

// There is no default case, so a compiler can warn when a new kind is left out. The empty string
// covers values outside the enum.
const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Robot:
      return "Robot";
    case Kind::Animal:
      return "Animal";
    case Kind::Car:
      return "Car";
    case Kind::Tank:
      return "Tank";
    case Kind::Jet:
      return "Jet";
  }
  return "";
}

// Layout points are flat: their second number is the world's z, so (3, 7) at height 2 becomes (3,
// 2, 7).
glm::vec3 ground(glm::vec2 p, float height = 0.0f) { return {p.x, height, p.y}; }

// An enemy's name in its level: its kind and its number among the level's enemies of that kind.
std::string enemyName(Kind kind, int number) { return std::string("Enemy") + kindName(kind) + std::to_string(number); }

// Turns about the vertical only, as the height difference is dropped. Points less than 0.001 apart
// give no usable direction, and normalising a zero vector would yield NaN, so they get the
// identity rotation.
glm::quat facing(glm::vec3 from, glm::vec3 to) {
  glm::vec3 d(to.x - from.x, 0.0f, to.z - from.z);
  if (glm::dot(d, d) < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return engine::Transform::lookRotation(glm::normalize(d));
}

// A parked-or-driving town car: it can be shot to a wreck, which pays a bonus.
void buildTrafficCar(engine::Scene& scene, engine::Object& parent, const TrafficLane& lane, int index, int number) {
  static const auto burnt = [] {
    auto m = std::make_shared<engine::Material>("TrafficBurnt");
    m->setColor({0.08f, 0.07f, 0.06f, 1.0f});
    return m;
  }();
  // The route needs at least one point, because its size is the divisor. More cars than points
  // wrap round: on a route of 3, index 3 starts at point 0.
  glm::vec3 at = ground(lane.route[index % lane.route.size()]);
  engine::Object& car = scene.createObject("TrafficCar" + std::to_string(number), &parent);
  car.transform().setPosition(at);
  sceneModels::attach(car, "TrafficCar", ModelClipDriver::Kind::Vehicle);
  car.transform().setRotation(facing(at, ground(lane.route[(index + 1) % lane.route.size()])));
  auto& box = car.addComponent<engine::BoxCollider>();
  box.setSize({2.0f, 1.2f, 4.0f});
  box.setCenter({0.0f, 0.6f, 0.0f});
  car.addComponent<engine::Rigidbody>().setIsKinematic(true);
  car.setTag("Enemy");
  auto& patrol = car.addComponent<WaypointPatrol>();
  // The list begins with the point after the car's own and ends with its own: index 1 on a route
  // of 4 gives 2, 3, 0, 1. The car thus drives off at once in the direction it faces.
  for (std::size_t k = 0; k < lane.route.size(); ++k)
    patrol.waypoints.push_back(ground(lane.route[(index + 1 + k) % lane.route.size()]));
  patrol.speed = lane.speed;
  auto& wreck = car.addComponent<ExplodeAndDestroy>();
  engine::Object& blast = scene.createObject("Explosion", &car);
  blast.setActive(false);
  effects::onExplosion(blast, 0.9f);
  blast.addComponent<PlaySFXOnStart>().sfx = sounds::kExplosionMedium;
  wreck.ExplossionEffect = blast;
  wreck.Force = 700.0f;
  wreck.DestroyedMat = burnt;
  auto& health = car.addComponent<HealthController>();
  health.MaxHealth = 60.0f;
  // The handler is named by a string, so a misspelling here would still compile.
  health.OnDead.addCall(car, "ExplodeVehicle");
}

void buildPedestrian(engine::Scene& scene, engine::Object& parent, const Walkway& way, int number) {
  const std::string name = "Pedestrian" + std::to_string(number);
  engine::Object& walker = scene.createObject(name, &parent);
  walker.transform().setPosition(ground(way.from, 0.85f));
  // The body's centre is at hip height; the model stands on the ground below it.
  sceneModels::attach(walker, "Pedestrian", ModelClipDriver::Kind::Humanoid)
      .transform()
      .setLocalPosition({0.0f, -0.85f, 0.0f});
  walker.transform().setRotation(facing(ground(way.from), ground(way.to)));
  // The goal belongs to the group and not to the walker; as the walker's child it would move along
  // with it and never be reached.
  engine::Object& goal = scene.createObject(name + "Goal", &parent);
  goal.transform().setPosition(ground(way.to, 0.85f));
  auto& clips = walker.addComponent<engine::ClipAnimation>();
  clips.addClip({"walk", 1.0f, true});
  clips.addClip({"idle", 2.0f, true});
  // The walker stops for good when an enemy comes close.
  auto& near = walker.addComponent<engine::SphereCollider>();
  near.setIsTrigger(true);
  near.setRadius(3.0f);
  walker.addComponent<engine::Rigidbody>().setIsKinematic(true);
  auto& move = walker.addComponent<MoveTowards>();
  move.target = goal;
  move.speed = way.speed;
}

}  // namespace

// Needs a current engine, since the templates go into that engine's store.
LevelContent::LevelContent(const std::filesystem::path& layoutFile) : layouts_(loadLayouts(layoutFile)) {
  enemyTemplates::registerAll(engine::Engine::current().templates());
}

// Both groups start inactive and are handed to the manager once filled. Car numbers run on across
// lanes while the index restarts in each: lanes of 2 and 3 cars give TrafficCar1 to TrafficCar5.
void LevelContent::buildAmbient(engine::Scene& scene, GameManager& manager) const {
  engine::Object& cars = scene.createObject("NPC_Cars");
  cars.setActive(false);
  int carNumber = 0;
  for (const TrafficLane& lane : layouts_.traffic)
    for (int i = 0; i < lane.cars; ++i) buildTrafficCar(scene, cars, lane, i, ++carNumber);
  engine::Object& humans = scene.createObject("NPC_Humans");
  humans.setActive(false);
  int walkerNumber = 0;
  for (const Walkway& way : layouts_.pedestrians) buildPedestrian(scene, humans, way, ++walkerNumber);
  manager.NPC_Cars = cars;
  manager.NPC_Humans = humans;
}

engine::Object& LevelContent::buildLevel(engine::Scene& scene, const LevelSpec& spec, std::size_t number) const {
  engine::Object& item = scene.createObject("Level" + std::to_string(number));
  item.setActive(false);
  auto& check = item.addComponent<PlacementCheck>();
  check.levelNumber = static_cast<int>(number);
  check.startPoint = {spec.position.x, 0.0f, spec.position.z};
  const LevelLayout* layout = layouts_.level(number);
  // A level without enemies is still returned, with its start point set, so the caller has an
  // object to work with.
  if (!layout || layout->groups.empty()) {
    engine::Log::warning("Level " + std::to_string(number) + " has no enemy layout");
    return item;
  }
  const engine::Templates& templates = engine::Engine::current().templates();
  // One counter per Kind, indexed by the enum's value; a sixth kind needs a larger array here and
  // in enemiesOf.
  int numbered[5] = {};
  int groupNumber = 0;
  for (const EnemyGroup& group : layout->groups) {
    ++groupNumber;
    // The group number has already gone up, so messages about later routes keep the numbering of
    // the layout file. Enemy numbers are not used up by a skipped group.
    if (!templates.has(enemyTemplates::templateName(group.kind))) continue;
    for (glm::vec2 p : group.positions)
      check.places.push_back({enemyName(group.kind, ++numbered[static_cast<int>(group.kind)]), ground(p)});
    int waypoint = 0;
    for (glm::vec2 r : group.route)
      check.places.push_back(
          {std::string("route point ") + std::to_string(++waypoint) + " of group " + std::to_string(groupNumber),
           ground(r)});
  }
  return item;
}

// The returned function holds its own copy of the groups and a handle to the level, so it does not
// depend on `spec` or this object staying alive. The scene is held by reference and must outlive
// it. Each run creates a full set of enemies.
std::function<void()> LevelContent::enemiesOf(engine::Scene& scene, engine::Object& item, const LevelSpec& spec,
                                              std::size_t number) const {
  const LevelLayout* layout = layouts_.level(number);
  // The result is empty here, and calling an empty std::function throws, so callers have to test
  // it first.
  if (!layout || layout->groups.empty()) return {};
  return [&scene, level = engine::Handle<engine::Object>(item), groups = layout->groups, toward = spec.position] {
    // The level object may have been destroyed between making this function and running it.
    if (!level) return;
    engine::Object& parent = *level;
    engine::Templates& templates = engine::Engine::current().templates();
    int numbered[5] = {};
    int groupNumber = 0;
    for (const EnemyGroup& group : groups) {
      ++groupNumber;
      engine::Object* original = templates.find(enemyTemplates::templateName(group.kind));
      if (!original) continue;
      ActiveEnemyAfterTime* activator = nullptr;
      if (group.activate) {
        activator = &scene.createObject("Activator" + std::to_string(groupNumber), &parent)
                         .addComponent<ActiveEnemyAfterTime>();
        activator->Activetime = group.activate->every;
        activator->RandomEnemy = group.activate->random;
      }
      for (std::size_t index = 0; index < group.positions.size(); ++index) {
        // The number is taken before the spawn check, so enemies that come from a spawner count
        // too, for example "EnemyRobot3Spawn".
        const std::string name = enemyName(group.kind, ++numbered[static_cast<int>(group.kind)]);
        const glm::vec3 at = ground(group.positions[index], group.hover);
        const glm::quat facingStart = facing(at, toward);
        // A spawner takes the enemy's place and pose, hover height included. The steps below need
        // a living enemy, so base offset, route and activator are passed over.
        if (group.spawn) {
          engine::Object& spawner = scene.createObject(name + "Spawn", &parent);
          spawner.transform().setPosition(at);
          spawner.transform().setRotation(facingStart);
          spawner.addComponent<EnemySpawn>().templateToSpawn = original;
          continue;
        }
        engine::Object& enemy = engine::Templates::instantiate(*original, at, facingStart, &parent);
        enemy.setName(name);
        // The start position already includes the hover height; the agent gets it as well. At
        // hover 0 the template's own offset stays.
        if (auto* agent = enemy.getComponent<engine::NavMeshAgent>(); agent && group.hover > 0.0f)
          agent->setBaseOffset(group.hover);
        if (auto* patrol = enemy.getComponent<WaypointPatrol>()) {
          // Each vehicle starts on its own waypoint and drives on round the loop from there.
          const std::size_t start = group.route.empty() ? 0 : index % group.route.size();
          // With 3 route points, the enemy at index 4 has start 1 and gets points 2, 0, 1. An
          // empty route adds nothing, and the check above avoids dividing by zero.
          for (std::size_t k = 0; k < group.route.size(); ++k)
            patrol->waypoints.push_back(ground(group.route[(start + 1 + k) % group.route.size()], group.hover));
        }
        // Switched off only after its route is set, then left to the group's activator, which
        // receives the enemies in layout order.
        if (activator) {
          enemy.setActive(false);
          activator->Enemy.emplace_back(enemy);
        }
      }
    }
  };
}

}  // namespace mechshift
