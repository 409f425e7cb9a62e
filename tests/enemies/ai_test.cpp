// Walking enemies on the navigation mesh: their timer cycle, wandering, detection, chase, attacks and death.
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "game/enemies/AIController.h"
#include "tests/enemies/EnemyFixture.h"

namespace {

using mechshift::AIController;

// Walkers are built switched off, adjusted by the test and then woken. Most tests turn moveFreely
// off, so that wandering does not carry the enemy away from the distances they measure.
class AITest : public mechshift::testing::EnemyTest {
 protected:
  // Bools and triggers the controller drives; the attack's clip calls OnAttack at its hit frame unless
  // `hitEvent` is false.
  static std::shared_ptr<const engine::AnimatorController> controller(bool hitEvent) {
    auto c = std::make_shared<engine::AnimatorController>("Walker");
    for (const char* b : {"Idle", "Walk", "Follow"}) c->addBool(b);
    for (const char* t : {"Hit", "Dead", "Attack0"}) c->addTrigger(t);
    c->addState("Idle", {"idle", 1.0f, true});
    std::vector<engine::AnimationEvent> events;
    if (hitEvent) events.emplace_back(0.25f, "OnAttack", 0.0f);
    c->addState("Attack0", {"shoot", 0.5f, false, events});
    // A trigger set during the attack clip cannot restart it; the state is left only by its exit
    // time, back to Idle, from where the next trigger can enter it again.
    c->addAnyStateTransition("Attack0").when("Attack0").canTransitionToSelf = false;
    c->addTransition("Attack0", "Idle").atExitTime(1.0f);
    return c;
  }

  // The object stays off until its agent, animator, attack, muzzle and detector are in place and
  // `configure` has run, so the controller first wakes with its final settings. Changes a test
  // needs at waking belong in `configure`; the walker returned here has already lived one frame.
  AIController& walker(glm::vec3 at, const std::function<void(AIController&)>& configure = {}, bool hitEvent = true) {
    engine::Object& e = make("Walker");
    e.setActive(false);
    e.setTag("Enemy");
    e.transform().setPosition(at);
    e.addComponent<engine::Rigidbody>().setIsKinematic(true);
    e.addComponent<engine::NavMeshAgent>();
    e.addComponent<engine::Animator>(controller(hitEvent));
    auto& ai = e.addComponent<AIController>();
    ai.moveFreely = true;
    ai.Aggressive = true;
    ai.MoveRadius = 20.0f;
    ai.walkSpeed = 2.0f;
    ai.runSpeed = 5.0f;
    ai.AttackDistance = 10.0f;
    ai.DetectRange = 20.0f;
    ai.LostSightDistance = 40.0f;
    engine::Object& muzzle = make("Muzzle", &e);
    // One unit up and one ahead, so a level shot flies at a height inside the player's capsule,
    // which spans 0 to 1.8.
    muzzle.transform().setLocalPosition({0.0f, 1.0f, 1.0f});
    mechshift::EnemyProjectiles attack;
    attack.Template = shot;
    attack.spawnPoints = {muzzle};
    attack.attackDelay = 1.5f;
    // A single attack, number 0, matches the one Attack0 trigger and state of the animator.
    ai.Attacks = {attack};
    detectorOn(e, &ai, nullptr);
    if (configure) configure(ai);
    e.setActive(true);
    frames(1);
    return ai;
  }

