/*
 * Checks how renderers hold materials, meshes and bounds, and how the render world lists the ones
 * that are switched on. The tests build objects through the fixture, add renderer components and
 * read the results back through getters; nothing is drawn. The tests share one box mesh. Where an
 * object is destroyed, a frame is run before the result is read.
 */
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Templates.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Material;
using engine::MeshRenderer;
using engine::SkinnedMeshRenderer;

class RendererTest : public mechshift::testing::EngineTest {
 protected:
  // Two units on a side and centred on the origin, so the extents are 1; the bounds expected below
  // build on that.
  std::shared_ptr<const engine::Mesh> cube = std::make_shared<engine::Mesh>(engine::Mesh::box({2.0f, 2.0f, 2.0f}));
};

TEST_F(RendererTest, EditsOfASharedMaterialShowInEveryRendererThatUsesIt) {
  auto paint = std::make_shared<Material>("Paint");
  auto& robot = make("Robot").addComponent<SkinnedMeshRenderer>(cube, paint);
  auto& jet = make("Jet").addComponent<MeshRenderer>(cube, paint);

  // Set after both renderers were made, so seeing the change through them proves they hold this
  // very material and not a copy.
  paint->setColor("_CarColor", {1.0f, 0.0f, 0.0f, 1.0f});
  paint->setMainTexture("Camo2");
  for (engine::Renderer* r : {static_cast<engine::Renderer*>(&robot), static_cast<engine::Renderer*>(&jet)}) {
    EXPECT_EQ(r->sharedMaterial()->getColor("_CarColor"), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(r->sharedMaterial()->mainTexture(), "Camo2");
  }
  EXPECT_EQ(paint->color(), glm::vec4(1.0f));  // "_Color" starts white
  // A name that was never set reads as zero in all four channels instead of failing.
  EXPECT_EQ(paint->getColor("_Unset"), glm::vec4(0.0f));

  // A renderer's own copy changes that renderer alone; swapping materials at run time.
  jet.material()->setColor({0.0f, 0.0f, 0.0f, 1.0f});
  EXPECT_EQ(paint->color(), glm::vec4(1.0f));
  EXPECT_EQ(jet.sharedMaterial()->name(), "Paint (Instance)");
  // The renderer's own copy takes over the values of its source: only "_Color" was turned black,
  // so the red set above is still there.
  EXPECT_EQ(jet.sharedMaterial()->getColor("_CarColor"), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  auto burnt = std::make_shared<Material>("Burnt");
  jet.setSharedMaterial(burnt);
  robot.setSharedMaterial(burnt);
  EXPECT_EQ(jet.sharedMaterial(), robot.sharedMaterial());
  // Setting a shared material drops the earlier copy.
  EXPECT_NE(jet.material(), burnt);  // asking for its own copy again makes a new one
}

TEST_F(RendererTest, ACopyDrawsWithTheSameMaterialsUntilEitherChangesItsOwn) {
  auto paint = std::make_shared<Material>("Paint"), glass = std::make_shared<Material>("Glass");
  engine::Object& shell = engine.templates().add("Shell", [&](engine::Object& root) {
    root.addComponent<MeshRenderer>(cube, paint).setSharedMaterials({paint, glass});
  });
  auto& original = *shell.getComponent<MeshRenderer>();
  auto& copy = *engine::Templates::instantiate(shell).getComponent<MeshRenderer>();
  EXPECT_EQ(copy.sharedMaterials(), original.sharedMaterials());
  // Only slot 0 is split off here; glass in slot 1 is still shared with the original.
  copy.material()->setColor({0.0f, 1.0f, 0.0f, 1.0f});
  EXPECT_EQ(original.sharedMaterial(), paint);
  EXPECT_EQ(copy.sharedMaterial()->name(), "Paint (Instance)");
  EXPECT_EQ(copy.sharedMaterials()[1], glass) << "the other slots stay";
  original.setSharedMaterial(glass);
  EXPECT_EQ(copy.sharedMaterial()->name(), "Paint (Instance)");
  // Setting a single material writes slot 0 and keeps the length of the list, so {paint, glass}
  // becomes {glass, glass}.
  EXPECT_EQ(original.sharedMaterials(), (std::vector<engine::MaterialPtr>{glass, glass}));
}

TEST_F(RendererTest, WorldBoundsFollowTheObjectOrTheRootBone) {
  auto& r = make("Crate").addComponent<MeshRenderer>(cube);
  r.transform().setPosition({10.0f, 0.0f, 0.0f});
  r.transform().setLocalScale({1.0f, 3.0f, 1.0f});
  r.transform().setEulerAngles({0.0f, 45.0f, 0.0f});
  engine::Bounds b = r.bounds();
  EXPECT_NEAR(b.center.x, 10.0f, 1e-4f);
  // Turned 45 degrees about Y, the half sides of 1 along X and Z reach cos 45 + sin 45 = 1.414
  // along X. Y is only scaled, 1 * 3 = 3.
  EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(b.extents.y, 3.0f, 1e-4f);

  engine::Object& body = make("Body");
  engine::Object& hips = make("Hips", &body);
  hips.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
  auto& skin = body.addComponent<SkinnedMeshRenderer>(cube);
  skin.setRootBone(&hips);
  EXPECT_NEAR(skin.bounds().center.y, 1.0f, 1e-5f);
  skin.setLocalBounds(engine::Bounds{{0.0f, 0.5f, 0.0f}, {1.0f, 2.0f, 1.0f}});
  // Local bounds are taken in the bone's space: hips at 1 plus a centre of 0.5 gives 1.5.
  EXPECT_NEAR(skin.bounds().center.y, 1.5f, 1e-5f);
  EXPECT_NEAR(skin.bounds().extents.y, 2.0f, 1e-5f);
  engine::Object::destroy(&hips);
  frames(1);
  EXPECT_NEAR(skin.bounds().center.y, 0.5f, 1e-5f);  // the bone is gone: the body carries the bounds
}

TEST_F(RendererTest, AMeshFromASourceIsMadeOnceWhenFirstAskedFor) {
  int made = 0;
  auto& r = make("Batch").addComponent<MeshRenderer>();
  r.setMeshSource([&] {
    ++made;
    return cube;
  });
  frames(2);
  EXPECT_EQ(made, 0) << "frames alone draw nothing";
  // Asking for bounds needs the mesh, so this runs the source; the mesh() call after it gets the
  // kept result and the count stays at 1.
  EXPECT_NEAR(r.bounds().extents.x, 1.0f, 1e-5f);
  EXPECT_EQ(r.mesh(), cube);
  EXPECT_EQ(made, 1);
  // A mesh set later wins over a source not yet used.
  auto& other = make("Other").addComponent<MeshRenderer>();
  other.setMeshSource([&] {
    ++made;
    return cube;
  });
  // Even a null mesh counts as set and discards the waiting source.
  other.setMesh(nullptr);
  EXPECT_EQ(other.mesh(), nullptr);
  EXPECT_EQ(made, 1);
}

TEST_F(RendererTest, RenderWorldListsWhatIsOnInTheOrderItCameOn) {
  auto& a = make("A").addComponent<MeshRenderer>(cube);
  auto& b = make("B").addComponent<MeshRenderer>(cube);
  auto& sun = make("Sun").addComponent<engine::Light>();
  auto& world = engine.system<engine::RenderWorld>();
  EXPECT_EQ(world.renderers(), (std::vector<engine::Renderer*>{&a, &b}));
  a.setEnabled(false);
  b.object().setActive(false);
  // Disabling the component and deactivating its object both take effect at once, with no frame
  // between.
  EXPECT_TRUE(world.renderers().empty());
  a.setEnabled(true);
  EXPECT_EQ(world.renderers(), (std::vector<engine::Renderer*>{&a}));
  EXPECT_EQ(world.lights(), (std::vector<engine::Light*>{&sun}));
  engine::Object::destroy(&sun.object());
  frames(1);
  EXPECT_TRUE(world.lights().empty());
}

TEST_F(RendererTest, RenderWorldKeepsTheOrderWhileManyComeAndGo) {
  std::vector<MeshRenderer*> all;
  for (int i = 0; i < 10; ++i) all.push_back(&make("R" + std::to_string(i)).addComponent<MeshRenderer>(cube));
  auto& world = engine.system<engine::RenderWorld>();
  // Enough leave that the list gets squeezed on the way.
  for (int i = 0; i < 6; ++i) all[i]->setEnabled(false);
  EXPECT_EQ(world.renderers(), (std::vector<engine::Renderer*>{all[6], all[7], all[8], all[9]}));
  all[2]->setEnabled(true);
  all[7]->setEnabled(false);
  all[7]->setEnabled(false);  // twice is once
  all[2]->setEnabled(true);
  // From 6 7 8 9, enabling 2 appends it and disabling 7 takes it out; the repeated calls neither
  // move nor remove anything.
  EXPECT_EQ(world.renderers(), (std::vector<engine::Renderer*>{all[6], all[8], all[9], all[2]}));
  for (int i = 0; i < 10; ++i) all[i]->setEnabled(i % 2 == 0);
  // Those already on keep their places: 0 and 4 are appended as the loop reaches them, 9 leaves,
  // and 6, 8 and 2 do not move.
  EXPECT_EQ(world.renderers(), (std::vector<engine::Renderer*>{all[6], all[8], all[2], all[0], all[4]}));
}

}  // namespace
