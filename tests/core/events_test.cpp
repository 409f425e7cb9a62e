/*
 * Checks two kinds of event by raising them and looking at what the listeners left behind. Static
 * events are tried with a listener removed in the middle of a raise, wired events with calls that
 * name an operation a component registered as it awoke.
 */
#include <string>
#include <vector>

#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::testing::EngineTest;

TEST(StaticEventTest, RaisesInOrderAndToleratesRemovalDuringRaise) {
  engine::StaticEvent event;
  event.raise();  // raising an empty event does nothing
  std::vector<std::string> calls;
  // Captured by reference, so the first listener removes the token assigned below, not the 0 held
  // when that listener was added.
  engine::StaticEvent::Token second = 0;
  event.add([&] {
    calls.push_back("first");
    event.remove(second);
  });
  second = event.add([&] { calls.push_back("second"); });
  event.add([&] { calls.push_back("third"); });
  event.raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
  calls.clear();
  event.raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(event.listenerCount(), 2u);
}

class Panel : public engine::Component {
 public:
  int shown = 0;
  float lastValue = 0.0f;
  void awake() override {
    registerOperation("Show", [this] { ++shown; });
    registerOperation("SetVolume", [this](float v) { lastValue = v; });
  }
};

TEST_F(EngineTest, WiredEventsCallOperationsAndSkipDestroyedTargets) {
  engine::Object& target = make("panel");
  Panel& panel = target.addComponent<Panel>();
  engine::WiredEvent clicked;
  clicked.addCall(target, "Show");
  int plain = 0;
  clicked.addListener([&] { ++plain; });
  clicked.raise();
  EXPECT_EQ(panel.shown, 1);
  EXPECT_EQ(plain, 1);
  EXPECT_TRUE(target.callOperation("SetVolume", 0.25f));
  EXPECT_FLOAT_EQ(panel.lastValue, 0.25f);
  EXPECT_FALSE(target.callOperation("NoSuchOperation"));

  // Destruction takes hold as the frame ends, so a frame must pass before the raise below meets a
  // dead target.
  engine::Object::destroy(&target);
  frames(1);
  clicked.raise();
  EXPECT_EQ(plain, 2);
}

}  // namespace
