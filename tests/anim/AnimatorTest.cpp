/*
 * Plays animator controllers in a test engine and checks states, transitions, parameters, clip
 * events, root motion and logged mistakes. Each test fills an AnimatorController with states,
 * parameters and transitions, gives it to animated(), then alternates parameter writes with frames
 * of engine time. Transitions are judged when a frame runs, so the number of frames between a
 * write and a check matters. Results come back through currentStateInfo(), the parameter getters,
 * the transform, the log, and the EventRecorder that animated() places beside the animator to
 * receive clip events.
 */
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "tests/anim/AnimTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::AnimationClip;
using engine::Animator;
using engine::AnimatorConditionMode;
using engine::AnimatorController;
using Mode = engine::AnimatorConditionMode;
using mechshift::testing::EventRecorder;

// The length of one test frame, and so the most by which an event or a state change can lag behind
// its exact time.
constexpr float kFrame = 1.0f / 60.0f;

class AnimatorTest : public mechshift::testing::EngineTest {
 protected:
  // An object with an event recorder and an animator playing `controller`.
  Animator& animated(std::shared_ptr<AnimatorController> controller, const std::string& name = "Robot") {
    // The recorder is added before the animator, so its operations are registered by the time a
    // clip event calls them.
    engine::Object& o = make(name);
    recorder = &o.addComponent<EventRecorder>();
    return o.addComponent<Animator>(std::move(controller));
  }
  // Points at the recorder of the latest animated() call; with several objects the earlier
  // recorders are no longer reachable through it.
  EventRecorder* recorder = nullptr;
};

// The literal values pin the hash function itself: a different hash that still kept names apart
// would fail here.
TEST(AnimatorHash, IsFixedAcrossRunsAndMachines) {
  EXPECT_EQ(Animator::stringToHash("Speed"), 174817312);
  EXPECT_EQ(Animator::stringToHash("Attack0"), 140218327);
  EXPECT_NE(Animator::stringToHash("Attack0"), Animator::stringToHash("Attack1"));
}

TEST_F(AnimatorTest, LoopingClipEventFiresOncePerPassAtItsTime) {
  auto c = std::make_shared<AnimatorController>();
  c->addState("Walk", {"walk", 1.0f, true, {{0.25f, "Step"}}});
  animated(c);

  // In 3.1 s the event is due at 0.25, 1.25 and 2.25; the next, at 3.25, is not reached, so three
  // calls are expected.
  seconds(3.1);
  ASSERT_EQ(recorder->times("Step").size(), 3u);
  for (int pass = 0; pass < 3; ++pass) {
    double at = recorder->times("Step")[pass];
    // The recorder notes the time of the frame that crossed the event, so a call may come up to
    // one frame late but never early; 1e-6 absorbs rounding.
    EXPECT_GE(at, pass + 0.25 - 1e-6);
    EXPECT_LT(at, pass + 0.25 + kFrame + 1e-6);
  }
}

TEST_F(AnimatorTest, ClipThatDoesNotLoopFiresItsEventsOnceIncludingStartAndEnd) {
  auto c = std::make_shared<AnimatorController>();
  // The events are deliberately out of time order, and two of them sit exactly on the clip's start
  // and end, where an open interval would miss them.
  c->addState("Die", {"die", 0.5f, false, {{0.0f, "Step"}, {0.5f, "Hit", 7.0f}, {0.2f, "Step"}}});
  Animator& a = animated(c);

  seconds(2.0);
  EXPECT_EQ(recorder->times("Step").size(), 2u);
  EXPECT_EQ(recorder->arguments, std::vector<float>{7.0f});
  EXPECT_NEAR(recorder->times("Step")[0], kFrame, 1e-6);  // at the start, on the first evaluation
  // 2.0 s of a 0.5 s clip is about 4 lengths; 3.9 leaves room for frame rounding.
  EXPECT_GT(a.currentStateInfo().normalizedTime, 3.9f);   // keeps counting past the end
}

