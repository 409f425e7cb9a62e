#include "game/scenes/Town.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/JsonFile.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelInstance.h"
#include "engine/render/ModelLibrary.h"
#include "game/player/MyAttackScript.h"
#include "game/scenes/LevelTable.h"
#include "game/scenes/ModelDrivers.h"
#include "game/scenes/Water.h"

namespace mechshift::town {

namespace {

constexpr float kHalfWorld = 200.0f;
constexpr float kBlock = 40.0f;
constexpr float kStreet = 10.0f;
constexpr float kSidewalk = 3.0f;
constexpr float kWallHeight = 9.0f;
// Forms this close over the water skim it: their spray shows.
constexpr float kSkimHeight = 3.0f;

// The town's own dice: a hash of the lot, so the game's seeded generator (and every replay) is untouched.
float lotRandom(int x, int z, int salt) {
  // Unsigned all the way: the products wrap by design.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u ^
                    static_cast<std::uint32_t>(salt) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0x1000000u);
}

float distanceToBox(glm::vec2 p, glm::vec2 centre, glm::vec2 half) {
  glm::vec2 d = glm::max(glm::abs(p - centre) - half, glm::vec2(0.0f));
  return glm::length(d);
}

glm::vec2 xz(const nlohmann::json& pair) {
  if (!pair.is_array() || pair.size() < 2 || !pair[0].is_number() || !pair[1].is_number()) return glm::vec2(0.0f);
  return {pair[0].get<float>(), pair[1].get<float>()};
}

std::vector<glm::vec2> points(const nlohmann::json& list) {
  std::vector<glm::vec2> out;
  if (list.is_array())
    for (const auto& p : list) out.push_back(xz(p));
  return out;
}

// Static geometry is gathered per material and per district and drawn as one mesh each: a town of a few
// thousand parts costs a few dozen draws, and districts out of view are not drawn at all.
class Batches {
 public:
  static constexpr float kDistrict = 100.0f;

  void add(const engine::MaterialPtr& material, const std::shared_ptr<const engine::Mesh>& mesh, const glm::mat4& place) {
    keep(mesh);
    partsOf(material, place).push_back({mesh.get(), place});
  }
  // The model at rest at `place` (as sceneModels::restPose places it), its parts in their materials. A
  // town places a few models hundreds of times, so each one's local matrices and materials are found once.
  void addModel(const engine::Model& model, const glm::mat4& place) {
    const Pose& pose = poseOf(model);
    world_.resize(model.nodes.size());
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
      const engine::ModelNode& n = model.nodes[i];
      world_[i] = (n.parent >= 0 ? world_[static_cast<std::size_t>(n.parent)] : place) * pose.local[i];
      if (n.mesh) partsOf(pose.materials[i], world_[i]).push_back({n.mesh.get(), world_[i]});
    }
  }
  void emit(engine::Scene& scene, engine::Object& parent, const std::string& name) {
    int i = 0;
    // Merged when first drawn: a run without a window never pays for it. The parts' meshes stay alive
    // until then.
    auto keep = std::make_shared<std::vector<std::shared_ptr<const engine::Mesh>>>(std::move(keep_));
    for (auto& [key, batch] : parts_) {
      engine::Object& object = scene.createObject(name + std::to_string(++i), &parent);
      auto& renderer = object.addComponent<engine::MeshRenderer>(nullptr, batch.material);
      renderer.setMeshSource([parts = std::move(batch.parts), keep, name] {
        return std::make_shared<const engine::Mesh>(engine::Mesh::merge(parts, name));
      });
    }
    parts_.clear();
    keep_.clear();
    poses_.clear();
  }

 private:
  struct Batch {
    engine::MaterialPtr material;
    std::vector<engine::Mesh::Part> parts;
  };
  struct Pose {
    std::vector<glm::mat4> local;
    std::vector<engine::MaterialPtr> materials;
  };
  // By material, then district; raw pointers order the same as the shared ones.
  using Key = std::pair<const engine::Material*, int>;

