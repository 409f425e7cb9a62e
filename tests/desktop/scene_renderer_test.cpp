// The 3D pass in the real window: small meshes merged into shared draws keep their own colours and faces
// beside meshes drawn alone, the sky fills only what the surfaces leave open, and a box above the ground
// shades it in the sun.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/desktop/DesktopFrontEnd.h"
#include "engine/platform/Bitmap.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelInstance.h"
#include "engine/render/Sky.h"
#include "tests/desktop/WindowFixture.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::app::DesktopFrontEnd;

class SceneRendererTest : public mechshift::testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    if (IsSkipped()) return;
    frontEnd.syncScreenSize();
    engine::Prefs::close();  // the graphics settings start at their defaults

    engine::Object& eye = make("Camera");
    eye.setTag(engine::Camera::kMainCameraTag);
    eye.transform().setPosition({0.0f, 6.0f, -12.0f});
    eye.transform().lookAt({0.0f, 1.0f, 0.0f});
    eye.addComponent<engine::Camera>().setBackgroundColor({0.0f, 0.0f, 0.0f, 1.0f});
    eye.addComponent<engine::Sky>();
    solid("Ground", engine::Mesh::plane({60.0f, 60.0f}), {0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f, 1.0f}, "grass");
  }
  void TearDown() override {
    engine::Prefs::close();
    WindowFixture::TearDown();
  }

  engine::Object& solid(const std::string& name, engine::Mesh mesh, glm::vec3 at, glm::vec4 colour,
                        const std::string& pattern = "") {
    engine::Object& object = make(name);
    object.transform().setPosition(at);
    auto material = std::make_shared<engine::Material>(name);
    material->setColor(colour);
    if (!pattern.empty()) material->setTexture(engine::ModelInstance::kPattern, pattern);
    object.addComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(std::move(mesh)), material);
    return object;
  }
  // A sun shining along `euler`'s forward direction.
  void sun(glm::vec3 euler) {
    engine::Object& object = make("Sun");
    object.transform().setEulerAngles(euler);
    object.addComponent<engine::Light>().type = engine::LightType::Directional;
  }
  engine::Bitmap picture() {
    frames(1);
    frontEnd.drawFrame();
    engine::Bitmap shot = frontEnd.capture();
    frontEnd.present();
    return shot;
  }
  static engine::Bitmap::Rgba at(const engine::Bitmap& shot, glm::vec3 world) {
    glm::vec3 p = engine::Camera::main()->worldToScreenPoint(world);
    return shot.pixel(static_cast<int>(p.x), shot.height() - 1 - static_cast<int>(p.y));
  }
  static int brightness(engine::Bitmap::Rgba p) { return p.r + p.g + p.b; }
};

TEST_F(SceneRendererTest, MergedSmallMeshesKeepTheirColoursAndFrontsBesideMeshesDrawnAlone) {
  sun({35.0f, 0.0f, 0.0f});  // from behind the camera, so the boxes' near faces are sunlit
  solid("Red", engine::Mesh::box(), {-3.0f, 1.0f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
  solid("Green", engine::Mesh::box(), {-1.0f, 1.0f, 0.0f}, {0.1f, 0.8f, 0.1f, 1.0f});
  // Mirrored: its triangles wind the other way, and its near face must still be the one drawn.
  solid("GreenMirrored", engine::Mesh::box(), {1.0f, 1.0f, 0.0f}, {0.1f, 0.8f, 0.1f, 1.0f})
      .transform()
      .setLocalScale({-1.0f, 1.0f, 1.0f});
  // Too many corners to merge: drawn on its own.
  engine::Mesh ball = engine::Mesh::sphere(0.6f, 48, 32);
  ASSERT_GT(ball.vertices().size(), 1024u);
  solid("Blue", std::move(ball), {3.0f, 1.0f, 0.0f}, {0.1f, 0.2f, 0.9f, 1.0f});
  engine::Bitmap shot = picture();

  const glm::vec3 nearFace{0.0f, 1.0f, -0.5f};
  auto red = at(shot, glm::vec3(-3.0f, 0.0f, 0.0f) + nearFace);
  auto green = at(shot, glm::vec3(-1.0f, 0.0f, 0.0f) + nearFace);
  auto mirrored = at(shot, glm::vec3(1.0f, 0.0f, 0.0f) + nearFace);
  auto blue = at(shot, {3.0f, 1.0f, -0.6f});
  EXPECT_GT(red.r, red.g + 60);
  EXPECT_GT(green.g, green.r + 60);
  EXPECT_GT(blue.b, blue.r + 60);
  EXPECT_GT(mirrored.g, mirrored.r + 60);
  EXPECT_NEAR(brightness(mirrored), brightness(green), 30) << "the mirrored box shows its sunlit near face";

  // The sky is drawn after the surfaces, only where they left the view open: above the horizon it is
  // a bright blue, and none of it covers the boxes.
  auto sky = shot.pixel(shot.width() / 2, 4);
  EXPECT_GT(sky.b, sky.r);
  EXPECT_GT(brightness(sky), 400);
}

TEST_F(SceneRendererTest, ABoxAboveTheGroundShadesTheGroundUnderTheSunAtEitherShadowDetail) {
  sun({90.0f, 0.0f, 0.0f});  // straight down
  solid("Floating", engine::Mesh::box({2.0f, 0.5f, 2.0f}), {0.0f, 3.0f, 2.0f}, {0.8f, 0.8f, 0.8f, 1.0f});
  // A slab lying on the ground is too low to shade anything that matters; it must still be drawn.
  solid("Slab", engine::Mesh::box({2.0f, 0.1f, 2.0f}), {4.0f, 0.05f, 2.0f}, {0.9f, 0.2f, 0.2f, 1.0f});
  int shaded = 0;
  for (int detail : {2, 1}) {  // soft edges from a full map, hard ones from a coarse map
    engine::Prefs::setInt("ShadowDetail", detail);
    engine::Bitmap shot = picture();
    shaded = brightness(at(shot, {0.0f, 0.0f, 2.0f}));
    int open = brightness(at(shot, {-4.0f, 0.0f, 2.0f}));
    EXPECT_LT(shaded, open * 0.8) << "detail " << detail << ": shaded " << shaded << ", in the sun " << open;
    auto slab = at(shot, {4.0f, 0.1f, 2.0f});
    EXPECT_GT(slab.r, slab.g + 60) << "detail " << detail;
  }
  engine::Prefs::setInt("ShadowDetail", 0);
  int unshaded = brightness(at(picture(), {0.0f, 0.0f, 2.0f}));
  EXPECT_GT(unshaded, shaded * 1.25) << "with shadows off the ground under the box is in the sun";
}

}  // namespace
