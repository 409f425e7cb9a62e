#include "game/scenes/MainScene.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/KeyCode.h"
#include "engine/input/TouchButton.h"
#include "engine/input/TouchStick.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelAnimation.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelInstance.h"
#include "engine/render/Sky.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/analytics/AnalyticsSceneObjects.h"
#include "game/enemies/AimAssist.h"
#include "game/enemies/MapCanvasController.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/Tutorial.h"
#include "game/player/ARPGcameraC.h"
#include "game/player/AimBehaviourBasic.h"
#include "game/player/BasicBehaviour.h"
#include "game/player/FlyBehaviour.h"
#include "game/player/FlyControllerC.h"
#include "game/player/HealthController.h"
#include "game/player/MyAttackScript.h"
#include "game/player/MoveBehaviour.h"
#include "game/player/ThirdPersonOrbitCamBasic.h"
#include "game/scenes/FormCameraLink.h"
#include "game/scenes/FormWeapons.h"
#include "game/scenes/CurrentFormTint.h"
#include "game/scenes/Effects.h"
#include "game/scenes/TransformationRig.h"
#include "game/scenes/Water.h"
#include "game/scenes/LevelContent.h"
#include "game/scenes/LevelTable.h"
#include "game/scenes/ModelDrivers.h"
#include "game/scenes/Town.h"
#include "game/scenes/RadarWidget.h"
#include "game/scenes/SceneBodies.h"
#include "game/scenes/SceneSound.h"
#include "game/scenes/SceneWidgets.h"
#include "game/sound/EngineSound.h"
#include "game/sound/FootstepSounds.h"
#include "game/sound/HitSounds.h"
#include "game/sound/SoundNames.h"

