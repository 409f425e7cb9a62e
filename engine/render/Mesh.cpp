/*
 * Checks and stores triangle geometry, and generates it for the basic shapes and for merged parts.
 * The shape functions test their sizes, fill a Geometry through lathe(), disc() or loops of their
 * own, and call build(), which passes the arrays to Mesh::set(). Vertices and indices enter a mesh
 * through set(), which refuses bad arrays and refreshes the bounds, so later code indexes the
 * vertices without checking again. The winding is not checked there: each generator has to order
 * its corners itself.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {

bool usable(float size) { return std::isfinite(size) && size > 0.0f; }

// The caller gets an empty mesh that still carries the shape's name, so a bad size shows up in the
// log.
Mesh rejected(const std::string& shape, const std::string& why) {
  Log::error("Mesh " + shape + " rejected: " + why);
  return Mesh(shape);
}

// One ring of a surface of revolution about Y: its radius and height, the outward normal in the
// (radial, up) plane, and the texture v coordinate.
struct Ring {
  float radius;
  float y;
  glm::vec2 normal;
  float v;
};

struct Geometry {
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;

  // Grows the three arrays together, which keeps one normal and one uv per vertex as set()
  // demands.
  std::uint32_t add(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    vertices.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    return static_cast<std::uint32_t>(vertices.size() - 1);
  }
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
  // Moves the arrays out, so a Geometry is good for one mesh. The result of set() is not passed
  // on: refused geometry comes back as an empty mesh.
  Mesh build(std::string name) {
    Mesh mesh(std::move(name));
    mesh.set(std::move(vertices), std::move(indices), std::move(normals), std::move(uvs));
    return mesh;
  }
};

// Sweeps the rings once around Y (the seam column is doubled so texture u runs 0..1). Rings of zero
// radius are poles and get one triangle per segment instead of two.
void lathe(Geometry& g, const std::vector<Ring>& rings, int segments) {
  // Indices count from here, so a sweep can be added to geometry that already has vertices. Rings
  // must come bottom to top, or the faces wind inwards.
  const auto first = static_cast<std::uint32_t>(g.vertices.size());
  const auto columns = static_cast<std::uint32_t>(segments + 1);
  for (const Ring& ring : rings)
    for (int s = 0; s <= segments; ++s) {
      float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
      float c = std::cos(phi), sn = std::sin(phi);
      g.add({ring.radius * c, ring.y, ring.radius * sn}, {ring.normal.x * c, ring.normal.y, ring.normal.x * sn},
            {static_cast<float>(s) / static_cast<float>(segments), ring.v});
    }
  for (std::size_t i = 0; i + 1 < rings.size(); ++i)
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      // With 24 segments a ring has 25 columns, so ring 1, segment 3 gives l0 = first + 28 and,
      // one ring up, u0 = first + 53.
      std::uint32_t l0 = first + static_cast<std::uint32_t>(i) * columns + s, l1 = l0 + 1;
      std::uint32_t u0 = l0 + columns, u1 = u0 + 1;
      // The first triangle has an edge on the lower ring, the second on the upper one. At a pole
      // that edge shrinks to a point, so its triangle is left out.
      if (rings[i].radius > 0.0f) g.triangle(l0, u0, l1);
      if (rings[i + 1].radius > 0.0f) g.triangle(u0, u1, l1);
    }
}

// A flat disc at height y facing up (+1) or down (-1).
void disc(Geometry& g, float radius, float y, float facing, int segments) {
  glm::vec3 n(0.0f, facing, 0.0f);
  std::uint32_t centre = g.add({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
  std::uint32_t rim = static_cast<std::uint32_t>(g.vertices.size());
  for (int s = 0; s < segments; ++s) {
    float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
    g.add({radius * std::cos(phi), y, radius * std::sin(phi)}, n,
          {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    // The rim has no doubled vertex, so the last segment wraps: with 24 segments, s = 23 joins rim
    // + 23 to rim + 0.
    std::uint32_t a = rim + s, b = rim + (s + 1) % static_cast<std::uint32_t>(segments);
    // Going from a to b turns from +X towards +Z, and cross(X, Z) is -Y: that order faces down,
    // the swapped one up.
    if (facing < 0.0f)
      g.triangle(centre, a, b);
    else
      g.triangle(centre, b, a);
  }
}

// Returns rings + 1 rings from bottom to top: pole to equator for the lower half, equator to pole
// for the upper. Both halves include the equator, so joining them can double it. `totalHeight`
// belongs to the whole shape, centred on y = 0, which lets v run on from one half to the other.
std::vector<Ring> hemisphere(float radius, float centreY, int rings, bool top, float totalHeight) {
  std::vector<Ring> out;
  for (int i = 0; i <= rings; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rings);
    float theta = top ? t * glm::half_pi<float>() : -glm::half_pi<float>() + t * glm::half_pi<float>();
    bool pole = top ? i == rings : i == 0;
    // An exact zero instead of a rounded cosine, because lathe() recognises poles by their radius.
    float r = pole ? 0.0f : radius * std::cos(theta);
    float y = centreY + radius * std::sin(theta);
    out.push_back({r, y, {std::cos(theta), std::sin(theta)}, (y + totalHeight * 0.5f) / totalHeight});
  }
  return out;
}

}  // namespace

// Stops at the first problem found and logs that one. Index values are tested against the vertex
// count, so 24 vertices allow 0 to 23. Normals and uvs only have their counts checked.
bool Mesh::set(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices, std::vector<glm::vec3> normals,
               std::vector<glm::vec2> uvs) {
  std::string why;
  if (indices.size() % 3 != 0)
    why = "index count is not a multiple of three";
  else if (!normals.empty() && normals.size() != vertices.size())
    why = "normal count differs from vertex count";
  else if (!uvs.empty() && uvs.size() != vertices.size())
    why = "uv count differs from vertex count";
  else if (std::any_of(indices.begin(), indices.end(), [&](std::uint32_t i) { return i >= vertices.size(); }))
    why = "an index points past the vertices";
  else if (std::any_of(vertices.begin(), vertices.end(),
                       [](glm::vec3 v) { return !(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)); }))
    why = "a vertex position is not finite";
  if (!why.empty()) {
    Log::error("Mesh '" + name_ + "' rejected: " + why);
    // What the mesh held before the call goes too, so no old geometry stays behind a failed set.
    clear();
    return false;
  }
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  normals_ = std::move(normals);
  uvs_ = std::move(uvs);
  recalculateBounds();
  return true;
}

void Mesh::clear() {
  vertices_.clear();
  normals_.clear();
  uvs_.clear();
  indices_.clear();
  bounds_ = {};
}

void Mesh::recalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starts from a real vertex, not from zero, so the box does not stretch to the origin: x values
  // of 2 and 5 give 2 to 5.
  glm::vec3 lo = vertices_.front(), hi = vertices_.front();
  for (const auto& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_ = Bounds::fromMinMax(lo, hi);
}

// Averages per index, not per position: vertices that share a place but are stored separately, as
// along a box edge, keep separate normals and a hard edge.
void Mesh::recalculateNormals() {
  std::vector<glm::vec3> sum(vertices_.size(), glm::vec3(0.0f));
  for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
    std::uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
    // Unnormalised, so larger faces weigh more.
    glm::vec3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    sum[a] += n;
    sum[b] += n;
    sum[c] += n;
  }
  for (auto& n : sum) {
    float len = glm::length(n);
    // A vertex in no triangle, or only in triangles without area, has no direction to normalise
    // and gets straight up.
    n = len > 0.0f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
  }
  normals_ = std::move(sum);
}

Mesh Mesh::box(glm::vec3 size) {
  if (!usable(size.x) || !usable(size.y) || !usable(size.z)) return rejected("Box", "size must be positive");
  const glm::vec3 h = size * 0.5f;
  // Each face spans u and v with cross(u, v) = its normal, which gives the winding rule above.
  const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
  const glm::vec3 faces[6][3] = {{X, Y, Z}, {-X, Z, Y}, {Y, Z, X}, {-Y, X, Z}, {Z, X, Y}, {-Z, Y, X}};
  Geometry g;
  // Faces share no vertices, since each corner needs a different normal on each of its three
  // faces: 24 vertices and 36 indices in all.
  for (const auto& f : faces) {
    glm::vec3 n = f[0], u = f[1], v = f[2];
    std::uint32_t base = static_cast<std::uint32_t>(g.vertices.size());
    for (int corner = 0; corner < 4; ++corner) {
      // In (a, b) the corners run (-1, -1), (1, -1), (1, 1), (-1, 1), a loop that turns from u to
      // v; the two triangles below rely on that order.
      float a = (corner == 1 || corner == 2) ? 1.0f : -1.0f;
      float b = corner >= 2 ? 1.0f : -1.0f;
      // The bracket is a corner of a cube from -1 to 1, stretched by the half size. For size (2,
      // 4, 6), corner 2 of the +X face lands on (1, 2, 3) with uv (1, 1).
      g.add((n + u * a + v * b) * h, n, {(a + 1.0f) * 0.5f, (b + 1.0f) * 0.5f});
    }
    g.triangle(base, base + 1, base + 2);
    g.triangle(base, base + 2, base + 3);
  }
  return g.build("Box");
}

Mesh Mesh::sphere(float radius, int segments, int rings) {
  if (!usable(radius)) return rejected("Sphere", "radius must be positive");
  if (segments < 3 || rings < 2) return rejected("Sphere", "too few segments");
  // An odd ring count gives the extra band to the upper half: 5 becomes 2 below and 3 above.
  std::vector<Ring> profile = hemisphere(radius, 0.0f, rings / 2, false, 2.0f * radius);
  std::vector<Ring> upper = hemisphere(radius, 0.0f, rings - rings / 2, true, 2.0f * radius);
  // Skips the upper half's first ring, the equator that the lower half already ends with.
  profile.insert(profile.end(), upper.begin() + 1, upper.end());
  Geometry g;
  lathe(g, profile, segments);
  return g.build("Sphere");
}

Mesh Mesh::capsule(float radius, float height, int segments, int capRings) {
  if (!usable(radius) || !std::isfinite(height)) return rejected("Capsule", "radius must be positive");
  if (segments < 3 || capRings < 1) return rejected("Capsule", "too few segments");
  // A height below the diameter, even a negative one, gives a sphere. With radius 0.5 and height
  // 2, half is 0.5: the equators lie at y = -0.5 and 0.5 (v 0.25 and 0.75), the poles at -1 and 1.
  height = std::max(height, 2.0f * radius);
  const float half = height * 0.5f - radius;  // half length of the straight part
  std::vector<Ring> profile = hemisphere(radius, -half, capRings, false, height);
  std::vector<Ring> upper = hemisphere(radius, half, capRings, true, height);
  // Without a straight part the two equators coincide; keep one.
  profile.insert(profile.end(), upper.begin() + (half > 0.0f ? 0 : 1), upper.end());
  Geometry g;
  // Where both equators were kept, the band between them is the straight wall.
  lathe(g, profile, segments);
  return g.build("Capsule");
}

Mesh Mesh::cylinder(float radius, float height, int segments) {
  if (!usable(radius) || !usable(height)) return rejected("Cylinder", "radius and height must be positive");
  if (segments < 3) return rejected("Cylinder", "too few segments");
  const float h = height * 0.5f;
  Geometry g;
  // The wall's normals are horizontal. The discs add rim vertices of their own with vertical
  // normals, which keeps the edges sharp.
  lathe(g, {{radius, -h, {1.0f, 0.0f}, 0.0f}, {radius, h, {1.0f, 0.0f}, 1.0f}}, segments);
  disc(g, radius, -h, -1.0f, segments);
  disc(g, radius, h, 1.0f, segments);
  return g.build("Cylinder");
}

Mesh Mesh::plane(glm::vec2 size, int subdivisions) {
  if (!usable(size.x) || !usable(size.y)) return rejected("Plane", "size must be positive");
  if (subdivisions < 1) return rejected("Plane", "needs at least one cell");
  const int n = subdivisions;
  Geometry g;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      float u = static_cast<float>(i) / static_cast<float>(n), v = static_cast<float>(j) / static_cast<float>(n);
      g.add({(u - 0.5f) * size.x, 0.0f, (v - 0.5f) * size.y}, {0.0f, 1.0f, 0.0f}, {u, v});
    }
  // Matches the order the vertices were added in, j running fastest: for n = 2, at(1, 2) is 1 * 3
  // + 2 = 5.
  auto at = [&](int i, int j) { return static_cast<std::uint32_t>(i * (n + 1) + j); };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // Corners stepping +Z then +X wind to face +Y.
      g.triangle(at(i, j), at(i, j + 1), at(i + 1, j + 1));
      g.triangle(at(i, j), at(i + 1, j + 1), at(i + 1, j));
    }
  return g.build("Plane");
}

Mesh Mesh::merge(const std::vector<Part>& parts, std::string name) {
  Geometry g;
  // Normals and uvs are kept only if each part with a mesh has them, since set() wants one per
  // vertex or none. One part without uvs drops them for the whole result. Empty meshes pass both
  // tests.
  bool allNormals = true, allUvs = true;
  std::size_t vertexCount = 0, indexCount = 0;
  for (const Part& part : parts)
    if (part.mesh) {
      allNormals = allNormals && part.mesh->normals_.size() == part.mesh->vertices_.size();
      allUvs = allUvs && part.mesh->uvs_.size() == part.mesh->vertices_.size();
      vertexCount += part.mesh->vertices_.size();
      indexCount += part.mesh->indices_.size() / 3 * 3;
    }
  // A town district merges thousands of parts: grown once, not doubling its way up.
  g.vertices.reserve(vertexCount);
  if (allNormals) g.normals.reserve(vertexCount);
  if (allUvs) g.uvs.reserve(vertexCount);
  g.indices.reserve(indexCount);
  for (const Part& part : parts) {
    if (!part.mesh) continue;
    const Mesh& m = *part.mesh;
    // Moves a part's indices past the vertices already copied: after a box of 24 vertices, index 3
    // of the next part becomes 27.
    const auto base = static_cast<std::uint32_t>(g.vertices.size());
    // Leaves out the translation, which must not shift directions.
    const glm::mat3 linear(part.transform);
    // Keeps normals at right angles to stretched surfaces. Under scale (2, 1, 1) the tangent (1,
    // -1, 0) becomes (2, -1, 0) and the normal (1, 1, 0) becomes (0.5, 1, 0), whose dot product is
    // still 0.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    // A mirroring placement turns faces inside out unless the winding is reversed too.
    const bool mirrored = glm::determinant(linear) < 0.0f;
    for (std::size_t i = 0; i < m.vertices_.size(); ++i) {
      g.vertices.push_back(glm::vec3(part.transform * glm::vec4(m.vertices_[i], 1.0f)));
      if (allNormals) g.normals.push_back(glm::normalize(normalMatrix * m.normals_[i]));
      if (allUvs) g.uvs.push_back(m.uvs_[i]);
    }
    for (std::size_t t = 0; t + 2 < m.indices_.size(); t += 3) {
      std::uint32_t a = base + m.indices_[t], b = base + m.indices_[t + 1], c = base + m.indices_[t + 2];
      if (mirrored) std::swap(b, c);
      g.triangle(a, b, c);
    }
  }
  Mesh mesh = g.build(std::move(name));
  // Recomputes for the whole mesh, parts that brought normals included.
  if (!allNormals) mesh.recalculateNormals();
  return mesh;
}

}  // namespace engine
