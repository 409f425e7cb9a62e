#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Sequence.h"

namespace engine {
class AsyncLoad;
class Image;
class Text;
}  // namespace engine

namespace mechshift {

// The loading screen: one random tip, the level scene loading in the background, and a bar that fills at
// a fixed rate. The bar is a timed display: the level appears only once it is full, whenever the load
// itself finishes.
class Loading : public engine::Component {
 public:
  std::shared_ptr<engine::AsyncLoad> async;
  std::string sceneName = "MainScene";
  engine::Handle<engine::Image> imgLoadingFill;
  // Fill added per second of game time.
  float fillSpeed = 0.1f;
  std::vector<engine::Handle<engine::Text>> Tips;
  int x = 0;

  void start() override;
  void update() override;

  engine::Sequence StartLoading();

 private:
  // The bar's progress, kept here as well so that a screen built without a bar still moves on.
  void setFill(float amount);

  float fill_ = 0.0f;
};

}  // namespace mechshift
