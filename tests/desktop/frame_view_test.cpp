/*
 * Checks what is gathered from the live scene for drawing one frame: the camera matrices, the
 * light, and the lists of opaque and transparent meshes. The tests place cameras, lights and
 * renderers through the engine fixture, call FrameView::build with an aspect ratio, and compare
 * the result with what the scene objects report themselves. A built view is a snapshot, so a test
 * builds again after it changes the scene.
 */
#include <glm/gtc/matrix_transform.hpp>

#include "app/desktop/FrameView.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::app::FrameView;

class FrameViewTest : public mechshift::testing::EngineTest {
 protected:
  // Gives each object a material of its own, so that recolouring one leaves the others as they
  // are. The cube mesh is shared between them.
  engine::MeshRenderer& solid(const std::string& name, glm::vec3 position, glm::vec4 colour) {
    engine::Object& object = make(name);
    object.transform().setPosition(position);
    auto material = std::make_shared<engine::Material>(name);
    material->setColor(colour);
    return object.addComponent<engine::MeshRenderer>(cube, material);
  }
  // The tag alone marks the main camera; the objects are otherwise set up alike.
  engine::Camera& camera(const std::string& name, glm::vec3 position, bool main) {
    engine::Object& object = make(name);
    if (main) object.setTag(engine::Camera::kMainCameraTag);
    object.transform().setPosition(position);
    return object.addComponent<engine::Camera>();
  }
  // Where the frame's matrices put a world point, in screen pixels.
  static glm::vec2 projected(const FrameView& frame, glm::vec3 world) {
    glm::vec4 clip = frame.projection * frame.view * glm::vec4(world, 1.0f);
    // Dividing by w gives coordinates from -1 to 1, which the next line maps to pixels: -1 becomes
    // 0, 0 the middle and 1 the full width or height. Points behind the camera would not give a
    // meaningful result.
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return (ndc * 0.5f + 0.5f) * glm::vec2(engine::Screen::width(), engine::Screen::height());
  }

  std::shared_ptr<const engine::Mesh> cube = std::make_shared<engine::Mesh>(engine::Mesh::box());
};

TEST_F(FrameViewTest, ViewsThroughTheMainCameraAsTheCameraItselfProjects) {
  engine::Camera& side = camera("Side", {30.0f, 0.0f, 0.0f}, false);
  engine::Camera& main = camera("Main", {1.0f, 4.0f, -12.0f}, true);
  main.transform().setEulerAngles({15.0f, 10.0f, 0.0f});
  main.setFieldOfView(50.0f);
  main.setBackgroundColor({0.2f, 0.3f, 0.4f, 1.0f});
  frames(1);

  FrameView frame = FrameView::build(16.0f / 9.0f);
  EXPECT_TRUE(frame.hasCamera);
  EXPECT_EQ(frame.clearColour, glm::vec4(0.2f, 0.3f, 0.4f, 1.0f));
  // Points off the centre and at different depths show errors in rotation, field of view or
  // perspective that the origin alone might hide.
  for (glm::vec3 p : {glm::vec3(0.0f), glm::vec3(3.0f, -1.0f, 5.0f), glm::vec3(-4.0f, 2.0f, 20.0f)}) {
    glm::vec3 expected = main.worldToScreenPoint(p);
    glm::vec2 got = projected(frame, p);
    EXPECT_NEAR(got.x, expected.x, 0.05f);
    EXPECT_NEAR(got.y, expected.y, 0.05f);
  }

  // Without a main camera the first camera that came on is used; without any, a fixed overview.
  main.object().setActive(false);
  // The aspect ratio shapes the projection and not the view, so any value will do for this
  // comparison.
  EXPECT_EQ(FrameView::build(1.0f).view, side.viewMatrix());
  side.object().setActive(false);
  FrameView overview = FrameView::build(16.0f / 9.0f);
  EXPECT_FALSE(overview.hasCamera);
  // The fallback view looks straight at the world origin, so that point lands in the middle of the
  // screen.
  glm::vec2 origin = projected(overview, glm::vec3(0.0f));
  EXPECT_NEAR(origin.x, engine::Screen::width() / 2.0f, 0.05f);
  EXPECT_NEAR(origin.y, engine::Screen::height() / 2.0f, 0.05f);
}