  std::vector<engine::Mesh::Part>& partsOf(const engine::MaterialPtr& material, const glm::mat4& place) {
    glm::vec3 at(place[3]);
    int district = static_cast<int>(std::floor((at.x + kHalfWorld) / kDistrict)) * 16 +
                   static_cast<int>(std::floor((at.z + kHalfWorld) / kDistrict));
    const Key key{material.get(), district};
    // Parts come in runs of one material and district (a street, a block's buildings).
    if (last_ && lastKey_ == key) return *last_;
    Batch& batch = parts_[key];
    if (!batch.material) batch.material = material;
    lastKey_ = key;
    last_ = &batch.parts;
    return batch.parts;
  }
  void keep(const std::shared_ptr<const engine::Mesh>& mesh) {
    if (mesh.get() == lastKept_) return;
    keep_.push_back(mesh);
    lastKept_ = mesh.get();
  }
  const Pose& poseOf(const engine::Model& model) {
    auto [it, made] = poses_.try_emplace(&model);
    if (made)
      for (const engine::ModelNode& n : model.nodes) {
        it->second.local.push_back(sceneModels::localMatrix(n));
        it->second.materials.push_back(n.mesh ? engine::ModelInstance::materialFor(model, n.material) : nullptr);
        if (n.mesh) keep_.push_back(n.mesh);
      }
    return it->second;
  }

  std::map<Key, Batch> parts_;
  std::vector<std::shared_ptr<const engine::Mesh>> keep_;
  std::map<const engine::Model*, Pose> poses_;
  std::vector<glm::mat4> world_;
  Key lastKey_{};
  std::vector<engine::Mesh::Part>* last_ = nullptr;
  const engine::Mesh* lastKept_ = nullptr;
};

engine::MaterialPtr material(const std::string& name, glm::vec4 colour, const char* pattern = nullptr,
                             float emission = 0.0f) {
  auto m = std::make_shared<engine::Material>(name);
  m->setColor(colour);
  if (pattern) m->setTexture(engine::ModelInstance::kPattern, pattern);
  if (emission > 0.0f) m->setFloat(engine::ModelInstance::kEmission, emission);
  return m;
}

// A unit square lying flat and facing up: road surfaces and markings show only their top.
const std::shared_ptr<const engine::Mesh>& unitPatch() {
  static const auto patch = std::make_shared<const engine::Mesh>(engine::Mesh::plane(glm::vec2(1.0f)));
  return patch;
}

const std::shared_ptr<const engine::Mesh>& unitBox() {
  static const auto box = std::make_shared<const engine::Mesh>(engine::Mesh::box(glm::vec3(1.0f)));
  return box;
}

// An upright box: the parts of a town are never turned, so there is no rotation to multiply in (a turn by
// nothing is exactly the identity, and a product with it changes no bit).
glm::mat4 boxAt(glm::vec3 centre, glm::vec3 size) {
  return glm::translate(glm::mat4(1.0f), centre) * glm::scale(glm::mat4(1.0f), size);
}

void solidBox(engine::Scene& scene, engine::Object& parent, const std::string& name, glm::vec3 centre, glm::vec3 size) {
  engine::Object& o = scene.createObject(name, &parent);
  o.transform().setLocalPosition(centre);
  o.addComponent<engine::BoxCollider>().setSize(size);
}

// The lake's water: a trigger tagged "Water" over its surface, up to the height a form skims at, and the
// surface shots splash into. Queries for ground and sight look through it.
void lake(engine::Scene& scene, engine::Object& parent, glm::vec3 surface, float size) {
  engine::Object& o = scene.createObject("Lake", &parent);
  o.transform().setLocalPosition(surface);
  o.setTag(MyAttackScript::kWaterTag);
  o.setLayer(engine::Physics::kIgnoreRaycastLayer);
  auto& volume = o.addComponent<engine::BoxCollider>();
  volume.setSize({size, kSkimHeight + 0.5f, size});
  volume.setCenter({0.0f, (kSkimHeight - 0.5f) * 0.5f, 0.0f});
  volume.setIsTrigger(true);
  o.addComponent<WaterSurface>().halfSize = glm::vec2(size * 0.5f);
}

}  // namespace

namespace {

constexpr float kCellSize = 20.0f;
constexpr int kCellsPerSide = static_cast<int>(2.0f * (kHalfWorld + kCellSize) / kCellSize);
constexpr float kGridOrigin = -kHalfWorld - kCellSize;
// Room for rounding where footprints and bounds are compared.
constexpr float kRounding = 1e-3f;

}  // namespace

