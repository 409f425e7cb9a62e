#pragma once

namespace engine {

class Scene;

// Where a system's hooks run among the others', lowest first. The order is fixed here, not by which
// system a scene happened to touch first, so a run's frames do the same things in the same order
// whatever was built before. Every system names its place as `static constexpr int kFrameOrder`; two
// systems never share one. Game systems take places from kGame up, between the engine's simulation
// and the preference store, which commits the frame's changes after everything else.
namespace FrameOrder {
inline constexpr int kInput = 0;         // beginFrame: input edges first, so every later hook sees them
inline constexpr int kWebRequests = 10;  // beginFrame: finished requests complete before game code runs
inline constexpr int kPhysics = 20;      // physicsStep
inline constexpr int kNavigation = 30;   // afterUpdate: agents move before animators read their speed
inline constexpr int kAnimation = 40;    // afterUpdate
inline constexpr int kModelPoses = 41;   // no hooks: models posed when looked at
inline constexpr int kRender = 50;
inline constexpr int kUiScreen = 60;
inline constexpr int kCanvases = 61;    // no hooks: the canvases the UI walks
inline constexpr int kAudio = 70;        // render: hands what the sources started to the sound output
inline constexpr int kAudioClips = 71;   // no hooks: the sound library
inline constexpr int kGame = 100;
inline constexpr int kPreferences = 1000;  // endFrame: commits last
}  // namespace FrameOrder

// A service of the engine with its own place in the frame (physics world, navigation, animation, input,
// audio, renderer). Systems are created on first use and live as long as the engine; each hook is
// called for every system in FrameOrder.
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
