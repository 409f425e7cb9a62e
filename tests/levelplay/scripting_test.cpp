// The designers' scripting components, each in a tiny scene driven by the real frame loop.
#include <set>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipAnimation.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/levelplay/scripting/ContainerWiddth.h"
#include "game/levelplay/scripting/Destroy.h"
#include "game/levelplay/scripting/DisableGameObject.h"
#include "game/levelplay/scripting/MaterialChanger.h"
#include "game/levelplay/scripting/MoveTowards.h"
#include "game/levelplay/scripting/NPC_Enabler.h"
#include "game/levelplay/scripting/RotateCameraAround.h"
#include "game/levelplay/scripting/TransformEvent.h"
#include "game/levelplay/scripting/TransformGameObject.h"
#include "game/levelplay/scripting/TriggerEventHandler.h"
#include "game/levelplay/scripting/vTranslateObject.h"
#include "game/player/PlayerTransformation.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace mechshift;

// Compares each axis by itself, so a failure names the axis. The default tolerance is a thousandth
// of a unit.
void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class ScriptingTest : public mechshift::testing::EngineTest {
 protected:
  // Without gravity a body stays where the test puts it, so only the test or the component under
  // test moves anything.
  ScriptingTest() { engine::Physics::setGravity(glm::vec3(0.0f)); }

  // A kinematic ball moved by code, on an object with the given tag.
  engine::Object& ball(const std::string& name, const std::string& tag, glm::vec3 position, float radius = 0.5f) {
    engine::Object& o = make(name);
    o.setTag(tag);
    o.transform().setPosition(position);
    o.addComponent<engine::SphereCollider>().setRadius(radius);
    o.addComponent<engine::Rigidbody>().setIsKinematic(true);
    return o;
  }
  // One frame lasts exactly one fixed step, so n frames stand for n physics steps and trigger
  // events can be counted.
  void steps(int n) { engine.runFrames(n, engine::Time::kFixedDeltaTime); }
};

// --- Trigger volumes -------------------------------------------------------------------------------

class TriggerEventHandlerTest : public ScriptingTest {
 protected:
  struct Counts {
    int enter = 0, stay = 0, exit = 0;
  };
  // A trigger box of edge 2 at the origin that counts its wired events.
  TriggerEventHandler& zone(Counts& counts) {
    // The listeners keep a reference to counts, so it has to outlive the zone's events.
    engine::Object& o = make("Zone");
    auto& box = o.addComponent<engine::BoxCollider>();
    // The box reaches 1 unit from the origin along each axis, so a ball of radius 0.5 at x = 10 is
    // well outside.
    box.setSize(glm::vec3(2.0f));
    box.setIsTrigger(true);
    auto& handler = o.addComponent<TriggerEventHandler>();
    handler.Enter.addListener([&counts] { ++counts.enter; });
    handler.Stay.addListener([&counts] { ++counts.stay; });
    handler.Exit.addListener([&counts] { ++counts.exit; });
    return handler;
  }
  // Moves the object into the zone, keeps it there for `inside` steps, then takes it out.
  void visit(engine::Object& visitor, int inside) {
    visitor.transform().setPosition(glm::vec3(0.0f));
    steps(inside);
    visitor.transform().setPosition({10.0f, 0.0f, 0.0f});
    steps(3);
  }
};