Clearance::Clearance() : cells_(static_cast<std::size_t>(kCellsPerSide * kCellsPerSide)) {}

std::pair<int, int> Clearance::cellRange(float lo, float hi) {
  auto cell = [](float v) {
    const float at = std::floor((v - kGridOrigin) / kCellSize);
    // Clamped before it becomes a whole number, so that ground far off (or not a number) stays defined.
    if (!(at > 0.0f)) return 0;
    return at < static_cast<float>(kCellsPerSide - 1) ? static_cast<int>(at) : kCellsPerSide - 1;
  };
  return {cell(lo), cell(hi)};
}

template <typename Cells, typename Visit>
void Clearance::forCells(Cells& cells, glm::vec2 lo, glm::vec2 hi, Visit&& visit) {
  const auto [x0, x1] = cellRange(lo.x, hi.x);
  const auto [z0, z1] = cellRange(lo.y, hi.y);
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z) visit(cells[static_cast<std::size_t>(x * kCellsPerSide + z)]);
}

std::pair<int, int> Clearance::stepsWithin(const Segment& s, glm::vec2 centre, glm::vec2 reach) {
  // Where the leg runs through the box, as a share of its length, for each axis in turn. The box is
  // grown by more than the rounding of a checked point, and the run by a step at either end, so every
  // point left out lies clearly outside.
  constexpr float kSlack = 0.01f;
  if (!std::isfinite(s.a.x) || !std::isfinite(s.a.y) || !std::isfinite(s.b.x) || !std::isfinite(s.b.y))
    return {0, s.steps};
  float from = 0.0f, to = 1.0f;
  for (int k = 0; k < 2; ++k) {
    const float lo = centre[k] - reach[k] - kSlack, hi = centre[k] + reach[k] + kSlack;
    const float d = s.b[k] - s.a[k];
    if (std::abs(d) < kSlack) {
      if (std::max(s.a[k], s.b[k]) < lo || std::min(s.a[k], s.b[k]) > hi) return {1, 0};
      continue;
    }
    float t0 = (lo - s.a[k]) / d, t1 = (hi - s.a[k]) / d;
    if (t0 > t1) std::swap(t0, t1);
    from = std::max(from, t0);
    to = std::min(to, t1);
  }
  if (from > to) return {1, 0};
  const float steps = static_cast<float>(s.steps);
  return {std::max(0, static_cast<int>(std::floor(from * steps)) - 1),
          std::min(s.steps, static_cast<int>(std::ceil(to * steps)) + 1)};
}

void Clearance::addDisc(glm::vec2 centre, float radius) {
  const int index = static_cast<int>(discs_.size());
  discs_.emplace_back(centre, radius);
  // A disc of no (or less than no) radius still blocks what comes within the margin of its centre.
  const float reach = std::max(radius, 0.0f);
  forCells(cells_, centre - reach, centre + reach, [&](Cell& cell) { cell.discs.push_back(index); });
}

void Clearance::addPath(const std::vector<glm::vec2>& path, bool closed) {
  for (std::size_t i = 0; i + 1 < path.size(); ++i) addSegment(path[i], path[i + 1]);
  if (closed && path.size() > 2) addSegment(path.back(), path.front());
  if (path.size() == 1) addDisc(path.front(), 0.0f);
}

void Clearance::addSegment(glm::vec2 a, glm::vec2 b) {
  const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  const int steps = std::max(1, static_cast<int>(std::ceil(glm::length(b - a))));
  const int index = static_cast<int>(segments_.size());
  segments_.push_back({a, b, 0.5f * (lo + hi), 0.5f * (hi - lo), steps});
  forCells(cells_, lo, hi, [&](Cell& cell) { cell.segments.push_back(index); });
}