TEST_F(AnimatorTest, OneLongFrameCrossingSeveralPassesFiresOncePerPass) {
  auto c = std::make_shared<AnimatorController>();
  c->addState("Spin", {"spin", 0.1f, true, {{0.05f, "Step"}}});
  animated(c);

  // One step of 0.3 s covers three passes of 0.1 s, with the event due at 0.05, 0.15 and 0.25.
  engine.step(0.3f);
  EXPECT_EQ(recorder->times("Step").size(), 3u);
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionItFiresAndWaitsUntilOneTakesIt) {
  auto c = std::make_shared<AnimatorController>();
  c->addTrigger("Attack0");
  c->addState("Idle", {"idle", 1.0f, true});
  c->addState("Attack", {"attack", 0.5f, false});
  c->addTransition("Idle", "Attack").when("Attack0");
  c->addTransition("Attack", "Idle").atExitTime(1.0f);
  Animator& a = animated(c);
  // The name alone, as code that asks every frame reads it: the default state before the first frame.
  EXPECT_EQ(a.currentStateName(), "Idle");
  // An animator without a controller has no state, and asking for its name gives an empty string.
  EXPECT_EQ(make("Bare").addComponent<Animator>().currentStateName(), "");

  frames(2);
  a.setTrigger("Attack0");
  EXPECT_TRUE(a.getBool("Attack0"));
  frames(1);
  EXPECT_TRUE(a.currentStateInfo().isName("Attack"));
  EXPECT_EQ(a.currentStateName(), "Attack");
  EXPECT_FALSE(a.getBool("Attack0"));

  // Set while no transition of the current state tests it: it stays set and fires on the way back.
  a.setTrigger("Attack0");
  // Attack lasts 0.5 s and leaves only at its end, so after 0.45 s it still plays; the 0.1 s that
  // follows carries it past the end.
  seconds(0.45);
  EXPECT_TRUE(a.currentStateInfo().isName("Attack"));
  EXPECT_TRUE(a.getBool("Attack0"));
  seconds(0.1);  // Attack ends, Idle is entered, and the waiting trigger takes it straight back
  frames(1);
  EXPECT_TRUE(a.currentStateInfo().isName("Attack"));
  EXPECT_FALSE(a.getBool("Attack0"));

  // Longer than the 0.5 s of Attack, so the exit to Idle has surely been taken.
  seconds(0.6);
  EXPECT_TRUE(a.currentStateInfo().isName("Idle"));  // no trigger left: it stays in Idle
  seconds(1.0);
  EXPECT_TRUE(a.currentStateInfo().isName("Idle"));
}

TEST_F(AnimatorTest, AnyStateTransitionOnTriggerRestartsEvenFromItself) {
  auto c = std::make_shared<AnimatorController>();
  c->addTrigger("Hit");
  c->addState("Idle", {"idle", 1.0f, true});
  c->addState("Hurt", {"hurt", 1.0f, false});
  c->addAnyStateTransition("Hurt").when("Hit");
  Animator& a = animated(c);

  // Set by hash here and by name further down; both must reach the same parameter.
  a.setTrigger(Animator::stringToHash("Hit"));
  seconds(0.5);
  EXPECT_TRUE(a.currentStateInfo().isName("Hurt"));
  EXPECT_GT(a.currentStateInfo().normalizedTime, 0.4f);
  a.setTrigger("Hit");
  frames(1);
  EXPECT_TRUE(a.currentStateInfo().isName("Hurt"));
  // One frame of a 1 s clip is about 0.017, while playing on without a restart would read above
  // 0.5. The small value is what proves the restart, since the state's name is the same either
  // way.
  EXPECT_LT(a.currentStateInfo().normalizedTime, 0.05f);
}

// One row of the condition table: a parameter of `type` is set to `value`, and `fires` says
// whether a transition testing it by `mode` against `threshold` must open.
struct ConditionCase {
  const char* what;
  engine::AnimatorParameterType type;
  Mode mode;
  float threshold;
  float value;  // written as the parameter's own type
  bool fires;
};

