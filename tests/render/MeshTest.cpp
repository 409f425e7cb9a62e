/*
 * Checks the geometry of generated shapes, of meshes set by hand and of merged ones. Two helpers
 * carry the shape checks: one compares vectors within a tolerance, the other walks the index list
 * three at a time and compares winding, position and stored normals. The refusal tests capture the
 * log first, then count its entries, so each extra rejected mesh changes the expected number.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

namespace {

using engine::Mesh;

void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Every triangle of a convex closed shape around the origin faces away from its centre, and the
// stored normals agree with the faces.
void expectOutwardFaces(const Mesh& mesh) {
  const auto& v = mesh.vertices();
  const auto& idx = mesh.indices();
  // Guards the lookup by vertex index further down. A failed ASSERT leaves only this helper, and
  // the calling test runs on.
  ASSERT_EQ(mesh.normals().size(), v.size());
  int faces = 0;
  for (std::size_t t = 0; t < idx.size(); t += 3) {
    glm::vec3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
    // The order of the corners decides which way this points, and its length is twice the
    // triangle's area, so zero means the corners lie on one line.
    glm::vec3 n = glm::cross(b - a, c - a);
    ASSERT_GT(glm::length(n), 0.0f) << "degenerate triangle " << t / 3;
    glm::vec3 centroid = (a + b + c) / 3.0f;
    EXPECT_GT(glm::dot(n, centroid - mesh.bounds().center), 0.0f) << "triangle " << t / 3 << " faces inwards";
    EXPECT_GT(glm::dot(n, mesh.normals()[idx[t]]), 0.0f) << "triangle " << t / 3 << " disagrees with its normal";
    ++faces;
  }
  // Without this an empty mesh would pass, as the loop would have checked nothing.
  EXPECT_GT(faces, 0);
  for (glm::vec3 normal : mesh.normals()) EXPECT_NEAR(glm::length(normal), 1.0f, 1e-4f);
}

TEST(Mesh, ProceduralShapesHaveTheBoundsOfTheirSizesAndFaceOutwards) {
  struct Case {
    const char* what;
    Mesh mesh;
    glm::vec3 extents;
  };
  // Extents are half sizes, so a box 2 wide has 1. A capsule's height includes its caps: height 2
  // gives 1. Height 0.4 is less than the diameter of 1, so the radius wins and gives 0.5.
  const Case cases[] = {
      {"box", Mesh::box({2.0f, 3.0f, 4.0f}), {1.0f, 1.5f, 2.0f}},
      {"sphere", Mesh::sphere(0.5f), {0.5f, 0.5f, 0.5f}},
      {"capsule", Mesh::capsule(0.5f, 2.0f), {0.5f, 1.0f, 0.5f}},
      {"short capsule becomes a sphere", Mesh::capsule(0.5f, 0.4f), {0.5f, 0.5f, 0.5f}},
      {"cylinder", Mesh::cylinder(0.25f, 3.0f), {0.25f, 1.5f, 0.25f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectNear(c.mesh.bounds().center, glm::vec3(0.0f));
    expectNear(c.mesh.bounds().extents, c.extents);
    expectOutwardFaces(c.mesh);
    EXPECT_EQ(c.mesh.uvs().size(), c.mesh.vertices().size());
  }
}

TEST(Mesh, PlaneLiesFlatFacingUp) {
  Mesh plane = Mesh::plane({10.0f, 4.0f}, 3);
  expectNear(plane.bounds().extents, {5.0f, 0.0f, 2.0f});
  // Three cells along each side make 9 cells of two triangles, 18 in all.
  EXPECT_EQ(plane.triangleCount(), 18u);
  const auto& v = plane.vertices();
  const auto& idx = plane.indices();
  for (std::size_t t = 0; t < idx.size(); t += 3) {
    glm::vec3 n = glm::cross(v[idx[t + 1]] - v[idx[t]], v[idx[t + 2]] - v[idx[t]]);
    EXPECT_GT(n.y, 0.0f);
  }
}

TEST(Mesh, DegenerateShapesAreLoggedAndEmpty) {
  engine::LogCapture log;
  EXPECT_TRUE(Mesh::box({1.0f, 0.0f, 1.0f}).empty());
  EXPECT_TRUE(Mesh::sphere(-1.0f).empty());
  // NaN fails every ordered comparison, so a plain "radius <= 0" test would let it through.
  EXPECT_TRUE(Mesh::sphere(std::nanf("")).empty());
  EXPECT_TRUE(Mesh::capsule(0.5f, std::nanf("")).empty());
  EXPECT_TRUE(Mesh::cylinder(0.5f, 1.0f, 2).empty());
  EXPECT_TRUE(Mesh::plane({1.0f, 1.0f}, 0).empty());
  // One entry for each of the six shapes above. The count has to come before the last line, which
  // builds another bad box.
  EXPECT_EQ(log.entries().size(), 6u);
  EXPECT_TRUE(log.contains("Mesh Sphere rejected: radius must be positive"));
  EXPECT_EQ(Mesh::box({1.0f, 0.0f, 1.0f}).bounds().extents, glm::vec3(0.0f));
}

TEST(Mesh, BadGeometryIsRefusedWholeAndLogged) {
  engine::LogCapture log;
  Mesh mesh("Wall");
  // A good triangle goes in first, so that the empty mesh after the next call shows a refused set
  // also drops the old geometry.
  EXPECT_TRUE(mesh.set({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 2, 1}));
  EXPECT_FALSE(mesh.set({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 3}));
  EXPECT_TRUE(mesh.empty());
  EXPECT_TRUE(log.contains("Mesh 'Wall' rejected: an index points past the vertices"));
  EXPECT_FALSE(mesh.set({{0, 0, 0}, {1, 0, 0}, {0, std::nanf(""), 0}}, {0, 1, 2}));
  EXPECT_TRUE(log.contains("Mesh 'Wall' rejected: a vertex position is not finite"));
  // Two indices do not make a triangle, and in the next call one normal does not cover three
  // vertices.
  EXPECT_FALSE(mesh.set({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1}));
  EXPECT_FALSE(mesh.set({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, {{0, 0, 1}}));
  EXPECT_EQ(log.entries().size(), 4u);
}

TEST(Mesh, RecalculatedNormalsFollowTheWinding) {
  Mesh quad;
  // For the first triangle the edges are (0,1,0) and (1,0,0), whose cross product is (0,0,-1). The
  // second is wound the same way, so the corners they share do not average out to something else.
  ASSERT_TRUE(quad.set({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 1, 2, 1, 3, 2}));
  quad.recalculateNormals();
  for (glm::vec3 n : quad.normals()) expectNear(n, {0.0f, 0.0f, -1.0f});
}

TEST(Mesh, MergePlacesPartsAndKeepsMirroredPartsFacingOut) {
  Mesh body = Mesh::box({2.0f, 1.0f, 4.0f});
  Mesh wheel = Mesh::cylinder(0.5f, 0.2f);
  // The matrix on the right acts first: the cylinder's axis is turned from Y to X, then the wheel
  // is moved into place.
  glm::mat4 left = glm::translate(glm::mat4(1.0f), {-1.2f, -0.5f, 1.5f}) *
                   glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1));
  // Scaling one axis by -1 turns the winding round, so merge has to reverse these triangles to
  // keep them facing out.
  glm::mat4 mirrored = glm::scale(glm::mat4(1.0f), {-1.0f, 1.0f, 1.0f}) * left;
  Mesh car = Mesh::merge({{&body}, {&wheel, left}, {&wheel, mirrored}}, "Car");

  EXPECT_EQ(car.name(), "Car");
  EXPECT_EQ(car.vertices().size(), body.vertices().size() + 2 * wheel.vertices().size());
  // The wheel is 0.2 wide around x = -1.2, so it reaches -1.3, and its radius takes it from y =
  // -0.5 down to -1.0. The body sets the z limit of -2.
  expectNear(car.bounds().min(), {-1.3f, -1.0f, -2.0f});
  expectNear(car.bounds().max(), {1.3f, 0.5f, 2.0f});

  // The mirrored wheel's faces still point away from its own centre.
  const auto& v = car.vertices();
  const auto& idx = car.indices();
  glm::vec3 centre(1.2f, -0.5f, 1.5f);
  // Parts are appended in the order given, so the mirrored wheel's indices start after those of
  // the body and the first wheel.
  std::size_t firstMirrored = 3 * (body.triangleCount() + wheel.triangleCount());
  for (std::size_t t = firstMirrored; t < idx.size(); t += 3) {
    glm::vec3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - centre), 0.0f);
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), car.normals()[idx[t]]), 0.0f);
  }
}

}  // namespace
