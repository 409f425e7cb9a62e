#include <cmath>
#include <map>
#include <random>
#include <unordered_map>

#include "engine/core/Templates.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsTestSupport.h"

namespace {

using engine::Physics;
using physics_test::ContactLog;
using physics_test::PhysicsTest;

// Hears stays through callbacks it keeps to itself: they count as listening all the same.
class PrivateListener : public engine::Component {
 public:
  int collisionStays = 0;
  int triggerStays = 0;

 private:
  void onCollisionStay(const engine::Collision&) override { ++collisionStays; }
  void onTriggerStay(engine::Collider&) override { ++triggerStays; }
};

// Contacts nobody listened to when they began are handed out as soon as someone does, whichever way the
// listener arrives, and no longer once the last one has gone.
TEST_F(PhysicsTest, ContactsReachListenersHoweverTheyJoinAnObject) {
  floor(0.0f);
  // A ball resting on the floor and a trigger around it, neither with a listener: their pairs are
  // tracked all the same.
  engine::Rigidbody& ball = this->ball("Ball", {0.0f, 0.5f, 0.0f});
  engine::Object& zone = box("Zone", {0.0f, 0.5f, 0.0f}, glm::vec3(3.0f));
  zone.getComponent<engine::BoxCollider>()->setIsTrigger(true);
  steps(5);
  ASSERT_FALSE(ball.isSleeping());

  auto& log = ball.object().addComponent<ContactLog>();
  auto& quiet = zone.addComponent<PrivateListener>();
  steps(1);
  EXPECT_EQ(log.collisionStay, 1);
  EXPECT_EQ(log.collisionEnter, 0);  // the pair began before anyone listened
  EXPECT_EQ(log.triggerStay, 1);     // the zone around the ball
  EXPECT_EQ(quiet.triggerStays, 1);

  // A second listener on the ball going leaves the first one hearing.
  auto& spare = ball.object().addComponent<ContactLog>();
  steps(1);
  engine::Object::destroy(&spare);
  steps(2);
  EXPECT_EQ(log.collisionStay, 4);

  // Copies of a template with a listener hear their own landing.
  engine::Object& stored = engine.templates().add("Crate", [](engine::Object& root) {
    root.addComponent<engine::BoxCollider>();
    root.addComponent<engine::Rigidbody>();
    root.addComponent<PrivateListener>();
  });
  engine::Object& crate = engine::Templates::instantiate(stored, {5.0f, 0.6f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  steps(10);
  EXPECT_GT(crate.getComponent<PrivateListener>()->collisionStays, 0);
}

// A callback that gives the other side of its contact a listener: the newcomer hears that same contact.
TEST_F(PhysicsTest, ListenerAddedByTheFirstSideHearsTheSameContact) {
  struct Recruiter : engine::Component {
    ContactLog* recruited = nullptr;
    void onCollisionEnter(const engine::Collision& collision) override {
      if (!recruited) recruited = &collision.object().addComponent<ContactLog>();
    }
  };
  engine::BoxCollider& ground = floor(0.0f);
  auto& recruiter = ground.object().addComponent<Recruiter>();
  ball("Ball", {0.0f, 1.0f, 0.0f});
  steps(30);
  ASSERT_NE(recruiter.recruited, nullptr);
  EXPECT_EQ(recruiter.recruited->collisionEnter, 1);
}

// A body of two parts resting on the floor shares one Bullet contact list between them: each part's
// contacts still reach the floor as that part's, and only its own.
TEST_F(PhysicsTest, PartsOfOneBodyReportTheirOwnContacts) {
  struct SideCheck : engine::Component {
    int stays = 0, strays = 0;
    void onCollisionStay(const engine::Collision& c) override {
      ++stays;
      const float side = c.transform().position().x;
      for (const engine::ContactPoint& p : c.contacts)
        if (p.point.x * side <= 0.0f || std::abs(std::abs(p.point.x) - 1.0f) > 0.6f) ++strays;
    }
  };
  auto& check = floor(0.0f).object().addComponent<SideCheck>();
  engine::Object& cart = make("Cart");
  cart.transform().setPosition({0.0f, 0.6f, 0.0f});
  cart.transform().setEulerAngles({0.0f, 0.0f, 2.0f});  // lands on one part first
  cart.addComponent<engine::Rigidbody>();
  for (float x : {-1.0f, 1.0f}) {
    engine::Object& part = make("Part", &cart);
    part.transform().setLocalPosition({x, 0.0f, 0.0f});
    part.addComponent<engine::BoxCollider>();
  }
  steps(60);
  EXPECT_GT(check.stays, 60);
  EXPECT_EQ(check.strays, 0);
}

// Every pair, seen from either side, goes enter, stays, exit and round again, never out of turn, while a
// pile of boxes tumbles, settles and loses some of its boxes; what is still open at the end is exactly
// what the world says touches.
TEST_F(PhysicsTest, PairsOfATumblingPileOpenAndCloseInTurn) {
  struct TurnLog : engine::Component {
    std::map<const engine::Collider*, bool> open;
    int faults = 0;
    int enters = 0;
    void turn(const engine::Collider* other, bool wasOpen, bool nowOpen) {
      auto [it, fresh] = open.try_emplace(other, false);
      if (it->second != wasOpen) ++faults;
      it->second = nowOpen;
    }
    void onCollisionEnter(const engine::Collision& c) override {
      ++enters;
      turn(c.collider, false, true);
    }
    void onCollisionStay(const engine::Collision& c) override {
      if (c.contacts.empty()) ++faults;
      turn(c.collider, true, true);
    }
    void onCollisionExit(const engine::Collision& c) override { turn(c.collider, true, false); }
  };
  engine::Object& ground = floor(0.0f).object();
  ground.addComponent<TurnLog>();
  std::mt19937 random(3);
  std::uniform_real_distribution<float> spread(-1.5f, 1.5f), tilt(0.0f, 40.0f);
  std::vector<engine::Object*> boxes;
  for (int i = 0; i < 60; ++i) {
    engine::Object& o = box("Box", {spread(random), 1.0f + i * 0.4f, spread(random)});
    o.transform().setEulerAngles({tilt(random), tilt(random), tilt(random)});
    o.addComponent<engine::Rigidbody>();
    o.addComponent<TurnLog>();
    boxes.push_back(&o);
  }
  steps(120);
  for (int i = 0; i < 60; i += 7) engine::Object::destroy(boxes[i]);
  for (int i = 3; i < 60; i += 11) boxes[i]->setActive(false);
  steps(150);

  std::vector<const TurnLog*> logs{ground.getComponent<TurnLog>()};
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if (i % 7 != 0) logs.push_back(boxes[i]->getComponent<TurnLog>());  // the others are gone
  int faults = 0, enters = 0;
  std::size_t open = 0;
  for (const TurnLog* log : logs) {
    faults += log->faults;
    enters += log->enters;
    for (auto [other, isOpen] : log->open) open += isOpen ? 1 : 0;
  }
  EXPECT_EQ(faults, 0);
  // Both sides of a pair keep a log, and the boxes switched off closed all of theirs.
  EXPECT_EQ(open, 2 * engine::PhysicsWorld::current().contactPairCount());
  EXPECT_GT(std::size_t(enters), open);  // pairs did close along the way
}

// The pair index against a plain map, through growth and deletions that shift clustered entries back.
TEST(PairIndexTest, FindsWhatWasInsertedAndNothingElseThroughChurn) {
  engine::detail::PairIndex index;
  std::unordered_map<std::uint64_t, std::uint32_t> truth;
  std::mt19937_64 random(5);
  // Few distinct keys in a narrow range, so that probe runs form, wrap and are cut in the middle.
  std::uniform_int_distribution<std::uint64_t> key(1, 600);
  for (std::uint32_t round = 0; round < 20000; ++round) {
    std::uint64_t k = key(random) * 0x100000001ull;
    if (truth.count(k)) {
      index.erase(k);
      truth.erase(k);
    } else {
      index.insert(k, round);
      truth[k] = round;
    }
    if (round % 97 == 0)
      for (std::uint64_t probe = 1; probe <= 600; ++probe) {
        std::uint64_t p = probe * 0x100000001ull;
        auto it = truth.find(p);
        ASSERT_EQ(index.find(p), it == truth.end() ? -1 : std::int64_t(it->second)) << "round " << round;
      }
  }
  EXPECT_EQ(index.size(), truth.size());
}

}  // namespace