// Each row sets the tag the zone waits for, the tag of the visiting ball and, in one row, the tag
// of a parent above it. A matching visit must raise all three events, any other visit none.
TEST_F(TriggerEventHandlerTest, RaisesEnterStayExitOnlyForTheChosenTagOnTheCollidersOwnObject) {
  struct Case {
    const char* tagToCompare;  // null: the default
    const char* visitorTag;
    const char* rootTag;  // tag of a parent the collider hangs under, or null
    bool raises;
  } cases[] = {
      {nullptr, "Player", nullptr, true},
      {nullptr, "Enemy", nullptr, false},
      {nullptr, "Untagged", "Player", false},  // only the collider's own object counts
      {"Enemy", "Enemy", nullptr, true},
      {"Enemy", "Player", nullptr, false},
  };
  for (const Case& c : cases) {
    Counts counts;
    TriggerEventHandler& handler = zone(counts);
    if (c.tagToCompare) handler.tagToCompare = c.tagToCompare;
    else EXPECT_EQ(handler.tagToCompare, "Player");
    engine::Object& visitor = ball("Visitor", c.visitorTag, {10.0f, 0.0f, 0.0f});
    if (c.rootTag) {
      // The tag sits on the parent while the collider's object stays untagged, which tells a check
      // of the own tag from one of the hierarchy's top. NPC_Enabler, tested below, goes by the top
      // instead.
      engine::Object& root = make("Root");
      root.setTag(c.rootTag);
      visitor.setParent(&root);
    }
    steps(2);
    visit(visitor, 6);
    const std::string which = std::string(c.tagToCompare ? c.tagToCompare : "default") + "/" + c.visitorTag;
    if (c.raises) {
      EXPECT_EQ(counts.enter, 1) << which;
      EXPECT_EQ(counts.stay, 5) << which;  // every step inside after the entering one
      EXPECT_EQ(counts.exit, 1) << which;
    } else {
      EXPECT_EQ(counts.enter + counts.stay + counts.exit, 0) << which;
    }
    // Destroying the root takes the visitor with it, with or without a parent. The step runs while
    // counts still exists and before the next row puts a zone in the same place.
    engine::Object::destroy(&visitor.root());
    engine::Object::destroy(&handler.object());
    steps(1);
  }
}

// --- Timed switch-off and removal ------------------------------------------------------------------

TEST_F(ScriptingTest, DisableGameObjectSwitchesOffWaitSecondsAfterEverySwitchOn) {
  // The waits are checked just short of the limit and just past it: after 2.9 seconds the object
  // is still on, after 3.1 it is off.
  engine::Object& o = make("Hint");
  auto& disabler = o.addComponent<DisableGameObject>();
  EXPECT_FLOAT_EQ(disabler.wait, 3.0f);
  seconds(2.9);
  EXPECT_TRUE(o.activeSelf());
  seconds(0.2);
  EXPECT_FALSE(o.activeSelf());

  // Switched on again: one more switch-off, three seconds after that switch-on.
  o.setActive(true);
  seconds(1.0);
  // Off and on again by hand: the earlier schedule is gone, a new one counts from now.
  o.setActive(false);
  o.setActive(true);
  // The earlier switch-on had already used up one second, so its switch-off would come 2 seconds
  // from here. Being on after 2.9 shows that it was dropped.
  seconds(2.9);
  EXPECT_TRUE(o.activeSelf());
  seconds(0.2);
  EXPECT_FALSE(o.activeSelf());
  seconds(5.0);
  EXPECT_FALSE(o.activeSelf());

  // Game time held at scale 0 holds the switch-off too.
  o.setActive(true);
  // Ten seconds of frames pass without any game time, so none of the wait is used up and all 3
  // seconds are still due when the scale returns.
  engine::Time::setTimeScale(0.0f);
  seconds(10.0);
  EXPECT_TRUE(o.activeSelf());
  engine::Time::setTimeScale(1.0f);
  seconds(3.1);
  EXPECT_FALSE(o.activeSelf());
}

TEST_F(ScriptingTest, DestroyRemovesTheObjectLifetimeSecondsOfGameTimeAfterItWasMade) {
  engine::Object& o = make("Wreck");
  EXPECT_FLOAT_EQ(o.addComponent<Destroy>().lifetime, 2.0f);
  // The handle turns false once the object is gone, where a plain reference would dangle.
  engine::Handle<engine::Object> wreck(o);
  seconds(1.9);
  EXPECT_TRUE(wreck);
  seconds(0.2);
  EXPECT_FALSE(wreck);

  engine::Object& held = make("Held");
  held.addComponent<Destroy>();
  engine::Handle<engine::Object> heldHandle(held);
  engine::Time::setTimeScale(0.0f);
  seconds(5.0);
  EXPECT_TRUE(heldHandle);
  engine::Time::setTimeScale(1.0f);
  seconds(2.1);
  EXPECT_FALSE(heldHandle);
}

// --- Walker ----------------------------------------------------------------------------------------

