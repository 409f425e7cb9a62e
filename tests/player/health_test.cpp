/*
 * Checks health, damage volumes, area blasts and projectiles by building live objects in an engine
 * scene and stepping it by frames or seconds. Objects whose start-up matters are made inactive,
 * given their components and settings, and only then activated, so that start-up code meets the
 * finished setup. HealthTest supplies this for objects with health, and the three fixtures derived
 * from it each add one source of damage. A blow travels from that source to a HealthController,
 * and the checks read its health, events, animator triggers and bars. The level-fail flag is
 * static and outlives a test, so the base destructor clears it.
 */
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Image.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/UIManager.h"
#include "game/player/AreaDamage.h"
#include "game/player/DamageController.h"
#include "game/player/HealthController.h"
#include "game/player/ProjectileMover.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::AreaDamage;
using mechshift::DamageController;
using mechshift::HealthController;
using mechshift::ProjectileMover;

class HealthTest : public mechshift::testing::EngineTest {
 protected:
  // Cleared in the destructor, not at the end of a test body, so that it also happens when a
  // failed ASSERT leaves the test early. A flag left on would make player forms immune in the next
  // test.
  ~HealthTest() override { mechshift::GameManager::levelFailInProgress = false; }

  // Declares just the parameters the tests read back. There are no states or transitions to
  // consume a trigger, so one raised by a blow can still be read with getBool after the call.
  static std::shared_ptr<engine::AnimatorController> controller() {
    auto c = std::make_shared<engine::AnimatorController>("Health");
    c->addTrigger("Hit");
    c->addTrigger("Dead");
    c->addBool("Fly");
    return c;
  }

  // A damageable object, switched on and started; `ready` runs before it wakes.
  HealthController& target(const std::string& name, const std::string& tag = "Enemy",
                           const std::function<void(engine::Object&, HealthController&)>& ready = {}) {
    engine::Object& o = make(name);
    o.setActive(false);
    o.setTag(tag);
    auto& health = o.addComponent<HealthController>();
    // The default is an empty function, and calling an empty std::function throws, hence the test.
    if (ready) ready(o, health);
    o.setActive(true);
    // This frame lets start run, so the returned component already has its health filled. A value
    // that start must see belongs in `ready`; one set on the result replaces what start filled in.
    frames(1);
    return health;
  }

  // Records the wired events of `health`, and at each one what the component looked like.
  void record(HealthController& health) {
    // The cast keeps the text short: -20.0f is logged as "hurt -20" and not "hurt -20.000000".
    // Both listeners refer to the fixture and to the component, so they must not fire once either
    // is gone.
    health.onReceiveDamage.addListener(
        [this, &health] { events.push_back("hurt " + std::to_string(static_cast<int>(health.CurrentHealth))); });
    health.OnDead.addListener(
        [this, &health] { events.push_back("dead " + std::to_string(static_cast<int>(health.CurrentHealth))); });
  }

  engine::Object& tagged(const std::string& name, const std::string& tag) {
    engine::Object& o = make(name);
    o.setTag(tag);
    return o;
  }

  // Entries appear in the order the events were raised and carry no object name, so a test that
  // records several components cannot tell them apart here.
  std::vector<std::string> events;
};

TEST_F(HealthTest, StartFillsHealthTakesItsPartsAndDrawsTheBar) {
  engine::Image* bar = nullptr;
  HealthController& health = target("Tank", "Enemy", [&](engine::Object& o, HealthController& h) {
    h.MaxHealth = 80.0f;
    o.addComponent<engine::Animator>().setController(controller());
    o.addComponent<engine::AudioSource>();
    bar = &make("Bar").addComponent<engine::Image>();
    // A fill other than full to begin with, so that the 1.0 expected below has to come from start
    // drawing the bar.
    bar->setFillAmount(0.3f);
    h.Health_Bar = bar;
  });
  EXPECT_FLOAT_EQ(health.CurrentHealth, 80.0f);
  // Setup added the animator and the audio source but never assigned them to the component; start
  // has to find them on its own object.
  EXPECT_EQ(health.Anim.get(), health.object().getComponent<engine::Animator>());
  EXPECT_EQ(health.AS.get(), health.object().getComponent<engine::AudioSource>());
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);

  // The fill is a share of MaxHealth: (80 - 20) / 80 = 0.75. A share of a fixed 100 would give
  // 0.6.
  health.ApplyDamage(20);
  EXPECT_FLOAT_EQ(health.CurrentHealth, 60.0f);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.75f);
}