TEST_F(AnimatorTest, ConditionsOnFloatIntAndBoolParameters) {
  using T = engine::AnimatorParameterType;
  const ConditionCase cases[] = {
      {"float above", T::Float, Mode::Greater, 0.1f, 0.2f, true},
      {"float at threshold is not greater", T::Float, Mode::Greater, 0.1f, 0.1f, false},
      {"float below", T::Float, Mode::Less, 0.1f, 0.05f, true},
      {"float not below", T::Float, Mode::Less, 0.1f, 0.5f, false},
      {"int equal", T::Int, Mode::Equals, 2.0f, 2.0f, true},
      {"int not equal", T::Int, Mode::Equals, 2.0f, 3.0f, false},
      {"int differs", T::Int, Mode::NotEqual, 2.0f, 3.0f, true},
      {"int greater", T::Int, Mode::Greater, 2.0f, 3.0f, true},
      {"bool true", T::Bool, Mode::If, 0.0f, 1.0f, true},
      {"bool false under If", T::Bool, Mode::If, 0.0f, 0.0f, false},
      {"bool false under IfNot", T::Bool, Mode::IfNot, 0.0f, 0.0f, true},
      {"bool true under IfNot", T::Bool, Mode::IfNot, 0.0f, 1.0f, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto c = std::make_shared<AnimatorController>();
    // "P" starts at the opposite of what fires, so only the written value can open the transition.
    switch (k.type) {
      case T::Float:
        // With a threshold of 0.1, a Less case starts at 1.0 and a Greater case at 0.0, so neither
        // holds at first.
        c->addFloat("P", k.mode == Mode::Less ? 1.0f : 0.0f);
        break;
      case T::Int:
        // With a threshold of 2, NotEqual has to start at 2 itself, while Equals and Greater are
        // both false at 0.
        c->addInt("P", k.mode == Mode::NotEqual ? 2 : 0);
        break;
      default:
        c->addBool("P", k.mode == Mode::IfNot);
        break;
    }
    c->addState("A", {"a", 1.0f, true});
    c->addState("B", {"b", 1.0f, true});
    c->addTransition("A", "B").when("P", k.mode, k.threshold);
    Animator& a = animated(c, k.what);
    frames(1);
    // Confirms that the starting value keeps the transition shut; without this, a condition that
    // held from the outset would pass as a firing case.
    ASSERT_TRUE(a.currentStateInfo().isName("A"));
    switch (k.type) {
      case T::Float:
        a.setFloat("P", k.value);
        break;
      case T::Int:
        a.setInteger("P", static_cast<int>(k.value));
        break;
      default:
        a.setBool("P", k.value != 0.0f);
        break;
    }
    frames(1);
    EXPECT_EQ(a.currentStateInfo().isName("B"), k.fires);
  }
  // Every pairing of type and mode in the table is a valid one, so none may be logged as a set-up
  // mistake.
  EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(AnimatorTest, ExitTimeOfALoopingStateOpensOncePerPass) {
  auto c = std::make_shared<AnimatorController>();
  c->addBool("Go");
  c->addState("Idle", {"idle", 1.0f, true});
  c->addState("Run", {"run", 1.0f, true});
  // On a 1 s loop the exit points lie at 0.5, 1.5, 2.5 s and so on. The condition must hold when
  // one is crossed; having passed an earlier one does not count.
  c->addTransition("Idle", "Run").when("Go").atExitTime(0.5f);
  Animator& a = animated(c);

  seconds(0.6);  // past this pass's exit point before the condition holds
  a.setBool("Go", true);
  seconds(0.8);  // 1.4 s: the next exit point (1.5) is not reached yet
  EXPECT_TRUE(a.currentStateInfo().isName("Idle"));
  // 0.6 + 0.8 + 0.15 = 1.55 s, just past the exit point at 1.5.
  seconds(0.15);
  EXPECT_TRUE(a.currentStateInfo().isName("Run"));
}

TEST_F(AnimatorTest, CrossFadeKeepsTheSourcePlayingAndHoldsFurtherTransitions) {
  auto c = std::make_shared<AnimatorController>();
  c->addTrigger("Go");
  c->addTrigger("Back");
  c->addState("A", {"a", 1.0f, true, {{0.3f, "Step"}}});
  c->addState("B", {"b", 1.0f, true});
  c->addTransition("A", "B").when("Go").fade(0.5f);
  // No fade is given, so this change is immediate and isInTransition() reads false right after it.
  c->addTransition("B", "A").when("Back");
  Animator& a = animated(c);

  seconds(0.1);
  a.setTrigger("Go");
  frames(1);
  EXPECT_TRUE(a.isInTransition());
  // The target counts as the current state from the first frame of the fade, even while the source
  // still plays.
  EXPECT_TRUE(a.currentStateInfo().isName("B"));
  a.setTrigger("Back");
  // A is then about 0.42 s in, past its event at 0.3, and the 0.5 s fade begun near 0.1 s is still
  // running. Back therefore stays set until the next wait takes the fade to its end.
  seconds(0.3);  // the fading source still passes its event at 0.3
  EXPECT_EQ(recorder->times("Step").size(), 1u);
  EXPECT_TRUE(a.currentStateInfo().isName("B"));
  EXPECT_TRUE(a.getBool("Back"));
  seconds(0.25);
  EXPECT_FALSE(a.isInTransition());
  EXPECT_TRUE(a.currentStateInfo().isName("A"));
}

TEST_F(AnimatorTest, RootMotionMovesTheTransformByVelocityTimesTimeInItsOwnFrame) {
  auto c = std::make_shared<AnimatorController>();
  c->addFloat("Speed");
  // The velocity is 2 units a second along the object's own +Z, multiplied by the current value of
  // Speed.
  c->addState("Locomotion", {"run", 1.0f, true}).moveWith({0.0f, 0.0f, 2.0f}, "Speed");
  Animator& a = animated(c);
  a.transform().setEulerAngles({0.0f, 90.0f, 0.0f});  // facing +X

  a.setFloat("Speed", 1.5f);
  seconds(2.0);
  glm::vec3 p = a.transform().position();
  // 2 units/s times 1.5 times 2 s gives 6 units; the tolerance is the distance covered in one
  // frame, 0.05, plus rounding.
  EXPECT_NEAR(p.x, 2.0f * 1.5f * 2.0f, 2.0f * 1.5f * kFrame + 1e-3f);
  EXPECT_NEAR(p.z, 0.0f, 1e-4f);
  EXPECT_NEAR(a.velocity().x, 3.0f, 1e-4f);

  a.setApplyRootMotion(false);
  seconds(1.0);
  // `p` is a copy taken before root motion was switched off, so any further movement would show as
  // a difference.
  EXPECT_FLOAT_EQ(a.transform().position().x, p.x);
  EXPECT_NEAR(a.velocity().x, 3.0f, 1e-4f);  // still reported, only not applied
}

TEST_F(AnimatorTest, StateWithoutRootMotionLeavesTheObjectWhereItIs) {
  auto c = std::make_shared<AnimatorController>();
  c->addState("Idle", {"idle", 1.0f, true});
  Animator& a = animated(c);
  a.transform().setPosition({1.0f, 2.0f, 3.0f});
  seconds(1.0);
  // Compared exactly and not within a tolerance: a state without root motion must not write even a
  // tiny drift.
  EXPECT_EQ(a.transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(a.velocity(), glm::vec3(0.0f));
}

TEST_F(AnimatorTest, DampedFloatClosesTwoThirdsOfTheGapInOneDampTime) {
  auto c = std::make_shared<AnimatorController>();
  c->addFloat("Speed");
  c->addState("Idle", {"idle", 1.0f, true});
  Animator& a = animated(c);
  for (int i = 0; i < 6; ++i) a.setFloat("Speed", 1.0f, 0.1f, kFrame);  // 0.1 s in six frames
  // Each step must leave exp(-dt / dampTime) of the gap, here exp(-1/6). Six steps multiply to
  // exp(-1), so the value is about 0.632. A plain linear step of 1/6 of the gap would give about
  // 0.665 and fail.
  EXPECT_NEAR(a.getFloat("Speed"), 1.0f - std::exp(-1.0f), 1e-4f);
  // A damp time of zero sets the value outright, so the division by it has to be avoided.
  a.setFloat("Speed", 0.25f, 0.0f, kFrame);
  EXPECT_FLOAT_EQ(a.getFloat("Speed"), 0.25f);
}

TEST_F(AnimatorTest, UnknownAndMistypedParametersAreLoggedOnceAndIgnored) {
  auto c = std::make_shared<AnimatorController>();
  c->addBool("Walk");
  c->addTrigger("Dead");
  c->addState("Idle", {"idle", 1.0f, true});
  Animator& a = animated(c, "Enemy");

  // Repeated as code running every frame would do it; the counts below allow one message per
  // parameter, not one per call.
  for (int i = 0; i < 3; ++i) {
    a.setFloat("Nope", 1.0f);
    a.setFloat("Walk", 1.0f);
  }
  // An unknown float reads as zero, and a write of the wrong type leaves the bool as it was.
  EXPECT_EQ(a.getFloat("Nope"), 0.0f);
  EXPECT_FALSE(a.getBool("Walk"));
  EXPECT_EQ(log.count("Animator on 'Enemy': parameter 'Nope' does not exist"), 1);
  EXPECT_EQ(log.count("Animator on 'Enemy': parameter 'Walk' is a bool, not a float"), 1);
  a.setTrigger("Dead");
  EXPECT_TRUE(a.getBool("Dead"));  // a trigger may be read as a bool
}

TEST_F(AnimatorTest, SetUpMistakesAreLoggedWhenTheControllerFirstPlays) {
  auto c = std::make_shared<AnimatorController>();
  c->addFloat("Speed");
  c->addState("Idle", {"idle", 1.0f, true});
  c->addState("Walk", {"walk", 0.0f, true});  // no usable length
  // "Walk" names a state here, not a parameter, so the condition can never be resolved.
  c->addTransition("Idle", "Walk").when("Walk");
  c->addTransition("Idle", "Walk").when("Speed", Mode::If);
  c->addTransition("Idle", "Nowhere");
  // These two mistakes are already logged while the controller is being built; the parameter
  // mistakes wait until an animator plays it.
  EXPECT_TRUE(log.contains("Animation clip 'walk' has no usable length; playing it as one second"));
  EXPECT_TRUE(log.contains("Animator transition to unknown state 'Nowhere' in layer 'Base Layer'"));
  animated(c, "One");
  animated(c, "Two");  // a second character on the same controller repeats nothing
  frames(3);
  EXPECT_EQ(log.count("Animator controller 'Controller': A transition to 'Walk' uses parameter 'Walk', which does not "
                      "exist"),
            1);
  EXPECT_EQ(log.count("Animator controller 'Controller': A transition to 'Walk' tests float 'Speed' in a way that "
                      "never holds"),
            1);
}

TEST_F(AnimatorTest, EventThatSwitchesTheObjectOffEndsThePassAndTheObjectRestartsFresh) {
  auto c = std::make_shared<AnimatorController>();
  c->addBool("Walk");
  c->addState("Idle", {"idle", 0.1f, true, {{0.02f, "Off"}, {0.03f, "Step"}}});
  c->addState("Walk", {"walk", 1.0f, true});
  c->addTransition("Idle", "Walk").when("Walk");
  Animator& a = animated(c);

  // A single step of 0.05 s covers the events at 0.02 and 0.03 together, so the missing Step shows
  // that the rest of the pass was dropped, not that its time had not come.
  engine.step(0.05f);  // both events are due; the first switches the object off
  EXPECT_EQ(recorder->count("Off"), 1);
  EXPECT_EQ(recorder->count("Step"), 0);
  a.setBool("Walk", true);
  a.object().setActive(true);
  frames(1);
  EXPECT_TRUE(a.currentStateInfo().isName("Walk"));  // a value set while off is kept
  // Walk was set before this switch-off, so it is lost along with the state; the value written
  // during the earlier off period survived.
  a.object().setActive(false);
  a.object().setActive(true);
  EXPECT_TRUE(a.currentStateInfo().isName("Idle"));
  EXPECT_FALSE(a.getBool("Walk"));
}

TEST_F(AnimatorTest, EventWithoutReceiverIsLoggedOnce) {
  auto c = std::make_shared<AnimatorController>();
  c->addState("Idle", {"idle", 0.2f, true, {{0.1f, "NobodyListens"}}});
  animated(c);
  // The 0.2 s loop passes the event about five times, yet one message is expected.
  seconds(1.0);
  EXPECT_EQ(log.count("Animation event 'NobodyListens' on 'Robot' has no receiver"), 1);
}

TEST_F(AnimatorTest, LayersPlayTheirOwnStatesOnSharedParameters) {
  auto c = std::make_shared<AnimatorController>();
  c->addTrigger("Power");
  c->addState("Walk", {"walk", 1.0f, true});
  // States added on the controller itself go to layer 0; this layer gets index 1 and looks up
  // parameters in the same shared set.
  engine::AnimatorLayer& upper = c->addLayer("Upper");
  upper.addState("Empty", {"empty", 1.0f, true});
  upper.addState("Punch", {"punch", 0.5f, false, {{0.25f, "Hit", 1.0f}}});
  upper.addTransition("Empty", "Punch").when("Power");
  Animator& a = animated(c);

  a.setTrigger("Power");
  // Punch has just about run its 0.5 s, but it has no transition out, so it remains the current
  // state. Its event at 0.25 has fired once.
  seconds(0.5);
  EXPECT_TRUE(a.currentStateInfo(0).isName("Walk"));
  EXPECT_TRUE(a.currentStateInfo(1).isName("Punch"));
  EXPECT_EQ(recorder->arguments, std::vector<float>{1.0f});
}

TEST_F(AnimatorTest, TemplateCopiesShareTheControllerAndPlayOnTheirOwn) {
  auto c = std::make_shared<AnimatorController>();
  c->addTrigger("Go");
  c->addState("A", {"a", 1.0f, true});
  c->addState("B", {"b", 1.0f, true});
  c->addTransition("A", "B").when("Go");
  // The speed is set on the template's animator, so finding it on a copy shows that settings are
  // copied while the controller is shared.
  engine::Object& original =
      engine.templates().add("Walker", [&](engine::Object& root) { root.addComponent<Animator>(c).setSpeed(2.0f); });

  engine::Object& one = engine::Templates::instantiate(original);
  engine::Object& two = engine::Templates::instantiate(original);
  // Only one copy gets the trigger: parameter values belong to the animator, not to the shared
  // controller.
  one.getComponent<Animator>()->setTrigger("Go");
  frames(1);
  EXPECT_TRUE(one.getComponent<Animator>()->currentStateInfo().isName("B"));
  EXPECT_TRUE(two.getComponent<Animator>()->currentStateInfo().isName("A"));
  EXPECT_EQ(two.getComponent<Animator>()->controller(), c);
  EXPECT_EQ(two.getComponent<Animator>()->speed(), 2.0f);
}

TEST_F(AnimatorTest, ControllerReadFromJsonPlaysLikeOneBuiltInCode) {
  // The first transition has no "from" and is taken from any state, and its condition gives no
  // "mode" because being set is all a trigger can be tested for.
  auto json = nlohmann::json::parse(R"({
    "name": "Robot",
    "parameters": [{"name": "Speed", "type": "float"}, {"name": "Attack0", "type": "trigger"}],
    "layers": [{"name": "Base", "defaultState": "Idle",
      "states": [
        {"name": "Idle", "clip": {"name": "idle", "length": 2, "loop": true}},
        {"name": "Attack", "clip": {"name": "attack", "length": 0.5,
                                    "events": [{"time": 0.2, "operation": "Hit", "argument": 0}]}},
        {"name": "Walk", "clip": {"name": "walk", "length": 1, "loop": true},
         "rootMotion": {"velocity": [0, 0, 1], "scaleParameter": "Speed"}}],
      "transitions": [
        {"conditions": [{"parameter": "Attack0"}], "to": "Attack", "canTransitionToSelf": false},
        {"from": "Attack", "to": "Idle", "exitTime": 1},
        {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}]}]}]
  })");
  auto c = AnimatorController::fromJson(json);
  // fromJson gives null on failure, so this must stop the test before the pointer is used.
  ASSERT_TRUE(c);
  EXPECT_EQ(c->name(), "Robot");
  Animator& a = animated(c);
  a.setTrigger("Attack0");
  // Attack starts within a frame or so and lasts 0.5 s, so 0.6 s covers its event at 0.2 and the
  // return to Idle at exit time 1.
  seconds(0.6);
  EXPECT_EQ(recorder->arguments, std::vector<float>{0.0f});
  EXPECT_TRUE(a.currentStateInfo().isName("Idle"));
  a.setFloat("Speed", 1.0f);
  seconds(1.0);
  EXPECT_TRUE(a.currentStateInfo().isName("Walk"));
  // One unit a second times a Speed of 1 for about 1 s; 0.9 allows for the frame spent leaving
  // Idle.
  EXPECT_GT(a.transform().position().z, 0.9f);
}

