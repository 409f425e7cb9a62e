#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace mechshift {

// One level button of the level-selection screen. Its object's name is its level number; at start it
// shows that level's state from the surviving level manager. The template starts in the locked look,
// and this only ever switches things on.
class Levels : public engine::Component {
 public:
  bool Unlock = false;
  engine::Handle<engine::Button> btn;
  engine::Handle<engine::Text> LevelNo;
  // Star icons; the first k show for a level with k stars.
  std::vector<engine::Handle<engine::Object>> Stars;
  engine::Handle<engine::Object> CurrentLevel;
  engine::Handle<engine::Object> LockIcon;

  void awake() override;
  void start() override;

  void InitializeLevel();
  void InitializeIcons();
  // Bound to the button's click.
  void Play();

 private:
  // The level number named by the object, 0 when the name is no number.
  int levelNumber() const;
  void showNumber();
  void showState(int level);
};

}  // namespace mechshift
