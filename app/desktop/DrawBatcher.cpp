/*
 * Gathers small meshes into one vertex and one index array in world space, then draws stretches of
 * the index array. A frame goes clear(), add() for the items of one run after another, upload()
 * once, then draw() per run. Items are recognised by address, so they must stay where they are in
 * memory from their first add() until the next clear().
 */
#include "app/desktop/DrawBatcher.h"

#include <cstddef>
#include <utility>

#include "app/desktop/FrameView.h"
#include "app/desktop/SceneShaders.h"
#include "engine/render/Mesh.h"

namespace mechshift::app {

DrawBatcher::DrawBatcher() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(2, buffers_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
  // The vertex array object remembers this binding, which is why upload() can fill the index
  // buffer without binding it again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
  auto attribute = [](GLuint location, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
  };
  attribute(shaders::kPositionAttribute, 3, offsetof(Vertex, position));
  attribute(shaders::kNormalAttribute, 3, offsetof(Vertex, normal));
  attribute(shaders::kColourAttribute, 4, offsetof(Vertex, colour));
  attribute(shaders::kEmissionAttribute, 1, offsetof(Vertex, emission));
  glBindVertexArray(0);
}

DrawBatcher::~DrawBatcher() {
  glDeleteBuffers(2, buffers_);
  glDeleteVertexArrays(1, &vao_);
}

bool DrawBatcher::suits(const DrawItem& item) {
  const engine::Mesh& mesh = *item.mesh;
  // A mesh without normals of its own is left to the single draw, which makes them once at upload.
  return mesh.vertices().size() <= kMaxVertices && mesh.normals().size() == mesh.vertices().size();
}

void DrawBatcher::clear() {
  vertices_.clear();
  indices_.clear();
  placed_.clear();
}

// Returns the index of the item's first corner in vertices_, appending the corners on first sight.
// It reads a normal for every vertex, so the item must have passed suits().
std::uint32_t DrawBatcher::place(const DrawItem& item) {
  auto [at, added] = placed_.try_emplace(&item, static_cast<std::uint32_t>(vertices_.size()));
  if (!added) return at->second;
  const engine::Mesh& mesh = *item.mesh;
  // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2 scales a
  // normal's x by 0.5. The results are not normalised here.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
  for (std::size_t i = 0; i < mesh.vertices().size(); ++i)
    vertices_.push_back({glm::vec3(item.model * glm::vec4(mesh.vertices()[i], 1.0f)), normalMatrix * mesh.normals()[i],
                         item.colour, item.emission});
  return at->second;
}

void DrawBatcher::add(const DrawItem& item, Run& run) {
  if (run.count == 0) run.first = indices_.size();
  const std::uint32_t base = place(item);
  // A mirrored object (negative scale) has its triangles wound the other way round.
  const bool mirrored = glm::determinant(glm::mat3(item.model)) < 0.0f;
  const std::vector<std::uint32_t>& source = item.mesh->indices();
  // Mesh indices count from 0, so `base` shifts them to the item's place. One or two left-over
  // indices at the end are dropped.
  for (std::size_t i = 0; i + 2 < source.size(); i += 3) {
    std::uint32_t b = source[i + 1], c = source[i + 2];
    if (mirrored) std::swap(b, c);
    indices_.insert(indices_.end(), {base + source[i], base + b, base + c});
  }
  // Counts to the end of indices_, which is why an earlier run cannot be added to again: it would
  // swallow the runs after it.
  run.count = indices_.size() - run.first;
}

void DrawBatcher::upload() {
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
               indices_.data(), GL_STREAM_DRAW);
  glBindVertexArray(0);
}

// GL wants the start as a byte offset: a run whose first index is 300 starts at byte 1200.
void DrawBatcher::draw(const Run& run) const {
  if (run.count == 0) return;
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(run.first * sizeof(std::uint32_t)));
}

}  // namespace mechshift::app
