/*
 * Static front for the input system: each call passes its name or key code to the instance that
 * InputSystem::get() returns and hands back the answer, so no input state is kept here.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace engine {

float Input::getAxis(std::string_view name) { return InputSystem::get().axis(name); }
float Input::getAxisRaw(std::string_view name) { return InputSystem::get().axisRaw(name); }
bool Input::getButton(std::string_view name) { return InputSystem::get().button(name); }
bool Input::getButtonDown(std::string_view name) { return InputSystem::get().buttonDown(name); }
bool Input::getButtonUp(std::string_view name) { return InputSystem::get().buttonUp(name); }
bool Input::getKey(KeyCode code) { return InputSystem::get().key(code); }
bool Input::getKeyDown(KeyCode code) { return InputSystem::get().keyDown(code); }
bool Input::getKeyUp(KeyCode code) { return InputSystem::get().keyUp(code); }

}  // namespace engine