TEST_F(ScriptingTest, MoveTowardsWalksToTheTargetStaysThereAndStopsForGoodAtAnEnemy) {
  engine::Object& goal = make("Goal");
  goal.transform().setPosition({10.0f, 0.0f, 0.0f});
  // Something that is not an enemy on the way does not stop the walk.
  ball("Rock", "Untagged", {5.0f, 0.0f, 0.0f});
  engine::Object& enemy = ball("Enemy", "Enemy", {10.0f, 0.0f, 50.0f});

  engine::Object& walker = ball("Walker", "Untagged", {0.0f, 0.0f, 0.0f});
  // As a trigger, the walker's collider reports what it touches without being blocked by it.
  walker.getComponent<engine::SphereCollider>()->setIsTrigger(true);
  auto& clips = walker.addComponent<engine::ClipAnimation>();
  // The walker plays these two clips by name: "walk" until it meets an enemy, "idle" afterwards.
  clips.addClip(engine::AnimationClip("idle", 1.0f, true));
  clips.addClip(engine::AnimationClip("walk", 1.0f, true));
  auto& mover = walker.addComponent<MoveTowards>();
  mover.target = goal;
  mover.speed = 2.0f;

  // At 2 units a second the 10 units take 5 seconds: after 4.8 seconds the walker is near x = 9.6,
  // and after 5.1 it has to stand on the target. The rock at x = 5 is behind it by then.
  seconds(4.8);
  EXPECT_TRUE(clips.isPlaying("walk"));
  EXPECT_NEAR(walker.transform().position().x, 9.6f, 0.05f);
  EXPECT_LT(walker.transform().position().x, 10.0f);
  seconds(0.3);
  expectNear(walker.transform().position(), {10.0f, 0.0f, 0.0f});
  seconds(2.0);
  // Never past it, and still walking on the spot.
  expectNear(walker.transform().position(), {10.0f, 0.0f, 0.0f});
  EXPECT_TRUE(clips.isPlaying("walk"));
  EXPECT_FALSE(mover.Trig);

  // Half a unit away the two balls of radius 0.5 overlap, since their centres are less than 1
  // apart.
  enemy.transform().setPosition({10.0f, 0.0f, 0.5f});
  steps(3);
  EXPECT_TRUE(mover.Trig);
  steps(1);
  EXPECT_TRUE(clips.isPlaying("idle"));

  // The enemy leaving or the target moving changes nothing any more.
  enemy.transform().setPosition({10.0f, 0.0f, 50.0f});
  // A walker that still followed its target would be drawn on, and 2 seconds would take it to x =
  // 14.
  goal.transform().setPosition({20.0f, 0.0f, 0.0f});
  seconds(2.0);
  EXPECT_TRUE(mover.Trig);
  EXPECT_TRUE(clips.isPlaying("idle"));
  expectNear(walker.transform().position(), {10.0f, 0.0f, 0.0f});
}

// --- Material variation ----------------------------------------------------------------------------

class MaterialChangerTest : public ScriptingTest {
 protected:
  // Three named materials to draw from. The original is not among them, so a changed renderer can
  // be told from an untouched one.
  MaterialChangerTest() {
    for (const char* name : {"Red", "Green", "Blue"}) palette.push_back(std::make_shared<engine::Material>(name));
  }
  // A prop with a renderer, an active child with one and a switched-off child with one.
  engine::Object& prop() {
    engine::Object& o = make("Prop");
    o.addComponent<engine::MeshRenderer>().setSharedMaterial(original);
    make("Part", &o).addComponent<engine::MeshRenderer>().setSharedMaterial(original);
    // The active part is child 0 and this switched-off spare is child 1; the tests reach them by
    // these indexes.
    engine::Object& off = make("Spare", &o);
    off.addComponent<engine::MeshRenderer>().setSharedMaterial(original);
    // Switched off before any frame runs, so it is already off when the changer looks for
    // renderers.
    off.setActive(false);
    return o;
  }
  static engine::MeshRenderer* rendererOf(engine::Object& o) { return o.getComponent<engine::MeshRenderer>(); }

