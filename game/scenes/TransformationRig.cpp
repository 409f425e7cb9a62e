/*
 * Builds the stage on which a change of form is shown: a switcher object holding its own camera, a
 * flash with sparkles and one glowing model per form, all driven by a PlayerTransformation
 * component. The switcher, the flash and the models start inactive. A click on a form's button
 * passes that form's index to TransformPlayer, while a refused click may show a notice instead.
 * Shapes, players and buttons are matched by index alone, so the three lists must keep one order.
 */
#include "game/scenes/TransformationRig.h"
#include "game/scenes/Effects.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelInstance.h"
#include "engine/ui/Button.h"
#include "game/levelplay/GameManager.h"
#include "game/levelplay/scripting/TransformEvent.h"
#include "game/player/CameraShake.h"
#include "game/player/FlyControllerC.h"
#include "game/player/PlayerTransformation.h"
#include "game/scenes/Notice.h"

namespace mechshift::transformationRig {

namespace {

// A transformation model folds up ("Switch", whose event brings the next form in) or unfolds
// ("Reverse"); it idles until told.
std::shared_ptr<const engine::AnimatorController> modelController() {
  // Built on the first call and shared by every model's animator, so a change to it reaches all
  // forms.
  static const auto controller = [] {
    auto c = std::make_shared<engine::AnimatorController>("TransformModel");
    c->addTrigger("Switch");
    c->addTrigger("Reverse");
    c->addState("Idle", {"idle", 1.0f, true});
    // The state's time is derived from the event's, ending 0.4 after it: an event at 1.0 would
    // give 1.4. Changing kSwitchEventAt therefore moves both together.
    c->addState("Switch", {"switch", kSwitchEventAt + 0.4f, false, {{kSwitchEventAt, "TransformNow"}}});
    c->addState("Reverse", {"reverse", 1.5f, false});
    // Both transitions start from Idle and none leads back to it, so the controller itself defines
    // no return once a model has folded or unfolded.
    c->addTransition("Idle", "Switch").when("Switch");
    c->addTransition("Idle", "Reverse").when("Reverse");
    return c;
  }();
  return controller;
}

}  // namespace

void build(engine::Scene& scene, GameManager& manager, const std::vector<MeshSource>& shapes,
           const std::vector<engine::Object*>& switchButtons) {
  engine::Object& holder = scene.createObject("PlayerTransformation");
  PlayerTransformation& show = holder.addComponent<PlayerTransformation>();
  engine::Object& switcher = scene.createObject("Switcher");
  switcher.setActive(false);
  show.Switcher = switcher;

  engine::Object& camera = scene.createObject("SwitcherCam", &switcher);
  camera.setTag(engine::Camera::kMainCameraTag);
  camera.addComponent<engine::Camera>().setBackgroundColor({0.45f, 0.62f, 0.85f, 1.0f});
  camera.transform().setLocalPosition({0.0f, 4.0f, -10.0f});
  camera.transform().setLocalEulerAngles({15.0f, 0.0f, 0.0f});
  camera.addComponent<CameraShake>();

  static const auto flashMesh = std::make_shared<const engine::Mesh>(engine::Mesh::sphere(2.5f, 16, 10));
  engine::Object& flash = scene.createObject("SwitchEffect", &switcher);
  flash.setActive(false);
  flash.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
  auto flashPaint = std::make_shared<engine::Material>("SwitchEffect");
  flashPaint->setColor({0.6f, 0.9f, 1.0f, 0.4f});
  flash.addComponent<engine::MeshRenderer>(flashMesh, flashPaint);
  effects::add(flash, "Sparkles", effects::sparkles());
  show.switchEffect = flash;

  for (std::size_t form = 0; form < shapes.size(); ++form) {
    engine::Object& model = scene.createObject("TransformModel" + std::to_string(form), &switcher);
    model.setActive(false);
    model.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    // The form's shape glows with the light of the change rather than showing its paint.
    auto paint = std::make_shared<engine::Material>("TransformModel");
    paint->setColor({0.55f, 0.85f, 1.0f, 1.0f});
    paint->setFloat(engine::ModelInstance::kEmission, 0.6f);
    // The renderer starts with no mesh and gets a source for one instead, so the shape need not
    // exist yet here.
    model.addComponent<engine::MeshRenderer>(nullptr, paint).setMeshSource(shapes[form]);
    model.addComponent<engine::Animator>(modelController());
    model.addComponent<TransformEvent>();
    show.PlayersObj.emplace_back(model);
  }
  // The players are copied once, so the manager's list must be filled before this runs; later
  // additions would not reach the show.
  for (const auto& record : manager.Players) show.MainPlayers.push_back(record.player);

  engine::Handle<PlayerTransformation> target(show);
  for (std::size_t form = 0; form < switchButtons.size(); ++form) {
    // An empty slot, or an object without a Button, is skipped but still uses up its index, so the
    // buttons after it keep their form numbers.
    auto* button = switchButtons[form] ? switchButtons[form]->getComponent<engine::Button>() : nullptr;
    if (!button) continue;
    int to = static_cast<int>(form);
    button->onClick.addListener([target, to] {
      if (target) target->TransformPlayer(to);
    });
    // A flying form holds the other forms' switches back while it is too high to land; say so.
    button->onRefusedClick.addListener([to] {
      // The manager is looked up at each click, since the current form changes during play. The
      // current form's own button stays silent, as does an index outside the player list.
      GameManager* gm = GameManager::ins.get();
      if (!gm || to == gm->C_Player || gm->C_Player < 0 || gm->C_Player >= static_cast<int>(gm->Players.size()))
        return;
      engine::Object* current = gm->Players[static_cast<std::size_t>(gm->C_Player)].player.get();
      auto* flyer = current ? current->getComponent<FlyControllerC>() : nullptr;
      if (flyer && !flyer->canChange) Notice::show("FormSwitchTooHigh");
    });
  }
}

}  // namespace mechshift::transformationRig
