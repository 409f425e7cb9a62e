/*
 * Checks what a switch of form changes in a running level: which form is active, what health,
 * stamina and position pass to it, and which HUD parts and materials follow. Each test starts a
 * level through playLevel, whose callback edits the GameManager before play begins, then calls
 * ActivePlayer, ReadyPlayer or ToggleCanvasHUD and reads the outcome from the objects the manager
 * holds. Appearance supplies materials that the test and the manager share, so colour and texture
 * changes can be seen from outside.
 */
#include "engine/render/Material.h"
#include "tests/levelplay/LevelFixture.h"

namespace {

using mechshift::BasicBehaviour;
using mechshift::FlyControllerC;
using mechshift::GameManager;
using mechshift::HealthController;

class FormsTest : public mechshift::testing::LevelTest {
 protected:
  template <class T>
  T& of(int form) {
    // The lookup is dereferenced unchecked, so ask only for a component the form is known to
    // carry.
    return *gm->Players[form].player->getComponent<T>();
  }
};

// Forms: 0 walks (BasicBehaviour), 1 and 2 fly (FlyControllerC); all carry health.
TEST_F(FormsTest, StaminaIsHandedOverBetweenWalkerAndFlyerOnly) {
  struct Case {
    const char* name;
    int from, to;
    float fromMax, fromCurrent;  // the old form's stamina
    float toMax, toCurrent;      // the new form's stamina before the switch
    float expectMax, expectCurrent;
  };
  // Every row gives the two forms different stamina, so a copy and a non-copy cannot look alike.
  // In the first row the flyer's own 50 of 50 becomes the walker's 60 of 100; in the last, the
  // second flyer keeps 110 of 120 although the first held 30 of 80.
  const Case cases[] = {
      {"walker to flyer", 0, 1, 100, 60, 50, 50, 100, 60},
      {"flyer to walker", 1, 0, 80, 30, 100, 100, 80, 30},
      {"flyer to flyer", 1, 2, 80, 30, 120, 110, 120, 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playLevel(1, [&](GameManager& m, engine::Scene&) { m.levels[0].playerNo = c.from; });
    // Walker and flyer keep stamina in differently named fields, so the presence of a
    // BasicBehaviour decides which pair is written.
    auto setStamina = [&](int form, float max, float current) {
      if (auto* walker = gm->Players[form].player->getComponent<BasicBehaviour>()) {
        walker->MaxStamina = max;
        walker->c_Stamina = current;
      } else {
        of<FlyControllerC>(form).maxStamina = max;
        of<FlyControllerC>(form).Stamina = current;
      }
    };
    // Written after the level has started, so nothing the start does to stamina can disturb the
    // values under test.
    setStamina(c.from, c.fromMax, c.fromCurrent);
    setStamina(c.to, c.toMax, c.toCurrent);
    gm->ActivePlayer(c.to);
    if (auto* walker = gm->Players[c.to].player->getComponent<BasicBehaviour>()) {
      EXPECT_FLOAT_EQ(walker->MaxStamina, c.expectMax);
      EXPECT_FLOAT_EQ(walker->c_Stamina, c.expectCurrent);
    } else {
      EXPECT_FLOAT_EQ(of<FlyControllerC>(c.to).maxStamina, c.expectMax);
      EXPECT_FLOAT_EQ(of<FlyControllerC>(c.to).Stamina, c.expectCurrent);
    }
  }
}

TEST_F(FormsTest, TheNewFormTakesHealthAndStandsFiveUnitsAboveWithTheOldRotation) {
  playLevel(1);
  engine::Object& walker = *gm->Players[0].player;
  walker.transform().setPosition({3.0f, 1.0f, -4.0f});
  walker.transform().setEulerAngles({0.0f, 135.0f, 0.0f});
  of<HealthController>(0).CurrentHealth = 42.0f;
  of<HealthController>(0).MaxHealth = 150.0f;
  // The jet is parked far from the walker, so matching coordinates afterwards can only come from
  // the switch.
  gm->Players[1].player->transform().setPosition({100.0f, 0.0f, 100.0f});
  // The transformation has already switched the old camera off; the switch leaves it so.
  gm->Players[0].PlayerCam->setActive(false);

  gm->ActivePlayer(1);
  engine::Object& jet = *gm->Players[1].player;
  // The walker stood at y 1, so five units up gives 6, while x and z carry over unchanged.
  glm::vec3 at = jet.transform().position();
  EXPECT_NEAR(at.x, 3.0f, 1e-4f);
  EXPECT_NEAR(at.y, 6.0f, 1e-4f);
  EXPECT_NEAR(at.z, -4.0f, 1e-4f);
  EXPECT_NEAR(jet.transform().eulerAngles().y, 135.0f, 1e-3f);
  EXPECT_FLOAT_EQ(of<HealthController>(1).CurrentHealth, 42.0f);
  EXPECT_FLOAT_EQ(of<HealthController>(1).MaxHealth, 150.0f);
  // Addresses are compared, since both components hold equal health by now and values could not
  // tell them apart.
  EXPECT_EQ(gm->HC.get(), &of<HealthController>(1));
  EXPECT_EQ(gm->HC_old.get(), &of<HealthController>(0));
  EXPECT_EQ(gm->C_Player, 1);

  // Exactly one form is current, with its camera, controls and canvas on and its switch locked.
  EXPECT_FALSE(walker.activeSelf());
  EXPECT_TRUE(jet.activeSelf());
  EXPECT_TRUE(gm->Players[1].PlayerCam->activeSelf());
  EXPECT_FALSE(gm->Players[0].PlayerCam->activeSelf());
  EXPECT_EQ(gm->MainCamera.get(), gm->Players[1].PlayerCam.get());
  for (int form = 0; form < 3; ++form) {
    SCOPED_TRACE(form);
    bool current = form == 1;
    EXPECT_EQ(gm->Players[form].PlayerControls->activeSelf(), current);
    EXPECT_EQ(gm->Players[form].ExtraControls->getComponent<engine::Canvas>()->enabled(), current);
    // The switch button runs opposite to the other two: the form in play cannot be chosen again,
    // the rest can.
    EXPECT_EQ(gm->Players[form].SwitchBtn->getComponent<engine::Button>()->interactable(), !current);
  }
  EXPECT_TRUE(gm->CanvasHUD->enabled());
  EXPECT_TRUE(gm->MainControls->activeSelf());
}

TEST_F(FormsTest, AFormWithoutHealthStaysWhereItIs) {
  playLevel(1, [](GameManager& m, engine::Scene&) {
    engine::Object::destroy(m.Players[2].player->getComponent<HealthController>());
  });
  frames(1);
  // Position and stamina get values a hand-over would overwrite. Both must survive, which shows
  // that a missing HealthController stops the placing and the stamina copy, though the form still
  // becomes current.
  gm->Players[2].player->transform().setPosition({100.0f, 0.0f, 100.0f});
  of<FlyControllerC>(2).Stamina = 7.0f;
  gm->ActivePlayer(2);
  EXPECT_NEAR(gm->Players[2].player->transform().position().x, 100.0f, 1e-4f);
  EXPECT_FLOAT_EQ(of<FlyControllerC>(2).Stamina, 7.0f);
  EXPECT_EQ(gm->C_Player, 2);
  EXPECT_EQ(gm->HC.get(), &of<HealthController>(0));  // the last form set up that had health
}

TEST_F(FormsTest, HudSwitchLeavesTheFormsOwnControlsAlone) {
  playLevel(1);
  auto& crosshair = *gm->Players[0].player->getComponent<mechshift::AimAssist>()->aimCrosshair;
  gm->ToggleCanvasHUD(false);  // a power attack starts
  EXPECT_FALSE(gm->CanvasHUD->enabled());
  EXPECT_FALSE(gm->MainControls->activeSelf());
  EXPECT_FALSE(ui->MainPnl->activeSelf());
  // The canvas on ExtraControls goes off with the HUD, while the PlayerControls object stays
  // active through both calls.
  EXPECT_FALSE(gm->Players[0].ExtraControls->getComponent<engine::Canvas>()->enabled());
  EXPECT_FALSE(crosshair.enabled());
  EXPECT_TRUE(gm->Players[0].PlayerControls->activeSelf());
  gm->ToggleCanvasHUD(true);  // and ends
  EXPECT_TRUE(gm->CanvasHUD->enabled());
  EXPECT_TRUE(ui->MainPnl->activeSelf());
  EXPECT_TRUE(crosshair.enabled());
  EXPECT_TRUE(gm->Players[0].PlayerControls->activeSelf());
}

TEST_F(FormsTest, SwitchingToAFormTheCharacterDoesNotHaveChangesNothing) {
  playLevel(1);
  // The forms are numbered 0 to 2, so 7 must be refused with a log line before the current form is
  // touched.
  gm->ActivePlayer(7);
  EXPECT_EQ(gm->C_Player, 0);
  EXPECT_TRUE(gm->Players[0].player->activeSelf());
  EXPECT_TRUE(log.containsPrefix("ActivePlayer: the character has no form 7"));
}

// Holds the materials by shared pointer, so a test can inspect the same objects the manager
// paints.
struct Appearance {
  std::shared_ptr<engine::Material> paint = std::make_shared<engine::Material>("paint");
  std::shared_ptr<engine::Material> skin = std::make_shared<engine::Material>("skin");
  void addTo(GameManager& m) {
    GameManager::PlayerModifications painted;
    painted.MaterialVal = paint;
    painted.useColor = true;
    painted.ColorVal = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    GameManager::PlayerModifications textured;
    textured.MaterialVal = skin;
    textured.TextureVal = {"robot_a", "robot_b", "robot_c"};
    GameManager::PlayerModifications empty;  // no material: skipped
    empty.useColor = true;
    // Form 0 gets the coloured entry followed by one without a material, form 2 the textured one,
    // and form 1 gets none here.
    m.Players[0].PlayerData = {painted, empty};
    m.Players[2].PlayerData = {textured};
  }
};

TEST_F(FormsTest, TheChosenAppearanceGoesOnTheSharedMaterialsOfEveryForm) {
  Appearance look;
  // Stored before the level starts, because the start already applies it. Index 2 picks the third
  // entry of each list: blue and "robot_c".
  engine::Prefs::setInt("setTexture", 2);
  playLevel(1, [&](GameManager& m, engine::Scene&) { look.addTo(m); });
  EXPECT_EQ(look.paint->getColor("_CarColor"), glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(look.skin->mainTexture(), "robot_c");  // form 2 is not current but takes it too

  engine::Prefs::setInt("setTexture", 1);
  // The switch reads the preference again, so index 1 now gives green and "robot_b", even though
  // form 1 itself has no entry in Appearance.
  gm->ActivePlayer(1);
  EXPECT_EQ(look.paint->getColor("_CarColor"), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(look.skin->mainTexture(), "robot_b");

  // An index the store never offers leaves the materials as they are.
  engine::Prefs::setInt("setTexture", 9);
  gm->ReadyPlayer(0);
  EXPECT_EQ(look.skin->mainTexture(), "robot_b");
  EXPECT_TRUE(log.containsPrefix("Appearance 9 is not offered"));
}

TEST_F(FormsTest, TestingDataKeepsTheMaterialsAsTheSceneSetThem) {
  Appearance look;
  look.paint->setColor("_CarColor", {0.5f, 0.5f, 0.5f, 1.0f});
  look.skin->setMainTexture("scene_texture");
  engine::Prefs::setInt("setTexture", 1);
  playLevel(1, [&](GameManager& m, engine::Scene&) {
    // Without this flag the stored index 1 would turn the paint green and the skin to "robot_b",
    // at the start or at the switch to form 2.
    m.TestingData = true;
    look.addTo(m);
  });
  gm->ActivePlayer(2);
  EXPECT_EQ(look.paint->getColor("_CarColor"), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  EXPECT_EQ(look.skin->mainTexture(), "scene_texture");
}

}  // namespace