TEST_F(HealthTest, APlayerFormDrawsTheHudBar) {
  engine::Object& ui = make("UIManager");
  // The manager wakes only after its image is set, and before the form is created, because the
  // form has to get its bar from it.
  ui.setActive(false);
  auto& manager = ui.addComponent<mechshift::UIManager>();
  manager.imgHealthBar = make("imgHealthBar").addComponent<engine::Image>();
  ui.setActive(true);
  // No bar is assigned to this form, so the one it holds afterwards comes from the UI manager. 150
  // of 200 left gives the fill of 0.75.
  HealthController& form = target("Robot", "Player", [](engine::Object&, HealthController& h) {
    h.isPlayer = true;
    h.MaxHealth = 200.0f;
  });
  form.ApplyDamage(50);
  EXPECT_EQ(form.Health_Bar.get(), manager.imgHealthBar.get());
  EXPECT_FLOAT_EQ(manager.imgHealthBar->fillAmount(), 0.75f);
}

TEST_F(HealthTest, HealthHandedOverBeforeTheFirstStartIsKept) {
  // The game manager copies health into a form it has just switched on, before that form starts.
  HealthController& form = target("Jet", "Player", [](engine::Object&, HealthController& h) {
    h.isPlayer = true;
    h.MaxHealth = 150.0f;
    // The first test leaves this field alone and sees it filled up to MaxHealth; a value already
    // present must survive start instead.
    h.CurrentHealth = 42.0f;
  });
  EXPECT_FLOAT_EQ(form.CurrentHealth, 42.0f);
  EXPECT_FLOAT_EQ(form.MaxHealth, 150.0f);
}

TEST_F(HealthTest, ALethalBlowHurtsThenKillsInOneCall) {
  engine::Image* bar = nullptr;
  HealthController& health = target("Robo", "Enemy", [&](engine::Object& o, HealthController& h) {
    o.addComponent<engine::Animator>().setController(controller());
    bar = &make("Bar").addComponent<engine::Image>();
    h.Health_Bar = bar;
  });
  // Set after start, which would otherwise be judged on keeping a preset value. The form of the
  // object is unchanged: its maximum stays as it was.
  health.CurrentHealth = 5.0f;
  record(health);

  health.ApplyDamage(25);
  // 5 - 25 = -20. The hurt event is raised before health is clamped to zero and the death event
  // after it, so a hurt listener must be ready for a negative value.
  EXPECT_EQ(events, (std::vector<std::string>{"hurt -20", "dead 0"}));
  EXPECT_TRUE(health.isDead);
  EXPECT_FLOAT_EQ(health.CurrentHealth, 0.0f);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.0f);
  EXPECT_TRUE(health.Anim->getBool("Hit"));
  EXPECT_TRUE(health.Anim->getBool("Dead"));

  // Dead is final: further blows change nothing and raise nothing.
  health.Anim->resetTrigger("Hit");
  // Hit was still set from the lethal blow and has just been reset, so finding it set below would
  // mean this blow raised it.
  health.ApplyDamage(10);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_FLOAT_EQ(health.CurrentHealth, 0.0f);
  EXPECT_FALSE(health.Anim->getBool("Hit"));
}

