#pragma once

#include <memory>
#include <string>

namespace engine {

// A sound asset: a name and a length. The output backend turns names into samples; the game only needs
// to know what plays and for how long.
struct AudioClip {
  std::string name;
  float length = 1.0f;

  static std::shared_ptr<AudioClip> make(std::string name, float length) {
    return std::make_shared<AudioClip>(AudioClip{std::move(name), length});
  }
};

}  // namespace engine
