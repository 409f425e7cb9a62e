/*
 * Plays an animator controller's layers as state machines over clip time. Each frame evaluate()
 * moves the playheads on, lets clip events fire, ends cross-fades, picks transitions and then
 * turns the base layer's root motion into movement. The setters and getters go through value(),
 * which calls bind() to fill this animator's values from the controller's defaults; conditions and
 * root motion read the same values. The controller is shared and const, so what changes during
 * play is kept here. epoch_ goes up with each reset() and play(), which is how an evaluation
 * notices that one of its own events has overtaken it.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Files the missing-controller warning in warned_, next to parameter ids and event keys.
constexpr int kNoControllerKey = 0;

// Calls made by id carry no name, so their warnings can show only the number.
std::string describe(int id, std::string_view name) {
  if (name.empty()) return "with id " + std::to_string(id);
  std::string quoted(1, '\'');
  quoted.append(name).push_back('\'');
  return quoted;
}

const char* typeWord(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float:
      return "a float";
    case AnimatorParameterType::Int:
      return "an int";
    case AnimatorParameterType::Bool:
      return "a bool";
    case AnimatorParameterType::Trigger:
      return "a trigger";
  }
  return "?";
}

}  // namespace

int Animator::stringToHash(std::string_view name) {
  // 32-bit FNV-1a: fixed by definition, so ids written into scenes and saves never change meaning.
  std::uint32_t hash = 2166136261u;
  // Read as unsigned, so bytes above 127 hash alike whether plain char is signed or not.
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 16777619u;
  }
  // Hashes with the top bit set become negative ids, so a negative id is as valid as a positive
  // one.
  return static_cast<int>(hash);
}

Animator::Animator(std::shared_ptr<const AnimatorController> controller) : controller_(std::move(controller)) {}

// Copies the setup only. Parameter values, playing states and the registration stay behind, so the
// copy joins the animation system through its own onEnable().
Animator::Animator(const Animator& other)
    : Component(other),
      controller_(other.controller_),
      speed_(other.speed_),
      unscaledTime_(other.unscaledTime_),
      applyRootMotion_(other.applyRootMotion_) {}

Animator::~Animator() {
  // The animation system keeps a plain pointer to every animator enabled once.
  if (registered_ && Engine::exists())
    if (auto* system = Engine::current().findSystem<AnimationSystem>()) system->remove(*this);
}

// The old values and layer runs are laid out for the old controller, so they go; bind() builds new
// ones at the next use.
void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  reset();
}

void Animator::setSpeed(float speed) {
  // Written as a negated comparison so that NaN, which fails every comparison, is caught too.
  if (!(speed >= 0.0f) || !std::isfinite(speed)) {
    Log::warning("Animator on '" + name() + "' cannot play at speed " + std::to_string(speed) + "; using 0");
    speed = 0.0f;
  }
  speed_ = speed;
}

void Animator::onEnable() {
  // The flag stays set through disabling, so enabling again does not add a second entry.
  if (!registered_) {
    Engine::current().system<AnimationSystem>().add(*this);
    registered_ = true;
  }
}

// Like a freshly placed character, a re-activated one starts over from its default states.
void Animator::onDisable() { reset(); }

// Speed, the time setting and the root motion switch survive, and so does warned_, so switching an
// object off and on does not repeat its warnings. Pending triggers are lost with the other values.
void Animator::reset() {
  ++epoch_;
  values_.clear();
  runCount_ = 0;
  baseRun_ = {};
  upperRuns_.clear();
  velocity_ = glm::vec3(0.0f);
  kinematicTarget_.reset();
}

// Only adds what is missing, so repeated calls are cheap and values already set are kept. Values
// are pushed in the controller's parameter order, which lets a parameter index serve as an index
// into values_. Layer 0 uses baseRun_; a controller with three layers gets two entries in
// upperRuns_.
void Animator::bind() const {
  if (!controller_) return;
  const auto& parameters = controller_->parameters();
  while (values_.size() < parameters.size()) {
    const AnimatorParameter& p = parameters[values_.size()];
    Value v{};
    if (p.type == AnimatorParameterType::Float)
      v.f = p.defaultFloat;
    else if (p.type == AnimatorParameterType::Int)
      v.i = p.defaultInt;
    else
      v.b = p.defaultBool;
    values_.push_back(v);
  }
  for (; runCount_ < controller_->layerCount(); ++runCount_)
    if (runCount_ > 0) upperRuns_.push_back(std::make_unique<LayerRun>());
}

void Animator::warnOnce(int key, const std::string& text) const {
  // The insert succeeds only the first time, so a bad parameter used every frame logs one line per
  // animator.
  if (warned_.insert(key).second) Log::warning(text);
}

// Null means no controller, an unknown id or the wrong type; setters then do nothing and getters
// return 0 or false. The pointer leads into values_, so use it at once: a later bind() or reset()
// may invalidate it.
Animator::Value* Animator::value(int id, std::string_view name, AnimatorParameterType type, bool forWrite) const {
  if (!controller_) {
    warnOnce(kNoControllerKey, "Animator on '" + this->name() + "' has no controller");
    return nullptr;
  }
  bind();
  int index = controller_->parameterIndex(id);
  if (index < 0) {
    warnOnce(id, "Animator on '" + this->name() + "': parameter " + describe(id, name) + " does not exist");
    return nullptr;
  }
  const AnimatorParameter& p = controller_->parameters()[index];
  // A trigger can be read with getBool() but not written with setBool(). No other types mix: an
  // int is not readable as a float.
  bool readsTriggerAsBool =
      !forWrite && type == AnimatorParameterType::Bool && p.type == AnimatorParameterType::Trigger;
  if (p.type != type && !readsTriggerAsBool) {
    warnOnce(id, "Animator on '" + this->name() + "': parameter '" + p.name + "' is " + typeWord(p.type) + ", not " +
                     typeWord(type));
    return nullptr;
  }
  return &values_[index];
}

// The overloads taking a name hash it on each call; those taking an id save that work.
void Animator::setFloat(std::string_view name, float v) {
  if (Value* x = value(stringToHash(name), name, AnimatorParameterType::Float, true)) x->f = v;
}
void Animator::setFloat(int id, float v) {
  if (Value* x = value(id, {}, AnimatorParameterType::Float, true)) x->f = v;
}
void Animator::setFloat(std::string_view name, float v, float dampTime, float deltaTime) {
  dampFloat(stringToHash(name), name, v, dampTime, deltaTime);
}
void Animator::setFloat(int id, float v, float dampTime, float deltaTime) { dampFloat(id, {}, v, dampTime, deltaTime); }

// Each call closes 1 - e^(-deltaTime / dampTime) of the remaining gap. From 0 towards 10 with both
// times 0.1, the value goes to about 6.32, then 8.65. Two half steps land where one whole step
// does, so the frame rate does not change the curve. Without a positive dampTime the value jumps
// to the target; without a positive deltaTime it stays.
void Animator::dampFloat(int id, std::string_view name, float target, float dampTime, float deltaTime) {
  Value* x = value(id, name, AnimatorParameterType::Float, true);
  if (!x) return;
  if (!(dampTime > 0.0f)) {
    x->f = target;
  } else if (deltaTime > 0.0f) {
    x->f += (target - x->f) * (1.0f - std::exp(-deltaTime / dampTime));
  }
}

float Animator::getFloat(std::string_view name) const {
  const Value* x = value(stringToHash(name), name, AnimatorParameterType::Float, false);
  return x ? x->f : 0.0f;
}
float Animator::getFloat(int id) const {
  const Value* x = value(id, {}, AnimatorParameterType::Float, false);
  return x ? x->f : 0.0f;
}
void Animator::setBool(std::string_view name, bool v) {
  if (Value* x = value(stringToHash(name), name, AnimatorParameterType::Bool, true)) x->b = v;
}
void Animator::setBool(int id, bool v) {
  if (Value* x = value(id, {}, AnimatorParameterType::Bool, true)) x->b = v;
}
bool Animator::getBool(std::string_view name) const {
  const Value* x = value(stringToHash(name), name, AnimatorParameterType::Bool, false);
  return x && x->b;
}
bool Animator::getBool(int id) const {
  const Value* x = value(id, {}, AnimatorParameterType::Bool, false);
  return x && x->b;
}
void Animator::setInteger(std::string_view name, int v) {
  if (Value* x = value(stringToHash(name), name, AnimatorParameterType::Int, true)) x->i = v;
}
void Animator::setInteger(int id, int v) {
  if (Value* x = value(id, {}, AnimatorParameterType::Int, true)) x->i = v;
}
int Animator::getInteger(std::string_view name) const {
  const Value* x = value(stringToHash(name), name, AnimatorParameterType::Int, false);
  return x ? x->i : 0;
}
int Animator::getInteger(int id) const {
  const Value* x = value(id, {}, AnimatorParameterType::Int, false);
  return x ? x->i : 0;
}
// Triggers use the bool field and stay set until a transition that tests them is taken,
// resetTrigger() is called or the animator resets.
void Animator::setTrigger(std::string_view name) {
  if (Value* x = value(stringToHash(name), name, AnimatorParameterType::Trigger, true)) x->b = true;
}
void Animator::setTrigger(int id) {
  if (Value* x = value(id, {}, AnimatorParameterType::Trigger, true)) x->b = true;
}
void Animator::resetTrigger(std::string_view name) {
  if (Value* x = value(stringToHash(name), name, AnimatorParameterType::Trigger, true)) x->b = false;
}
void Animator::resetTrigger(int id) {
  if (Value* x = value(id, {}, AnimatorParameterType::Trigger, true)) x->b = false;
}
// Logs nothing when the parameter is missing, unlike the getters.
bool Animator::hasParameter(std::string_view name) const { return controller_ && controller_->parameter(name); }
bool Animator::hasParameter(int id) const { return controller_ && controller_->parameterIndex(id) >= 0; }

const AnimatorState* Animator::currentState(int layer) const {
  if (!controller_ || layer < 0 || static_cast<std::size_t>(layer) >= controller_->layerCount()) return nullptr;
  // Makes sure the layer has a run before it is read below.
  bind();
  const AnimatorLayer& def = controller_->layer(layer);
  const int playing = run(static_cast<std::size_t>(layer)).state;
  // A layer not yet evaluated has state -1; it reports the default state, the one it is due to
  // enter.
  int index = playing >= 0 ? playing : def.defaultState();
  return index < 0 ? nullptr : &def.states()[index];
}

AnimatorStateInfo Animator::currentStateInfo(int layer) const {
  const AnimatorState* state = currentState(layer);
  if (!state) return {};
  const LayerRun& r = run(static_cast<std::size_t>(layer));
  float normalized = r.state >= 0 ? r.playhead.normalizedTime(state->clip) : 0.0f;
  return {state->name, state->nameHash, normalized, state->clip.length, state->clip.loop};
}

std::string_view Animator::currentStateName(int layer) const {
  const AnimatorState* state = currentState(layer);
  // The view points into the controller's own string, so it must not outlive the controller.
  return state ? std::string_view(state->name) : std::string_view();
}

bool Animator::isInTransition(int layer) const {
  // Tested against runCount_, as a layer without a run cannot be fading and needs no bind().
  return layer >= 0 && static_cast<std::size_t>(layer) < runCount_ &&
         run(static_cast<std::size_t>(layer)).fadingFrom >= 0;
}

// Switches at once, dropping any cross-fade, and leaves triggers set because no transition is
// involved. An unknown layer or state returns false and changes nothing.
bool Animator::play(std::string_view stateName, int layer, float normalizedTime) {
  if (!controller_ || layer < 0 || static_cast<std::size_t>(layer) >= controller_->layerCount()) {
    Log::warning("Animator on '" + name() + "' has no layer " + std::to_string(layer) + " to play '" +
                 std::string(stateName) + "' on");
    return false;
  }
  int index = controller_->layer(layer).stateIndex(stateName);
  if (index < 0) {
    Log::warning("Animator on '" + name() + "' has no state '" + std::string(stateName) + "'");
    return false;
  }
  bind();
  // Lets an event call play(): the evaluation that fired it sees the new count and stops.
  ++epoch_;
  enter(layer, index, normalizedTime, nullptr);
  return true;
}

// Indexes values_ directly, so bind() must have run. An unknown parameter, or a mode that does not
// suit its type, counts as not holding and blocks the transition.
bool Animator::conditionHolds(const AnimatorCondition& c) const {
  // An id of 0 means none was stored, so the name is hashed here.
  int index = controller_->parameterIndex(c.parameterId ? c.parameterId : stringToHash(c.parameter));
  if (index < 0) return false;
  AnimatorParameterType type = controller_->parameters()[index].type;
  const Value& v = values_[index];
  if (type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger) {
    if (c.mode == AnimatorConditionMode::If) return v.b;
    if (c.mode == AnimatorConditionMode::IfNot) return !v.b;
    return false;
  }
  // Ints are compared as floats, which are exact only up to 16,777,216.
  float x = type == AnimatorParameterType::Float ? v.f : static_cast<float>(v.i);
  switch (c.mode) {
    case AnimatorConditionMode::Greater:
      return x > c.threshold;
    case AnimatorConditionMode::Less:
      return x < c.threshold;
    case AnimatorConditionMode::Equals:
      return x == c.threshold;
    case AnimatorConditionMode::NotEqual:
      return x != c.threshold;
    default:
      return false;
  }
}

// from and to are the playhead's seconds before and after this frame's advance. The first match in
// list order wins, and transitions from any state go before the state's own.
const AnimatorTransition* Animator::findTransition(const AnimatorLayer& layer, const LayerRun& run, double from,
                                                   double to) const {
  const AnimationClip& clip = layer.states()[run.state].clip;
  auto exitReached = [&](const AnimatorTransition& t) {
    if (!t.hasExitTime) return true;
    // In passes of the clip: 3 seconds into a two-second clip is 1.5.
    double fromN = from / clip.length;
    double toN = to / clip.length;
    // Here the exit stays open once reached, so a condition that comes true later still fires.
    if (!clip.loop || t.exitTime >= 1.0f) return toN >= t.exitTime;
    // A looping state offers the exit once per pass, as its fraction passes the exit time.
    double lastCrossing = std::floor(toN - t.exitTime) + t.exitTime;
    // With exit time 0.75, moving from 1.6 to 1.8 gives a last crossing of 1.75, which is past
    // 1.6, so the exit opens. From 1.8 to 1.9 it is still 1.75, so a condition turning true then
    // waits for 2.75. A negative result means the first pass has not got there yet.
    return lastCrossing >= 0.0 && lastCrossing > fromN;
  };
  auto fires = [&](const AnimatorTransition& t) {
    if (t.to == AnimatorTransition::kInvalid) return false;
    for (const auto& c : t.conditions)
      if (!conditionHolds(c)) return false;
    return exitReached(t);
  };
  // Without the self check, a bool that stays true would restart its own target state again and
  // again.
  for (const auto& t : layer.transitions())
    if (t.from == AnimatorTransition::kAnyState && (t.canTransitionToSelf || t.to != run.state) && fires(t)) return &t;
  for (const auto& t : layer.transitions())
    if (t.from == run.state && fires(t)) return &t;
  return nullptr;
}

// via is null for default states and play(): no trigger is consumed and there is no fade.
void Animator::enter(std::size_t layer, int state, float normalizedTime, const AnimatorTransition* via) {
  LayerRun& run = this->run(layer);
  const AnimatorLayer& def = controller_->layer(layer);
  if (via) {
    // The transition takes the triggers it tested, so one setTrigger fires one transition.
    for (const auto& c : via->conditions) {
      int index = controller_->parameterIndex(c.parameterId ? c.parameterId : stringToHash(c.parameter));
      if (index >= 0 && controller_->parameters()[index].type == AnimatorParameterType::Trigger)
        values_[index].b = false;
    }
  }
  if (via && via->duration > 0.0f && run.state >= 0) {
    run.fadingFrom = run.state;
    // Copied before the restart below, so the outgoing clip carries on from where it was.
    run.fadingPlayhead = run.playhead;
    run.fadeElapsed = 0.0f;
    run.fadeDuration = via->duration;
  } else {
    // Also clears a fade still running when play() cuts in.
    run.fadingFrom = -1;
  }
  run.state = state;
  run.playhead.restart(def.states()[state].clip, normalizedTime);
}

bool Animator::fireEvent(const AnimationEvent& event) {
  // The XOR keeps an event's key different from that of a parameter with the same name.
  if (!event.sendTo(object()))
    warnOnce(stringToHash(event.operation) ^ 0x5bd1e995,
             "Animation event '" + event.operation + "' on '" + name() + "' has no receiver");
  // False ends the evaluation, because the event has switched this animator off.
  return isActiveAndEnabled();
}

// The result is in the object's own axes and leaves out the animator's speed, which evaluate()
// applies. A velocity of 2 at state speed 1.5 with a scale parameter of 0.5 gives 1.5.
glm::vec3 Animator::stateVelocity(const AnimatorState& state) const {
  if (!state.rootMotion) return glm::vec3(0.0f);
  const RootMotion& motion = *state.rootMotion;
  float scale = state.speed;
  if (!motion.scaleParameter.empty()) {
    int index = controller_->parameterIndex(motion.scaleParameterId ? motion.scaleParameterId
                                                                    : stringToHash(motion.scaleParameter));
    bool isFloat = index >= 0 && controller_->parameters()[index].type == AnimatorParameterType::Float;
    // A scale parameter that is missing or not a float stops the motion instead of leaving it
    // unscaled.
    scale *= isFloat ? values_[index].f : 0.0f;
  }
  return motion.velocity * scale;
}

bool Animator::rootVelocityLocal(glm::vec3& out) const {
  if (runCount_ == 0 || baseRun_.state < 0) return false;
  const AnimatorLayer& base = controller_->layer(0);
  const LayerRun& run = baseRun_;
  const AnimatorState& current = base.states()[run.state];
  // Tracks whether a state has root motion at all, not whether it is nonzero: a state with zero
  // velocity still takes charge of the object.
  bool any = current.rootMotion.has_value();
  out = stateVelocity(current);
  if (run.fadingFrom >= 0) {
    const AnimatorState& from = base.states()[run.fadingFrom];
    any = any || from.rootMotion.has_value();
    // A quarter of the way through a fade from speed 4 to speed 0, the blend gives 3.
    float w = run.fadeDuration > 0.0f ? std::min(run.fadeElapsed / run.fadeDuration, 1.0f) : 1.0f;
    out = glm::mix(stateVelocity(from), out, w);
  }
  return any;
}

// An enabled rigidbody comes first, then an enabled character controller, and only without either
// is the transform moved directly.
void Animator::moveRoot(glm::vec3 worldVelocity, bool flat, float seconds) {
  Rigidbody* body = object().getComponent<Rigidbody>();
  if (body && body->isActiveAndEnabled()) {
    if (body->isKinematic()) {
      // movePosition takes effect at the next physics step; frames without one add to the target
      // already set rather than replace it.
      double stepTime = Time::fixedTime();
      // At 3 units a second, two frames of 0.01 seconds within one physics step aim 0.03 and then
      // 0.06 ahead. Starting from the body's position both times would lose the first frame's
      // share.
      glm::vec3 from = kinematicTarget_ && kinematicTargetStep_ == stepTime ? *kinematicTarget_ : body->position();
      kinematicTarget_ = from + worldVelocity * seconds;
      kinematicTargetStep_ = stepTime;
      body->movePosition(*kinematicTarget_);
    } else {
      // Ground motion leaves the fall to gravity (and to jumps); motion with its own climb takes over.
      if (flat) worldVelocity.y = body->velocity().y;
      // The physics step turns velocity into distance, so seconds is not applied here.
      body->setVelocity(worldVelocity);
    }
    return;
  }
  CharacterController* controller = object().getComponent<CharacterController>();
  if (controller && controller->isActiveAndEnabled()) {
    controller->move(worldVelocity * seconds);
    return;
  }
  transform().setPosition(transform().position() + worldVelocity * seconds);
}

void Animator::evaluate(float seconds) {
  if (!controller_) return;
  // Held for the whole evaluation: an event may swap the controller out from under us.
  const std::shared_ptr<const AnimatorController> controller = controller_;
  bind();
  controller->reportProblemsOnce();
  const float step = seconds * speed_;
  // An event may switch the object off, swap the controller or jump to another state; then this
  // evaluation is over and the next frame carries on from what the event left.
  const std::uint64_t epoch = epoch_;
  // True tells the playhead to carry on with further events.
  auto sink = [this, epoch](const AnimationEvent& e) { return fireEvent(e) && epoch_ == epoch; };

  for (std::size_t li = 0; li < controller->layerCount(); ++li) {
    const AnimatorLayer& layer = controller->layer(li);
    if (layer.states().empty() || layer.defaultState() < 0) continue;
    // Happens on the first evaluation after a reset; the state then advances in this same call.
    if (this->run(li).state < 0) enter(li, layer.defaultState(), 0.0f, nullptr);

    LayerRun& run = this->run(li);
    const AnimatorState& state = layer.states()[run.state];
    const double from = run.playhead.time();
    // Leaving here also skips the remaining layers and this frame's root motion.
    if (!run.playhead.advance(state.clip, step * state.speed, sink)) return;
    const double to = run.playhead.time();

    if (run.fadingFrom >= 0) {
      const AnimatorState& fading = layer.states()[run.fadingFrom];
      // The outgoing clip shares the sink, so its events can still fire during the fade.
      if (!run.fadingPlayhead.advance(fading.clip, step * fading.speed, sink)) return;
      // Nothing interrupts a cross-fade; what is asked meanwhile is taken up once it ends.
      run.fadeElapsed += step;
      // Fade time runs at the animator's speed but ignores the states' own: 0.2 seconds at speed 2
      // lasts 0.1, and at speed 0 the fade never ends.
      if (run.fadeElapsed >= run.fadeDuration) run.fadingFrom = -1;
      continue;
    }
    // At most one transition per layer and frame; the new state starts at 0 and first advances
    // next frame.
    if (const AnimatorTransition* t = findTransition(layer, run, from, to)) enter(li, t->to, 0.0f, t);
  }

  glm::vec3 local;
  bool moves = rootVelocityLocal(local);
  velocity_ = transform().rotation() * (local * speed_);
  // velocity_ already includes speed_, so plain seconds is passed; using step would apply the
  // speed twice.
  if (moves && applyRootMotion_) moveRoot(velocity_, local.y == 0.0f, seconds);
}

}  // namespace engine
