#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "game/sdk/AdFormat.h"

namespace mechshift::sdk {

// The visible stand-in for a network's advert: a canvas above every game screen, kept over scene
// loads. Full-screen adverts carry a close button that calls `onClose`; a banner is a strip (across the
// top unless a rect is given). Null when no engine runs.
engine::Object* showTestAdvert(const std::string& network, AdFormat format, const std::optional<BannerRect>& banner,
                               std::function<void()> onClose);

}  // namespace mechshift::sdk
