// Paints the game's icon: a robot's visor head over a round badge, the blue and gold of the menus.
// Drawn from shapes with soft edges so it stays crisp at every size the desktop scales it to.
//   mechshift-icon OUT.png [SIZE]
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include <glm/glm.hpp>

#include "engine/platform/Bitmap.h"

namespace {

// Coverage of a shape whose signed distance (in pixels, negative inside) is `d`.
float cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

float roundedBox(glm::vec2 p, glm::vec2 half, float radius) {
  glm::vec2 q = glm::abs(p) - half + glm::vec2(radius);
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

glm::vec4 over(glm::vec4 below, glm::vec3 colour, float alpha) {
  float a = alpha + below.a * (1.0f - alpha);
  if (a <= 0.0f) return glm::vec4(0.0f);
  glm::vec3 c = (colour * alpha + glm::vec3(below) * below.a * (1.0f - alpha)) / a;
  return {c, a};
}

glm::vec4 shade(glm::vec2 p, float size) {
  const float s = size / 256.0f;  // shapes are laid out on a 256-pixel grid
  glm::vec2 c = p - glm::vec2(size / 2.0f);
  glm::vec4 out(0.0f);
  // Badge: a dark-blue disc with a gold rim.
  float r = glm::length(c);
  out = over(out, {1.0f, 0.80f, 0.15f}, cover(r - 124.0f * s));
  glm::vec3 deep = glm::mix(glm::vec3(0.10f, 0.22f, 0.50f), glm::vec3(0.04f, 0.07f, 0.16f), std::clamp(c.y / (220.0f * s) + 0.5f, 0.0f, 1.0f));
  out = over(out, deep, cover(r - 112.0f * s));
  // Head: a steel block with ear fins and an antenna.
  glm::vec3 steel(0.78f, 0.82f, 0.88f);
  out = over(out, steel, cover(roundedBox(c - glm::vec2(0.0f, 10.0f * s), glm::vec2(70.0f, 58.0f) * s, 18.0f * s)));
  for (float side : {-1.0f, 1.0f})
    out = over(out, glm::vec3(0.55f, 0.60f, 0.68f),
               cover(roundedBox(c - glm::vec2(side * 82.0f * s, 10.0f * s), glm::vec2(12.0f, 30.0f) * s, 5.0f * s)));
  out = over(out, steel, cover(roundedBox(c - glm::vec2(0.0f, -62.0f * s), glm::vec2(5.0f, 18.0f) * s, 2.0f * s)));
  out = over(out, {0.85f, 0.30f, 0.20f}, cover(glm::length(c - glm::vec2(0.0f, -82.0f * s)) - 10.0f * s));
  // Visor: a glowing blue band with a highlight.
  out = over(out, {0.05f, 0.06f, 0.10f}, cover(roundedBox(c - glm::vec2(0.0f, 0.0f), glm::vec2(56.0f, 18.0f) * s, 9.0f * s)));
  out = over(out, {0.25f, 0.75f, 1.0f}, cover(roundedBox(c - glm::vec2(0.0f, 0.0f), glm::vec2(48.0f, 10.0f) * s, 6.0f * s)));
  out = over(out, {0.85f, 0.97f, 1.0f}, cover(roundedBox(c - glm::vec2(-20.0f * s, -3.0f * s), glm::vec2(16.0f, 2.5f) * s, 2.0f * s)));
  // Jaw grille: three gold slots.
  for (int i = -1; i <= 1; ++i)
    out = over(out, {1.0f, 0.80f, 0.15f},
               cover(roundedBox(c - glm::vec2(static_cast<float>(i) * 26.0f * s, 40.0f * s), glm::vec2(8.0f, 6.0f) * s, 2.0f * s)));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: mechshift-icon OUT.png [SIZE]\n";
    return 2;
  }
  int size = argc == 3 ? std::atoi(argv[2]) : 256;
  if (size < 16 || size > 1024) {
    std::cerr << "mechshift-icon: SIZE must be 16 to 1024\n";
    return 2;
  }
  engine::Bitmap icon(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      glm::vec4 c = glm::clamp(shade({x + 0.5f, y + 0.5f}, static_cast<float>(size)), 0.0f, 1.0f);
      auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255.0f)); };
      icon.setPixel(x, y, {byte(c.r), byte(c.g), byte(c.b), byte(c.a)});
    }
  std::vector<std::uint8_t> png = icon.encodePng();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out) {
    std::cerr << "mechshift-icon: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
