#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Scene.h"

namespace engine {

class Object;

// Object templates: trees stored outside every scene, registered by name, that never run. Copies are
// made with instantiate(), which also copies any live object.
class Templates {
 public:
  using Builder = std::function<void(Object& root)>;

  Templates();
  ~Templates();

  // Builds the template under a root of that name; replaces an earlier one of the same name.
  Object& add(const std::string& name, const Builder& build);
  // Keeps how to build the template and builds it the first time it is found, so a template the run
  // never uses (an enemy kind of another level) costs it nothing; replaces an earlier one of that name.
  void define(const std::string& name, Builder build);
  // The template, built now if it was only defined.
  Object* find(const std::string& name);
  // Whether there is a template of that name, built or only defined; builds nothing.
  bool has(const std::string& name) const { return byName_.count(name) > 0 || defined_.count(name) > 0; }
  Scene& store() { return store_; }
  void clear();

  // Takes back a destroyed copy of a template: its objects, with their lists and names but none of their
  // components, wait for the next copy of that template, which then allocates next to nothing. Copies
  // whose tree was changed since are let go.
  void recycle(std::unique_ptr<Object> copy);
  // How many copies of `original` wait to be used again.
  std::size_t spareCount(const Object& original) const;

  // Deep-copies `original` into the active scene (or under `parent`); references inside the copied tree
  // point into the copy. The copy wakes and enables during the call when it lands in a running scene.
  static Object& instantiate(const Object& original, Object* parent = nullptr);
  static Object& instantiate(const Object& original, glm::vec3 position, glm::quat rotation, Object* parent = nullptr);

 private:
  Scene store_;
  std::unordered_map<std::string, Object*> byName_;
  std::unordered_map<std::string, Builder> defined_;
  friend class TemplateCopier;
  std::unordered_map<const Object*, std::vector<std::unique_ptr<Object>>> spares_;
};

}  // namespace engine
