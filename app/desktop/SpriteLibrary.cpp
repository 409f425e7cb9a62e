/*
 * Turns an icon name into a 96 by 96 white bitmap whose alpha says how much of each pixel the
 * shape covers. shapeOf gives a yes-or-no test for a point in a square from -1 to 1 with y
 * upwards, draw samples that test over the pixels, and picture keeps the result so that a name is
 * drawn once per library. Shapes are built from a few primitives, joined with || and cut out with
 * && !. The cache has no lock, so calls to picture on one library must not overlap.
 */
#include "app/desktop/SpriteLibrary.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/platform/Bitmap.h"

namespace mechshift::app {

namespace {

using Inside = std::function<bool(glm::vec2)>;
// Drawing one icon runs its test 96 * 96 * 16 = 147456 times, so doubling the side makes that four
// times as many.
constexpr int kSide = 96;
constexpr float kPi = 3.14159265f;

bool circle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) <= r; }
// Signed distance to a rectangle with rounded corners; half is the outer half-size, rounding
// included. With half 0.5 and round 0.1, the point (0.5, 0) gives 0.1 - 0.1 = 0, on the edge,
// while the corner (0.5, 0.5) gives 0.141 - 0.1 and is outside. Keep round no larger than the
// smaller half-size.
bool box(glm::vec2 p, glm::vec2 c, glm::vec2 half, float round = 0.0f) {
  glm::vec2 q = glm::abs(p - c) - half + round;
  return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - round <= 0.0f;
}
// Finds the nearest point of the segment a-b, clamped to its ends, and compares the distance with
// r. The ends must differ, or the division is by zero.
bool capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
  glm::vec2 ab = b - a;
  float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t)) <= r;
}
// Even-odd test, so stars and arrows need no convexity.
bool polygon(glm::vec2 p, const std::vector<glm::vec2>& v) {
  bool in = false;
  // Each edge crossed by a ray from p towards +x flips the answer. Comparing both ends with the
  // same strict > counts a shared corner consistently and skips horizontal edges, so the division
  // never meets a zero height.
  for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      in = !in;
  return in;
}
// Ten corners 36 degrees apart, starting at the top and alternating between the outer and inner
// radius. The shift of 0.05 centres the star: with outer 0.95 it reaches from about -0.82 to 0.90.
std::vector<glm::vec2> starPoints(float outer, float inner) {
  std::vector<glm::vec2> v;
  for (int i = 0; i < 10; ++i) {
    float a = kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
    float r = i % 2 ? inner : outer;
    v.push_back({r * std::cos(a), r * std::sin(a) - 0.05f});
  }
  return v;
}

