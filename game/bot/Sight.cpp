/*
 * Turns the UI widgets of the current frame into a Sight that the bot can decide on. look() finds
 * the widgets by name through cached handles, stops early when the HUD is hidden, then fills in
 * the tallies, health, form, heading and lock, and leaves the radar markers to contacts(). The
 * handles belong to one scene and are dropped when the active scene changes. A widget that is
 * missing leaves its field at the default.
 */
#include "game/bot/Sight.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiTraversal.h"

namespace mechshift::bot {

namespace {

constexpr const char* kCounters[4] = {"txtRoboTargets", "txtCarsTargets", "txtTanksTargets", "txtJetsTargets"};
constexpr const char* kSwitches[3] = {"btnSwitchRobot", "btnSwitchJet", "btnSwitchDragon"};
constexpr const char* kControls[3] = {"RobotControls", "JetControls", "DragonControls"};

// A missing counter or text without numbers stays at 0 / 0, which done() reports as finished.
Tally tallyOf(const engine::Object* counter) {
  Tally tally;
  if (!counter) return tally;
  if (const auto* text = counter->getComponent<engine::Text>())
    std::sscanf(text->text().c_str(), "%d / %d", &tally.killed, &tally.required);
  return tally;
}

}  // namespace

engine::Object* Eyes::shown(const std::string& pathOrName) {
  engine::Object* object = engine::UiInput::findObject(pathOrName);
  return object && engine::UiTraversal::isShown(*object) ? object : nullptr;
}

// Only a successful lookup is kept: while the handle is empty, every call searches again, so a
// widget that appears later is still found.
engine::Object* Eyes::find(engine::Handle<engine::Object>& cache, const char* name) {
  if (!cache) cache = engine::UiInput::findObject(name);
  return cache.get();
}

Sight Eyes::look() {
  // Widgets are looked up once per scene; a scene change may bring new ones.
  const void* scene = &engine::Engine::current().scenes().activeScene();
  // The address serves only to notice a change of scene and is never dereferenced.
  if (scene != scene_) {
    scene_ = scene;
    for (auto* h : {&markers_, &arrow_, &innerMap_, &crosshair_, &health_}) *h = {};
    for (auto& h : counters_) h = {};
    for (auto& h : switches_) h = {};
    for (auto& h : controls_) h = {};
  }
  Sight sight;
  engine::Object* robots = find(counters_[0], kCounters[0]);
  // The robots counter stands for the whole HUD. When it is hidden, the caller gets the defaults:
  // no contacts, form -1 and full health.
  sight.playing = robots && engine::UiTraversal::isShown(*robots);
  if (!sight.playing) return sight;

  // Same order as kCounters, since one index picks both the widget and the tally.
  Tally* tallies[4] = {&sight.robots, &sight.cars, &sight.tanks, &sight.jets};
  for (int i = 0; i < 4; ++i) *tallies[i] = tallyOf(find(counters_[i], kCounters[i]));
  if (engine::Object* bar = find(health_, "imgHealthBar"))
    if (const auto* image = bar->getComponent<engine::Image>()) sight.health = image->fillAmount();
  // The form's own controls are on screen; its switch button is the greyed one. High in the air a flying
  // form greys out every switch button (it cannot change there).
  for (int i = 0; i < 3; ++i) {
    if (engine::Object* controls = find(controls_[i], kControls[i]); controls && engine::UiTraversal::isShown(*controls))
      sight.form = i;
    if (engine::Object* button = find(switches_[i], kSwitches[i]))
      if (const auto* b = button->getComponent<engine::Button>()) sight.canSwitch[i] = b->interactable();
  }
  // The arrow's rotation runs opposite to the heading: a rotation of -90 reads as heading 90,
  // towards +x.
  if (engine::Object* arrow = find(arrow_, "MapArrow"))
    if (const auto* rect = arrow->getComponent<engine::RectTransform>()) sight.heading = -rect->rotation();
  if (engine::Object* crosshair = find(crosshair_, "Crosshair"))
    if (const auto* rect = crosshair->getComponent<engine::RectTransform>(); rect && crosshair->activeInHierarchy()) {
      const engine::Object* parent = crosshair->parent();
      const auto* parentRect = parent ? parent->getComponent<engine::RectTransform>() : nullptr;
      // Without a parent rect the offset comes out as zero, which means no lock.
      glm::vec2 offset = rect->screenCenter() - (parentRect ? parentRect->screenCenter() : rect->screenCenter());
      if (glm::length(offset) > 0.5f) sight.lock = offset;
    }
  contacts(sight);
  return sight;
}

void Eyes::contacts(Sight& sight) {
  engine::Object* group = find(markers_, "MarkerGroup");
  engine::Object* map = find(innerMap_, "InnerMap");
  if (!group || !map) return;
  const auto* mapRect = map->getComponent<engine::RectTransform>();
  if (!mapRect) return;
  const float radius = 0.5f * std::min(mapRect->rect().width(), mapRect->rect().height());
  for (std::size_t i = 0; i < group->childCount(); ++i) {
    const engine::Object& marker = group->child(i);
    if (!marker.activeInHierarchy()) continue;
    const auto* rect = marker.getComponent<engine::RectTransform>();
    const auto* image = marker.getComponent<engine::Image>();
    if (!rect || !image) continue;
    const glm::vec2 at = rect->anchoredPosition();
    // A marker's centre stops half its width short of the map's edge. On a map 200 wide with
    // markers 20 wide, rim is 90, so a marker 45 from the centre has reach 0.5 and lies 30 away.
    // On the rim, an alpha of 0.25 gives 60 + 0.75 * 60 = 105.
    const float rim = radius - rect->rect().width() / 2.0f;
    const float reach = rim > 0.0f ? glm::length(at) / rim : 0.0f;
    Contact contact;
    contact.walker = image->colour().g < 0.4f;
    // A marker on the rim is at least full range away; its fading tells how much further.
    contact.distance = reach < 0.98f ? reach * kRadarRange : kRadarRange + (1.0f - image->colour().a) * (kRadarFade - kRadarRange);
    // The marker gives the direction and distance the length; one at the exact centre gets a zero
    // offset instead of a division by zero.
    contact.offset = glm::length(at) > 0.0f ? at / glm::length(at) * contact.distance : glm::vec2(0.0f);
    sight.contacts.push_back(contact);
  }
}

}  // namespace mechshift::bot
