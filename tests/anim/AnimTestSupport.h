#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace mechshift::testing {

// Receives the operations that animation events call: "Step" (no argument), "Hit" (an argument) and
// "Off" (switches its object off), and notes when each came.
class EventRecorder : public engine::Component {
 public:
  void awake() override {
    registerOperation("Step", [this] { note("Step"); });
    registerOperation("Hit", std::function<void(float)>([this](float argument) {
                        note("Hit");
                        arguments.push_back(argument);
                      }));
    registerOperation("Off", [this] {
      note("Off");
      object().setActive(false);
    });
  }
  const std::vector<double>& times(const std::string& operation) { return calls[operation]; }
  int count(const std::string& operation) { return static_cast<int>(calls[operation].size()); }

  std::map<std::string, std::vector<double>> calls;
  std::vector<float> arguments;

 private:
  void note(const std::string& operation) { calls[operation].push_back(engine::Time::time()); }
};

}  // namespace mechshift::testing