// An unknown name gives an empty function, which known and picture both test for, so a new icon
// needs just a branch here. The tests capture nothing and so do not depend on the name's storage.
Inside shapeOf(std::string_view name) {
  if (name == "star") return [](glm::vec2 p) { return polygon(p, starPoints(0.95f, 0.42f)); };
  if (name == "star_empty")
    return [](glm::vec2 p) { return polygon(p, starPoints(0.95f, 0.42f)) && !polygon(p, starPoints(0.68f, 0.28f)); };
  if (name == "lock")
    return [](glm::vec2 p) {
      // The ring stops at y = 0.1, which is also the top edge of the body (-0.35 + 0.45), so the
      // two meet without a gap.
      bool shackle = glm::length(p - glm::vec2(0, 0.25f)) <= 0.5f && glm::length(p - glm::vec2(0, 0.25f)) >= 0.32f &&
                     p.y > 0.1f;
      bool body = box(p, {0, -0.35f}, {0.62f, 0.45f}, 0.1f) && !(circle(p, {0, -0.25f}, 0.12f) || box(p, {0, -0.45f}, {0.05f, 0.15f}));
      return shackle || body;
    };
  if (name == "coin")
    return [](glm::vec2 p) {
      float d = glm::length(p);
      return (d <= 0.92f && d >= 0.74f) || (d < 0.62f && !box(p, {0, 0}, {0.1f, 0.4f}));
    };
  if (name == "heart")
    return [](glm::vec2 p) {
      return circle(p, {-0.4f, 0.3f}, 0.42f) || circle(p, {0.4f, 0.3f}, 0.42f) ||
             polygon(p, {{-0.8f, 0.15f}, {0.8f, 0.15f}, {0.0f, -0.85f}});
    };
  if (name == "bolt" || name == "power")
    return [](glm::vec2 p) {
      return polygon(p, {{0.2f, 0.95f}, {-0.55f, -0.05f}, {-0.05f, -0.05f}, {-0.25f, -0.95f}, {0.55f, 0.15f}, {0.05f, 0.15f}});
    };
  if (name == "robot")
    return [](glm::vec2 p) {
      bool head = box(p, {0, 0.62f}, {0.24f, 0.2f}, 0.05f) && !box(p, {0, 0.64f}, {0.15f, 0.05f});
      bool body = box(p, {0, 0.08f}, {0.36f, 0.3f}, 0.06f);
      bool arms = capsule(p, {-0.5f, 0.3f}, {-0.58f, -0.2f}, 0.11f) || capsule(p, {0.5f, 0.3f}, {0.58f, -0.2f}, 0.11f);
      bool legs = box(p, {-0.17f, -0.58f}, {0.12f, 0.32f}) || box(p, {0.17f, -0.58f}, {0.12f, 0.32f});
      return head || body || arms || legs;
    };
  if (name == "car")
    return [](glm::vec2 p) {
      bool body = box(p, {0, -0.12f}, {0.92f, 0.22f}, 0.1f) ||
                  polygon(p, {{-0.55f, 0.08f}, {-0.3f, 0.45f}, {0.35f, 0.45f}, {0.62f, 0.08f}});
      bool window = polygon(p, {{-0.42f, 0.12f}, {-0.24f, 0.36f}, {0.28f, 0.36f}, {0.46f, 0.12f}});
      bool wheels = circle(p, {-0.52f, -0.38f}, 0.22f) || circle(p, {0.52f, -0.38f}, 0.22f);
      // The hubs are cut last, from body and wheels together: the body reaches down to -0.34 and
      // would otherwise fill the top of the hubs, which end at -0.30.
      return ((body && !window) || wheels) && !(circle(p, {-0.52f, -0.38f}, 0.08f) || circle(p, {0.52f, -0.38f}, 0.08f));
    };
  if (name == "tank")
    return [](glm::vec2 p) {
      bool tracks = box(p, {0, -0.45f}, {0.9f, 0.22f}, 0.2f) && !(circle(p, {-0.55f, -0.45f}, 0.1f) ||
                                                                     circle(p, {0.0f, -0.45f}, 0.1f) ||
                                                                     circle(p, {0.55f, -0.45f}, 0.1f));
      bool hull = polygon(p, {{-0.85f, -0.2f}, {0.85f, -0.2f}, {0.7f, 0.05f}, {-0.7f, 0.05f}});
      bool turret = box(p, {-0.1f, 0.22f}, {0.38f, 0.18f}, 0.08f);
      bool barrel = box(p, {0.6f, 0.25f}, {0.38f, 0.06f});
      return tracks || hull || turret || barrel;
    };
  if (name == "jet")
    return [](glm::vec2 p) {
      return polygon(p, {{0.0f, 0.95f}, {0.12f, 0.55f}, {0.12f, 0.15f}, {0.85f, -0.25f}, {0.85f, -0.4f}, {0.12f, -0.2f},
                         {0.12f, -0.55f}, {0.38f, -0.78f}, {0.38f, -0.9f}, {0.0f, -0.8f}, {-0.38f, -0.9f},
                         {-0.38f, -0.78f}, {-0.12f, -0.55f}, {-0.12f, -0.2f}, {-0.85f, -0.4f}, {-0.85f, -0.25f},
                         {-0.12f, 0.15f}, {-0.12f, 0.55f}});
    };
  if (name == "dragon")
    return [](glm::vec2 p) {
      bool body = circle(p, {0, -0.1f}, 0.28f) || capsule(p, {0, 0.1f}, {0, 0.7f}, 0.1f) || circle(p, {0, 0.75f}, 0.14f);
      bool wings = polygon(p, {{0.15f, 0.1f}, {0.95f, 0.55f}, {0.75f, -0.05f}, {0.55f, 0.05f}, {0.4f, -0.2f}, {0.15f, -0.15f}}) ||
                   polygon(p, {{-0.15f, 0.1f}, {-0.95f, 0.55f}, {-0.75f, -0.05f}, {-0.55f, 0.05f}, {-0.4f, -0.2f}, {-0.15f, -0.15f}});
      bool tail = capsule(p, {0, -0.3f}, {0.1f, -0.7f}, 0.08f) || capsule(p, {0.1f, -0.7f}, {-0.1f, -0.92f}, 0.05f);
      return body || wings || tail;
    };
  if (name == "arrow")
    return [](glm::vec2 p) { return polygon(p, {{0.0f, 0.95f}, {0.7f, -0.6f}, {0.0f, -0.25f}, {-0.7f, -0.6f}}); };
  if (name == "crosshair")
    return [](glm::vec2 p) {
      float d = glm::length(p);
      bool ring = d <= 0.7f && d >= 0.58f;
      bool ticks = (box(p, {0, 0}, {0.05f, 0.95f}) || box(p, {0, 0}, {0.95f, 0.05f})) && d >= 0.3f;
      return ring || ticks || d <= 0.07f;
    };
  if (name == "pause")
    return [](glm::vec2 p) { return box(p, {-0.3f, 0}, {0.16f, 0.6f}, 0.04f) || box(p, {0.3f, 0}, {0.16f, 0.6f}, 0.04f); };
  if (name == "play") return [](glm::vec2 p) { return polygon(p, {{-0.45f, 0.7f}, {0.7f, 0.0f}, {-0.45f, -0.7f}}); };
  if (name == "missile")
    return [](glm::vec2 p) {
      // Turning the sample point lets the parts below be given upright in q. The point (0.5, 0.5)
      // becomes about (0, 0.71), inside the nose triangle.
      glm::vec2 q{(p.x - p.y) * 0.7071f, (p.x + p.y) * 0.7071f};  // pointing up and to the right
      return box(q, {0, -0.05f}, {0.15f, 0.55f}) || polygon(q, {{-0.15f, 0.5f}, {0.15f, 0.5f}, {0.0f, 0.9f}}) ||
             polygon(q, {{-0.15f, -0.3f}, {-0.4f, -0.65f}, {0.4f, -0.65f}, {0.15f, -0.3f}});
    };
  if (name == "fire")
    return [](glm::vec2 p) {
      return circle(p, {0, 0}, 0.22f) || box(p, {0, 0.62f}, {0.07f, 0.3f}) || box(p, {0, -0.62f}, {0.07f, 0.3f}) ||
             box(p, {0.62f, 0}, {0.3f, 0.07f}) || box(p, {-0.62f, 0}, {0.3f, 0.07f});
    };
  if (name == "jump")
    return [](glm::vec2 p) {
      return polygon(p, {{0.0f, 0.9f}, {0.65f, 0.2f}, {0.22f, 0.2f}, {0.22f, -0.3f}, {-0.22f, -0.3f}, {-0.22f, 0.2f},
                         {-0.65f, 0.2f}}) ||
             box(p, {0, -0.72f}, {0.6f, 0.1f});
    };
  if (name == "sprint")
    return [](glm::vec2 p) {
      auto chevron = [&](float dx) {
        return polygon(p, {{-0.55f + dx, 0.7f}, {-0.2f + dx, 0.7f}, {0.25f + dx, 0.0f}, {-0.2f + dx, -0.7f},
                           {-0.55f + dx, -0.7f}, {-0.1f + dx, 0.0f}});
      };
      return chevron(-0.1f) || chevron(0.45f);
    };
  if (name == "switch")
    return [](glm::vec2 p) {
      float d = glm::length(p);
      float a = std::atan2(p.y, p.x);
      // The gaps run from about 69 to 109 degrees at the top and mirrored at the bottom, leaving
      // room for the arrowheads. They stay clear of the left side, where atan2 jumps between -pi
      // and pi.
      bool arc = d <= 0.75f && d >= 0.55f && !(a > 1.2f && a < 1.9f) && !(a < -1.2f && a > -1.9f);
      return arc || polygon(p, {{0.15f, 0.95f}, {0.15f, 0.35f}, {-0.3f, 0.65f}}) ||
             polygon(p, {{-0.15f, -0.95f}, {-0.15f, -0.35f}, {0.3f, -0.65f}});
    };
  if (name == "radar")
    return [](glm::vec2 p) {
      float d = glm::length(p);
      // The cross lines are 0.03 wide, about 1.4 pixels of 2/96 each, so much thinner ones would
      // turn faint.
      return (d <= 0.95f && d >= 0.88f) || (d <= 0.6f && d >= 0.56f) || (d <= 0.27f && d >= 0.24f) ||
             (box(p, {0, 0}, {0.015f, 0.95f}) && d <= 0.95f) || (box(p, {0, 0}, {0.95f, 0.015f}) && d <= 0.95f);
    };
  if (name == "current_level")
    return [](glm::vec2 p) { return box(p, {0, 0}, {0.98f, 0.98f}, 0.2f) && !box(p, {0, 0}, {0.88f, 0.88f}, 0.14f); };
  if (name == "radar_enemy")
    return [](glm::vec2 p) { return circle(p, {0, 0}, 0.55f); };
  return nullptr;
}

