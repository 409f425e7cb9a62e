#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace mechshift {

// One step of the tutorial: the control it introduces, a pointing hand and an explanation.
struct BtnsInfo {
  // If it carries a canvas, the canvas is switched instead of the object.
  engine::Handle<engine::Object> ButtonObj;
  engine::Handle<engine::Object> animatedHand;
  engine::Handle<engine::Text> Discription;
};

// The first-run tutorial panel: it takes the regular controls away, then reveals them one step at a
// time with a hand and a text, and when it is finished or skipped it marks itself done and reloads the
// level through the loading scene.
class Tutorial : public engine::Component {
 public:
  engine::Handle<engine::Object> InfoPnl;
  engine::Handle<engine::Object> Nextbtn;
  int x = 0;
  std::vector<BtnsInfo> ins = std::vector<BtnsInfo>(5);
  std::vector<engine::Handle<engine::Object>> DeactivateSpecifics;

  void awake() override;
  void start() override;

  void TutInfo(int a);
  void Next();
  void SkipTutorial();

 private:
  void finish();
};

}  // namespace mechshift
