#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ObjectList.h"

namespace engine {

class Object;

// A set of root objects. The active scene holds the level or menu being played; the persistent scene
// holds objects kept across loads; the template store holds object templates, which never run.
class Scene {
 public:
  enum class Kind { Regular, Persistent, TemplateStore };

  Scene(std::string name, int buildIndex, Kind kind);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  Kind kind() const { return kind_; }
  // Objects of a running scene get lifecycle steps; a scene under construction does not yet.
  bool running() const { return running_; }

  // Creates an object as a root of this scene, or as a child of `parent`.
  Object& createObject(std::string name, Object* parent = nullptr);
  std::size_t rootCount() const { return roots_.size(); }
  Object& root(std::size_t index) const { return roots_[index]; }
  // Finds by a '/'-separated path starting at a root name.
  Object* find(std::string_view path) const;

 private:
  friend class Object;
  friend class Engine;
  friend class SceneManager;
  friend class LifecycleRunner;
  friend class TemplateCopier;
  friend class Templates;

  std::unique_ptr<Object> detachRoot(Object& object);
  void adoptRoot(std::unique_ptr<Object> object);

  std::string name_;
  int buildIndex_;
  Kind kind_;
  bool running_ = false;
  ObjectList roots_;
};

}  // namespace engine