// The function must not be empty, since calling an empty std::function throws; picture checks this
// first.
std::shared_ptr<const engine::Bitmap> draw(const Inside& inside) {
  auto bitmap = std::make_shared<engine::Bitmap>(kSide, kSide);
  constexpr int kSamples = 4;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      int covered = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at the centres of a 4 by 4 grid in the pixel. The y axis is flipped
          // because row 0 gets the values near +1, the top of the shape.
          glm::vec2 p{(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) / kSide * 2.0f - 1.0f,
                      1.0f - (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) / kSide * 2.0f};
          covered += inside(p) ? 1 : 0;
        }
      // Integer division rounds down: 8 of 16 samples give 127, all 16 give 255. Uncovered pixels
      // stay white with alpha 0, so smooth scaling brings no dark fringe into the edges.
      auto alpha = static_cast<std::uint8_t>(covered * 255 / (kSamples * kSamples));
      bitmap->setPixel(x, y, {255, 255, 255, alpha});
    }
  return bitmap;
}

}  // namespace

bool SpriteLibrary::known(std::string_view name) { return static_cast<bool>(shapeOf(name)); }

// The returned reference points into the map, whose entries do not move when others are added, so
// it holds as long as the library does. The static null serves the empty name without storing an
// entry.
const std::shared_ptr<const engine::Bitmap>& SpriteLibrary::picture(std::string_view name) {
  static const std::shared_ptr<const engine::Bitmap> none;
  if (name.empty()) return none;
  auto it = made_.find(name);
  if (it == made_.end()) {
    Inside inside = shapeOf(name);
    // Null is stored for unknown names too, so asking again ends at the lookup above. The key is
    // copied into a string because the caller's view may not last.
    it = made_.emplace(std::string(name), inside ? draw(inside) : nullptr).first;
  }
  return it->second;
}

}  // namespace mechshift::app
