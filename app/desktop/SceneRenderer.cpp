#include "app/desktop/SceneRenderer.h"

#include <vector>

#include "app/desktop/FrameView.h"
#include "engine/render/Mesh.h"

namespace mechshift::app {

namespace {

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
void main() {
  vNormal = uNormalMatrix * aNormal;
  gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColour;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
out vec4 fragColour;
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDirection), 0.0);
  fragColour = vec4(uColour.rgb * (uAmbient + uLightColour * diffuse), uColour.a);
}
)";

// Meshes the game let go of are freed in batches rather than checked every frame.
constexpr long kSweepInterval = 120;

}  // namespace

SceneRenderer::SceneRenderer() : program_(kVertexShader, kFragmentShader) {}

SceneRenderer::~SceneRenderer() {
  for (auto& [key, gpu] : meshes_) release(gpu);
}

void SceneRenderer::release(GpuMesh& gpu) {
  glDeleteVertexArrays(1, &gpu.vao);
  glDeleteBuffers(2, gpu.buffers);
  gpu.vao = 0;
  gpu.buffers[0] = gpu.buffers[1] = 0;
}

const SceneRenderer::GpuMesh& SceneRenderer::upload(const std::shared_ptr<const engine::Mesh>& mesh) {
  GpuMesh& gpu = meshes_[mesh.get()];
  bool current = gpu.vao != 0 && gpu.source.lock() == mesh && gpu.vertexData == mesh->vertices().data() &&
                 gpu.vertexCount == mesh->vertices().size() && gpu.indexCount == mesh->indices().size();
  if (current) return gpu;
  release(gpu);

  // Meshes made without normals get averaged face normals, as the engine's own helper makes them.
  const engine::Mesh* source = mesh.get();
  engine::Mesh withNormals;
  if (mesh->normals().size() != mesh->vertices().size()) {
    withNormals = *mesh;
    withNormals.recalculateNormals();
    source = &withNormals;
  }
  std::vector<float> interleaved;
  interleaved.reserve(source->vertices().size() * 6);
  for (std::size_t i = 0; i < source->vertices().size(); ++i) {
    const glm::vec3& p = source->vertices()[i];
    const glm::vec3& n = source->normals()[i];
    interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
  }

  glGenVertexArrays(1, &gpu.vao);
  glGenBuffers(2, gpu.buffers);
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(source->indices().size() * sizeof(std::uint32_t)),
               source->indices().data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
  glBindVertexArray(0);

  gpu.source = mesh;
  gpu.vertexData = mesh->vertices().data();
  gpu.vertexCount = mesh->vertices().size();
  gpu.indexCount = mesh->indices().size();
  return gpu;
}

void SceneRenderer::drawItem(const DrawItem& item) {
  const GpuMesh& gpu = upload(item.mesh);
  if (gpu.indexCount == 0) return;
  glm::mat3 linear(item.model);
  // A mirrored object (negative scale) turns its triangles' winding around.
  glFrontFace(glm::determinant(linear) < 0.0f ? GL_CCW : GL_CW);
  program_.set("uModel", item.model);
  program_.set("uNormalMatrix", glm::transpose(glm::inverse(linear)));
  program_.set("uColour", item.colour);
  glBindVertexArray(gpu.vao);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(gpu.indexCount), GL_UNSIGNED_INT, nullptr);
}

void SceneRenderer::dropUnused() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      release(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

void SceneRenderer::draw(const FrameView& frame, glm::ivec2 viewport) {
  if (++framesSinceSweep_ >= kSweepInterval) {
    framesSinceSweep_ = 0;
    dropUnused();
  }
  glViewport(0, 0, viewport.x, viewport.y);
  glClearColor(frame.clearColour.r, frame.clearColour.g, frame.clearColour.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Our triangles wind clockwise seen from their front (left-handed space), which survives the
  // projection, so clockwise is front on screen too.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);

  program_.use();
  program_.set("uViewProjection", frame.projection * frame.view);
  program_.set("uLightDirection", frame.lightDirection);
  program_.set("uLightColour", frame.lightColour);
  program_.set("uAmbient", frame.ambient);
  for (const DrawItem& item : frame.opaque) drawItem(item);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const DrawItem& item : frame.transparent) drawItem(item);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glFrontFace(GL_CCW);
}

}  // namespace mechshift::app
