#include "game/scenes/LevelContent.h"

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "game/enemies/TargetScript.h"
#include "game/levelplay/GameManager.h"
#include "game/scenes/LevelTable.h"
#include "game/scenes/SceneBodies.h"

namespace mechshift::levelContent {

using sceneBodies::solid;

namespace {

std::shared_ptr<const engine::Mesh> robotMesh() {
  static const auto mesh = std::make_shared<const engine::Mesh>(engine::Mesh::capsule(0.5f, 2.0f));
  return mesh;
}
std::shared_ptr<const engine::Mesh> carMesh() {
  static const auto mesh = std::make_shared<const engine::Mesh>(engine::Mesh::box({2.0f, 1.2f, 4.0f}));
  return mesh;
}
std::shared_ptr<const engine::Mesh> jetMesh() {
  static const auto mesh = std::make_shared<const engine::Mesh>(engine::Mesh::box({3.0f, 0.6f, 4.0f}));
  return mesh;
}

}  // namespace

// Switched on when a level starts (outside test runs).
void buildAmbient(engine::Scene& scene, GameManager& manager) {
  const auto car = carMesh();
  static const auto person = std::make_shared<const engine::Mesh>(engine::Mesh::capsule(0.3f, 1.7f));
  engine::Object& cars = scene.createObject("NPC_Cars");
  cars.setActive(false);
  for (int i = 0; i < 4; ++i)
    solid(scene, "TrafficCar" + std::to_string(i + 1), &cars, car, {0.7f, 0.7f, 0.2f, 1.0f},
          {-60.0f + 40.0f * i, 0.6f, 30.0f});
  engine::Object& humans = scene.createObject("NPC_Humans");
  humans.setActive(false);
  for (int i = 0; i < 6; ++i)
    solid(scene, "Pedestrian" + std::to_string(i + 1), &humans, person, {0.8f, 0.6f, 0.5f, 1.0f},
          {-25.0f + 10.0f * i, 0.85f, -20.0f});
  manager.NPC_Cars = cars;
  manager.NPC_Humans = humans;
}

// A level's own content: the enemies it asks for, laid out ahead of its start point. They are plain
// bodies until enemies of their own kind take their place; each already offers itself to the current
// form's aim assist.
engine::Object& buildLevelContent(engine::Scene& scene, const LevelSpec& spec, std::size_t number) {
  static const auto tank = std::make_shared<const engine::Mesh>(engine::Mesh::box({3.0f, 1.5f, 5.0f}));
  engine::Object& item = scene.createObject("Level" + std::to_string(number));
  item.setActive(false);
  glm::vec3 ahead = engine::Transform::fromEuler({0.0f, spec.yaw, 0.0f}) * glm::vec3(0.0f, 0.0f, 1.0f);
  glm::vec3 side(ahead.z, 0.0f, -ahead.x);
  int slot = 0;
  auto place = [&](const char* kind, int n, const std::shared_ptr<const engine::Mesh>& mesh, glm::vec4 colour,
                   float height) {
    for (int i = 0; i < n; ++i, ++slot) {
      glm::vec3 at = spec.position + ahead * (30.0f + 12.0f * (slot / 4)) + side * (-18.0f + 12.0f * (slot % 4));
      at.y = height;
      solid(scene, std::string("Enemy") + kind + std::to_string(i + 1), &item, mesh, colour, at)
          .addComponent<TargetScript>();
    }
  };
  place("Robot", spec.robots, robotMesh(), {0.5f, 0.5f, 0.55f, 1.0f}, 1.0f);
  place("Car", spec.cars, carMesh(), {0.2f, 0.4f, 0.8f, 1.0f}, 0.6f);
  place("Tank", spec.tanks, tank, {0.35f, 0.45f, 0.2f, 1.0f}, 0.75f);
  place("Jet", spec.jets, jetMesh(), {0.6f, 0.6f, 0.6f, 1.0f}, 40.0f);
  return item;
}

}  // namespace mechshift::levelContent