TEST_F(FrameViewTest, LightsWithTheFirstDirectionalLight) {
  FrameView unlit = FrameView::build(1.0f);
  EXPECT_GT(unlit.lightColour.r, 0.0f) << "a scene without lights still gets a default one";
  EXPECT_LT(unlit.lightDirection.y, 0.0f) << "shining downwards";

  engine::Object& lamp = make("Lamp");
  auto& point = lamp.addComponent<engine::Light>();
  // The point light is added before the sun, so taking simply the first light would pick the wrong
  // one.
  point.type = engine::LightType::Point;
  engine::Object& sun = make("Sun");
  sun.transform().setEulerAngles({90.0f, 0.0f, 0.0f});  // straight down
  auto& light = sun.addComponent<engine::Light>();
  light.color = {1.0f, 0.5f, 0.25f, 1.0f};
  light.intensity = 2.0f;
  FrameView frame = FrameView::build(1.0f);
  EXPECT_NEAR(frame.lightDirection.y, -1.0f, 1e-5f);
  EXPECT_NEAR(glm::length(frame.lightDirection), 1.0f, 1e-5f);
  // The colour is multiplied by the intensity and loses its alpha: 1, 0.5 and 0.25 times 2 give 2,
  // 1 and 0.5.
  EXPECT_EQ(frame.lightColour, glm::vec3(2.0f, 1.0f, 0.5f));
}

TEST_F(FrameViewTest, DrawsVisibleRenderersInTheirPaintOpaqueFirstThenFarToNear) {
  camera("Main", {0.0f, 0.0f, -10.0f}, true);
  auto& painted = solid("Car", {0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 1.0f, 1.0f});
  painted.sharedMaterial()->setColor(FrameView::kPaintColour, {1.0f, 0.2f, 0.0f, 1.0f});
  // From the camera at z -10 this pane is 12 units away and the next one 18. They are created near
  // first, so creation order would not pass for the far to near order that blending needs.
  auto& near = solid("NearGlass", {0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 1.0f, 0.5f});
  auto& far = solid("FarGlass", {0.0f, 0.0f, 8.0f}, {1.0f, 1.0f, 1.0f, 0.3f});
  // This and the next two must stay out of both lists, each for its own reason: full transparency,
  // a disabled renderer, an inactive object.
  solid("Invisible", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f});
  solid("Hidden", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}).setEnabled(false);
  solid("Off", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}).object().setActive(false);
  // A mesh without a material is still drawn, in a stand-out colour, whereas the empty mesh on the
  // next line gives nothing to draw.
  make("Bare").addComponent<engine::MeshRenderer>(cube);
  make("Empty").addComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(), nullptr);

  FrameView frame = FrameView::build(1.0f);
  ASSERT_EQ(frame.opaque.size(), 2u);
  // Channel by channel: 0.5 x 1, 1 x 0.2, 1 x 0 and 1 x 1.
  EXPECT_EQ(frame.opaque[0].colour, glm::vec4(0.5f, 0.2f, 0.0f, 1.0f)) << "main colour times paint";
  EXPECT_EQ(frame.opaque[1].colour, FrameView::kMissingMaterial);
  ASSERT_EQ(frame.transparent.size(), 2u);
  // The two panes differ in position, so the model matrix tells which one came first.
  EXPECT_EQ(frame.transparent[0].model, far.transform().localToWorld());
  EXPECT_EQ(frame.transparent[1].model, near.transform().localToWorld());
}

TEST_F(FrameViewTest, SkinnedMeshesHangFromTheirRootBone) {
  engine::Object& body = make("Robot");
  engine::Object& hips = make("Hips", &body);
  // Raising the bone by one unit makes its matrix differ from the body's, so the two cases can be
  // told apart.
  hips.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
  auto& skin = body.addComponent<engine::SkinnedMeshRenderer>(cube, std::make_shared<engine::Material>());
  skin.setRootBone(&hips);
  FrameView frame = FrameView::build(1.0f);
  ASSERT_EQ(frame.opaque.size(), 1u);
  EXPECT_EQ(frame.opaque[0].model, hips.transform().localToWorld());

  // The renderer is not told to drop its bone; the next build has to notice the loss by itself and
  // fall back to the body's matrix.
  engine::Object::destroy(&hips);
  frames(1);
  frame = FrameView::build(1.0f);
  ASSERT_EQ(frame.opaque.size(), 1u);
  EXPECT_EQ(frame.opaque[0].model, body.transform().localToWorld()) << "a lost bone leaves the mesh at its object";
}

}  // namespace
