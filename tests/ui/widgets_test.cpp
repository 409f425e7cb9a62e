/*
 * Checks that fill amounts and slider values stay in range and that slider listeners are told of
 * changes. The first two tests use bare components with no scene; the last needs the engine,
 * because it calls operations by name on objects, copies a template and destroys a target.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "tests/support/EngineFixture.h"

namespace {

using mechshift::testing::EngineTest;

TEST(ImageTest, FillAmountStaysInsideZeroToOne) {
  engine::Image image;
  EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
  // NaN compares false with everything, so an ordinary clamp could let it through; it has to come
  // out as 0.
  const std::pair<float, float> cases[] = {{0.25f, 0.25f},
                                           {-0.5f, 0.0f},
                                           {1.7f, 1.0f},
                                           {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                           {std::numeric_limits<float>::infinity(), 1.0f}};
  for (auto [in, out] : cases) {
    image.setFillAmount(in);
    EXPECT_FLOAT_EQ(image.fillAmount(), out) << in;
  }
}

TEST(SliderTest, ValueIsClampedAndListenersHearOnlyRealChanges) {
  engine::Slider slider;
  std::vector<float> heard;
  slider.onValueChanged.addListener([&](float v) { heard.push_back(v); });

  slider.setValue(0.4f);
  slider.setValue(0.4f);  // unchanged: no notification
  slider.setValue(3.0f);  // clamped to 1
  slider.setValue(5.0f);  // clamps to 1 again: unchanged
  // NaN is stored as 0, which differs from the 1 before it and is therefore heard.
  slider.setValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(heard, (std::vector<float>{0.4f, 1.0f, 0.0f}));

  heard.clear();
  slider.setValueWithoutNotify(0.8f);
  EXPECT_TRUE(heard.empty());
  slider.setRange(-80.0f, 0.0f);  // a mixer range in decibels: 0.8 is outside and moves in
  EXPECT_EQ(heard, (std::vector<float>{0.0f}));
  // A quarter of the way along the range: -80 + 0.25 * 80 = -60.
  slider.setNormalizedValue(0.25f);
  EXPECT_FLOAT_EQ(slider.value(), -60.0f);
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.25f);
  slider.setRange(10.0f, 5.0f);  // reversed bounds are swapped
  EXPECT_FLOAT_EQ(slider.minValue(), 5.0f);
  // The range is now 5 to 10, so the old value of -60 moves up to 5.
  EXPECT_FLOAT_EQ(slider.value(), 5.0f);
}

class Mixer : public engine::Component {
 public:
  std::vector<float> volumes;
  void awake() override {
    // The operation captures this component, so a copy that runs awake registers one that writes
    // to its own volumes.
    registerOperation("ChangeMusicVolume", [this](float v) { volumes.push_back(v); });
  }
};

TEST_F(EngineTest, SliderCallsNamedOperationsWithItsValueAndSkipsGoneTargets) {
  engine::Object& manager = make("UIManager");
  auto& mixer = manager.addComponent<Mixer>();
  auto& slider = make("musicSlider").addComponent<engine::Slider>();
  slider.onValueChanged.addCall(manager, "ChangeMusicVolume");
  slider.setValue(0.3f);
  EXPECT_EQ(mixer.volumes, (std::vector<float>{0.3f}));

  // Copies of a template call the copy's own objects.
  engine::Object& templ = engine::Engine::current().templates().add("VolumePanel", [](engine::Object& root) {
    root.addComponent<Mixer>();
    root.addComponent<engine::Slider>().onValueChanged.addCall(root, "ChangeMusicVolume");
  });
  engine::Object& copy = engine::Templates::instantiate(templ);
  copy.getComponent<engine::Slider>()->setValue(0.6f);
  // addCall named the template's root; instantiating must point the call at the copy, or the 0.6
  // would land in the template's mixer.
  EXPECT_EQ(copy.getComponent<Mixer>()->volumes, (std::vector<float>{0.6f}));
  EXPECT_TRUE(templ.getComponent<Mixer>()->volumes.empty());

  // mixer belongs to the destroyed object, so its volumes cannot be read afterwards; the slider
  // sits on another object and stays valid.
  engine::Object::destroy(&manager);
  frames(1);
  slider.setValue(0.9f);  // the listener's object is gone: nothing happens
  EXPECT_FLOAT_EQ(slider.value(), 0.9f);
}

}  // namespace