  std::vector<engine::MaterialPtr> palette;
  engine::MaterialPtr original = std::make_shared<engine::Material>("Original");
};

TEST_F(MaterialChangerTest, EmptyRendListGivesOneDrawnMaterialToTheObjectAndItsActiveChildren) {
  std::set<std::string> drawn;
  // Thirty fixed seeds make the draws repeatable. With three equally likely materials, the chance
  // that one stays out is about 3 times (2/3)^30, or 2 in 100,000.
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    engine::Random::seed(seed);
    engine::Object& o = prop();
    // The materials are set before the first frame, by the end of which the changer has drawn one
    // and handed it out.
    o.addComponent<MaterialChanger>().materials = palette;
    frames(1);
    engine::MaterialPtr chosen = rendererOf(o)->sharedMaterial();
    ASSERT_NE(chosen, original);
    EXPECT_EQ(rendererOf(o.child(0))->sharedMaterial(), chosen);
    EXPECT_EQ(rendererOf(o.child(1))->sharedMaterial(), original);  // switched off at start
    drawn.insert(chosen->name());
    engine::Object::destroy(&o);
  }
  // Uniform over the whole list, the last entry included.
  EXPECT_EQ(drawn, (std::set<std::string>{"Red", "Green", "Blue"}));
}

TEST_F(MaterialChangerTest, ListedRenderersOnlyAndNothingWithoutMaterials) {
  engine::Object& listed = prop();
  auto& changer = listed.addComponent<MaterialChanger>();
  changer.materials = palette;
  // A filled list replaces the search: only the child is named here, so even the object that
  // carries the changer keeps its material.
  changer.Rend = {rendererOf(listed.child(0))};
  engine::Object& bare = prop();
  // This changer gets no materials, so there is nothing to draw from: the renderers keep theirs
  // and Rend is not filled either.
  auto& none = bare.addComponent<MaterialChanger>();
  frames(1);
  EXPECT_EQ(rendererOf(listed)->sharedMaterial(), original);
  EXPECT_NE(rendererOf(listed.child(0))->sharedMaterial(), original);
  EXPECT_EQ(rendererOf(bare)->sharedMaterial(), original);
  EXPECT_EQ(rendererOf(bare.child(0))->sharedMaterial(), original);
  EXPECT_TRUE(none.Rend.empty());
}

// --- Characters switched by distance ---------------------------------------------------------------

// Stands in for the character's controller: only its enabled flag matters here.
class Brain : public engine::Component {};

// The sphere works as a range check: the character's controller and renderer go on when the player
// comes inside HideRadius and off when the player leaves. Another collider that enters is put on
// the sphere's ignore list.
TEST_F(ScriptingTest, NpcEnablerIgnoresOthersAndSwitchesTheCharacterWithThePlayer) {
  engine::Object& npc = make("Npc");
  auto& sphere = npc.addComponent<engine::SphereCollider>();
  sphere.setIsTrigger(true);
  engine::Object& body = make("Body", &npc);
  auto& brain = body.addComponent<Brain>();
  brain.setEnabled(false);
  auto& skin = make("Skin", &body).addComponent<engine::MeshRenderer>();
  skin.setEnabled(false);
  auto& enabler = npc.addComponent<NPC_Enabler>();
  EXPECT_EQ(enabler.DetectTag, "Player");
  EXPECT_FLOAT_EQ(enabler.HideRadius, 75.0f);
  enabler.AI = &brain;
  // Set before the first step, because the enabler passes HideRadius on to the collider it finds
  // on its own object.
  enabler.HideRadius = 5.0f;

  // The player's collider sits on an untagged child; the tag of the hierarchy's top counts.
  engine::Object& player = make("Player");
  player.setTag("Player");
  player.transform().setPosition({20.0f, 0.0f, 0.0f});
  engine::Object& hull = ball("Hull", "Untagged", {20.0f, 0.0f, 0.0f});
  hull.setParent(&player);
  // Inside the radius of 5 from the start, at 3 units, but without the tag on itself or above it.
  engine::Object& rock = ball("Rock", "Untagged", {0.0f, 0.0f, 3.0f});
  steps(3);
  EXPECT_EQ(enabler.myCollider.get(), &sphere);
  EXPECT_FLOAT_EQ(sphere.radius(), 5.0f);
  EXPECT_TRUE(sphere.ignores(*rock.getComponent<engine::SphereCollider>()));
  EXPECT_FALSE(brain.enabled());
  EXPECT_FALSE(skin.enabled());

  player.transform().setPosition({4.0f, 0.0f, 0.0f});
  steps(3);
  EXPECT_TRUE(brain.enabled());
  EXPECT_TRUE(skin.enabled());
  EXPECT_FALSE(sphere.ignores(*hull.getComponent<engine::SphereCollider>()));

  player.transform().setPosition({20.0f, 0.0f, 0.0f});
  steps(3);
  EXPECT_FALSE(brain.enabled());
  EXPECT_FALSE(skin.enabled());

  // Back again: on again.
  player.transform().setPosition({0.0f, 0.0f, 0.0f});
  steps(3);
  EXPECT_TRUE(brain.enabled());

  // Without a character the enabler does nothing at all.
  enabler.AI.reset();
  // The player leaves again, but with no character set the brain keeps its last state, which is
  // on.
  player.transform().setPosition({20.0f, 0.0f, 0.0f});
  steps(3);
  EXPECT_TRUE(brain.enabled());
}