  static float yawOf(const AIController& ai) { return ai.transform().eulerAngles().y; }
  float distanceToPlayer(const AIController& ai) const {
    return glm::distance(ai.transform().position(), player->transform().position());
  }
  bool animBool(const AIController& ai, const char* name) const { return ai.anim->getBool(name); }
};

// The times add up from waking: idle at 1.9 s, walking at 2.1 s, still walking at 5.8 s and idle
// again at 6.1 s, which brackets a two second idle and a four second walk.
TEST_F(AITest, APeacefulWandererIdlesTwoSecondsWalksUpToFourAndNeverFightsThePlayerItSees) {
  AIController& ai = walker({0.0f, 0.0f, 0.0f}, [](AIController& a) { a.Aggressive = false; });
  EXPECT_EQ(ai.state, AIController::kIdle);
  EXPECT_TRUE(animBool(ai, "Idle"));
  gameSeconds(1.9);
  EXPECT_EQ(ai.state, AIController::kIdle);
  gameSeconds(0.2);
  ASSERT_EQ(ai.state, AIController::kWalking);
  EXPECT_TRUE(animBool(ai, "Walk"));
  EXPECT_FALSE(animBool(ai, "Idle"));
  EXPECT_TRUE(ai.agent->hasPath());
  const glm::vec3 setOff = ai.transform().position();
  gameSeconds(3.7);
  // It does not stop early on arrival: that is for aggressive enemies.
  EXPECT_EQ(ai.state, AIController::kWalking);
  EXPECT_GT(glm::distance(ai.transform().position(), setOff), 1.0f);
  gameSeconds(0.3);
  EXPECT_EQ(ai.state, AIController::kIdle);

  // It notices the player and turns to the chase state, but goes no further.
  placePlayer(ai.transform().position() + glm::vec3(0.0f, 0.0f, 6.0f));
  frames(2);
  EXPECT_TRUE(ai.isEnemyDetected);
  EXPECT_EQ(ai.state, AIController::kChasing);
  EXPECT_TRUE(animBool(ai, "Follow"));
  const glm::vec3 held = ai.transform().position();
  // At 6 units the player is within the AttackDistance of 10, so only the Aggressive flag holds
  // back the approach and the attack.
  gameSeconds(3.0);
  EXPECT_EQ(ai.state, AIController::kChasing);
  EXPECT_FALSE(ai.isAttacking);
  EXPECT_LT(glm::distance(ai.transform().position(), held), 0.01f);
  EXPECT_FLOAT_EQ(playerHealth->CurrentHealth, playerHealth->MaxHealth);
}

TEST_F(AITest, WanderPointsOffAnyMeshAreRetriedTenTimesFrameByFrameThenTheEnemyIdlesAgain) {
  // Switched off before the walker is made, so there is no ground to build a mesh from.
  scene().find("Ground")->setActive(false);
  AIController& ai = walker({0.0f, 0.0f, 0.0f});
  gameSeconds(2.0);
  // The idle has run out: every frame now tries a point, and none finds a mesh.
  int tries = 0;
  // tempStoppingDist stays above zero while the retries go on and falls back to zero when they are
  // given up. The test on `tries` forces a first pass, and the limit of 20 ends the loop should
  // the value stay up.
  while (ai.tempStoppingDist > 0.0f || tries == 0) {
    ASSERT_LT(++tries, 20);
    EXPECT_EQ(ai.state, AIController::kIdle);
    frames(1);
  }
  EXPECT_LE(tries, AIController::kWanderRetries + 1);
  // The timer has been loaded with the full idle time again, so a new idle has just begun.
  EXPECT_NEAR(ai.c_time, ai.idleTime, 0.05f);
  EXPECT_TRUE(animBool(ai, "Idle"));
}

TEST_F(AITest, AnEnemyThatDoesNotWanderClearsItsPoseWhenItsIdleRunsOutAndStaysPut) {
  AIController& ai = walker({0.0f, 0.0f, 0.0f}, [](AIController& a) { a.moveFreely = false; });
  const glm::vec3 at = ai.transform().position();
  // Past the two second idle. The state stays kIdle although both pose flags have been cleared.
  gameSeconds(2.5);
  EXPECT_EQ(ai.state, AIController::kIdle);
  EXPECT_FALSE(animBool(ai, "Idle"));
  EXPECT_FALSE(animBool(ai, "Walk"));
  EXPECT_LT(glm::distance(ai.transform().position(), at), 0.01f);
}

// Noticing and forgetting use different distances, 20 for the sphere and 40 for losing sight, so a
// player near the sphere's edge does not make the enemy flicker between states.
TEST_F(AITest, ThePlayerIsNoticedInsideTheSphereAndForgottenOnlyAtTheLostSightDistance) {
  AIController& ai = walker({0.0f, 0.0f, 0.0f}, [](AIController& a) {
    a.moveFreely = false;
    // With no run speed the walker stays at the origin, so the player's z is the true distance.
    // The short attack reach keeps it in the chase at 15 units.
    a.runSpeed = 0.0f;
    a.AttackDistance = 2.0f;
  });
  struct Step {
    float distance;
    bool detected;
    bool left;
  };
  // The distance 25 appears twice with different results: not noticed on the way in, still chased
  // on the way out. Leaving the sphere only sets leftCollider; passing 40 clears both flags.
  const Step steps[] = {
      {25.0f, false, false}, {15.0f, true, false}, {25.0f, true, true}, {39.0f, true, true}, {41.0f, false, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.distance);
    placePlayer({0.0f, 0.0f, step.distance});
    frames(2);
    EXPECT_EQ(ai.isEnemyDetected, step.detected);
    EXPECT_EQ(ai.leftCollider, step.left);
    EXPECT_EQ(ai.state, step.detected ? AIController::kChasing : AIController::kIdle);
  }
}

TEST_F(AITest, AChaserTurnsToThePlayerClosesInAtItsRunSpeedAndAttacksWithinReach) {
  AIController& ai = walker({0.0f, 0.0f, 0.0f}, [](AIController& a) {
    a.moveFreely = false;
    a.AttackDistance = 4.0f;
  });
  // Starts facing away, so the yaw of 45 degrees, the direction of (12, 12), must come from
  // turning to the player.
  ai.transform().setEulerAngles({0.0f, 180.0f, 0.0f});
  placePlayer({12.0f, 0.0f, 12.0f});
  frames(2);
  ASSERT_TRUE(ai.isFollowing);
  EXPECT_NEAR(yawOf(ai), 45.0f, 1.0f);
  const float before = distanceToPlayer(ai);
  // The player starts about 17 units away and the enemy runs at 5 units a second. After one second
  // about 12 remain; the other 8 down to its reach of 4 take some 1.6 s, within the 2.5 s given
  // below.
  gameSeconds(1.0);
  EXPECT_NEAR(before - distanceToPlayer(ai), ai.runSpeed * 1.0f, 0.3f);
  gameSeconds(2.5);
  EXPECT_LE(distanceToPlayer(ai), ai.AttackDistance + 0.1f);
  EXPECT_TRUE(ai.isAttacking);
  EXPECT_FALSE(ai.isFollowing);
  // Attacking, it holds its ground.
  const float reach = distanceToPlayer(ai);
  gameSeconds(0.5);
  EXPECT_NEAR(distanceToPlayer(ai), reach, 0.05f);
}

TEST_F(AITest, AnAttackFiresAtThePlayerAtItsHitFrameAndTheNextComesAfterItsDelay) {
  AIController& ai = walker({0.0f, 0.0f, 0.0f}, [](AIController& a) { a.moveFreely = false; });
  placePlayer({0.0f, 0.0f, 8.0f});
  frames(2);
  ASSERT_TRUE(ai.isAttacking);
  // Long enough for the clip's hit event and for the shot, at 60 units a second, to cross the 7
  // units from the muzzle.
  gameSeconds(0.6);
  const float afterFirst = playerHealth->CurrentHealth;
  EXPECT_LT(afterFirst, playerHealth->MaxHealth);
  // A blow costs at most 6, so a larger loss would mean a second one had landed.
  EXPECT_GE(afterFirst, playerHealth->MaxHealth - 6.0f);
  // The delay counts from the hit: no second blow yet after one more second.
  gameSeconds(1.0);
  EXPECT_FLOAT_EQ(playerHealth->CurrentHealth, afterFirst);
  // Now 2.2 s after the first check, well past the 1.5 s delay.
  gameSeconds(1.2);
  EXPECT_LT(playerHealth->CurrentHealth, afterFirst);
}

// The clip carries no OnAttack event here, so nothing is fired. The delay set when the attack
// starts is what frees the enemy; otherwise it would stay in its first attack.
TEST_F(AITest, AnAttackWhoseAnimationNeverHitsStillRearmsAfterItsDelay) {
  AIController& ai = walker(
      {0.0f, 0.0f, 0.0f}, [](AIController& a) { a.moveFreely = false; }, false);
  placePlayer({0.0f, 0.0f, 8.0f});
  frames(2);
  ASSERT_TRUE(ai.isAttacking);
  gameSeconds(1.6);
  // Released once the delay set at the start ran out, and straight into the next attack.
  EXPECT_TRUE(ai.isAttacking);
  // After 1.6 s the first delay of 1.5 s has run out and the next has been counting for about 0.1
  // s, which leaves 1.4 s.
  EXPECT_NEAR(ai.c_time, 1.5f - 0.1f, 0.15f);
  EXPECT_FLOAT_EQ(playerHealth->CurrentHealth, playerHealth->MaxHealth);
}

TEST_F(AITest, APlayerFoundDeadAfterABlowEndsTheChaseForGood) {
  AIController& ai = walker({0.0f, 0.0f, 0.0f}, [](AIController& a) { a.moveFreely = false; });
  // Less than the smallest damage of 5, so the first blow kills.
  playerHealth->CurrentHealth = 1.0f;
  placePlayer({0.0f, 0.0f, 8.0f});
  gameSeconds(0.6);
  ASSERT_TRUE(playerHealth->isDead);
  // The check comes with the swing after the killing one.
  EXPECT_FALSE(ai.PlayerDied);
  gameSeconds(1.8);
  EXPECT_TRUE(ai.PlayerDied);
  EXPECT_EQ(ai.state, AIController::kIdle);
  // The dead player still lies 8 units away, inside both the sphere and the attack reach, and must
  // not draw the enemy again.
  gameSeconds(3.0);
  EXPECT_EQ(ai.state, AIController::kIdle);
}

TEST_F(AITest, APlayerFormSwitchedAwayOrRemovedWhileDetectedIsDropped) {
  for (bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "removed" : "switched away");
    AIController& ai = walker({0.0f, 0.0f, 0.0f}, [](AIController& a) {
      a.moveFreely = false;
      a.AttackDistance = 2.0f;
    });
    placePlayer({0.0f, 0.0f, 15.0f});
    frames(1);
    ASSERT_TRUE(ai.isEnemyDetected);
    if (removed) {
      engine::Object::destroy(player);
    } else {
      player->setActive(false);
    }
    frames(2);
    EXPECT_FALSE(ai.isEnemyDetected);
    EXPECT_FALSE(ai.Player);
    EXPECT_EQ(ai.state, AIController::kIdle);
    frames(5);
    // `player` now points at a destroyed object, so the loop has to end before the lines below use
    // it. For the same reason the removed case must stay last in the list.
    if (removed) break;
    player->setActive(true);
    placePlayer({0.0f, 0.0f, -55.0f});
    // Leaves only one walker for the next case.
    engine::Object::destroy(&ai.object());
    frames(1);
  }
}

