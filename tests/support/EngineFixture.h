#pragma once

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace mechshift::testing {

// A fresh engine with an empty running scene and a captured log, for tests that build a tiny scene and
// step the real frame loop.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  engine::Scene& scene() { return engine.scenes().activeScene(); }
  engine::Object& make(const std::string& name, engine::Object* parent = nullptr) {
    return scene().createObject(name, parent);
  }
  void frames(long n = 1) { engine.runFrames(n); }
  void seconds(double s) { engine.runSeconds(s); }

  engine::LogCapture log;
  engine::Engine engine;
};

}  // namespace mechshift::testing
