#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Model.h"

namespace engine {

// Reads a glTF 2.0 model (.gltf with its buffers, or .glb): the default scene's node tree with TRS or
// matrix transforms, triangle meshes (positions, normals, one material per node), base colour, emission
// and a "pattern" extra of materials, and node animations (translation, rotation, scale). glTF's
// right-handed axes become ours by mirroring X, which keeps +Y up and +Z forward. Anything the game
// cannot draw faithfully (a bad accessor, an index out of range, no triangles at all) fails the whole
// file with a reason, so a broken model is replaced rather than half drawn.
class ModelLoader {
 public:
  static std::shared_ptr<Model> load(const std::filesystem::path& file, std::string* error);
};

}  // namespace engine
