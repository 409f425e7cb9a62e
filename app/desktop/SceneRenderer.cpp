/*
 * Renders a FrameView with OpenGL, straight into the bound framebuffer or, at a reduced
 * resolution, into an offscreen target that is then stretched over the window. Each frame,
 * drawScene first collects the shadow casters and the visible opaque surfaces into one shared
 * batcher, uploads it once, and only then draws: the sun's depth map, opaque surfaces, sky,
 * transparent meshes and finally sprites. Meshes that do not suit merging go through upload, which
 * caches their buffers by mesh address until a periodic sweep finds the mesh gone. The GL context
 * must be current from construction to destruction.
 */
#include "app/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "app/desktop/FrameView.h"
#include "app/desktop/SceneShaders.h"
#include "engine/render/Mesh.h"

namespace mechshift::app {

namespace {

// Meshes the game let go of are freed in batches rather than checked every frame.
constexpr long kSweepInterval = 120;
// The sun's depth map covers this far around the point the camera looks at.
constexpr float kShadowReach = 55.0f;
constexpr GLsizei kShadowSize = 1024;
// Something whose top stays this low (street surfaces, markings, sidewalk slabs) could only shade the
// ground it lies on: leaving it out of the sun's map spares filling most of that map.
constexpr float kShadowlessHeight = 0.3f;
// Holds only while Stripes is the last enumerator of Pattern: this count sizes lit_ and bounds the
// check in litFor.
constexpr int kPatternCount = static_cast<int>(Pattern::Stripes) + 1;

// The #version line has to come first in a GLSL source, so it and the two defines are put ahead of
// the shared body, which must not carry a #version of its own.
std::string litFragment(int pattern, bool softShadows) {
  return "#version 330 core\n#define PATTERN " + std::to_string(pattern) + "\n#define SOFT_SHADOWS " +
         (softShadows ? "1" : "0") + "\n" + shaders::kLitFragment;
}

// Opaque surfaces go in an order that lets the depth test turn hidden pixels away before they are shaded:
// buildings (the largest occluders) first, then what stands in the streets, then the ground layers from
// the top one down (water and sidewalks lie on the blocks, streets on the field); each near to far.
int drawOrder(int pattern) {
  // A pattern's place in this table is its drawing rank: Windows gets 0, Grass gets 8.
  static constexpr Pattern kOrder[] = {Pattern::Windows, Pattern::None,     Pattern::Roof,    Pattern::Stripes, Pattern::Leaves,
                                       Pattern::Water,   Pattern::Sidewalk, Pattern::Asphalt, Pattern::Grass};
  for (int i = 0; i < static_cast<int>(std::size(kOrder)); ++i)
    if (static_cast<int>(kOrder[i]) == pattern) return i;
  // An unlisted pattern ranks with Pattern::None, which sits at index 1.
  return 1;
}

// The highest point of an item's bounding box in the world.
float topOf(const DrawItem& item) {
  const engine::Bounds& b = item.mesh->bounds();
  float top = (item.model * glm::vec4(b.center, 1.0f)).y;
  // The model matrix's y row tells how much each local axis adds to the height, and the absolute
  // value picks the corner that goes up. With the centre at y 5 and extents (1, 2, 3), an
  // unrotated box tops out at 7; turned a quarter round z, its x extent points up and the top is
  // 6.
  for (int axis = 0; axis < 3; ++axis) top += std::abs(item.model[axis][1]) * b.extents[axis];
  return top;
}

}  // namespace

SceneRenderer::SceneRenderer()
    : depth_(shaders::kDepthVertex, shaders::kDepthFragment),
      sky_(shaders::kSkyVertex, shaders::kSkyFragment),
      particles_(shaders::kParticleVertex, shaders::kParticleFragment) {
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindVertexArray(particleVao_);
  // glVertexAttribPointer records the buffer bound at the time of the call, so the particle buffer
  // is bound before the three attributes are described. drawSprites can then refill the buffer
  // without describing them again.
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<const void*>(offsetof(ParticleVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<const void*>(offsetof(ParticleVertex, corner)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<const void*>(offsetof(ParticleVertex, colour)));
  glBindVertexArray(0);
  // Two builds per pattern: hard shadows in the first half, soft ones in the second. The slots
  // must exist before buildLit fills the half that softShadows_ selects.
  lit_.resize(2 * kPatternCount);
  buildLit();
  makeNoise();
  glGenFramebuffers(1, &shadowFbo_);
  glGenTextures(1, &shadowMap_);
  // The framebuffer and texture names have to be generated first. shadowSize_ is still 0 here, so
  // this call does not return early and the map gets its storage.
  resizeShadowMap(kShadowSize);
}

// Gives the sun's depth map new storage of side by side texels and attaches it to its framebuffer;
// asking for the current size does nothing. It leaves framebuffer 0 bound, so it belongs between
// frames rather than in the middle of a pass.
void SceneRenderer::resizeShadowMap(GLsizei side) {
  if (side == shadowSize_) return;
  shadowSize_ = side;
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, side, side, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a lookup returns how far the reference depth passes the LEQUAL test
  // instead of the stored depth. The shader has to read this texture through a shadow sampler.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
  // The framebuffer has no colour attachment, so colour drawing and reading are switched off for
  // it.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  shadowsReady_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Level 0 only clears the flag and keeps the map and shaders for later. Level 1 gives a 512 texel
// map with hard edges, 2 and above the 1024 one with soft edges. softShadows_ must change before
// buildLit, and buildLit must run before the next draw, because litFor dereferences the selected
// slot without checking it.
void SceneRenderer::setShadowDetail(int level) {
  shadowsEnabled_ = level > 0;
  if (!shadowsEnabled_) return;
  resizeShadowMap(level >= 2 ? kShadowSize : kShadowSize / 2);
  softShadows_ = level >= 2;
  buildLit();
}

void SceneRenderer::buildLit() {
  // The other softness is built the first time a setting asks for it.
  for (int pattern = 0; pattern < kPatternCount; ++pattern) {
    auto& program = lit_[static_cast<std::size_t>((softShadows_ ? kPatternCount : 0) + pattern)];
    if (!program) program = std::make_unique<GlProgram>(shaders::kLitVertex, litFragment(pattern, softShadows_));
  }
}

// Makes the offscreen colour and depth buffers ready for a picture of this size. The GL names are
// generated once, on first use, and only the storage is replaced when the size changes, so a
// renderer that stays at full scale never allocates them.
bool SceneRenderer::prepareTarget(glm::ivec2 size) {
  if (sceneFbo_ != 0 && size == sceneSize_) return true;
  if (sceneFbo_ == 0) {
    glGenFramebuffers(1, &sceneFbo_);
    glGenRenderbuffers(1, &sceneColour_);
    glGenRenderbuffers(1, &sceneDepth_);
  }
  sceneSize_ = size;
  glBindRenderbuffer(GL_RENDERBUFFER, sceneColour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

void SceneRenderer::makeNoise() {
  // Value noise on a 64-cell lattice, smoothly interpolated, tiling at the texture's edges.
  constexpr int kCells = 64, kSide = 256;
  std::vector<float> lattice(kCells * kCells);
  std::uint32_t state = 12345u;
  for (float& v : lattice) {
    // The fixed seed gives the same texture on every run. Unsigned arithmetic wraps on overflow,
    // which this generator relies on.
    state = state * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the value lies in [0, 1)
    // and never reaches 1.
    v = static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
  std::vector<std::uint8_t> texels(kSide * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // One lattice cell spans 4 texels. For x = 255, fx is 63.75: cell 63 with tx 0.75, which the
      // smoothing below turns into 0.84375.
      float fx = static_cast<float>(x) * kCells / kSide, fy = static_cast<float>(y) * kCells / kSide;
      int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
      float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
      tx = tx * tx * (3.0f - 2.0f * tx);
      ty = ty * ty * (3.0f - 2.0f * ty);
      // The modulo makes the noise tile: the neighbour to the right of cell 63 is 64 % 64 = 0, the
      // first column again.
      auto at = [&](int i, int j) { return lattice[static_cast<std::size_t>((j % kCells) * kCells + (i % kCells))]; };
      float v = glm::mix(glm::mix(at(x0, y0), at(x0 + 1, y0), tx), glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
      texels[static_cast<std::size_t>(y * kSide + x)] = static_cast<std::uint8_t>(v * 255.0f);
    }
  glGenTextures(1, &noise_);
  glBindTexture(GL_TEXTURE_2D, noise_);
  // Rows are tightly packed single bytes. Under the default alignment of 4, the 2 and 1 texel wide
  // levels would be read as if their rows were padded, past the end of the vector.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Each smaller level averages 2x2 texels of the one above. Built here rather than by glGenerateMipmap,
  // which is a draw that a software GL compiles a shader for: a third of the window's start.
  for (int side = kSide, level = 0;; side /= 2, ++level) {
    // The loop runs from side 256 at level 0 down to side 1 at level 8. The mipmapped minifying
    // filter needs this whole chain for the texture to be complete.
    glTexImage2D(GL_TEXTURE_2D, level, GL_R8, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
    if (side == 1) break;
    const int half = side / 2;
    std::vector<std::uint8_t> smaller(static_cast<std::size_t>(half * half));
    auto at = [&](int x, int y) { return static_cast<int>(texels[static_cast<std::size_t>(y * side + x)]); };
    for (int y = 0; y < half; ++y)
      for (int x = 0; x < half; ++x)
        smaller[static_cast<std::size_t>(y * half + x)] = static_cast<std::uint8_t>(
            (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) + 2) / 4);
    texels.swap(smaller);
  }
  // One level per lookup: the patterns' noise is soft enough that the step between levels does not show,
  // and it halves the texels a software rasteriser reads for most of the ground.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// GL ignores the name 0 in delete calls, so the offscreen target needs no check when it was never
// made.
SceneRenderer::~SceneRenderer() {
  glDeleteBuffers(1, &particleVbo_);
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteTextures(1, &noise_);
  for (auto& [key, gpu] : meshes_) release(gpu);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteFramebuffers(1, &sceneFbo_);
  glDeleteRenderbuffers(1, &sceneColour_);
  glDeleteRenderbuffers(1, &sceneDepth_);
  glDeleteTextures(1, &shadowMap_);
  glDeleteVertexArrays(1, &emptyVao_);
}

// The names go back to 0 so that upload sees the entry as empty and a second release does no harm.
void SceneRenderer::release(GpuMesh& gpu) {
  glDeleteVertexArrays(1, &gpu.vao);
  glDeleteBuffers(2, gpu.buffers);
  gpu.vao = 0;
  gpu.buffers[0] = gpu.buffers[1] = 0;
}

// Returns the GL copy of a mesh, making or remaking it when needed. The map is keyed by address,
// which a new mesh may reuse after an old one dies; comparing the locked weak pointer with the
// mesh tells the two apart. The returned reference stays valid while other meshes are added, since
// unordered_map does not move its elements, but not past dropUnused erasing the entry.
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
    // The mesh is shared and const, so the normals are worked out on a copy that lives until the
    // end of this call.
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
  // The element buffer binding is stored in the vertex array, so it is made while gpu.vao is bound
  // and is not undone before the array is unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(source->indices().size() * sizeof(std::uint32_t)),
               source->indices().data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // Six floats per vertex make a stride of 24 bytes, with the normal starting at byte 12.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
  glBindVertexArray(0);

  gpu.source = mesh;
  // Remembers the mesh's own array even when the copy was uploaded: the next call compares against
  // the mesh, and the copy's storage is gone by then.
  gpu.vertexData = mesh->vertices().data();
  gpu.vertexCount = mesh->vertices().size();
  gpu.indexCount = mesh->indices().size();
  return gpu;
}

const GlProgram& SceneRenderer::litFor(int pattern) const {
  // An unknown pattern is drawn with the shader of pattern 0 instead of reading outside lit_.
  if (pattern < 0 || pattern >= kPatternCount) pattern = 0;
  return *lit_[static_cast<std::size_t>((softShadows_ ? kPatternCount : 0) + pattern)];
}

void SceneRenderer::drawItem(const GlProgram& program, const DrawItem& item) {
  const GpuMesh& gpu = upload(item.mesh);
  if (gpu.indexCount == 0) return;
  glm::mat3 linear(item.model);
  // A mirrored object (negative scale) turns its triangles' winding around.
  glFrontFace(glm::determinant(linear) < 0.0f ? GL_CCW : GL_CW);
  program.use();
  program.set("uModel", item.model);
  // The inverse transpose keeps normals perpendicular to their surface under uneven scaling, where
  // the model matrix itself would tilt them.
  program.set("uNormalMatrix", glm::transpose(glm::inverse(linear)));
  // The mesh's vertex array holds only position and normal, so colour and emission are set as
  // constant attribute values that apply to all its vertices.
  glVertexAttrib4fv(shaders::kColourAttribute, &item.colour.x);
  glVertexAttrib1f(shaders::kEmissionAttribute, item.emission);
  glBindVertexArray(gpu.vao);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(gpu.indexCount), GL_UNSIGNED_INT, nullptr);
}

// Frees the buffers of meshes whose last owner has let go. Erasing returns the next iterator, so
// the loop steps forward itself only when it keeps an entry.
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

// Builds the sun's orthographic view and projection, a square 110 units wide. lightDirection is
// the way the light travels and must not be zero, as the view looks along it.
glm::mat4 SceneRenderer::sunView(const FrameView& frame) const {
  // Centred ahead of the camera, where most of what is seen lies, and snapped to whole texels so the
  // shadows' edges do not crawl as the camera moves.
  glm::mat4 toWorld = glm::inverse(frame.view);
  glm::vec3 forward = glm::normalize(glm::vec3(toWorld[2]));
  glm::vec3 centre = frame.eye + forward * (kShadowReach * 0.6f);
  // Keeps the centre between the ground and eye height. With the eye at y 10, looking down by 0.8
  // gives 10 - 26.4 = -16.4, raised to 0; looking up leaves it at 10.
  centre.y = std::max(0.0f, std::min(centre.y, frame.eye.y));
  // A nearly vertical sun is almost parallel to the y axis, which would leave the view without a
  // usable sideways direction, so z serves as up instead.
  glm::vec3 up = std::abs(frame.lightDirection.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // The view sits at the world origin and only rotates, so the texel grid stays fixed while the
  // camera moves.
  glm::mat4 view = glm::lookAtLH(glm::vec3(0.0f), frame.lightDirection, up);
  glm::vec4 c = view * glm::vec4(centre, 1.0f);
  // At 1024 texels this is 110 / 1024, about 0.107 units, so c.x = 10 snaps to 93 texels, about
  // 9.99.
  float texel = 2.0f * kShadowReach / static_cast<float>(std::max<GLsizei>(shadowSize_, 1));
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  glm::mat4 projection =
      glm::orthoLH_NO(c.x - kShadowReach, c.x + kShadowReach, c.y - kShadowReach, c.y + kShadowReach, c.z - 200.0f,
                      c.z + 200.0f);
  return projection * view;
}

// Sorts the shadow casters into one merged run and a list of single meshes. The list points into
// frame.opaque, so the frame must stay unchanged until drawShadows is done. It only fills the
// batcher, which drawScene clears before and uploads after.
void SceneRenderer::queueShadows(const FrameView& frame, const glm::mat4& lightViewProjection) {
  shadowRun_ = {};
  shadowSingles_.clear();
  for (const DrawItem& item : frame.opaque) {
    if (item.emission >= 1.0f) continue;  // lamps and glows cast nothing worth the cost
    if (topOf(item) < kShadowlessHeight) continue;
    if (!item.inside(lightViewProjection)) continue;
    if (DrawBatcher::suits(item))
      batcher_.add(item, shadowRun_);
    else
      shadowSingles_.push_back(&item);
  }
}

void SceneRenderer::drawShadows(const glm::mat4& lightViewProjection) {
  GLint target = 0;
  // The target may be the offscreen picture rather than the window, so the current binding is
  // saved here and put back at the end. The viewport is not restored; drawScene sets it
  // afterwards.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  // With culling off, single-sided and mirrored meshes cast shadows too, and the winding needs no
  // care.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths slightly away from the sun, so that lit surfaces do not shadow
  // themselves through rounding.
  glPolygonOffset(2.0f, 4.0f);
  depth_.use();
  depth_.set("uLightViewProjection", lightViewProjection);
  depth_.set("uModel", glm::mat4(1.0f));
  batcher_.draw(shadowRun_);
  for (const DrawItem* item : shadowSingles_) {
    const GpuMesh& gpu = upload(item->mesh);
    if (gpu.indexCount == 0) continue;
    depth_.set("uModel", item->model);
    glBindVertexArray(gpu.vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(gpu.indexCount), GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
}

void SceneRenderer::drawSky(const FrameView& frame) {
  // Drawn after the opaque surfaces at the far end of the depth range, so only the pixels they left
  // open are shaded.
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_DEPTH_TEST);
  // The depth buffer is cleared to 1.0 and the test is strict, so the sky's depth has to come out
  // just below 1.0 to pass where nothing was drawn.
  glDepthFunc(GL_LESS);
  sky_.use();
  sky_.set("uInverseViewProjection", glm::inverse(frame.projection * frame.view));
  sky_.set("uEye", frame.eye);
  sky_.set("uSunDirection", frame.lightDirection);
  sky_.set("uZenith", frame.zenith);
  sky_.set("uHorizon", frame.horizon);
  // The three vertices take no attributes from buffers, but a core profile still demands a bound
  // vertex array.
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

// Expands each sprite into two triangles and draws the list in one call. Sprites are drawn in the
// order given, which matters for covering ones; additive ones give the same sum in any order.
void SceneRenderer::drawSprites(const FrameView& frame, const std::vector<Sprite>& sprites, bool additive) {
  if (sprites.empty()) return;
  // Billboards face the camera: their corners step along the view's right and up.
  glm::mat4 toWorld = glm::inverse(frame.view);
  glm::vec3 right = glm::normalize(glm::vec3(toWorld[0])), up = glm::normalize(glm::vec3(toWorld[1]));
  spriteVertices_.clear();
  spriteVertices_.reserve(sprites.size() * 6);
  static constexpr glm::vec2 kCorners[6] = {{-1, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, 1}, {1, -1}};
  for (const Sprite& s : sprites)
    for (glm::vec2 c : kCorners)
      spriteVertices_.push_back({s.position + (right * c.x + up * c.y) * (s.size * 0.5f), c, s.colour});
  glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
  particles_.use();
  particles_.set("uViewProjection", frame.projection * frame.view);
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVertices_.size() * sizeof(ParticleVertex)),
               spriteVertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(spriteVertices_.size()));
}

void SceneRenderer::draw(const FrameView& frame, glm::ivec2 viewport) {
  if (++framesSinceSweep_ >= kSweepInterval) {
    framesSinceSweep_ = 0;
    dropUnused();
  }
  // Adding 0.5 before truncation rounds to nearest: 1366 wide at 0.75 is 1024.5 and becomes 1025.
  // The lower limit of 1 keeps a tiny window from asking for an empty target.
  glm::ivec2 scaled = glm::max(glm::ivec2(glm::vec2(viewport) * resolutionScale_ + 0.5f), glm::ivec2(1));
  if (scaled == viewport || !prepareTarget(scaled)) {
    drawScene(frame, viewport);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    drawScene(frame, scaled);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Only colour is copied, as GL allows linear filtering for no other buffer in a blit. The
    // window's own depth buffer therefore does not receive the scene's depths.
    glBlitFramebuffer(0, 0, scaled.x, scaled.y, 0, 0, viewport.x, viewport.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  // A software renderer shades nothing until it is flushed: handing over the 3D view now lets its threads
  // fill it while this one prepares the interface drawn on top.
  glFlush();
}

void SceneRenderer::setFrameUniforms(const FrameView& frame, const glm::mat4& lightViewProjection, bool shadows) {
  // Uniforms belong to a program, so each build made so far gets them, including those of the
  // softness not in use.
  for (const auto& program : lit_) {
    if (!program) continue;
    program->use();
    program->set("uViewProjection", frame.projection * frame.view);
    program->set("uLightDirection", frame.lightDirection);
    program->set("uLightColour", frame.lightColour);
    program->set("uAmbient", frame.ambient);
    program->set("uEye", frame.eye);
    program->set("uOutdoors", frame.outdoors ? 1 : 0);
    program->set("uZenith", frame.zenith);
    program->set("uHorizon", frame.horizon);
    program->set("uFogDensity", frame.fogDensity);
    program->set("uTime", frame.time);
    program->set("uLightViewProjection", lightViewProjection);
    program->set("uShadows", shadows ? 1 : 0);
    // Units 1 and 2 must match the textures drawScene binds there.
    program->set("uShadowMap", 1);
    program->set("uNoise", 2);
  }
}

// Culls the opaque items, sorts them by rank and then distance, and cuts the sorted list into
// draws without changing its order. Two small Windows items, a large one and a small None item
// become a run of two, a single and a run of one.
void SceneRenderer::queueOpaque(const FrameView& frame, const glm::mat4& viewProjection) {
  queue_.clear();
  for (const DrawItem& item : frame.opaque) {
    if (!item.inside(viewProjection)) continue;
    glm::vec3 centre(item.model * glm::vec4(item.mesh->bounds().center, 1.0f));
    queue_.push_back({&item, drawOrder(item.pattern), glm::distance(centre, frame.eye)});
  }
  std::sort(queue_.begin(), queue_.end(), [](const Queued& a, const Queued& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.distance < b.distance;
  });
  opaqueDraws_.clear();
  for (const Queued& queued : queue_) {
    const DrawItem& item = *queued.item;
    if (!DrawBatcher::suits(item)) {
      opaqueDraws_.push_back({&item, item.pattern, {}});
      continue;
    }
    // A run takes only neighbours of the same pattern, since it is drawn with one shader; a single
    // mesh in between ends it.
    if (opaqueDraws_.empty() || opaqueDraws_.back().single || opaqueDraws_.back().pattern != item.pattern)
      opaqueDraws_.push_back({nullptr, item.pattern, {}});
    batcher_.add(item, opaqueDraws_.back().run);
  }
}

void SceneRenderer::drawOpaque() {
  for (const OpaqueDraw& draw : opaqueDraws_) {
    const GlProgram& program = litFor(draw.pattern);
    if (draw.single) {
      drawItem(program, *draw.single);
      continue;
    }
    program.use();
    // A merged run is drawn with identity matrices, so its vertices must already be in world
    // space.
    program.set("uModel", glm::mat4(1.0f));
    program.set("uNormalMatrix", glm::mat3(1.0f));
    // The previous single draw may have been a mirrored mesh that left the winding reversed.
    glFrontFace(GL_CW);
    batcher_.draw(draw.run);
  }
}

void SceneRenderer::drawScene(const FrameView& frame, glm::ivec2 viewport) {
  bool shadows = frame.outdoors && frame.shadows && shadowsReady_ && shadowsEnabled_;
  glm::mat4 lightViewProjection(1.0f);
  const glm::mat4 viewProjection = frame.projection * frame.view;
  batcher_.clear();
  if (shadows) {
    lightViewProjection = sunView(frame);
    queueShadows(frame, lightViewProjection);
  }
  queueOpaque(frame, viewProjection);
  // Both passes draw from this one upload, so everything has to be queued before it.
  batcher_.upload();
  if (shadows) {
    // Depth clears and writes obey the depth mask, and other drawing may have changed this state
    // since the last frame.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    drawShadows(lightViewProjection);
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

  setFrameUniforms(frame, lightViewProjection, shadows);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, noise_);
  glActiveTexture(GL_TEXTURE0);
  drawOpaque();
  // The sky comes before the blended surfaces, which need it behind them to blend with.
  if (frame.outdoors) drawSky(frame);

  glEnable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent surfaces are still tested against the opaque ones but write no depth, so they do
  // not cut each other out. This follows drawSky, which turns the mask back on.
  glDepthMask(GL_FALSE);
  for (const DrawItem& item : frame.transparent)
    if (item.inside(viewProjection)) drawItem(litFor(item.pattern), item);
  glDisable(GL_CULL_FACE);
  drawSprites(frame, frame.covering, false);
  drawSprites(frame, frame.glowing, true);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  // Puts back GL's default winding for whatever is drawn after the 3D view.
  glFrontFace(GL_CCW);
}

}  // namespace mechshift::app