bool Clearance::blocks(glm::vec2 centre, glm::vec2 half, float margin) const {
  // A disc or leg within the margin of the footprint has bounds that reach into the footprint grown by
  // the margin, so the cells that grown footprint spans hold everything that can block it.
  const glm::vec2 reach = half + margin + kRounding;
  bool blocked = false;
  forCells(cells_, centre - reach, centre + reach, [&](const Cell& cell) {
    if (blocked) return;
    for (int d : cell.discs) {
      const auto& [c, r] = discs_[static_cast<std::size_t>(d)];
      if (distanceToBox(c, centre, half) < r + margin) {
        blocked = true;
        return;
      }
    }
    // Every point checked on a leg lies in its bounds, so a footprint farther than the margin from those
    // bounds is clear of the whole leg.
    for (int index : cell.segments) {
      const Segment& s = segments_[static_cast<std::size_t>(index)];
      if (distanceToBox(s.boundsCentre, centre, half + s.boundsHalf) >= margin + kRounding) continue;
      const auto [first, last] = stepsWithin(s, centre, half + margin);
      for (int i = first; i <= last; ++i)
        if (distanceToBox(glm::mix(s.a, s.b, static_cast<float>(i) / static_cast<float>(s.steps)), centre, half) <
            margin) {
          blocked = true;
          return;
        }
    }
  });
  return blocked;
}

Clearance clearanceFor(const std::vector<LevelSpec>& levels, const std::filesystem::path& layouts) {
  Clearance clearance;
  for (const LevelSpec& level : levels) clearance.addDisc({level.position.x, level.position.z}, kStartPlaza);
  const std::shared_ptr<const engine::JsonFile> read = engine::JsonFile::read(layouts);
  if (!read->opened) return clearance;
  const nlohmann::json& doc = read->value;
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::warning("Town: " + layouts.filename().string() + " cannot be read; only level starts are kept open");
    return clearance;
  }
  if (doc.contains("levels") && doc["levels"].is_array())
    for (const auto& level : doc["levels"]) {
      if (!level.is_object() || !level.contains("groups") || !level["groups"].is_array()) continue;
      for (const auto& group : level["groups"]) {
        if (!group.is_object()) continue;
        if (group.contains("positions"))
          for (glm::vec2 p : points(group["positions"])) clearance.addDisc(p, 0.0f);
        if (group.contains("area") && group["area"].is_object()) {
          const auto& area = group["area"];
          float radius = area.contains("radius") && area["radius"].is_number() ? area["radius"].get<float>() : 0.0f;
          clearance.addDisc(xz(area.value("center", nlohmann::json())), radius);
        }
        if (group.contains("route")) clearance.addPath(points(group["route"]), true);
      }
    }
  if (doc.contains("ambient") && doc["ambient"].is_object()) {
    const auto& ambient = doc["ambient"];
    if (ambient.contains("traffic") && ambient["traffic"].is_array())
      for (const auto& t : ambient["traffic"])
        if (t.is_object() && t.contains("route")) clearance.addPath(points(t["route"]), true);
    if (ambient.contains("pedestrians") && ambient["pedestrians"].is_array())
      for (const auto& p : ambient["pedestrians"])
        if (p.is_object())
          clearance.addPath({xz(p.value("from", nlohmann::json())), xz(p.value("to", nlohmann::json()))}, false);
  }
  return clearance;
}

