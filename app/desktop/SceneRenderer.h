#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "app/desktop/DrawBatcher.h"
#include "app/desktop/GlProgram.h"

namespace engine {
class Mesh;
}

namespace mechshift::app {

struct DrawItem;
struct FrameView;
struct Sprite;

// Draws a FrameView: outdoors a sky gradient, the sun's shadow map and distance fog; every mesh lit by
// the sun plus sky and ground ambient, in its material's colour with its procedural pattern and glow.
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
  // Shadow detail: 0 none (no second pass over the scene), 1 a coarse sun map with hard edges, 2 the
  // full one with soft edges.
  void setShadowDetail(int level);
  // The 3D view drawn at this fraction of the window's pixels (0.5 to 1) and stretched to fill it: the
  // software renderer's cost goes with the pixels it shades.
  void setResolutionScale(float scale) { resolutionScale_ = scale; }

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
  const GlProgram& litFor(int pattern) const;
  void setFrameUniforms(const FrameView& frame, const glm::mat4& lightViewProjection, bool shadows);
  // Sorts this frame's visible opaque surfaces into draws (merging small meshes), then draws them.
  void queueOpaque(const FrameView& frame, const glm::mat4& viewProjection);
  void drawOpaque();
  void drawItem(const GlProgram& program, const DrawItem& item);
  void dropUnused();
  glm::mat4 sunView(const FrameView& frame) const;
  void queueShadows(const FrameView& frame, const glm::mat4& lightViewProjection);
  void drawShadows(const glm::mat4& lightViewProjection);
  void drawSky(const FrameView& frame);
  void makeNoise();
  void drawSprites(const FrameView& frame, const std::vector<Sprite>& sprites, bool additive);
  static void release(GpuMesh& gpu);

  // The lit shader, one build per procedural pattern, with hard shadows and then with soft ones.
  std::vector<std::unique_ptr<GlProgram>> lit_;
  bool softShadows_ = true;
  void buildLit();
  GlProgram depth_;
  GlProgram sky_;
  GlProgram particles_;
  struct ParticleVertex {
    glm::vec3 position;
    glm::vec2 corner;
    glm::vec4 colour;
  };
  std::vector<ParticleVertex> spriteVertices_;
  struct Queued {
    const DrawItem* item;
    int order;
    float distance;
  };
  std::vector<Queued> queue_;
  // One merged run, or one mesh drawn on its own.
  struct OpaqueDraw {
    const DrawItem* single;
    int pattern;
    DrawBatcher::Run run;
  };
  std::vector<OpaqueDraw> opaqueDraws_;
  DrawBatcher::Run shadowRun_;
  std::vector<const DrawItem*> shadowSingles_;
  DrawBatcher batcher_;
  GLuint particleVao_ = 0;
  GLuint particleVbo_ = 0;
  GLuint emptyVao_ = 0;
  GLuint shadowFbo_ = 0;
  GLuint shadowMap_ = 0;
  GLuint noise_ = 0;
  bool shadowsReady_ = false;
  bool shadowsEnabled_ = true;
  GLsizei shadowSize_ = 0;
  float resolutionScale_ = 1.0f;
  // The smaller picture the 3D view is drawn into when scaled.
  GLuint sceneFbo_ = 0;
  GLuint sceneColour_ = 0;
  GLuint sceneDepth_ = 0;
  glm::ivec2 sceneSize_{0};
  void drawScene(const FrameView& frame, glm::ivec2 viewport);
  void resizeShadowMap(GLsizei side);
  bool prepareTarget(glm::ivec2 size);
  std::unordered_map<const engine::Mesh*, GpuMesh> meshes_;
  long framesSinceSweep_ = 0;
};

}  // namespace mechshift::app