TEST_F(AnimatorTest, UnreadableControllerIsLoggedAndGivesNothing) {
  EXPECT_EQ(AnimatorController::fromJson(nlohmann::json::parse(R"({"name": "Bad",
      "parameters": [{"name": "X", "type": "quaternion"}]})")),
            nullptr);
  EXPECT_TRUE(log.contains("Animator controller 'Bad' could not be read: unknown parameter type 'quaternion'"));
  // An array instead of an object and a missing file are handled like the unknown type: null comes
  // back and no exception escapes.
  EXPECT_EQ(AnimatorController::fromJson(nlohmann::json::array()), nullptr);
  EXPECT_EQ(AnimatorController::load("no-such-controller.json"), nullptr);
  EXPECT_TRUE(log.contains("Animator controller file 'no-such-controller.json' could not be opened"));
}

TEST_F(AnimatorTest, PausedGameHoldsAnimationUnlessItFollowsRealTime) {
  auto c = std::make_shared<AnimatorController>();
  c->addState("Idle", {"idle", 10.0f, true});
  Animator& scaled = animated(c, "World");
  Animator& menu = animated(c, "Menu");
  menu.setUnscaledTime(true);
  // Set before any frame has run, so the scaled animator must still stand at exactly zero
  // afterwards.
  engine::Time::setTimeScale(0.0f);
  seconds(1.0);
  EXPECT_EQ(scaled.currentStateInfo().normalizedTime, 0.0f);
  // 1 s of a 10 s clip is 0.1, provided the animator runs on unscaled time.
  EXPECT_NEAR(menu.currentStateInfo().normalizedTime, 0.1f, 1e-4f);
}

}  // namespace

