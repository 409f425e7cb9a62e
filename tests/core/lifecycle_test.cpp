/*
 * Runs the engine for a counted number of frames and checks which lifecycle steps components
 * received, and in what order. Recorders append tagged entries to one journal owned by the
 * fixture, and tests clear it between phases so that a comparison covers just the steps since.
 * Other components count ticks, request destruction or wake a sleeper from inside their own steps,
 * because what matters there is whether a change takes hold at once or later.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::testing::EngineTest;

// Writes every step it receives into a shared journal, tagged with its own name.
class Recorder : public engine::Component {
 public:
  Recorder(std::vector<std::string>* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void fixedUpdate() override { note("fixed"); }
  void lateUpdate() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }

 private:
  // Entries read like "a:update"; the updates() filter below relies on that suffix.
  void note(const char* step) { journal_->push_back(tag_ + ":" + step); }
  std::vector<std::string>* journal_;
  std::string tag_;
};

class LifecycleTest : public EngineTest {
 protected:
  // The recorders write into `journal`, which dies before the engine does.
  ~LifecycleTest() override { engine.scenes().shutdown(); }
  std::vector<std::string> journal;
  Recorder& recorder(engine::Object& o, const std::string& tag) { return o.addComponent<Recorder>(&journal, tag); }
};

TEST_F(LifecycleTest, OneFrameRunsStepsInContractOrder) {
  engine::Object& a = make("a");
  recorder(a, "a");
  EXPECT_EQ(journal, (std::vector<std::string>{"a:awake", "a:enable"}));
  journal.clear();

  // 1/60 s of game time holds no physics step yet; the second frame crosses 0.02 s.
  frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:start", "a:update", "a:late"}));
  journal.clear();
  frames(1);
  // Two frames make about 0.033 s, enough for one step of 0.02 s, which runs ahead of update.
  // Start does not come again.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:fixed", "a:update", "a:late"}));
}

TEST_F(LifecycleTest, SceneLoadUnloadsOldSceneThenWakesNewOneInCreationOrder) {
  engine.scenes().registerScene("Next", 1, [this](engine::Scene& s) {
    engine::Object& first = s.createObject("first");
    engine::Object& second = s.createObject("second");
    // Components are added in the reverse of the objects' order, so the journal can tell the two
    // apart: waking follows the creation of the objects.
    second.addComponent<Recorder>(&journal, "second");
    first.addComponent<Recorder>(&journal, "first");
  });
  std::vector<std::string> notes;
  engine.scenes().addUnloadedListener([&](const engine::Scene& s) { journal.push_back("unloaded:" + s.name()); });
  engine.scenes().addLoadedListener([&](const engine::Scene& s) { journal.push_back("loaded:" + s.name()); });
  recorder(make("old"), "old");
  frames(1);
  journal.clear();

  engine.scenes().loadScene("Next");
  EXPECT_TRUE(journal.empty()) << "a load happens between frames";
  frames(1);
  // The new scene gets a physics step in its very first frame because the frame run before the
  // load left 1/60 s waiting, and this one carries the sum past 0.02 s.
  EXPECT_EQ(journal, (std::vector<std::string>{"unloaded:Test", "old:disable", "old:destroy", "first:awake",
                                               "first:enable", "second:awake", "second:enable", "loaded:Next",
                                               "first:start", "second:start", "first:fixed", "second:fixed",
                                               "first:update", "second:update", "first:late", "second:late"}));
  EXPECT_EQ(engine.scenes().activeScene().name(), "Next");
}

TEST_F(LifecycleTest, StartRunsOnceAndOnlyWhileEnabled) {
  engine::Object& a = make("a");
  Recorder& r = recorder(a, "a");
  // Switched off before its first frame, the component has awoken but not started, and start stays
  // pending however many frames go by.
  r.setEnabled(false);
  frames(3);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:start"), 0);
  r.setEnabled(true);
  frames(1);
  // Toggling first the component and then its object covers both ways of being enabled again;
  // neither may bring back start or awake.
  r.setEnabled(false);
  r.setEnabled(true);
  a.setActive(false);
  a.setActive(true);
  frames(2);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:start"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:awake"), 1);
}

class Counter : public engine::Component {
 public:
  int ticks = 0;
  int disables = 0;
  void onDisable() override { ++disables; }
  // Never finishes by itself: each resume adds one tick and suspends until the next frame, so a
  // count that stands still means the sequence was stopped.
  engine::Sequence tick() {
    for (;;) {
      ++ticks;
      co_await engine::NextFrame{};
    }
  }
};

TEST_F(LifecycleTest, DeactivationStopsSequencesAndDisablesOnce) {
  engine::Object& parent = make("parent");
  engine::Object& child = make("child", &parent);
  Counter& c = child.addComponent<Counter>();
  c.startSequence(c.tick());
  frames(3);
  int ticksBefore = c.ticks;
  EXPECT_EQ(ticksBefore, 4);  // runs at once, then once a frame

  // The parent goes first, so the child is disabled through the hierarchy while its own flag is
  // still on. Clearing that flag afterwards changes nothing the component can notice.
  parent.setActive(false);
  child.setActive(false);  // already inactive in the hierarchy: no second disable
  EXPECT_EQ(c.disables, 1);
  // With the parent still off this sets just the child's own flag; the child becomes active in the
  // hierarchy with the next line.
  child.setActive(true);
  parent.setActive(true);
  frames(3);
  EXPECT_EQ(c.ticks, ticksBefore) << "a sequence does not resume after reactivation";
  // Zero shows that deactivation dropped the sequence rather than pausing it.
  EXPECT_EQ(engine.sequences().runningCount(), 0u);
}

TEST_F(LifecycleTest, DestroyedObjectReadsEmptyOnlyAfterTheFrameEnds) {
  engine::Object& a = make("a");
  recorder(a, "a");
  engine::Handle<engine::Object> handle(a);
  engine::Handle<Recorder> component(a.getComponent<Recorder>());

  // Requests the destruction from inside an update and looks at the handle straight afterwards, in
  // the same frame. Once the target is gone the handle reads empty, and the early return keeps
  // later updates from using it.
  struct Destroyer : engine::Component {
    engine::Handle<engine::Object> target;
    bool sawAliveAfterRequest = false;
    void update() override {
      if (!target) return;
      engine::Object::destroy(target.get());
      sawAliveAfterRequest = static_cast<bool>(target);
    }
  };
  Destroyer& d = make("d").addComponent<Destroyer>();
  d.target = handle;
  frames(1);
  EXPECT_TRUE(d.sawAliveAfterRequest);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(component);
  // The destroy step comes last of all, after the late updates of the frame in which the request
  // was made.
  EXPECT_EQ(journal.back(), "a:destroy");
}

TEST_F(LifecycleTest, TimedDestructionCountsGameTime) {
  engine::Object& a = make("a");
  engine::Handle<engine::Object> handle(a);
  engine::Object::destroy(&a, 1.0f);
  // Set after the request, yet it still stretches the delay, since the second is counted in scaled
  // time as it passes.
  engine::Time::setTimeScale(0.5f);
  seconds(1.9);
  EXPECT_TRUE(handle) << "only 0.95 s of game time have passed";
  // Brings the total to 2.1 s of real time, or 1.05 s at half speed, just past the delay of 1 s.
  seconds(0.2);
  EXPECT_FALSE(handle);
}

// A kind of object that must exist once: a second one destroys its own object.
class Survivor : public engine::Component {
 public:
  // Static state outlives a scene and also a test, so a test that uses this class must reset all
  // three members first.
  static inline engine::Handle<Survivor> instance;
  static inline int wakeTails = 0;
  static inline int starts = 0;
  void awake() override {
    // A handle to a destroyed survivor reads empty, so a later one can take its place instead of
    // destroying itself.
    if (instance && instance.get() != this) {
      engine::Object::destroy(&object());
    } else {
      instance = engine::Handle<Survivor>(this);
      engine::Object::dontDestroyOnLoad(object());
    }
    ++wakeTails;  // the rest of the wake step still runs after the destroy request
  }
  void start() override { ++starts; }
};

TEST_F(LifecycleTest, SecondSurvivorDestroysItselfAtFrameEndWhileItsWakeRuns) {
  Survivor::instance = {};
  Survivor::wakeTails = Survivor::starts = 0;
  engine.scenes().registerScene("Menu", 1, [](engine::Scene& s) { s.createObject("keeper").addComponent<Survivor>(); });
  // Loads without waiting for a frame, which is why the instance can be read on the next line.
  engine.scenes().loadSceneNow("Menu");
  engine::Handle<engine::Object> first(Survivor::instance->object());
  frames(1);
  // Building the same scene again makes a second keeper while the first lives on in the persistent
  // scene. Both wake, so wakeTails reaches 2, but the duplicate is gone before it could start.
  engine.scenes().loadScene("Menu");
  frames(1);
  EXPECT_EQ(Survivor::wakeTails, 2);
  EXPECT_EQ(Survivor::starts, 1) << "the duplicate never starts";
  EXPECT_TRUE(first) << "the original survives the load";
  EXPECT_EQ(&first->scene(), &engine.scenes().persistentScene());
  // This looks through the active scene alone; the original is not found here because it moved to
  // the persistent scene.
  EXPECT_EQ(engine.scenes().activeScene().find("keeper"), nullptr) << "the duplicate is gone after the frame";
}

// The update entries of a journal, in order.
std::vector<std::string> updates(const std::vector<std::string>& journal) {
  std::vector<std::string> out;
  for (const auto& line : journal)
    if (line.ends_with(":update")) out.push_back(line);
  return out;
}

// Once armed, wakes `target` from its own update, as an event handler would.
class Waker : public engine::Component {
 public:
  // A plain pointer, so it must be set before arming and must not outlive what it points to. In
  // the test below both components sit on one object and go together.
  engine::Component* target = nullptr;
  bool armed = false;
  void update() override {
    if (armed) target->wake();
  }
};

// Falls asleep as it starts, until something wakes it.
class Sleeper : public Recorder {
 public:
  using Recorder::Recorder;
  void start() override {
    Recorder::start();
    // Start runs ahead of the frame's updates, so a sleeper does not get even its first update
    // until it is woken.
    sleep();
  }
};

TEST_F(LifecycleTest, SleepingComponentsArePassedOverAndWakeInTheirOwnPlace) {
  recorder(make("a"), "a");
  Recorder& b = recorder(make("b"), "b");
  recorder(make("c"), "c");
  frames(1);
  b.sleep();
  journal.clear();
  frames(3);
  for (const auto& line : journal) EXPECT_FALSE(line.starts_with("b:")) << line;
  // Three frames make 0.05 s, so at least two physics steps fall within them and a missing entry
  // cannot be a matter of timing.
  EXPECT_NE(std::find(journal.begin(), journal.end(), "c:fixed"), journal.end()) << "the others go on";

  // Waking gives b its old place back between a and c instead of putting it at the end.
  b.wake();
  // Components enabled meanwhile come after it, as they did before it slept.
  engine::Object& d = make("d");
  recorder(d, "d");
  journal.clear();
  frames(2);
  EXPECT_EQ(updates(journal), (std::vector<std::string>{"a:update", "b:update", "c:update", "d:update", "a:update",
                                                        "b:update", "c:update", "d:update"}));
  EXPECT_NE(std::find(journal.begin(), journal.end(), "b:fixed"), journal.end());
  EXPECT_NE(std::find(journal.begin(), journal.end(), "b:late"), journal.end());
}

TEST_F(LifecycleTest, AComponentWokenDuringTheWalkRunsThisFrameOnlyIfItsTurnIsStillAhead) {
  struct Case {
    const char* name;
    bool wakerFirst;
    std::vector<std::string> sameFrame;
  };
  const Case cases[] = {{"woken before its turn", true, {"sleeper:update"}}, {"woken after its turn", false, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Object& holder = make(c.name);
    // Components of one object update in the order they were added, so adding the waker before or
    // after the sleeper decides whose turn comes first.
    Waker* waker = c.wakerFirst ? &holder.addComponent<Waker>() : nullptr;
    Sleeper& sleeper = holder.addComponent<Sleeper>(&journal, "sleeper");
    if (!waker) waker = &holder.addComponent<Waker>();
    waker->target = &sleeper;
    // The first frame starts the sleeper, which puts it to sleep; the waker is not armed yet and
    // leaves it alone.
    frames(2);
    ASSERT_TRUE(sleeper.sleeping());
    journal.clear();
    waker->armed = true;
    frames(1);
    // With the waker first, the walk has yet to reach the sleeper and updates it in this frame.
    // With the waker second, the sleeper's turn has passed and its update waits for the next
    // frame.
    EXPECT_EQ(updates(journal), c.sameFrame);
    journal.clear();
    frames(1);
    EXPECT_EQ(updates(journal), (std::vector<std::string>{"sleeper:update"}));
    // Both cases use the tag "sleeper", so one left alive would write into the next case's
    // journal.
    engine::Object::destroy(&holder);
    frames(1);
  }
}

TEST_F(LifecycleTest, SleepOutlastsDisablingAndCopiesStartAwake) {
  engine::Object& a = make("a");
  Sleeper& sleeper = a.addComponent<Sleeper>(&journal, "a");
  frames(2);
  // Neither switching the component off and on nor doing so with its object counts as waking it.
  sleeper.setEnabled(false);
  sleeper.setEnabled(true);
  a.setActive(false);
  a.setActive(true);
  journal.clear();
  frames(2);
  EXPECT_TRUE(updates(journal).empty());

  engine::Object& copy = engine::Templates::instantiate(a, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  auto* copied = copy.getComponent<Sleeper>();
  ASSERT_NE(copied, nullptr);
  EXPECT_FALSE(copied->sleeping()) << "sleeping is state, not a setting";
  // Only the original is woken. A copy that missed its start, or did not fall asleep in it, would
  // add a second update entry.
  sleeper.wake();
  journal.clear();
  frames(1);
  // The copy starts (and so falls asleep) before the frame's updates.
  EXPECT_EQ(updates(journal), (std::vector<std::string>{"a:update"}));
}

}  // namespace