// Kill_Enemy is called twice to show that the second call changes nothing: a robot's death takes
// the counter from 5 to 4 and no further, an animal's leaves it at 5. The HUD is rewritten for
// both.
TEST_F(AITest, ADeathIsReportedOnceAnimalsCountForNothingAndTheBodyGoesAfterFiveSeconds) {
  struct Case {
    bool animal;
    int robotsLeft;
  };
  for (const Case& c : {Case{false, 4}, Case{true, 5}}) {
    SCOPED_TRACE(c.animal ? "animal" : "robot");
    manager->RoboTargetsLeft = 5;
    // An empty text makes heardOfADeath answer for this case and not for the one before.
    manager->txtRoboTargets->setText("");
    AIController& ai = walker({0.0f, 0.0f, 0.0f}, [&](AIController& a) { a.isAnimal = c.animal; });
    engine::Handle<engine::Object> body(ai.object());
    ai.Kill_Enemy();
    ai.Kill_Enemy();
    EXPECT_EQ(manager->RoboTargetsLeft, c.robotsLeft);
    EXPECT_TRUE(heardOfADeath());
    EXPECT_TRUE(ai.FreezeAll);
    EXPECT_TRUE(ai.agent->isStopped());
    EXPECT_FALSE(ai.object().getComponentInChildren<engine::SphereCollider>(true)->enabled());
    // The log is not cleared between the cases, so the second one finds its own line and the first
    // one's.
    EXPECT_EQ(log.count("Enemy Dead"), c.animal ? 2 : 1);
    // It no longer notices anyone.
    placePlayer({0.0f, 0.0f, 5.0f});
    frames(2);
    EXPECT_FALSE(ai.isEnemyDetected);
    // Together with the frames above this stays just short of five seconds; the 0.3 s that follow
    // go past it.
    gameSeconds(4.8);
    EXPECT_TRUE(body);
    gameSeconds(0.3);
    EXPECT_FALSE(body);
    // Parked out of reach, so that the next walker does not wake up with the player beside it.
    placePlayer({0.0f, 0.0f, -55.0f});
  }
}

