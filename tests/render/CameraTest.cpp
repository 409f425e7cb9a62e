/*
 * Checks how a camera maps world points to the screen and back, how the main camera is picked, and
 * how bad sizes and angles are handled. The fixture builds cameras on engine objects, and the
 * tests read results through them. Screen size is static state shared by the cameras, so a test
 * that changes it alters their aspect at once, and the fixture puts the default back.
 */
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Camera;
using engine::Screen;

class CameraTest : public mechshift::testing::EngineTest {
 protected:
  // Runs even when an assertion has ended the test early, so a changed size cannot leak into the
  // next test.
  ~CameraTest() override { Screen::setSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }
  Camera& camera(const std::string& name, const std::string& tag = "MainCamera") {
    engine::Object& o = make(name);
    o.setTag(tag);
    return o.addComponent<Camera>();
  }
};

TEST_F(CameraTest, PointAheadProjectsToTheScreenCentreAndEdgesToTheEdges) {
  struct Size {
    int w, h;
  };
  for (Size size : {Size{1280, 720}, Size{800, 600}}) {
    SCOPED_TRACE(size.w);
    Screen::setSize(size.w, size.h);
    Camera& cam = camera("Cam" + std::to_string(size.w));
    cam.transform().setPosition({3.0f, 1.0f, -2.0f});
    cam.transform().setEulerAngles({0.0f, 90.0f, 0.0f});  // looking along +X

    glm::vec3 centre = cam.worldToScreenPoint({13.0f, 1.0f, -2.0f});
    EXPECT_NEAR(centre.x, size.w / 2.0f, 1e-3f);
    EXPECT_NEAR(centre.y, size.h / 2.0f, 1e-3f);
    // The z of a screen point is the distance along the view: x runs from 3 to 13, so 10.
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);

    // Half the height of the view at distance 10. With a field of view of 60 degrees that is 10 *
    // tan(30°), about 5.77, and a point that far up lands on y = size.h, so screen y grows
    // upwards.
    float up = 10.0f * std::tan(glm::radians(cam.fieldOfView() / 2.0f));
    glm::vec3 top = cam.worldToScreenPoint(glm::vec3(13.0f, 1.0f + up, -2.0f));
    EXPECT_NEAR(top.y, static_cast<float>(size.h), 1e-2f);
    // The camera's right is world -Z when it looks along +X.
    glm::vec3 right = cam.worldToScreenPoint(glm::vec3(13.0f, 1.0f, -2.0f - up * cam.aspect()));
    EXPECT_NEAR(right.x, static_cast<float>(size.w), 1e-2f);
    EXPECT_LT(cam.worldToScreenPoint({-7.0f, 1.0f, -2.0f}).z, 0.0f);  // behind
  }
}

TEST_F(CameraTest, ScreenPointsAndRaysAreTheInverseOfProjection) {
  Camera& cam = camera("Cam");
  cam.setFieldOfView(40.0f);
  cam.transform().setPosition({1.0f, 5.0f, 2.0f});
  cam.transform().setEulerAngles({30.0f, 200.0f, 0.0f});
  glm::vec3 world(-4.0f, 1.0f, -8.0f);
  glm::vec3 screen = cam.worldToScreenPoint(world);

  glm::vec3 back = cam.screenToWorldPoint(screen);
  EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f);
  // Dropping z loses the depth, so the ray only fixes a line. The dot product below finds how far
  // along it the world point lies.
  Camera::Ray ray = cam.screenPointToRay(glm::vec2(screen));
  EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
  float along = glm::dot(world - ray.origin, ray.direction);
  EXPECT_NEAR(glm::distance(ray.getPoint(along), world), 0.0f, 1e-3f);
  // The ray starts on the near plane, not at the camera's position.
  EXPECT_NEAR(glm::dot(ray.origin - cam.transform().position(), cam.transform().forward()), cam.nearClipPlane(), 1e-4f);

  // The matrices handed to the drawing code agree with the projection above.
  glm::vec4 clip = cam.projectionMatrix() * cam.viewMatrix() * glm::vec4(world, 1.0f);
  glm::vec3 viewport = cam.worldToViewportPoint(world);
  EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, viewport.x, 1e-4f);
  EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, viewport.y, 1e-4f);
  EXPECT_NEAR(clip.w, viewport.z, 1e-3f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& overview = camera("Overview", "Untagged");
  Camera& robot = camera("RobotCam");
  Camera& jet = camera("JetCam");
  EXPECT_EQ(Camera::main(), &robot);
  robot.object().setActive(false);  // the form switch turns the old camera off
  EXPECT_EQ(Camera::main(), &jet);
  // Switching on again puts a camera at the end of the order, not back in its old place.
  robot.object().setActive(true);
  EXPECT_EQ(Camera::main(), &jet);  // came on later, so it is behind
  jet.setEnabled(false);
  EXPECT_EQ(Camera::main(), &robot);
  robot.object().setTag("Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&overview, &robot}));
}

TEST_F(CameraTest, AspectFollowsTheScreenAndOddValuesAreRefused) {
  Camera& cam = camera("Cam");
  EXPECT_FLOAT_EQ(cam.aspect(), 1280.0f / 720.0f);
  Screen::setSize(0, 600);
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_TRUE(log.contains("Screen size 0x600 ignored"));
  Screen::setSize(600, 600);
  EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);
  cam.setFieldOfView(std::nanf(""));
  EXPECT_EQ(cam.fieldOfView(), 60.0f);
  cam.setFieldOfView(500.0f);
  EXPECT_LT(cam.fieldOfView(), 180.0f);
  // The depth is zero here, so an unguarded perspective divide would give infinity or NaN.
  glm::vec3 p = cam.worldToScreenPoint(cam.transform().position());  // in the camera's own plane
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
