#include "game/bot/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"

namespace mechshift::bot {

namespace {

using engine::KeyCode;

constexpr int kRobot = 0;
constexpr const char* kSwitchButtons[3] = {"btnSwitchRobot", "btnSwitchJet", "btnSwitchDragon"};

// How near the bot likes to fight, and how far it runs when hurt.
constexpr float kFightRange = 32.0f;
constexpr float kSprintRange = 60.0f;
constexpr float kRetreatHealth = 0.4f;
constexpr float kJetRange = 72.0f;
constexpr float kKiteRange = 20.0f;
constexpr float kLandingClearance = 50.0f;
constexpr double kLongestFlight = 10.0;
// The attacks' rhythm as the HUD's recharge rings show it.
constexpr double kShotEvery = 0.27;
constexpr double kMissileEvery = 4.1;
constexpr double kPowerEvery = 10.2;
constexpr float kBlastReach = 16.0f;

float wrapDegrees(float degrees) {
  degrees = std::fmod(degrees + 180.0f, 360.0f);
  if (degrees < 0.0f) degrees += 360.0f;
  return degrees - 180.0f;
}

// Heading of a ground offset: 0 along +z, 90 along +x.
float bearingOf(glm::vec2 offset) { return glm::degrees(std::atan2(offset.x, offset.y)); }

bool resultShown() {
  for (const char* panel : {"UIManager/Gameplay/levelCompletePanel", "UIManager/Gameplay/ratingPanel",
                            "UIManager/Gameplay/gameOverPanel"})
    if (Eyes::shown(panel)) return true;
  return false;
}

}  // namespace

AutoPlayer::AutoPlayer(std::uint64_t seed, int level) : state_(seed * 0x9e3779b97f4a7c15ull + 1), level_(level) {}

double AutoPlayer::random() {
  // splitmix64: the bot's own numbers, the same on every platform.
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) / 9007199254740992.0;
}

bool AutoPlayer::clickShown(const std::string& pathOrName) {
  engine::Object* object = Eyes::shown(pathOrName);
  auto* button = object ? object->getComponent<engine::Button>() : nullptr;
  return button && engine::UiInput::clickAsPointer(*button);
}

void AutoPlayer::release() {
  auto& input = engine::InputSystem::get();
  for (const char* axis : {"Vertical", "Horizontal", "Mouse X", "Mouse Y"}) input.setAxis(axis, 0.0f);
  input.setButton("Sprint", false);
  for (KeyCode key : {KeyCode::K, KeyCode::H, KeyCode::P, KeyCode::U, KeyCode::I}) input.setKey(key, false);
}

void AutoPlayer::beforeFrame() {
  if (finished_) return;
  const double now = engine::Time::unscaledTime();
  if (phase_ != Phase::Result && resultShown()) {
    phase_ = Phase::Result;
    resultAt_ = now;
    const Sight sight = eyes_.look();
    stats_.won = Eyes::shown("UIManager/Gameplay/levelCompletePanel") || Eyes::shown("UIManager/Gameplay/ratingPanel");
    stats_.lost = !stats_.won;
    stats_.health = health_;
    stats_.seconds = playStart_ >= 0.0 ? engine::Time::time() - playStart_ : 0.0;
    release();
    engine::Log::debug("Autoplay: level " + std::to_string(level_) + (stats_.won ? " won" : " lost") + " after " +
                       std::to_string(stats_.seconds) + " s, " + std::to_string(stats_.shots) + " attack presses, health " +
                       std::to_string(stats_.health));
  }
  if (phase_ == Phase::Result) {
    if (now - resultAt_ >= kLingerSeconds) finished_ = true;
    return;
  }
  const Sight sight = eyes_.look();
  if (sight.playing) {
    if (phase_ != Phase::Playing) {
      phase_ = Phase::Playing;
      playStart_ = engine::Time::time();
    }
    health_ = sight.health;
    fight(sight, now);
  } else {
    if (phase_ == Phase::Playing) release();
    menus(now);
  }
}

void AutoPlayer::menus(double now) {
  // A player takes a moment to read each screen before clicking.
  if (now < nextClick_) return;
  const std::string levelButton = "LevelSelection/LevelGrid/" + std::to_string(level_);
  // The first level of a new player opens the tutorial: the bot reads it through, step by step.
  for (const std::string& target : {std::string("UIManager/Gameplay/instructionPanel/btnOk"),
                                    std::string("TutorialCanvas/TutorialPanel/btnTutorialNext"), levelButton,
                                    std::string("UIManager/MainMenu/btnPlay"),
                                    std::string("UIManager/Gameplay/pausePanel/btnResume")}) {
    if (!Eyes::shown(target)) continue;
    if (nextClick_ == 0.0 || now - nextClick_ > 5.0) {
      // First sight of this screen: wait a little before the click.
      nextClick_ = now + 0.4 + 0.6 * random();
      return;
    }
    if (clickShown(target)) nextClick_ = 0.0;
    return;
  }
}

