#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace mechshift {

// One appearance of the character in the store: its display model. The model's object name is also the
// preference key that marks the appearance as owned.
struct Playerinfo {
  engine::Handle<engine::Object> Player;
};

// The character store: steps through the appearances one display model at a time, shows the coin total
// and stores the appearance chosen under "setTexture" for the level to apply. Every appearance is open;
// each one shown is marked as owned.
class inappurchase : public engine::Component {
 public:
  static constexpr const char* kChosenAppearanceKey = "setTexture";
  static constexpr const char* kCoinsKey = "Score";

  engine::Handle<engine::Object> playbtn;
  engine::Handle<engine::Text> scoretxt;
  int textureNo = 0;
  int scorecount = 0;
  std::vector<Playerinfo> PlayerData = std::vector<Playerinfo>(3);

  void awake() override;
  void start() override;

  void NextPlayer();
  void PreviousPlayer();
  void play();
  void GotoHome();

 private:
  void step(int next);
  void showOwned(int index);
};

}  // namespace mechshift