TEST_F(HealthTest, HurtTriggerFollowsFlightOnlyForPlayerForms) {
  struct Case {
    const char* name;
    bool isPlayer;
    bool flying;
    bool expectHurt;
  };
  // Flight silences the trigger for player forms alone. In all three rows the blow still costs 10
  // health and raises the hurt event.
  const Case cases[] = {
      {"walking form", true, false, true},
      {"flying form", true, true, false},
      {"enemy in the air", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HealthController& health =
        target(c.name, c.isPlayer ? "Player" : "Enemy", [&](engine::Object& o, HealthController& h) {
          h.isPlayer = c.isPlayer;
          h.HurtTrigger = "Hit";
          o.addComponent<engine::Animator>().setController(controller());
        });
    // The controller is attached during setup, so Fly exists by now. It has to be set before the
    // blow, which is when it is consulted.
    health.Anim->setBool("Fly", c.flying);
    record(health);
    health.ApplyDamage(10);
    EXPECT_EQ(health.Anim->getBool("Hit"), c.expectHurt);
    EXPECT_FLOAT_EQ(health.CurrentHealth, 90.0f);
    // The list is not emptied between rows, so the newest entry is the one to look at.
    EXPECT_EQ(events.back(), "hurt 90");
  }
}

TEST_F(HealthTest, APlayerIsNotHurtWhileTheLevelFails) {
  HealthController& form = target("Robot", "Player", [](engine::Object&, HealthController& h) { h.isPlayer = true; });
  HealthController& enemy = target("Robo", "Enemy");
  record(form);
  // Raised after both objects have started, so it bears on the blows alone. 500 would kill a form
  // with 100 health many times over.
  mechshift::GameManager::levelFailInProgress = true;
  form.ApplyDamage(500);
  enemy.ApplyDamage(30);
  EXPECT_FLOAT_EQ(form.CurrentHealth, 100.0f);
  EXPECT_FALSE(form.isDead);
  // Listeners were added to the form but not to the enemy, so the enemy's blow leaves no entry
  // here.
  EXPECT_TRUE(events.empty());
  EXPECT_FLOAT_EQ(enemy.CurrentHealth, 70.0f);  // enemies still take their blows
}

TEST_F(HealthTest, AnEnemysDisplayShowsAtTheFirstBlowAndGoesAtDeath) {
  engine::Object* display = nullptr;
  HealthController& enemy = target("Tank", "Enemy", [&](engine::Object&, HealthController& h) {
    display = &make("HealthCanvas");
    display->setActive(false);
    h.HealthCanvas = display;
  });
  EXPECT_FALSE(display->activeSelf());
  // Health goes 100, 70, 40 and then below zero. The middle blow shows that the display stays on
  // rather than switching over at each hit.
  enemy.ApplyDamage(30);
  EXPECT_TRUE(display->activeSelf());
  enemy.ApplyDamage(30);
  EXPECT_TRUE(display->activeSelf());
  enemy.ApplyDamage(50);
  EXPECT_FALSE(display->activeSelf());

  // A player form's display is the HUD's business.
  engine::Object* hud = nullptr;
  HealthController& form = target("Robot", "Player", [&](engine::Object&, HealthController& h) {
    h.isPlayer = true;
    hud = &make("FormCanvas");
    hud->setActive(false);
    h.HealthCanvas = hud;
  });
  // The form has a display of its own assigned and takes a real blow, so its staying hidden is due
  // to isPlayer.
  form.ApplyDamage(10);
  EXPECT_FALSE(hud->activeSelf());
}

TEST_F(HealthTest, ABlowStopsTheSoundPlaying) {
  HealthController& enemy = target("Robo", "Enemy", [](engine::Object& o, HealthController&) {
    auto& source = o.addComponent<engine::AudioSource>();
    source.clip = engine::AudioClip::make("roar", 5.0f);
  });
  // Played after start, because AS is filled in there. The clip lasts 5 seconds and no frame runs
  // before the check, so it cannot have ended by itself.
  enemy.AS->play();
  ASSERT_TRUE(enemy.AS->isPlaying());
  enemy.ApplyDamage(10);
  EXPECT_FALSE(enemy.AS->isPlaying());
}

class DamageVolumeTest : public HealthTest {
 protected:
  // The upper bound is excluded from the draw, so a range one wide gives a fixed blow: 30 and 31
  // deal 30. Tests that need exact health use this.
  DamageController& volume(int minDamage = 10, int maxDamage = 50) {
    engine::Object& shot = make("Shot");
    auto& d = shot.addComponent<DamageController>();
    d.MinDamage = minDamage;
    d.MaxDamage = maxDamage;
    return d;
  }
};

TEST_F(DamageVolumeTest, DamageIsDrawnFromMinUpToButExcludingMax) {
  std::set<int> seen;
  // If the 40 values are equally likely, 400 draws leave one of them out with a chance of about 40
  // x (39/40)^400, which is under 0.2 percent.
  for (int i = 0; i < 400; ++i) {
    HealthController& enemy =
        target("Robo", "Enemy", [](engine::Object&, HealthController& h) { h.MaxHealth = 1000.0f; });
    // A volume is used up by its first hit, so each draw needs a new one. The enemy is new as
    // well, so its loss is a single blow, and 1000 health keeps it alive.
    volume().ApplyDamage(enemy.transform());
    seen.insert(1000 - static_cast<int>(enemy.CurrentHealth));
    engine::Object::destroy(&enemy.object());
  }
  // The set is sorted, so its ends are the smallest and largest blow. A size of 50 - 10 = 40 then
  // proves that no value between them is missing.
  EXPECT_EQ(*seen.begin(), 10);
  EXPECT_EQ(*seen.rbegin(), 49);
  EXPECT_EQ(seen.size(), 40u);
}

TEST_F(DamageVolumeTest, AHitOnAPartHurtsTheHealthAboveAndRemovesTheVolume) {
  HealthController& enemy = target("Tank", "Enemy");
  HealthController& other = target("Robo", "Enemy");
  // The contact is with a child that has no health, so the volume has to search upward through the
  // parents.
  engine::Object& turret = make("Turret", &enemy.object());
  turret.setTag("Untagged");  // the tag that counts is the one of the object holding the health
  DamageController& d = volume(30, 31);
  // A handle turns false once its object is removed, whereas the reference `d` must not be used
  // after that frame.
  engine::Handle<engine::Object> shot = d.object();
  d.ApplyDamage(turret.transform());
  EXPECT_FLOAT_EQ(enemy.CurrentHealth, 70.0f);
  // The hit marks the volume at once, but the object stays until the next frame, which is why `d`
  // can still be called below.
  EXPECT_TRUE(d.AutoDestruct);
  // Removal is under way: a second contact in the same frame hurts nobody.
  d.ApplyDamage(other.transform());
  EXPECT_FLOAT_EQ(other.CurrentHealth, 100.0f);
  frames(1);
  EXPECT_FALSE(shot);
}

TEST_F(DamageVolumeTest, MissesLeaveTheVolumeUntilItsTimeRunsOut) {
  HealthController& friendly = target("Robot", "Player");
  engine::Object& wall = tagged("Wall", "Enemy");  // right tag, but nothing to hurt
  DamageController& d = volume();
  // Counted from here: the friendly form ran its start-up frame before the volume existed. The
  // checks at 0.4 and 0.6 seconds lie on either side of the limit.
  d.AutoDestructTime = 0.5f;
  engine::Handle<engine::Object> shot = d.object();
  d.ApplyDamage(friendly.transform());
  d.ApplyDamage(wall.transform());
  EXPECT_FLOAT_EQ(friendly.CurrentHealth, 100.0f);
  EXPECT_FALSE(d.AutoDestruct);
  seconds(0.4);
  EXPECT_TRUE(shot);
  seconds(0.2);
  EXPECT_FALSE(shot);
}

class AreaBlastTest : public HealthTest {
 protected:
  // A free body with health that the blast can meet; it floats where it is put.
  HealthController& visitor(const std::string& name, const std::string& tag, glm::vec3 at, float maxHealth = 100.0f) {
    return target(name, tag, [&](engine::Object& o, HealthController& h) {
      h.MaxHealth = maxHealth;
      // Placed while still inactive, so the body does not first appear at the origin, where the
      // blasts are.
      o.transform().setPosition(at);
      o.addComponent<engine::BoxCollider>();
      o.addComponent<engine::Rigidbody>().setUseGravity(false);
    });
  }

  // Unlike target(), this runs no frame after activation, so the caller decides how long the blast
  // has acted when it checks.
  AreaDamage& blast(glm::vec3 at, const std::function<void(engine::Object&, AreaDamage&)>& ready = {}) {
    engine::Object& o = make("Blast");
    o.setActive(false);
    o.transform().setPosition(at);
    // A trigger reports overlaps without pushing bodies away, so visitors stay where they were
    // put.
    o.addComponent<engine::SphereCollider>().setIsTrigger(true);
    auto& area = o.addComponent<AreaDamage>();
    if (ready) ready(o, area);
    o.setActive(true);
    return area;
  }
};

TEST_F(AreaBlastTest, EveryOpponentInsideTakesFiveHundredOnce) {
  HealthController& near = visitor("Near", "Enemy", {5.0f, 0.0f, 0.0f});
  HealthController& far = visitor("Far", "Enemy", {40.0f, 0.0f, 0.0f});
  HealthController& outside = visitor("Outside", "Enemy", {80.0f, 0.0f, 0.0f});
  HealthController& player = visitor("Robot", "Player", {3.0f, 0.0f, 0.0f});
  // An enemy without a body of its own (moved by its navigation agent) is hit as well.
  HealthController& walker = target("Walker", "Enemy", [](engine::Object& o, HealthController&) {
    o.transform().setPosition({0.0f, 0.0f, 10.0f});
    o.addComponent<engine::BoxCollider>();
  });
  int deaths = 0;
  near.OnDead.addListener([&] { ++deaths; });
  AreaDamage& area = blast({0.0f, 0.0f, 0.0f});
  // With a radius of 50, the bodies at 5, 10 and 40 are inside and the one at 80 is out of reach.
  // The player at 3 is well inside, so only its tag spares it.
  frames(10);
  // Neither the radius nor `destroyer` was set by this test; the component found the sphere and
  // sized it itself.
  EXPECT_FLOAT_EQ(area.destroyer->radius(), 50.0f);
  EXPECT_TRUE(near.isDead);
  EXPECT_TRUE(far.isDead);
  EXPECT_TRUE(walker.isDead);
  EXPECT_FALSE(outside.isDead);
  EXPECT_FLOAT_EQ(outside.CurrentHealth, 100.0f);
  EXPECT_FLOAT_EQ(player.CurrentHealth, 100.0f);
  EXPECT_EQ(deaths, 1);
}

TEST_F(AreaBlastTest, LeavingAndComingBackIsAnotherBlow) {
  HealthController& boss = visitor("Boss", "Enemy", {0.0f, 0.0f, 0.0f}, 2000.0f);
  // A sphere given in the scene keeps its own radius.
  AreaDamage& area = blast({0.0f, 0.0f, 0.0f}, [](engine::Object& o, AreaDamage& a) {
    auto* sphere = o.getComponent<engine::SphereCollider>();
    sphere->setRadius(4.0f);
    a.destroyer = sphere;
  });
  frames(5);
  EXPECT_FLOAT_EQ(area.destroyer->radius(), 4.0f);
  // 2000 - 500 after five frames of contact: the blow falls on entering and does not repeat while
  // the body stays inside.
  EXPECT_FLOAT_EQ(boss.CurrentHealth, 1500.0f);
  auto* body = boss.object().getComponent<engine::Rigidbody>();
  // 20 is far outside the radius of 4. The frames that follow let physics notice the exit; without
  // them the return would not count as a new entry.
  body->setPosition({20.0f, 0.0f, 0.0f});
  frames(5);
  body->setPosition({1.0f, 0.0f, 0.0f});
  frames(5);
  EXPECT_FLOAT_EQ(boss.CurrentHealth, 1000.0f);
}

class ProjectileMoverTest : public HealthTest {
 protected:
  // An obstacle with a collider but no health or body of its own, centred on the Z axis along
  // which the shots fly.
  engine::Object& wall(const std::string& name, const std::string& tag, float z, float depth = 1.0f) {
    engine::Object& o = tagged(name, tag);
    o.transform().setPosition({0.0f, 0.0f, z});
    o.addComponent<engine::BoxCollider>().setSize({4.0f, 4.0f, depth});
    return o;
  }

  // Flies from the origin along +Z. The effect is an inactive template that is copied at the
  // contact, and the optional volume always deals 25.
  ProjectileMover& shot(float speed, bool withVolume) {
    engine::Object& effect = make("Sparks");
    effect.setActive(false);
    engine::Object& o = make("Shot");
    o.setActive(false);
    o.setTag("Bullet");
    auto& mover = o.addComponent<ProjectileMover>();
    mover.speed = speed;
    mover.hitPrefab = effect;
    mover.hitLifetime = 0.5f;
    if (withVolume) {
      auto& d = o.addComponent<DamageController>();
      d.MinDamage = 25;
      d.MaxDamage = 26;
    }
    o.setActive(true);
    return mover;
  }

  // Counts root objects by exact name, adding each comparison as 0 or 1. A copied effect bears its
  // template's name, so 2 means one live effect.
  int count(const std::string& name) {
    int n = 0;
    for (std::size_t i = 0; i < scene().rootCount(); ++i) n += scene().root(i).name() == name;
    return n;
  }
};

TEST_F(ProjectileMoverTest, FliesPastBulletsAndEndsAtTheFirstRealHit) {
  wall("OtherShot", "Bullet", 5.0f);
  HealthController& enemy = target("Tank", "Enemy", [](engine::Object& o, HealthController&) {
    o.transform().setPosition({0.0f, 0.0f, 10.0f});
    o.addComponent<engine::BoxCollider>().setSize({4.0f, 4.0f, 1.0f});
  });
  ProjectileMover& mover = shot(20.0f, true);
  engine::Handle<engine::Object> projectile = mover.object();
  // At 20 units a second the shot is now near z = 5, inside the bullet-tagged box. The enemy's
  // front face is at 9.5, reached after about 0.48 seconds.
  seconds(0.25);
  ASSERT_TRUE(projectile);
  EXPECT_NEAR(projectile->transform().position().z, 5.0f, 0.5f);
  seconds(0.5);
  EXPECT_FALSE(projectile);
  EXPECT_FLOAT_EQ(enemy.CurrentHealth, 75.0f);
  ASSERT_EQ(count("Sparks"), 2);  // the template and the effect at the contact
  // The effect appeared at about 0.48 seconds and lives 0.5. It was still there at 0.75 seconds
  // and is gone by 1.35.
  seconds(0.6);
  EXPECT_EQ(count("Sparks"), 1);
}

TEST_F(ProjectileMoverTest, AFastShotCannotSkipAThinTarget) {
  HealthController& enemy = target("Robo", "Enemy", [](engine::Object& o, HealthController&) {
    o.transform().setPosition({0.0f, 0.0f, 30.0f});
    o.addComponent<engine::BoxCollider>().setSize({2.0f, 2.0f, 0.05f});
  });
  // In a frame of 1/60 second this shot covers 50 units, past a target 0.05 thick at z = 30.
  // Testing just the position where it lands would miss it.
  ProjectileMover& mover = shot(3000.0f, true);
  engine::Handle<engine::Object> projectile = mover.object();
  frames(3);
  EXPECT_FALSE(projectile);
  EXPECT_FLOAT_EQ(enemy.CurrentHealth, 75.0f);
}

TEST_F(ProjectileMoverTest, AShotWithoutAVolumeStillEndsAtScenery) {
  wall("Rock", "Untagged", 4.0f);
  ProjectileMover& mover = shot(20.0f, false);
  engine::Handle<engine::Object> projectile = mover.object();
  // The rock's face at 3.5 is reached after about 0.18 seconds, so the effect is still within its
  // half second when counted.
  seconds(0.5);
  EXPECT_FALSE(projectile);
  EXPECT_EQ(count("Sparks"), 2);
}

}  // namespace
