#pragma once

#include <glm/glm.hpp>

namespace engine {
class Object;
}

namespace mechshift::playerAim {

// The middle of what a form shows (its first renderer), or its origin when it shows nothing.
glm::vec3 bodyCentre(const engine::Object& player);

// Where enemies shoot at a form: the mark its launcher offers, else the middle of what it shows.
glm::vec3 pointOf(const engine::Object& player);

}  // namespace mechshift::playerAim
