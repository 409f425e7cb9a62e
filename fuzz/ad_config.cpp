// Feeds arbitrary text to the ad configuration reader as the server's answer, with a running engine and
// an ad sequencer, as in the game. The promotion pop-up is left out: it would download the pictures the
// document names. The reader must neither crash nor leave its identifier table short of its slots.
#include <memory>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/Reachability.h"
#include "fuzz/FuzzInput.h"
#include "game/ads/AdsSequence.h"
#include "game/ads/Reader.h"

namespace {

struct Game {
  Game() {
    engine::Log::addSink([](const engine::LogEntry&) {});
    // No request leaves the process: the fuzzer hands the reader its documents.
    engine::Reachability::setOverride(false);
    auto& scene = engine.scenes().activeScene();
    scene.createObject("Ads").addComponent<mechshift::AdsSequence>();
    reader = &scene.createObject("Reader").addComponent<mechshift::Reader>();
    engine.runFrames(1);
  }
  engine::Engine engine;
  mechshift::Reader* reader = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto* game = new Game();
  game->reader->readDocument(std::string_view(reinterpret_cast<const char*>(data), size));
  if (game->reader->Adids.size() != static_cast<std::size_t>(mechshift::Reader::kIdSlots))
    mechshift::fuzz::broken("ad config", "identifier table lost its slots");
  game->engine.runFrames(1);
  return 0;
}
