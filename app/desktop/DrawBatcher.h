#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

namespace mechshift::app {

struct DrawItem;

// Merges many small meshes into a few draws. A software renderer pays far more per draw call than per
// corner, so each frame the small meshes' corners are moved into world space here, with their colour
// and glow, and every run of them that shares a shader becomes one draw.
class DrawBatcher {
 public:
  // A stretch of the frame's triangles, drawn in one call.
  struct Run {
    std::size_t first = 0;
    std::size_t count = 0;
  };

  // Meshes up to this many corners are cheaper to move on the CPU each frame than to draw on their own.
  static constexpr std::size_t kMaxVertices = 1024;

  DrawBatcher();
  ~DrawBatcher();
  DrawBatcher(const DrawBatcher&) = delete;
  DrawBatcher& operator=(const DrawBatcher&) = delete;

  static bool suits(const DrawItem& item);
  // Forgets the last frame's corners and runs.
  void clear();
  // Appends the item's triangles to `run`, which must be the run being filled (the last one added to).
  // An item's corners are moved once a frame, however many runs it is in.
  void add(const DrawItem& item, Run& run);
  // Hands this frame's corners and runs to the GL; call once after the last add and before drawing.
  void upload();
  // Draws the run with whatever program is in use; its positions are world positions.
  void draw(const Run& run) const;

 private:
  struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec4 colour;
    float emission;
  };
  std::uint32_t place(const DrawItem& item);

  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::unordered_map<const DrawItem*, std::uint32_t> placed_;
  GLuint vao_ = 0;
  GLuint buffers_[2] = {0, 0};
};

}  // namespace mechshift::app
