#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "app/desktop/GlProgram.h"

namespace engine {
class Mesh;
}

namespace mechshift::app {

struct DrawItem;
struct FrameView;

// Draws a FrameView: every mesh lit by one directional light plus ambient, in its material's colour.
// Meshes are uploaded once and kept while the game holds them.
class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Clears the viewport to the camera's background and draws the frame's meshes.
  void draw(const FrameView& frame, glm::ivec2 viewport);
  std::size_t uploadedMeshCount() const { return meshes_.size(); }

 private:
  struct GpuMesh {
    std::weak_ptr<const engine::Mesh> source;
    // What the upload was made from: a mesh refilled in place is uploaded again.
    const void* vertexData = nullptr;
    std::size_t vertexCount = 0;
    std::size_t indexCount = 0;
    GLuint vao = 0;
    GLuint buffers[2] = {0, 0};
  };

  const GpuMesh& upload(const std::shared_ptr<const engine::Mesh>& mesh);
  void drawItem(const DrawItem& item);
  void dropUnused();
  static void release(GpuMesh& gpu);

  GlProgram program_;
  std::unordered_map<const engine::Mesh*, GpuMesh> meshes_;
  long framesSinceSweep_ = 0;
};

}  // namespace mechshift::app