// --- Movers and cameras ----------------------------------------------------------------------------

TEST_F(ScriptingTest, RotateCameraAroundCirclesTheFocusFacingIt) {
  engine::Object& focus = make("Focus");
  focus.transform().setPosition({1.0f, 2.0f, 3.0f});
  engine::Object& cam = make("Camera");
  cam.transform().setPosition({11.0f, 2.0f, 3.0f});
  auto& orbit = cam.addComponent<RotateCameraAround>();
  EXPECT_FLOAT_EQ(orbit.speed, 10.0f);
  orbit.ObjectLookAt = focus;
  frames(1);
  // The angle is worked out from the clock, so it fits the time that really passed. Nine seconds
  // at 10 degrees a second are a quarter turn, which takes the camera from (11, 2, 3) to about (1,
  // 2, -7).
  const double start = engine::Time::time();
  seconds(9.0);
  const float turned = glm::radians(10.0f * static_cast<float>(engine::Time::time() - start));
  // Turning counter-clockwise seen from above: +x goes towards -z.
  expectNear(cam.transform().position(), glm::vec3(1.0f, 2.0f, 3.0f) + 10.0f * glm::vec3(std::cos(turned), 0.0f, -std::sin(turned)), 0.05f);
  glm::vec3 toFocus = glm::normalize(focus.transform().position() - cam.transform().position());
  EXPECT_GT(glm::dot(cam.transform().forward(), toFocus), 0.999f);

  // Without a focus it spins on the spot.
  engine::Object& lone = make("Lone");
  lone.transform().setPosition({5.0f, 0.0f, 0.0f});
  lone.addComponent<RotateCameraAround>();
  seconds(1.0);
  expectNear(lone.transform().position(), {5.0f, 0.0f, 0.0f});
  const glm::quat q = lone.transform().rotation();
  // Normalising a direction of zero length gives NaN, so the rotation is checked as well as the
  // position.
  EXPECT_FALSE(glm::any(glm::isnan(glm::vec4(q.x, q.y, q.z, q.w))));
}

TEST_F(ScriptingTest, TranslateObjectMovesAlongItsOwnForwardAxis) {
  engine::Object& o = make("Cloud");
  // A quarter turn makes the object's forward differ from the world's z axis, so a move along the
  // wrong one would miss the expected place.
  o.transform().setEulerAngles({0.0f, 90.0f, 0.0f});
  auto& mover = o.addComponent<vTranslateObject>();
  EXPECT_FLOAT_EQ(mover.speed, 0.0f);
  mover.speed = 3.0f;
  const glm::vec3 forward = o.transform().forward();
  // The object is already moving when its position and the clock are read together; two seconds
  // then carry it about 6 units.
  frames(1);
  const glm::vec3 from = o.transform().position();
  const double start = engine::Time::time();
  seconds(2.0);
  expectNear(o.transform().position(), from + forward * (3.0f * static_cast<float>(engine::Time::time() - start)),
             0.01f);
}