TEST_F(AITest, AHoveringEnemySinksToTheGroundWhenKilledAndGoesTwoAndAHalfSecondsLater) {
  // The start height equals the offset: the agent stands on the mesh at 0 while the body hangs 5
  // units above it.
  AIController& ai = walker({0.0f, 5.0f, 0.0f}, [](AIController& a) { a.AgentOffset = 5.0f; });
  engine::Handle<engine::Object> body(ai.object());
  EXPECT_FLOAT_EQ(ai.agent->baseOffset(), 5.0f);
  frames(2);
  EXPECT_NEAR(ai.transform().position().y, 5.0f, 0.05f);
  ai.Kill_Enemy();
  // The offset falls from 5 to about 2.5 in a quarter of a second, so the ground is reached after
  // about 0.5 s. With the 2.5 s wait the body goes at about 3 s, between the checks at 2.95 s and
  // 3.15 s.
  gameSeconds(0.25);
  EXPECT_NEAR(ai.agent->baseOffset(), 2.5f, 0.2f);
  gameSeconds(0.3);
  EXPECT_LE(ai.agent->baseOffset(), 0.0f);
  gameSeconds(2.4);
  EXPECT_TRUE(body);
  gameSeconds(0.2);
  EXPECT_FALSE(body);
}

TEST_F(AITest, TheDetectorIgnoresAnythingThatIsNotThePlayerFromThenOn) {
  AIController& ai = walker({0.0f, 0.0f, 0.0f}, [](AIController& a) { a.moveFreely = false; });
  engine::Object& crate = make("Crate");
  // Well inside the sphere's radius of 20, so the detector does meet it.
  crate.transform().setPosition({0.0f, 0.0f, 5.0f});
  auto& box = crate.addComponent<engine::BoxCollider>();
  crate.addComponent<engine::Rigidbody>().setIsKinematic(true);
  frames(2);
  auto* sphere = ai.object().getComponentInChildren<engine::SphereCollider>();
  EXPECT_FLOAT_EQ(sphere->radius(), ai.DetectRange);
  // The pair is ignored from then on, so this collider no longer reaches the detector.
  EXPECT_TRUE(sphere->ignores(box));
  EXPECT_FALSE(ai.isEnemyDetected);
}

}  // namespace