namespace {

TEST_F(AnimatorTest, AnimatorsDestroyedAtDifferentTimesLeaveThePassAndTheOthersPlayOn) {
  auto c = std::make_shared<AnimatorController>();
  c->addState("Walk", {"walk", 10.0f, true});
  std::vector<Animator*> animators;
  // All six share one controller, and the clip's 10 s length keeps normalizedTime far from
  // wrapping in the few frames played.
  for (int i = 0; i < 6; ++i) animators.push_back(&animated(c, "Walker" + std::to_string(i)));
  frames(1);
  // Destroyed whole, as a component alone, and later again once the pass has closed the first gaps.
  engine::Object::destroy(&animators[1]->object());
  // Here only the component is destroyed and its object stays, unlike the whole object above.
  engine::Object::destroy(animators[4]);
  frames(2);
  engine::Object::destroy(&animators[2]->object());
  // Switched off and on, it starts over and keeps its place among the rest.
  animators[3]->setEnabled(false);
  animators[3]->setEnabled(true);
  frames(3);
  // 1 + 2 + 3 = 6 frames have run. Animators 0 and 5 stand on either side of the removed ones, so
  // a pass that skipped or repeated an entry while closing a gap would give another count.
  for (int i : {0, 5}) EXPECT_NEAR(animators[i]->currentStateInfo().normalizedTime, 6 * kFrame / 10.0f, 1e-5f) << i;
  // Restarted after the first three frames, so only the last three count.
  EXPECT_NEAR(animators[3]->currentStateInfo().normalizedTime, 3 * kFrame / 10.0f, 1e-5f);
}

}  // namespace