void build(engine::Scene& scene, const Clearance& clearance) {
  engine::Object& root = scene.createObject("Town");
  engine::Object& solids = scene.createObject("Buildings", &root);
  Batches batches;

  const auto asphalt = material("Asphalt", {0.2f, 0.2f, 0.22f, 1.0f}, "asphalt");
  const auto marking = material("Marking", {0.9f, 0.9f, 0.85f, 1.0f});
  const auto pavement = material("Sidewalk", {0.62f, 0.6f, 0.57f, 1.0f}, "sidewalk");
  const auto water = material("Water", {0.13f, 0.31f, 0.44f, 1.0f}, "water");
  const auto wall = material("Wall", {0.5f, 0.48f, 0.45f, 1.0f}, "sidewalk");
  const glm::vec4 facades[] = {{0.78f, 0.72f, 0.62f, 1.0f}, {0.62f, 0.64f, 0.68f, 1.0f}, {0.72f, 0.52f, 0.42f, 1.0f},
                               {0.85f, 0.83f, 0.78f, 1.0f}, {0.48f, 0.52f, 0.58f, 1.0f}, {0.66f, 0.58f, 0.5f, 1.0f}};
  std::vector<engine::MaterialPtr> facade;
  for (std::size_t i = 0; i < std::size(facades); ++i)
    facade.push_back(material("Facade" + std::to_string(i), facades[i], "windows"));
  const auto roofTop = material("RoofUnit", {0.35f, 0.35f, 0.37f, 1.0f});

  const int lines = static_cast<int>(2.0f * kHalfWorld / kBlock);
  // Streets: one strip along each grid line both ways, dashes down the middle between crossings.
  for (int i = 1; i < lines; ++i) {
    float at = -kHalfWorld + kBlock * static_cast<float>(i);
    // Each street in block-long pieces, so a district draws only its own.
    for (int j = 0; j < lines; ++j) {
      float mid = -kHalfWorld + kBlock * (static_cast<float>(j) + 0.5f);
      batches.add(asphalt, unitPatch(), boxAt({at, 0.02f, mid}, {kStreet, 1.0f, kBlock}));
      batches.add(asphalt, unitPatch(), boxAt({mid, 0.021f, at}, {kBlock, 1.0f, kStreet}));
    }
    for (int j = 0; j < lines; ++j) {
      float mid = -kHalfWorld + kBlock * (static_cast<float>(j) + 0.5f);
      for (float d : {-12.0f, -4.0f, 4.0f, 12.0f}) {
        batches.add(marking, unitPatch(), boxAt({at, 0.035f, mid + d}, {0.25f, 1.0f, 3.0f}));
        batches.add(marking, unitPatch(), boxAt({mid + d, 0.035f, at}, {3.0f, 1.0f, 0.25f}));
      }
      // Zebra crossings just before each crossing.
      float cross = -kHalfWorld + kBlock * static_cast<float>(j + 1);
      if (j + 1 < lines)
        for (int s = -3; s <= 3; ++s) {
          batches.add(marking, unitPatch(),
                      boxAt({at + static_cast<float>(s) * 1.3f, 0.036f, cross - 7.0f}, {0.7f, 1.0f, 2.5f}));
          batches.add(marking, unitPatch(),
                      boxAt({cross - 7.0f, 0.036f, at + static_cast<float>(s) * 1.3f}, {2.5f, 1.0f, 0.7f}));
        }
    }
  }

  std::shared_ptr<const engine::Model> tree = engine::ModelLibrary::get("Tree");
  std::shared_ptr<const engine::Model> tallTree = engine::ModelLibrary::get("TreeTall");
  std::shared_ptr<const engine::Model> lamp = engine::ModelLibrary::get("StreetLight");
  auto placeModel = [&](const engine::Model& model, glm::vec3 at, float yaw) {
    batches.addModel(model,
                     glm::translate(glm::mat4(1.0f), at) * glm::rotate(glm::mat4(1.0f), glm::radians(yaw), {0, 1, 0}));
  };

  bool lakeMade = false;
  int buildings = 0;
  for (int bx = 0; bx < lines; ++bx) {
    for (int bz = 0; bz < lines; ++bz) {
      glm::vec2 centre{-kHalfWorld + kBlock * (static_cast<float>(bx) + 0.5f),
                       -kHalfWorld + kBlock * (static_cast<float>(bz) + 0.5f)};
      float inner = kBlock - kStreet;  // block between the streets' edges
      // Sidewalk round the block; the inside is lots (or a park where the ground must stay open).
      batches.add(pavement, unitBox(), boxAt({centre.x, 0.04f, centre.y}, {inner, 0.08f, inner}));
      float lotArea = inner - 2.0f * kSidewalk;
      // Street lights at the block's corners, trees along its sides.
      for (int c = 0; c < 4; ++c) {
        glm::vec2 corner = centre + glm::vec2((c & 1) ? 1.0f : -1.0f, (c & 2) ? 1.0f : -1.0f) * (inner * 0.5f - 0.8f);
        if (!clearance.blocks(corner, glm::vec2(0.3f), 1.5f))
          placeModel(*lamp, {corner.x, 0.08f, corner.y}, (c & 1) ? 90.0f : 270.0f);
      }
      for (int side = 0; side < 4; ++side)
        for (float t : {-0.25f, 0.25f}) {
          glm::vec2 along = side < 2 ? glm::vec2(t * inner, (side ? 1.0f : -1.0f) * (inner * 0.5f - 1.4f))
                                     : glm::vec2((side == 3 ? 1.0f : -1.0f) * (inner * 0.5f - 1.4f), t * inner);
          glm::vec2 at = centre + along;
          if (lotRandom(bx * 8 + side, bz, static_cast<int>(t * 8.0f)) < 0.65f &&
              !clearance.blocks(at, glm::vec2(1.0f), 2.0f))
            placeModel(lotRandom(bx, bz, side) < 0.5f ? *tree : *tallTree, {at.x, 0.08f, at.y},
                       lotRandom(bx, bz, side + 9) * 360.0f);
        }

      // A lake in the first open block far enough from the middle of town.
      if (!lakeMade && glm::length(centre) > 120.0f && !clearance.blocks(centre, glm::vec2(lotArea * 0.5f), 2.0f) &&
          lotRandom(bx, bz, 7) < 0.3f) {
        lakeMade = true;
        batches.add(water, unitPatch(), boxAt({centre.x, 0.09f, centre.y}, {lotArea, 1.0f, lotArea}));
        lake(scene, root, {centre.x, 0.09f, centre.y}, lotArea);
        continue;
      }
      // Four lots per block; each gets a building unless the ground there must stay open.
      for (int lot = 0; lot < 4; ++lot) {
        int lx = lot & 1, lz = lot >> 1;
        glm::vec2 lotCentre = centre + glm::vec2(lx ? 1.0f : -1.0f, lz ? 1.0f : -1.0f) * (lotArea * 0.25f);
        float r0 = lotRandom(bx * 2 + lx, bz * 2 + lz, 1), r1 = lotRandom(bx * 2 + lx, bz * 2 + lz, 2);
        float r2 = lotRandom(bx * 2 + lx, bz * 2 + lz, 3);
        glm::vec2 half{lotArea * 0.25f - 0.6f - r0 * 1.5f, lotArea * 0.25f - 0.6f - r1 * 1.5f};
        if (clearance.blocks(lotCentre, half, kMargin)) {
          if (!clearance.blocks(lotCentre, glm::vec2(1.0f), 2.0f) && r2 < 0.5f)
            placeModel(*tallTree, {lotCentre.x, 0.08f, lotCentre.y}, r0 * 360.0f);
          continue;
        }
        // Taller towards the middle of town, low at the edges.
        float central = 1.0f - std::min(1.0f, glm::length(lotCentre) / kHalfWorld);
        float height = std::round((6.0f + r2 * r2 * 30.0f * (0.4f + central)) / 3.2f) * 3.2f + 0.4f;
        glm::vec3 size{half.x * 2.0f, height, half.y * 2.0f};
        glm::vec3 at{lotCentre.x, height * 0.5f + 0.08f, lotCentre.y};
        const auto& skin = facade[static_cast<std::size_t>(r1 * static_cast<float>(facade.size())) % facade.size()];
        batches.add(skin, unitBox(), boxAt(at, size));
        // A ledge, and some roof plant on the taller ones.
        batches.add(roofTop, unitBox(),
                    boxAt({at.x, height + 0.08f + 0.2f, at.z}, {size.x + 0.3f, 0.4f, size.z + 0.3f}));
        if (height > 12.0f)
          batches.add(roofTop, unitBox(),
                      boxAt({at.x + (r0 - 0.5f) * size.x * 0.4f, height + 1.2f, at.z + (r1 - 0.5f) * size.z * 0.4f},
                            {size.x * 0.3f, 1.8f, size.z * 0.25f}));
        solidBox(scene, solids, "Building" + std::to_string(++buildings), at, size);
      }
    }
  }

  // The edge of the world: a wall all round, solid like the buildings.
  for (int side = 0; side < 4; ++side) {
    bool alongX = side < 2;
    float at = (side % 2 ? 1.0f : -1.0f) * (kHalfWorld + 1.0f);
    glm::vec3 centre = alongX ? glm::vec3(0.0f, kWallHeight * 0.5f, at) : glm::vec3(at, kWallHeight * 0.5f, 0.0f);
    glm::vec3 size = alongX ? glm::vec3(2.0f * kHalfWorld + 4.0f, kWallHeight, 2.0f)
                            : glm::vec3(2.0f, kWallHeight, 2.0f * kHalfWorld + 4.0f);
    batches.add(wall, unitBox(), boxAt(centre, size));
    solidBox(scene, solids, "Wall" + std::to_string(side + 1), centre, size);
  }
  batches.emit(scene, root, "TownMesh");
}

}  // namespace mechshift::town