bool AutoPlayer::switchForm(const Sight& sight, int wanted, double now) {
  if (sight.form == wanted || sight.form < 0) return false;
  auto& input = engine::InputSystem::get();
  if (now - lastSwitch_ < 4.0) return true;
  if (!sight.canSwitch[wanted]) {
    // Too high to change: come down first, away from the enemies, which would meet a form changing on
    // the ground among them.
    const Contact* nearest = nullptr;
    for (const Contact& c : sight.contacts)
      if (c.walker && (!nearest || c.distance < nearest->distance)) nearest = &c;
    if (fleeSince_ < 0.0) fleeSince_ = now;
    const bool crowded = nearest && nearest->distance < kLandingClearance && now - fleeSince_ < kLongestFlight;
    float turn = 0.0f;
    if (crowded)
      turn = std::clamp(wrapDegrees(bearingOf(nearest->offset) + 180.0f - sight.heading) / 12.0f, -1.0f, 1.0f);
    input.setAxis("Vertical", crowded ? 1.0f : 0.0f);
    input.setButton("Sprint", crowded);
    input.setAxis("Horizontal", turn);
    input.setAxis("Mouse X", turn);
    input.setKey(KeyCode::I, !crowded);
    return true;
  }
  input.setKey(KeyCode::I, false);
  if (clickShown(kSwitchButtons[wanted])) lastSwitch_ = now;
  fleeSince_ = -1.0;
  return true;
}

void AutoPlayer::fight(const Sight& sight, double now) {
  const bool needWalkers = !sight.robots.done();
  const bool needGround = needWalkers || !sight.cars.done() || !sight.tanks.done();
  // The robot's aim assist locks on to whatever it looks at, up in the air too, and its shots and
  // missiles follow the lock; a flying form shoots only straight ahead, blind to height. So the bot
  // fights as the robot, and a level that starts in the air is first brought down to it.
  if (switchForm(sight, kRobot, now)) return;
  aimHigh_ = !needGround;

  const Contact* target = nullptr;
  auto better = [&](const Contact& c) {
    if (!target) return true;
    const bool wantedKind = needWalkers ? c.walker : !c.walker;
    const bool targetWanted = needWalkers ? target->walker : !target->walker;
    if (wantedKind != targetWanted) return wantedKind;
    return c.distance < target->distance;
  };
  for (const Contact& c : sight.contacts)
    if (better(c)) target = &c;
  steer(sight, target, now);
  attack(sight, target, now);
}

void AutoPlayer::steer(const Sight& sight, const Contact* target, double now) {
  auto& input = engine::InputSystem::get();
  const bool flying = sight.form != kRobot;
  if (sight.health < kRetreatHealth && retreatUntil_ < now - 6.0) retreatUntil_ = now + 3.0;
  // The view does not tilt up, so a jet is only in sight from far enough away that it shows low over
  // the horizon: the bot backs off from jets that come too near and turns on them again further out.
  const float range = aimHigh_ ? kJetRange : kFightRange;
  if (target && aimHigh_ && target->distance < kJetRange - 12.0f) backingOff_ = true;
  if (!target || !aimHigh_ || target->distance > kJetRange + 6.0f) backingOff_ = false;
  const bool retreating = now < retreatUntil_ || backingOff_;

  float turn = 0.0f;
  float forward = 0.0f;
  if (!target) {
    // Nothing on the radar: roam, turning slowly one way and then the other.
    if (random() < 0.01) wander_ = static_cast<float>(random() * 2.0 - 1.0) * 0.3f;
    turn = wander_;
    forward = 1.0f;
  } else {
    float error = wrapDegrees(bearingOf(target->offset) - sight.heading);
    if (retreating) error = wrapDegrees(error + 180.0f);
    if (sight.lock && !retreating)
      turn = std::clamp(sight.lock->x / 240.0f, -1.0f, 1.0f);
    else
      turn = std::clamp(error / 12.0f, -1.0f, 1.0f);
    if (retreating)
      forward = 1.0f;
    else if (target->distance > range)
      forward = std::abs(error) > 60.0f ? 0.4f : 1.0f;
    else if (sight.lock && !flying && target->distance < kKiteRange)
      // Backing away keeps the view, and so the lock, on the enemy while it closes in.
      forward = -1.0f;
    else
      forward = flying ? 0.0f : 0.25f;
  }
  input.setAxis("Mouse X", turn);
  input.setAxis("Horizontal", flying ? turn : 0.0f);
  input.setAxis("Vertical", forward);
  input.setButton("Sprint", retreating || (target && target->distance > kSprintRange && !flying));
  input.setKey(KeyCode::I, false);
}

void AutoPlayer::pulse(int key, double now, double& last, double every) {
  auto& input = engine::InputSystem::get();
  const auto code = static_cast<KeyCode>(key);
  if (input.key(code) || now - last < every) {
    input.setKey(code, false);
    return;
  }
  input.setKey(code, true);
  last = now;
  ++stats_.shots;
}

void AutoPlayer::attack(const Sight& sight, const Contact* target, double now) {
  auto& input = engine::InputSystem::get();
  // The power blast reaches all round and shields its user while it lasts: the answer to a crowd.
  int near = 0;
  for (const Contact& c : sight.contacts) near += c.distance < kBlastReach ? 1 : 0;
  if (near >= 1)
    pulse(static_cast<int>(KeyCode::P), now, lastPower_, kPowerEvery);
  else
    input.setKey(KeyCode::P, false);
  if (!sight.lock || !target) {
    for (KeyCode key : {KeyCode::K, KeyCode::H}) input.setKey(key, false);
    return;
  }
  // One press per shot: the launcher takes a new shot a quarter second after the last.
  pulse(static_cast<int>(KeyCode::K), now, lastShot_, kShotEvery);
  pulse(static_cast<int>(KeyCode::H), now, lastMissile_, kMissileEvery + 0.5 * random());
}

void AutoPlayer::leave() {
  if (!stats_.won) return;
  // The rating prompt comes before the level-complete panel on some levels.
  clickShown("UIManager/Gameplay/ratingPanel/btnCloseRate");
  clickShown("UIManager/Gameplay/levelCompletePanel/btnNext");
}

}  // namespace mechshift::bot