TEST_F(ScriptingTest, TransformGameObjectTakesThePlacesWorldPositionAndRotation) {
  engine::Object& place = make("Place");
  place.transform().setPosition({4.0f, 5.0f, 6.0f});
  place.transform().setEulerAngles({0.0f, 30.0f, 0.0f});
  engine::Object& parent = make("Parent");
  parent.transform().setPosition({-3.0f, 0.0f, 1.0f});
  // The parent is both moved and turned, so writing the place's values as local ones would put the
  // mover somewhere else.
  parent.transform().setEulerAngles({0.0f, -70.0f, 0.0f});
  engine::Object& mover = make("Mover", &parent);
  auto& relay = mover.addComponent<TransformGameObject>();

  // No place set: nothing moves.
  EXPECT_TRUE(mover.callOperation("ChangePosition"));
  expectNear(mover.transform().position(), parent.transform().position());

  relay.pos = place;
  EXPECT_TRUE(mover.callOperation("ChangePosition"));
  expectNear(mover.transform().position(), {4.0f, 5.0f, 6.0f});
  // A quaternion and its negative are the same rotation, so only the size of the dot product
  // counts.
  EXPECT_GT(std::abs(glm::dot(mover.transform().rotation(), place.transform().rotation())), 0.9999f);
}

// --- UI width fix ----------------------------------------------------------------------------------

TEST_F(ScriptingTest, ContainerWiddthWidensToTheChildPlusMarginOneSecondAfterStart) {
  engine::Object& box = make("Box");
  auto& rect = box.addComponent<engine::RectTransform>();
  rect.setSizeDelta({300.0f, 120.0f});
  engine::Object& label = make("Label", &box);
  label.addComponent<engine::RectTransform>().setSizeDelta({800.0f, 50.0f});
  auto& fixer = box.addComponent<ContainerWiddth>();
  fixer.Child = label.getComponent<engine::RectTransform>();

  // A container stretched over its parent's height keeps that height too.
  engine::Object& panel = make("Panel");
  panel.addComponent<engine::RectTransform>().setSizeDelta({2000.0f, 400.0f});
  engine::Object& strip = make("Strip", &panel);
  auto& stretched = strip.addComponent<engine::RectTransform>();
  stretched.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  // With anchors on opposite corners and no extra size, the strip first measures the panel's 2000
  // by 400. Afterwards it is 1000 wide and still 400 high, although its size delta held 0 for the
  // height.
  stretched.setSizeDelta({0.0f, 0.0f});
  strip.addComponent<ContainerWiddth>().Child = label.getComponent<engine::RectTransform>();

  seconds(0.9);
  EXPECT_EQ(rect.size(), glm::vec2(300.0f, 120.0f));
  seconds(0.2);
  EXPECT_EQ(fixer.rect.get(), &rect);
  // The child's 800 plus a margin of 200 makes 1000. Only the width changes; the height stays at
  // 120.
  EXPECT_EQ(rect.size(), glm::vec2(1000.0f, 120.0f));
  EXPECT_EQ(stretched.size(), glm::vec2(1000.0f, 400.0f));
}

// --- Transformation hook ---------------------------------------------------------------------------

TEST_F(ScriptingTest, TransformNowHandsOnToTheRunningTransformationWhenThereIsOne) {
  engine::Object& model = make("Model");
  model.addComponent<TransformEvent>();
  // No transformation in the scene (a menu model): nothing happens.
  EXPECT_TRUE(model.callOperation("TransformNow"));
  EXPECT_FALSE(log.containsPrefix("SwitchNow"));

  make("Transformation").addComponent<PlayerTransformation>();
  // The frame lets the new component register itself as ins before the hook is called again.
  frames(1);
  ASSERT_TRUE(PlayerTransformation::ins);
  // With no show waiting, the transformation itself refuses the hand-over: the call reached it.
  EXPECT_TRUE(model.callOperation("TransformNow"));
  EXPECT_TRUE(log.contains("SwitchNow: no transformation is waiting for the new form"));
}

}  // namespace
