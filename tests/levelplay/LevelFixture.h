/*
 * Builds a level scene in code, drives it and records the UI manager's wired events. loadLevel
 * creates the scene, with a UI tree if none exists yet, three forms and four default levels, and
 * lets the test's callback adjust them; playLevel also stores the prefs first and runs a frame.
 * After that a test moves the level on with kill and gameSeconds and looks up what was raised
 * through raisedCount and raisedAt. A level has to be loaded before kill is used, because loading
 * is what sets gm.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/platform/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Localize.h"
#include "engine/ui/Text.h"
#include "game/enemies/AimAssist.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/UIManager.h"
#include "game/player/BasicBehaviour.h"
#include "game/player/FlyControllerC.h"
#include "game/player/HealthController.h"
#include "tests/support/EngineFixture.h"

namespace mechshift::testing {

// A small level scene built in code: a UI manager with the HUD widgets the game manager takes, a game
// manager with three forms (a walker and two flyers, each with health) and a level table the test
// fills. Wired events are recorded by name with the game time they were raised at.
class LevelTest : public EngineTest {
 protected:
  LevelTest() {
    engine::Prefs::close();
    // Both counters are static and outlive a single test, so they are reset here to keep one
    // test's fails and score out of the next.
    GameManager::countLevelFail = 0;
    GameManager::levelScore = 0;
    // The builders are empty, so a switch to one of these scenes finds a registered name without
    // the fixture adding any content.
    engine.scenes().registerScene("Loading", 3, [](engine::Scene&) {});
    engine.scenes().registerScene("LevelSelection", 2, [](engine::Scene&) {});
  }

  struct Raised {
    std::string name;
    double time;
  };

  engine::Text& addText(engine::Object& parent, const std::string& name) {
    return make(name, &parent).addComponent<engine::Text>();
  }

  // The UI manager's object tree; `into` is the scene it is built in.
  UIManager& buildUi(engine::Scene& into) {
    engine::Object& root = into.createObject("UIManager");
    UIManager& ui = root.addComponent<UIManager>();
    engine::Object& menu = into.createObject("MainMenu", &root);
    menu.setActive(false);
    engine::Object& gameplay = into.createObject("Gameplay", &root);
    // The HUD widgets below all hang under this object, so none of them is active in the scene
    // until Gameplay is switched on.
    gameplay.setActive(false);
    ui.rootMainMenu = menu;
    ui.rootGameplay = gameplay;
    engine::Object& hud = into.createObject("MainPnl", &gameplay);
    ui.MainPnl = hud;
    ui.txtRoboTargets = addText(hud, "txtRoboTargets");
    ui.txtCarsTargets = addText(hud, "txtCarsTargets");
    ui.txtTanksTargets = addText(hud, "txtTanksTargets");
    ui.txtJetsTargets = addText(hud, "txtJetsTargets");
    ui.imgHealthBar = into.createObject("imgHealthBar", &hud).addComponent<engine::Image>();
    ui.imgStaminaBar = into.createObject("imgStaminaBar", &hud).addComponent<engine::Image>();
    engine::Object& instruction = into.createObject("instructionPanel", &gameplay);
    engine::Text& ins = addText(instruction, "txtIns");
    ins.object().addComponent<engine::Localize>();
    ui.txtIns = ins;
    ui.txtTime = addText(gameplay, "txtTime");
    ui.txtSuccessTotalCash = addText(gameplay, "txtSuccessTotalCash");
    ui.txtFailCash = addText(gameplay, "txtFailCash");
    ui.btnSkipLevel = into.createObject("btnSkipLevel", &gameplay);
    ui.btn2xCoins = into.createObject("btn2xCoins", &gameplay);
    // The listeners are attached while the UI tree is built, which happens once for a surviving UI
    // manager. Attaching them on each level load would record every event twice after a second
    // load.
    recordWired(ui.EventBeforeStart, "EventBeforeStart");
    recordWired(ui.EventInstruction, "EventInstruction");
    recordWired(ui.EventGameStart, "EventGameStart");
    recordWired(ui.EventGamePause, "EventGamePause");
    recordWired(ui.EventGameResume, "EventGameResume");
    recordWired(ui.EventGameOver, "EventGameOver");
    recordWired(ui.EventLevelUp, "EventLevelUp");
    recordWired(ui.EventLevelUpRate, "EventLevelUpRate");
    return ui;
  }

  void recordWired(engine::WiredEvent& event, const std::string& name) {
    // The name is captured by value, since the parameter may refer to a temporary made from a
    // literal. Capturing this means the event must not be raised once the fixture is gone.
    event.addListener([this, name] { raised.push_back({name, engine::Time::time()}); });
  }

  int raisedCount(const std::string& name) const {
    int n = 0;
    for (auto& r : raised) n += r.name == name;
    return n;
  }

  // Gives the time of the first match: for an event raised at 2.0 and 5.0 the answer is 2.0. An
  // event that was not raised gives -1.
  double raisedAt(const std::string& name) const {
    for (auto& r : raised)
      if (r.name == name) return r.time;
    return -1.0;
  }

  // The struct keyword is needed because GameManager also has a data member called Players, which
  // hides the type of the same name.
  struct GameManager::Players makeForm(engine::Scene& into, const std::string& name, bool walker) {
    struct GameManager::Players form;
    engine::Object& player = into.createObject(name);
    // Switched off before the components are added, so they are attached to an inactive object.
    player.setActive(false);
    player.addComponent<HealthController>();
    if (walker) {
      player.addComponent<BasicBehaviour>();
      auto& aim = player.addComponent<AimAssist>();
      aim.aimCrosshair = into.createObject(name + "Crosshair").addComponent<engine::Image>();
    } else {
      player.addComponent<FlyControllerC>();
    }
    form.player = player;
    // The camera, controls, switch button and extra controls are created without a parent, so
    // deactivating the player does not hide them. Their names come from the form: "Jet" gives
    // JetCam, JetControls, JetSwitch and JetExtra.
    form.PlayerCam = into.createObject(name + "Cam");
    form.PlayerCam->setActive(false);
    form.PlayerControls = into.createObject(name + "Controls");
    form.PlayerControls->setActive(false);
    engine::Object& switchButton = into.createObject(name + "Switch");
    switchButton.addComponent<engine::Button>();
    form.SwitchBtn = switchButton;
    engine::Object& extra = into.createObject(name + "Extra");
    // Here the canvas is disabled and the object stays active, unlike the camera and controls
    // above, which are deactivated as objects.
    extra.addComponent<engine::Canvas>().setEnabled(false);
    form.ExtraControls = extra;
    return form;
  }

  // Builds and loads the level scene "MainScene". `configure` sets the level table and anything else
  // before the scene wakes.
  GameManager& loadLevel(const std::function<void(GameManager&, engine::Scene&)>& configure = {}) {
    // The builder captures configure by reference and sets gm, which is read below, so it has to
    // run before createScene returns.
    engine.scenes().createScene("MainScene", [&](engine::Scene& scene) {
      // The UI manager outlives the level scene: only the first level builds one.
      if (!UIManager::ins) buildUi(scene);
      engine::Object& managerObject = scene.createObject("GameManager");
      GameManager& manager = managerObject.addComponent<GameManager>();
      // The order fixes the indices tests use: Robot is 0, Jet is 1 and Plane is 2.
      manager.Players.push_back(makeForm(scene, "Robot", true));
      manager.Players.push_back(makeForm(scene, "Jet", false));
      manager.Players.push_back(makeForm(scene, "Plane", false));
      manager.MainControls = scene.createObject("MainControls");
      engine::Object& hudCanvas = scene.createObject("CanvasHUD");
      manager.CanvasHUD = hudCanvas.addComponent<engine::Canvas>();
      manager.TutorialPanel = scene.createObject("TutorialPanel");
      manager.TutorialPanel->setActive(false);
      manager.NPC_Cars = scene.createObject("NPC_Cars");
      manager.NPC_Cars->setActive(false);
      manager.NPC_Humans = scene.createObject("NPC_Humans");
      manager.NPC_Humans->setActive(false);
      manager.levels.clear();
      // Names count from 1 while the index counts from 0: index 2 holds Start3 at {30, 0, 5} and
      // Item3. The different x positions let a test tell which level placed the player.
      for (int i = 0; i < 4; ++i) {
        GameManager::Levels level;
        level.RoboTargets = 3;
        level.playerPos = scene.createObject("Start" + std::to_string(i + 1));
        level.playerPos->transform().setPosition({10.0f * (i + 1), 0.0f, 5.0f});
        level.item = scene.createObject("Item" + std::to_string(i + 1));
        level.item->setActive(false);
        manager.levels.push_back(level);
      }
      // Runs last, so it sees the finished forms and level table and may replace them. gm is not
      // yet set for this level at that point, so the callback should use the manager it is given.
      if (configure) configure(manager, scene);
      gm = &manager;
    });
    ui = UIManager::ins.get();
    return *gm;
  }

  // Loads a level with "Tutorial" done, so it starts directly.
  GameManager& playLevel(int levelNumber, const std::function<void(GameManager&, engine::Scene&)>& configure = {}) {
    // Both values are stored before the load, so they are in place when the level's code first
    // asks for them.
    engine::Prefs::setInt("Tutorial", 1);
    engine::Prefs::setInt("CurrentLevel", levelNumber);
    GameManager& manager = loadLevel(configure);
    frames(1);
    return manager;
  }

  // Each counter is lowered before OnEnemyDead is called, so the manager sees the new count when
  // it is told. kill(2, 1) makes three calls, two for robots and then one for a car. Nothing stops
  // at zero, so killing more than are left makes a counter negative.
  void kill(int robots, int cars = 0, int tanks = 0, int jets = 0) {
    for (int i = 0; i < robots; ++i) {
      --gm->RoboTargetsLeft;
      gm->OnEnemyDead();
    }
    for (int i = 0; i < cars; ++i) {
      --gm->CarTargetsLeft;
      gm->OnEnemyDead();
    }
    for (int i = 0; i < tanks; ++i) {
      --gm->TankTargetsLeft;
      gm->OnEnemyDead();
    }
    for (int i = 0; i < jets; ++i) {
      --gm->JetTargetsLeft;
      gm->OnEnemyDead();
    }
  }

  // Runs frames until the game time has advanced by `s` seconds.
  void gameSeconds(double s) {
    // The small tolerance in the loop absorbs rounding: sixty steps of 1/60 may add up to just
    // under 1 and would otherwise cost an extra frame. The game clock has to be running, because
    // at time scale zero the target is not reached.
    double until = engine::Time::time() + s;
    while (engine::Time::time() < until - 1e-9) frames(1);
  }

  // Neither pointer owns its object, and both are null until loadLevel has run. gm changes with
  // each load, while ui can keep pointing to the same manager across levels.
  UIManager* ui = nullptr;
  GameManager* gm = nullptr;
  std::vector<Raised> raised;
};

}  // namespace mechshift::testing
