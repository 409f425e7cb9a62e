/*
 * Plays the same animation script under three ways of posing a model and compares the resulting
 * state hashes. The script is one lambda run three times on the same engine, so each run sets both
 * posing switches itself and destroys its model before the next begins. The thigh's rotation, read
 * before and after hashing, shows whether the hash had to pose the model.
 */
#include <gtest/gtest.h>

#include "app/session/StateHash.h"
#include "engine/core/Object.h"
#include "engine/render/ModelAnimation.h"
#include "engine/render/ModelInstance.h"
#include "engine/render/ModelPoses.h"
#include "tests/support/EngineFixture.h"

namespace mechshift::app {
namespace {

class StateHashTest : public testing::EngineTest {};

// A model's parts are written only when looked at; the hash looks at every one, so it is what it would be
// had they been posed every frame.
TEST_F(StateHashTest, SeesModelsAsPosingEveryFrameWouldHaveLeftThem) {
  struct Seen {
    std::uint64_t hash;
    glm::quat thighBefore, thighAfter;
  };
  enum class Posed { ByTheModel, InUpdate, WhenLookedAt };
  auto play = [&](Posed posed) {
    engine::Object& root = make("Walker");
    engine::ModelAnimation* clips = engine::ModelInstance::build(root, "Robot");
    EXPECT_TRUE(clips && clips->play("walk"));
    clips->posedEveryFrame = posed == Posed::ByTheModel;
    engine.system<engine::ModelPoses>().poseInUpdate = posed == Posed::InUpdate;
    frames(25);
    // Seven frames after this call the 0.3 second blend is still under way if a frame is a
    // sixtieth of a second or so, which makes the pose depend on both clips and on their times.
    clips->play("run", true, 0.3f);
    frames(7);
    const engine::Transform& thigh = root.find("Root/Hips/ThighL")->transform();
    // The rotation must be copied before the hash is taken, because taking it may pose the model;
    // thigh is a reference and would show the new value.
    Seen seen{0, thigh.localRotation(), {}};
    seen.hash = StateHash::of(engine);
    seen.thighAfter = thigh.localRotation();
    // The reference to the thigh is not used past this point. The extra frame lets the destruction
    // finish before the next run makes another Walker.
    engine::Object::destroy(&root);
    frames(1);
    return seen;
  };
  const Seen eager = play(Posed::ByTheModel), window = play(Posed::InUpdate), lazy = play(Posed::WhenLookedAt);
  EXPECT_EQ(eager.thighBefore, eager.thighAfter);
  EXPECT_EQ(window.thighBefore, eager.thighAfter) << "posed in the update, as a window has it";
  EXPECT_NE(lazy.thighBefore, lazy.thighAfter) << "the hash posed the model it found behind";
  EXPECT_EQ(lazy.thighAfter, eager.thighAfter);
  EXPECT_EQ(StateHash::text(lazy.hash), StateHash::text(eager.hash));
  EXPECT_EQ(StateHash::text(window.hash), StateHash::text(eager.hash));
}

}  // namespace
}  // namespace mechshift::app
