/*
 * Drives the orbit camera with held axes and target calls over a set number of frames, then
 * compares its angles, field of view and position with values worked out by hand. The form and
 * camera have to be built and woken before any input is fed. Offsets and field of view ease toward
 * their targets, so those tests let seconds pass before checking the end value, while angles are
 * checked right after the input.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "tests/player/HumanoidFixture.h"

namespace mechshift::testing {
namespace {

// The expected field-of-view step is computed from this, so it has to equal the frame length the
// fixture runs with.
constexpr float kFrame = 1.0f / 60.0f;

class OrbitCameraTest : public HumanoidTest {
 protected:
  // Holds an axis at `value` for `n` frames, then lets go.
  void hold(const char* name, float value, int n) {
    axis(name, value);
    frames(n);
    axis(name, 0.0f);
  }
};

TEST_F(OrbitCameraTest, WakePlacesTheCameraAtTheUnturnedOffsetsAndTakesTheFormsYaw) {
  build({2.0f, 0.0f, 3.0f});
  form->transform().setEulerAngles({0.0f, 90.0f, 0.0f});
  camera->setFieldOfView(50.0f);
  wake();

  EXPECT_NEAR(glm::distance(cameraObject->transform().position(), glm::vec3(2.4f, 1.5f, 1.0f)), 0.0f, 1e-4f);
  // The offset (0.4, 1.5, -2) is about 2.532 long, which leaves about 2.032 once the half unit is
  // taken off.
  EXPECT_NEAR(orbit->relCameraPosMag, std::sqrt(0.16f + 2.25f + 4.0f) - 0.5f, 1e-4f);
  EXPECT_NEAR(orbit->GetH(), 90.0f, 1e-3f);
  EXPECT_FLOAT_EQ(orbit->defaultFOV, 50.0f);
  EXPECT_FLOAT_EQ(orbit->targetFOV, 50.0f);
  EXPECT_FLOAT_EQ(orbit->targetMaxVerticalAngle, 30.0f);
  EXPECT_EQ(orbit->targetCamOffset, orbit->camOffset);
  EXPECT_EQ(orbit->targetPivotOffset, orbit->pivotOffset);
}

TEST_F(OrbitCameraTest, PointerTurnsPerFrameAndTheStickPerSecond) {
  setUp();
  const float start = orbit->GetH();
  hold("Mouse X", 1.0f, 1);
  EXPECT_NEAR(orbit->GetH() - start, 6.0f, 1e-4f);
  hold("Mouse X", 3.0f, 1);  // a swipe beyond full counts as full
  EXPECT_NEAR(orbit->GetH() - start, 12.0f, 1e-4f);
  hold("Analog X", -1.0f, 60);
  // One second of full stick is 360 degrees, so the yaw ends 348 below the start. The comparison
  // relies on GetH() not wrapping at a full turn.
  EXPECT_NEAR(orbit->GetH() - start, 12.0f - 360.0f, 1e-2f);
}

TEST_F(OrbitCameraTest, PitchStaysBetweenTheLowerAndTheUpperLimitInForce) {
  setUp();
  hold("Mouse Y", 1.0f, 20);
  EXPECT_FLOAT_EQ(orbit->angleV, 30.0f);
  // Positive pitch looks up.
  EXPECT_GT(cameraObject->transform().forward().y, 0.45f);
  hold("Analog Y", -1.0f, 60);
  EXPECT_FLOAT_EQ(orbit->angleV, -60.0f);
  orbit->SetMaxVerticalAngle(60.0f);
  hold("Mouse Y", 1.0f, 30);
  EXPECT_FLOAT_EQ(orbit->angleV, 60.0f);
  orbit->ResetMaxVerticalAngle();
  // No axis is held in this frame: the limit is applied even without input, so lowering it pulls
  // the pitch from 60 back to 30.
  frames(1);
  EXPECT_FLOAT_EQ(orbit->angleV, 30.0f);
}

TEST_F(OrbitCameraTest, FieldOfViewEasesByTheFramesFractionOfTheGap) {
  setUp();
  orbit->SetFOV(100.0f);
  frames(1);
  // The gap is 40 degrees, so one frame moves the view from 60 to about 60.67. Later steps shrink
  // with the gap, hence the long wait and the wider tolerance below.
  EXPECT_NEAR(camera->fieldOfView(), 60.0f + 40.0f * kFrame, 1e-3f);
  seconds(8.0);
  EXPECT_NEAR(camera->fieldOfView(), 100.0f, 0.1f);
  orbit->ResetFOV();
  seconds(8.0);
  EXPECT_NEAR(camera->fieldOfView(), 60.0f, 0.1f);
}

TEST_F(OrbitCameraTest, EasesTowardOffsetsTheBehavioursSet) {
  setUp();
  const glm::vec3 pivot{0.5f, 1.2f, 0.0f}, offset{0.0f, 0.4f, -0.7f};
  orbit->SetTargetOffsets(pivot, offset);
  // Setting the targets must not move the current pivot, so the distance to the new one is still
  // the full gap here.
  EXPECT_NEAR(orbit->GetCurrentPivotMagnitude(pivot), glm::length(pivot - orbit->pivotOffset), 1e-4f);
  seconds(2.0);
  EXPECT_LT(orbit->GetCurrentPivotMagnitude(pivot), 0.05f);
  const glm::vec3 expected = form->transform().position() + pivot + offset;
  EXPECT_LT(glm::distance(cameraObject->transform().position(), expected), 0.02f);
  orbit->ResetTargetOffsets();
  seconds(2.0);
  EXPECT_LT(orbit->GetCurrentPivotMagnitude(orbit->pivotOffset), 0.01f);
}

TEST_F(OrbitCameraTest, PullsInInHalfUnitStepsUntilTheFormIsInView) {
  struct Case {
    const char* name;
    bool wall;
    float wallZ, thickness;
    bool trigger;
    float expectedZ;
  };
  // The tried depths are -2, -1.5, -1, -0.5 and 0. The first wall spans -0.85 to -0.65, so -0.5 is
  // the first depth in front of it. The second spans -0.48 to -0.42, which still blocks -0.5 and
  // leaves only 0.
  const Case cases[] = {
      {"open ground", false, 0.0f, 0.0f, false, -2.0f},
      {"wall between camera and form", true, -0.75f, 0.2f, false, -0.5f},
      {"wall at the form's back: every step blocked", true, -0.45f, 0.06f, false, 0.0f},
      {"trigger volumes do not hide the form", true, -1.2f, 0.2f, true, -2.0f},
  };
  // Each case stands on its own stretch of ground, well apart from the others.
  float x = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    x += 20.0f;
    if (c.wall) {
      engine::Object& wall = box("Wall", {x, 1.5f, c.wallZ}, {4.0f, 3.0f, c.thickness});
      wall.getComponent<engine::BoxCollider>()->setIsTrigger(c.trigger);
    }
    setUp({x, 0.0f, 0.0f});
    seconds(2.0);
    EXPECT_NEAR(orbit->smoothCamOffset.z, c.expectedZ, 0.01f);
    // Only the depth is pulled in; the sideways and upward offsets keep their full values in all
    // four cases.
    EXPECT_NEAR(orbit->smoothCamOffset.x, 0.4f, 1e-3f);
    EXPECT_NEAR(orbit->smoothCamOffset.y, 0.5f, 1e-3f);
    const glm::vec3 expected = form->transform().position() + orbit->pivotOffset + glm::vec3(0.4f, 0.5f, c.expectedZ);
    EXPECT_LT(glm::distance(cameraObject->transform().position(), expected), 0.02f);
  }
}

}  // namespace
}  // namespace mechshift::testing
