#include "game/scenes/SceneAds.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/ads/AdsSequence.h"
#include "game/ads/LoadRewarded.h"
#include "game/ads/Reader.h"

namespace mechshift::sceneAds {

void addAdvertising(engine::Scene& scene) {
  if (AdsSequence::instance) return;
  engine::Object& ads = scene.createObject("AdsManager");
  // The sequencer first: it claims the single instance before the reader's request can come back.
  ads.addComponent<AdsSequence>();
  ads.addComponent<Reader>();
  // Videos that failed to load are asked for again every few seconds for as long as the sequencer lives.
  ads.addComponent<LoadRewarded>();
}

}  // namespace mechshift::sceneAds