namespace mechshift {

namespace {

// Dark and see-through: white icons and captions read over the bright sky and the pale streets alike.
constexpr glm::vec4 kControl{0.06f, 0.08f, 0.14f, 0.5f};
// The switch of the form in play.
constexpr glm::vec4 kCurrentForm{0.20f, 0.45f, 0.85f, 0.8f};
constexpr glm::vec4 kHand{1.0f, 0.85f, 0.6f, 1.0f};

// Paint colours of the character's appearances, in the order the store offers them ("setTexture").
const std::vector<glm::vec4> kAppearancePaints = {
    {0.75f, 0.78f, 0.82f, 1.0f}, {0.80f, 0.12f, 0.14f, 1.0f}, {0.15f, 0.35f, 0.85f, 1.0f}};

enum FormIndex { kRobot = 0, kJet = 1, kDragon = 2, kFormCount = kCharacterFormCount };

struct FormSpec {
  const char* name;
  bool walks;
  // A flying form's character body, and how far behind it its camera hangs.
  float bodyRadius;
  float bodyHeight;
  float cameraDistance;
  // The creature flaps and gets hurt through an animator of its own; the vehicle has none.
  bool creature;
};

const FormSpec kForms[kFormCount] = {{"Robot", true, 0.0f, 0.0f, 0.0f, false},
                                     {"Jet", false, 1.0f, 2.0f, 9.0f, false},
                                     {"Dragon", false, 1.2f, 2.4f, 8.0f, true}};

// Flying forms fly on a layer of their own that the ground ray does not look at, so the ray, which starts
// inside the form's body, never takes the form for ground.
constexpr int kFlyingFormLayer = 8;

// The humanoid's body: a capsule standing on the object's origin.
constexpr float kRobotRadius = 0.4f;
constexpr float kRobotHeight = 1.8f;
// Root-motion pace of the locomotion state at "Speed" 1, units per second.
constexpr float kRobotRunPace = 3.0f;

// The humanoid's locomotion: every parameter its behaviours drive, and one looping state whose root
// motion follows "Speed".
std::shared_ptr<const engine::AnimatorController> robotController() {
  static const auto controller = [] {
    auto c = std::make_shared<engine::AnimatorController>("Robot");
    c->addFloat("H");
    c->addFloat("V");
    c->addFloat("Speed");
    c->addBool("Jump");
    c->addBool("Grounded", true);
    c->addTrigger("Hit");
    c->addTrigger("Dead");
    c->addBool("Fly");
    c->addBool("Aim");
    c->addState("Locomotion", {"locomotion", 1.0f, true}).moveWith({0.0f, 0.0f, kRobotRunPace}, "Speed");
    // Hover flight is driven by forces: its state has no root motion of its own.
    c->addState("Fly", {"fly", 1.0f, true});
    c->addTransition("Locomotion", "Fly").when("Fly");
    c->addTransition("Fly", "Locomotion").when("Fly", engine::AnimatorConditionMode::IfNot);
    formWeapons::addHumanoidAttacks(*c);
    return c;
  }();
  return controller;
}

// The creature's animator: the parameters its flight controller drives, and one looping flight state.
std::shared_ptr<const engine::AnimatorController> creatureController() {
  static const auto controller = [] {
    auto c = std::make_shared<engine::AnimatorController>("Dragon");
    c->addBool("run");
    c->addFloat("Vertical");
    c->addTrigger("Die");
    c->addTrigger("Hit");
    c->addState("Fly", {"fly", 1.0f, true});
    return c;
  }();
  return controller;
}

void buildWorld(engine::Scene& scene) {
  static const auto ground = std::make_shared<const engine::Mesh>(engine::Mesh::plane({400.0f, 400.0f}));
  engine::Object& floor = sceneBodies::solid(scene, "Ground", nullptr, ground, {0.30f, 0.36f, 0.28f, 1.0f}, {0.0f, 0.0f, 0.0f});
  floor.getComponent<engine::MeshRenderer>()->sharedMaterial()->setTexture(engine::ModelInstance::kPattern, "grass");
  // A slab whose top is the ground plane, so walking forms stand on it.
  auto& slab = floor.addComponent<engine::BoxCollider>();
  slab.setSize({400.0f, 1.0f, 400.0f});
  slab.setCenter({0.0f, -0.5f, 0.0f});
  engine::Object& sun = scene.createObject("Sun");
  sun.addComponent<engine::Light>().intensity = 1.1f;
  sun.addComponent<engine::Sky>();
  sun.transform().setEulerAngles({50.0f, 30.0f, 0.0f});
}

engine::RectTransform& control(engine::Object& parent, const std::string& name, glm::vec2 position, float size,
                               glm::vec2 anchor) {
  engine::RectTransform& rect = widgets::box(parent, name, position, {size, size}, anchor);
  auto& image = rect.object().addComponent<engine::Image>();
  image.setColour(kControl);
  image.setSprite("circle");
  return rect;
}

// The icon drawn on a touch control of that caption (the caption stays, small, beneath it).
std::string controlIcon(const std::string& caption) {
  static const std::pair<const char*, const char*> icons[] = {
      {"Fire", "fire"},   {"Jump", "jump"},     {"Sprint", "sprint"}, {"Boost", "sprint"}, {"Missile", "missile"},
      {"Power", "power"}, {"Aim", "crosshair"}, {"Swap", "switch"},   {"Fly", "jet"},      {"Up", "arrow"}};
  for (const auto& [text, icon] : icons)
    if (caption == text) return icon;
  return "";
}

engine::TouchButton& touchButton(engine::Object& parent, const std::string& name, glm::vec2 position,
                                 const std::string& caption) {
  engine::RectTransform& rect = control(parent, name, position, 110.0f, {1.0f, 0.0f});
  std::string icon = controlIcon(caption);
  if (icon.empty() && caption == "Down") {
    auto& down = widgets::image(rect.object(), "Icon", {0.0f, 8.0f}, {46.0f, 46.0f}, glm::vec4(1.0f), "arrow");
    down.setRaycastTarget(false);
    down.object().getComponent<engine::RectTransform>()->setRotation(180.0f);
  } else if (!icon.empty()) {
    widgets::image(rect.object(), "Icon", {0.0f, 8.0f}, {46.0f, 46.0f}, glm::vec4(1.0f), icon).setRaycastTarget(false);
  }
  widgets::localizedLabel(rect.object(), "Caption", {0.0f, -34.0f}, {110.0f, 24.0f}, "touch_" + caption, 16);
  return rect.object().addComponent<engine::TouchButton>();
}

struct Controls {
  engine::Object* main = nullptr;
  engine::Object* joystick = nullptr;
  engine::Object* fire = nullptr;
  engine::Object* switches = nullptr;
  engine::Object* forms[kFormCount] = {};
  engine::Object* extra[kFormCount] = {};
  engine::Object* switchButtons[kFormCount] = {};
  engine::Object* jump = nullptr;
  engine::Object* sprint = nullptr;
  // Recharge indicators: each form's missile button, and the robot's power button.
  engine::Image* missileFill[kFormCount] = {};
  engine::Image* powerFill = nullptr;
};

// A radial recharge indicator over a touch button: full while the button can fire.
engine::Image& rechargeFill(engine::TouchButton& button) {
  engine::Image& fill =
      widgets::image(button.object(), "Fill", {0.0f, 0.0f}, {110.0f, 110.0f}, {1.0f, 1.0f, 1.0f, 0.35f}, "circle");
  fill.setRaycastTarget(false);
  return fill;
}

// The on-screen controls: the ones every form shares, each form's own, and the robot's power attack on
// a canvas of its own.
Controls buildControls(engine::Scene& scene) {
  Controls c;
  engine::Object& canvas = widgets::canvas(scene, "Controls", 5);
  engine::Object& main = widgets::fill(canvas, "MainControls").object();
  c.main = &main;
  engine::RectTransform& stick = control(main, "Joystick", {180.0f, 180.0f}, 220.0f, {0.0f, 0.0f});
  stick.object().addComponent<engine::TouchStick>().setAxes("Horizontal", "Vertical");
  c.joystick = &stick.object();
  auto& fire = touchButton(main, "btnFire", {-120.0f, 130.0f}, "Fire");
  fire.setKey(engine::KeyCode::K);
  c.fire = &fire.object();

  // Under the radar, clear of the form, which stands in the lower middle of the view.
  engine::Object& switches =
      widgets::box(main, "SwitchButtons", {230.0f, -355.0f}, {420.0f, 90.0f}, {0.0f, 1.0f}).object();
  switches.addComponent<engine::Canvas>().setSortOrder(6);
  c.switches = &switches;
  for (int form = 0; form < kFormCount; ++form) {
    engine::Button& button = widgets::button(switches, std::string("btnSwitch") + kForms[form].name,
                                             {-140.0f + 140.0f * form, 0.0f}, {120.0f, 80.0f}, kControl);
    static const char* const kFormIcons[kFormCount] = {"robot", "jet", "dragon"};
    widgets::image(button.object(), "Icon", {0.0f, 8.0f}, {44.0f, 44.0f}, glm::vec4(1.0f), kFormIcons[form])
        .setRaycastTarget(false);
    widgets::localizedLabel(button.object(), "Caption", {0.0f, -27.0f}, {120.0f, 24.0f},
                            std::string("form_") + kForms[form].name, 16);
    auto& tint = button.object().addComponent<CurrentFormTint>();
    tint.form = form;
    tint.other = kControl;
    tint.inPlay = kCurrentForm;
    c.switchButtons[form] = &button.object();
  }

  for (int form = 0; form < kFormCount; ++form) {
    engine::Object& own = widgets::fill(canvas, std::string(kForms[form].name) + "Controls").object();
    own.setActive(false);
    c.forms[form] = &own;
  }
  auto& jump = touchButton(*c.forms[kRobot], "btnJump", {-120.0f, 270.0f}, "Jump");
  jump.setButtonName("Jump");
  c.jump = &jump.object();
  auto& sprint = touchButton(*c.forms[kRobot], "btnSprint", {-250.0f, 230.0f}, "Sprint");
  sprint.setButtonName("Sprint");
  c.sprint = &sprint.object();
  touchButton(*c.forms[kRobot], "btnFly", {-380.0f, 130.0f}, "Fly").setButtonName("Fly");
  touchButton(*c.forms[kRobot], "btnAim", {-380.0f, 270.0f}, "Aim").setAxis("Aim");
  touchButton(*c.forms[kRobot], "btnShoulder", {-250.0f, 370.0f}, "Swap").setButtonName("Aim Shoulder");
  // Each form recharges its own missile, so each has its own missile button.
  for (int form = 0; form < kFormCount; ++form) {
    std::string name = form == kRobot ? "" : kForms[form].name;
    auto& missile = touchButton(*c.forms[form], "btn" + name + "Missile", {-250.0f, 90.0f}, "Missile");
    missile.setKey(engine::KeyCode::H);
    c.missileFill[form] = &rechargeFill(missile);
  }
  for (int form : {kJet, kDragon}) {
    std::string name = kForms[form].name;
    touchButton(*c.forms[form], "btn" + name + "Boost", {-120.0f, 270.0f}, "Boost").setButtonName("Sprint");
    touchButton(*c.forms[form], "btn" + name + "Up", {-250.0f, 230.0f}, "Up").setKey(engine::KeyCode::U);
    touchButton(*c.forms[form], "btn" + name + "Down", {-380.0f, 130.0f}, "Down").setKey(engine::KeyCode::I);
  }

  engine::Object& robotExtra = widgets::fill(canvas, "RobotExtraControls").object();
  robotExtra.addComponent<engine::Canvas>().setEnabled(false);
  auto& power = touchButton(robotExtra, "btnPower", {-120.0f, 400.0f}, "Power");
  power.setKey(engine::KeyCode::P);
  c.powerFill = &rechargeFill(power);
  c.extra[kRobot] = &robotExtra;
  return c;
}

struct Hud {
  engine::Object* radar = nullptr;
  // The aiming crosshair at the screen centre, apart from the aim assist's marker on its target.
  engine::Image* aimCentre = nullptr;
};

Hud buildHud(engine::Scene& scene, GameManager& manager, engine::Object*& crosshair) {
  engine::Object& canvas = widgets::canvas(scene, "CanvasHUD", 4);
  manager.CanvasHUD = canvas.getComponent<engine::Canvas>();
  // The HUD comes on when play begins.
  manager.CanvasHUD->setEnabled(false);
  MapCanvasController& radar = radarWidget::build(canvas);
  manager.Map = radar;
  engine::Image& aim =
      widgets::image(canvas, "Crosshair", {0.0f, 0.0f}, {48.0f, 48.0f}, {1.0f, 0.2f, 0.2f, 0.9f}, "crosshair");
  aim.setRaycastTarget(false);
  crosshair = &aim.object();
  engine::Image& centre =
      widgets::image(canvas, "AimCrosshair", {0.0f, 0.0f}, {32.0f, 32.0f}, {1.0f, 1.0f, 1.0f, 0.9f}, "crosshair");
  centre.setRaycastTarget(false);
  centre.setEnabled(false);
  return {&radar.object(), &centre};
}

// The humanoid form: its capsule body on frozen rotation, its locomotion animator, the behaviour manager
// with ground movement, and the orbit camera that follows it. The sprint control is the boost button the
// manager switches off while stamina is spent.
void equipWalker(engine::Scene& scene, engine::Object& player, engine::Object& camera, const Controls& controls,
                 engine::Image& aimCentre) {
  auto& capsule = player.addComponent<engine::CapsuleCollider>();
  capsule.setRadius(kRobotRadius);
  capsule.setHeight(kRobotHeight);
  capsule.setCenter({0.0f, kRobotHeight * 0.5f, 0.0f});
  player.addComponent<engine::Rigidbody>().setFreezeRotation(true);
  player.addComponent<engine::Animator>(robotController());
  auto& orbit = camera.addComponent<ThirdPersonOrbitCamBasic>();
  orbit.player = player;
  // Far enough behind and above that the robot stands in the lower third with the street ahead in view.
  orbit.pivotOffset = {0.0f, 1.5f, 0.0f};
  orbit.camOffset = {0.0f, 1.1f, -5.2f};
  auto& manager = player.addComponent<BasicBehaviour>();
  manager.playerCamera = camera;
  manager.BoostBtn = controls.sprint;
  player.addComponent<MoveBehaviour>();

  static const auto flameMesh = std::make_shared<const engine::Mesh>(engine::Mesh::sphere(0.35f, 10, 6));
  engine::Object& flame = sceneBodies::solid(scene, "FlyFlame", &player, flameMesh, {1.0f, 0.6f, 0.2f, 0.8f},
                                             {0.0f, 0.2f, -0.3f});
  engine::ParticleSettings thrust = effects::exhaust(0.4f);
  thrust.direction = {0.0f, -1.0f, 0.0f};
  effects::add(flame, "Thrust", thrust);
  auto& flight = player.addComponent<FlyBehaviour>();
  flight.FlyParticles = {flame};
  flight.Btns = {controls.jump};
  player.addComponent<AimBehaviourBasic>().crosshair = aimCentre;

  // Steps and landings, the hover jets while flying, and the blows its attack animations strike.
  player.addComponent<FootstepSounds>();
  auto& hover = player.addComponent<EngineSound>();
  hover.clipName = sounds::kHoverLoop;
  hover.whileAnimatorBool = "Fly";
  hover.fullSpeed = 20.0f;
  player.addComponent<HitSounds>();
}

// A flying form: its character body, the flight controller with its ground ray origin, the orbit camera
// whose heading it flies and, for the creature, its animator.
void equipFlyer(engine::Scene& scene, const FormSpec& spec, engine::Object& player, engine::Object& camera) {
  player.setLayer(kFlyingFormLayer);
  auto& body = player.addComponent<engine::CharacterController>();
  body.setRadius(spec.bodyRadius);
  body.setHeight(spec.bodyHeight);
  auto& orbit = camera.addComponent<ARPGcameraC>();
  orbit.target = player;
  orbit.lookAngle = 10.0f;
  orbit.distance = spec.cameraDistance;
  orbit.maxDistance = spec.cameraDistance + 4.0f;
  player.addComponent<FormCameraLink>().camera = camera;
  auto& fly = player.addComponent<FlyControllerC>();
  fly.Cam = orbit;
  fly.GrountDetectPoint = scene.createObject(std::string(spec.name) + "GroundPoint", &player);
  if (spec.creature) {
    fly.isNotVehicle = true;
    fly.Anim = player.addComponent<engine::Animator>(creatureController());
  }
  auto& engineSound = player.addComponent<EngineSound>();
  engineSound.clipName = spec.creature ? sounds::kCreatureLoop : sounds::kJetLoop;
  engineSound.fullSpeed = fly.BoostSpeed;
}

void buildForms(engine::Scene& scene, GameManager& manager, const Controls& controls, engine::Object& crosshair,
                engine::Image& aimCentre) {
  for (int form = 0; form < kFormCount; ++form) {
    const FormSpec& spec = kForms[form];
    auto paint = std::make_shared<engine::Material>(std::string(spec.name) + "Paint");
    paint->setColor("_CarColor", kAppearancePaints[0]);
    engine::Object& player = scene.createObject(spec.name);
    player.setActive(false);
    player.setTag("Player");
    engine::Object& model = sceneModels::attach(
        player, spec.name,
        spec.walks ? ModelClipDriver::Kind::Humanoid
                   : (spec.creature ? ModelClipDriver::Kind::Creature : ModelClipDriver::Kind::Flyer),
        paint);
    // Enemies aim at the form's body, which its clips move (playerAim::bodyCentre).
    if (auto* clips = model.getComponent<engine::ModelAnimation>()) clips->posedEveryFrame = true;
    HealthController& health = player.addComponent<HealthController>();
    health.isPlayer = true;  // player rules: the HUD health bar, no damage while the level is failing
    health.OnDead.addCall(manager.object(), "OnPlayerDead");

    // The humanoid's orbit camera rides along with it; a flyer's swings after it from outside.
    engine::Object& camera = scene.createObject(std::string(spec.name) + "Cam", spec.walks ? &player : nullptr);
    camera.setActive(false);
    camera.setTag(engine::Camera::kMainCameraTag);
    camera.addComponent<engine::Camera>().setBackgroundColor({0.45f, 0.62f, 0.85f, 1.0f});
    camera.transform().setLocalPosition({0.0f, 4.0f, -9.0f});
    camera.transform().setLocalEulerAngles({15.0f, 0.0f, 0.0f});

    // Spray off the water while the form skims it (the lake's "Water" trigger switches it on and off).
    engine::Object& spray =
        effects::add(player, "WaterSpray", effects::spray(), {0.0f, spec.walks ? 0.1f : -spec.bodyHeight * 0.5f, 0.0f});
    spray.addComponent<OnWaterSurface>();
    spray.setActive(false);

    if (spec.walks) {
      equipWalker(scene, player, camera, controls, aimCentre);
      player.addComponent<AimAssist>().aimCrosshair = crosshair.getComponent<engine::Image>();
      formWeapons::equipHumanoid(scene, player, *controls.missileFill[form], *controls.powerFill);
    } else {
      equipFlyer(scene, spec, player, camera);
      formWeapons::equipFlyer(scene, player, spec.bodyRadius + 1.5f, spec.bodyRadius, *controls.missileFill[form]);
      // A flying form's own reactions: the crash, and the creature's flinch.
      health.OnDead.addCall(player, "DestroyShip");
      health.onReceiveDamage.addCall(player, "HurtMe");
      if (spec.creature) health.DeathTrigger = "Die";
    }
    player.getComponent<MyAttackScript>()->WaterEffects = {spray};

    struct GameManager::Players record;
    record.player = player;
    record.PlayerCam = camera;
    record.PlayerControls = controls.forms[form];
    record.SwitchBtn = controls.switchButtons[form];
    record.ExtraControls = controls.extra[form];
    GameManager::PlayerModifications look;
    look.MaterialVal = paint;
    look.useColor = true;
    look.ColorVal = kAppearancePaints;
    record.PlayerData = {look};
    manager.Players.push_back(record);
  }
}

void buildLevels(engine::Scene& scene, GameManager& manager, const LevelContent& content) {
  std::vector<LevelSpec> specs = loadLevelTable(engine::Paths::content() / "levels.json", kFormCount);
  town::build(scene, town::clearanceFor(specs, engine::Paths::content() / "layouts.json"));
  // Without a table the scene still plays: one open level with the robot at the origin.
  if (specs.empty()) specs.emplace_back();
  manager.levels.clear();
  engine::Object& starts = scene.createObject("StartPoints");
  for (std::size_t i = 0; i < specs.size(); ++i) {
    const LevelSpec& spec = specs[i];
    GameManager::Levels level;
    level.levelDesc = spec.desc;
    level.playerNo = spec.playerNo;
    engine::Object& start = scene.createObject("Start" + std::to_string(i + 1), &starts);
    start.transform().setPosition(spec.position);
    start.transform().setEulerAngles({0.0f, spec.yaw, 0.0f});
    level.playerPos = start;
    level.RoboTargets = spec.robots;
    level.CarTargets = spec.cars;
    level.TankTargets = spec.tanks;
    level.JetTargets = spec.jets;
    level.hasIns = !spec.instruction.empty();
    level.instruction = spec.instruction;
    engine::Object& item = content.buildLevel(scene, spec, i + 1);
    level.item = item;
    level.buildEnemies = content.enemiesOf(scene, item, spec, i + 1);
    manager.levels.push_back(std::move(level));
  }
}

// The first-run tutorial: five steps that introduce the real controls, one at a time.
void buildTutorial(engine::Scene& scene, GameManager& manager, const Controls& controls, engine::Object& radar) {
  engine::Object& canvas = widgets::canvas(scene, "TutorialCanvas", 20);
  engine::Object& panel = widgets::fill(canvas, "TutorialPanel").object();
  panel.setActive(false);
  manager.TutorialPanel = panel;
  auto& tutorial = panel.addComponent<Tutorial>();

  engine::Object& info =
      widgets::image(panel, "InfoPnl", {0.0f, 150.0f}, {640.0f, 150.0f}, {0.0f, 0.0f, 0.0f, 0.7f}).object();
  info.getComponent<engine::Image>()->setRaycastTarget(false);
  tutorial.InfoPnl = info;
  engine::Button& next =
      widgets::button(panel, "btnTutorialNext", {0.0f, 40.0f}, {200.0f, 64.0f}, {0.20f, 0.70f, 0.30f, 1.0f}, "Next");
  next.onClick.addCall(panel, "Next");
  tutorial.Nextbtn = next.object();
  engine::Button& skip =
      widgets::button(panel, "btnSkipTutorial", {540.0f, 320.0f}, {160.0f, 60.0f}, {0.20f, 0.45f, 0.85f, 1.0f}, "Skip");
  skip.onClick.addCall(panel, "SkipTutorial");

  // Each step's pointer sits beside its control, turned toward it, and keeps to the control's corner of
  // the screen the way the control does. Positions are from the reference canvas's middle.
  struct Step {
    engine::Object* control;
    const char* term;
    glm::vec2 hand;
    float turn;  // degrees from pointing up
    glm::vec2 corner;
  };
  const Step steps[] = {
      {controls.joystick, "tut_move", {-370.0f, -90.0f}, 135.0f, {0.0f, 0.0f}},
      {controls.fire, "tut_attack", {455.0f, -165.0f}, -135.0f, {1.0f, 0.0f}},
      {controls.jump, "tut_jump", {455.0f, -25.0f}, -135.0f, {1.0f, 0.0f}},
      {controls.sprint, "tut_sprint", {325.0f, -65.0f}, -135.0f, {1.0f, 0.0f}},
      {controls.switches, "tut_switch", {-400.0f, 85.0f}, 180.0f, {0.0f, 1.0f}},
  };
  tutorial.ins.clear();
  int index = 0;
  for (const Step& step : steps) {
    BtnsInfo info;
    info.ButtonObj = step.control;
    std::string n = std::to_string(index++);
    engine::Image& hand = widgets::image(panel, "Hand" + n, step.hand, {56.0f, 56.0f}, kHand, "arrow");
    hand.setRaycastTarget(false);
    widgets::pin(hand.object(), step.corner).setRotation(step.turn);
    // Shown by the tutorial when its step comes.
    hand.object().setActive(false);
    info.animatedHand = hand.object();
    info.Discription =
        widgets::localizedLabel(panel, "txtTutorial" + n, {0.0f, 160.0f}, {600.0f, 120.0f}, step.term, 28);
    tutorial.ins.push_back(info);
  }
  // Taken away while the tutorial runs: the radar, and the form controls it does not teach.
  tutorial.DeactivateSpecifics = {radar, controls.forms[kRobot]->find("btnMissile"),
                                  controls.forms[kRobot]->find("btnFly")};
}

}  // namespace

void buildMainScene(engine::Scene& scene) {
  sceneSound::addLevelInit(scene);
  buildWorld(scene);
  engine::Object& managerObject = scene.createObject("GameManager");
  GameManager& manager = managerObject.addComponent<GameManager>();
  const LevelContent content(engine::Paths::content() / "layouts.json");
  content.buildAmbient(scene, manager);
  buildLevels(scene, manager, content);
  engine::Object* crosshair = nullptr;
  Hud hud = buildHud(scene, manager, crosshair);
  Controls controls = buildControls(scene);
  manager.MainControls = controls.main;
  buildForms(scene, manager, controls, *crosshair, *hud.aimCentre);
  // Centred on the first form until the level start hands it the form it begins with.
  manager.Map->playerTransform = manager.Players.front().player;
  std::vector<transformationRig::MeshSource> shapes;
  // The transformation show draws each form's shape in the light of the change; a run without a window
  // never merges them.
  for (const FormSpec& spec : kForms) shapes.emplace_back([name = spec.name] { return sceneModels::silhouette(name); });
  transformationRig::build(scene, manager, shapes,
                           std::vector<engine::Object*>(controls.switchButtons, controls.switchButtons + kFormCount));
  buildTutorial(scene, manager, controls, *hud.radar);
  analyticsScene::addScreenName(scene, SceneType::GamePlay);
}

}  // namespace mechshift
