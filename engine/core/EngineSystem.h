#pragma once

namespace engine {

class Scene;

// A service of the engine with its own place in the frame (physics world, navigation, animation, input,
// audio, renderer). Systems are created on first use and live as long as the engine; each hook is
// called for every system in the order the systems were created.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Start of the frame, before the scene change and starts (input edges are computed here).
  virtual void beginFrame() {}
  // One fixed step, after the components' physics steps: simulate, then report contacts.
  virtual void physicsStep(float /*step*/) {}
  // After the per-frame steps and the sequences, before the late steps (agents, animation).
  virtual void afterUpdate() {}
  virtual void render() {}
  // Last thing in the frame, after destructions (the preference store commits here).
  virtual void endFrame() {}
};

}  // namespace engine
