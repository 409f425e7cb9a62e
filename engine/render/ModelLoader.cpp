/*
 * Reads a glTF or GLB file into a Model, converting it from glTF's axes to the engine's by
 * mirroring X. load() lets tinygltf parse the file, reads the materials, walks the scene's node
 * tree to build nodes and meshes, and reads the animations last, because they need the finished
 * map from file nodes to model nodes. AccessorReader checks each range of raw bytes before it is
 * read. The helpers give up by throwing LoadError, which load() turns into a null result and an
 * error text.
 */
#include "engine/render/ModelLoader.h"

// tinygltf is compiled here from its header instead of linked as a shared library: every start would
// map and bind it (and libstb behind it) although only a first play, or a player's own model, parses
// glTF. The game draws no picture of a model, so its images go through the engine's own PNG and JPEG
// decoder only to refuse a model with a damaged one, as before; it writes no glTF.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <tiny_gltf.h>

#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <stdexcept>

#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/platform/Bitmap.h"

namespace engine {

namespace {

// Lets a helper give up at any depth of the node walk; its text is what the caller of load() gets
// as the reason.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Used alike on vertices, normals, node positions and position keys; one left out would put that
// part on the wrong side.
glm::vec3 mirror(glm::vec3 v) { return {-v.x, v.y, v.z}; }
// A rotation seen in the X mirror turns the other way about Y and Z.
glm::quat mirror(glm::quat q) { return {q.w, q.x, -q.y, -q.z}; }

// The bytes of one accessor element by element, checked against the buffers they live in.
class AccessorReader {
 public:
  // Follows accessor to buffer view to buffer, checking each index, and works out the byte range
  // once so that the element readers need no bounds test for i below count(). It keeps pointers
  // into `file`, which must outlive the reader and stay unchanged.
  AccessorReader(const tinygltf::Model& file, int index, const char* what) {
    if (index < 0 || index >= static_cast<int>(file.accessors.size()))
      throw LoadError(std::string(what) + " has no accessor");
    accessor_ = &file.accessors[static_cast<std::size_t>(index)];
    if (accessor_->sparse.isSparse) throw LoadError(std::string(what) + " uses a sparse accessor");
    int view = accessor_->bufferView;
    if (view < 0 || view >= static_cast<int>(file.bufferViews.size()))
      throw LoadError(std::string(what) + " has no buffer view");
    const tinygltf::BufferView& bv = file.bufferViews[static_cast<std::size_t>(view)];
    if (bv.buffer < 0 || bv.buffer >= static_cast<int>(file.buffers.size()))
      throw LoadError(std::string(what) + " points at no buffer");
    const auto& data = file.buffers[static_cast<std::size_t>(bv.buffer)].data;
    components_ = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(accessor_->type));
    componentSize_ = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(accessor_->componentType));
    // tinygltf gives a negative number for a type it does not know, which would wreck the size
    // sums below.
    if (components_ <= 0 || componentSize_ <= 0) throw LoadError(std::string(what) + " has an unknown element type");
    std::size_t element = static_cast<std::size_t>(components_ * componentSize_);
    // A stride of 0 means the elements are packed with no gap.
    stride_ = bv.byteStride ? bv.byteStride : element;
    std::size_t start = bv.byteOffset + accessor_->byteOffset;
    std::size_t count = accessor_->count;
    // The last element needs only its own bytes, not a full stride. Three elements of 12 bytes at
    // stride 16 end at 16 * 2 + 12 = 44 past the start, so a buffer without padding after the last
    // one still passes.
    std::size_t end = count == 0 ? start : start + stride_ * (count - 1) + element;
    if (stride_ < element || end > bv.byteOffset + bv.byteLength || end > data.size())
      throw LoadError(std::string(what) + " reaches past its buffer");
    bytes_ = data.data() + start;
  }

  std::size_t count() const { return accessor_->count; }
  int components() const { return components_; }

  float floatAt(std::size_t i, int c) const {
    const unsigned char* p = bytes_ + i * stride_ + static_cast<std::size_t>(c * componentSize_);
    // Integer data, which glTF allows for some attributes as normalized values, is refused and not
    // converted.
    if (accessor_->componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) throw LoadError("expected float data");
    float f;
    // Copied byte by byte because nothing here guarantees that the address is aligned for a float.
    std::memcpy(&f, p, sizeof f);
    return f;
  }

  // Widens 8, 16 and 32 bit indices to one type; signed and float data is refused.
  std::uint32_t indexAt(std::size_t i) const {
    const unsigned char* p = bytes_ + i * stride_;
    switch (accessor_->componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return *p;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        std::uint32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
      }
      default:
        throw LoadError("indices are not unsigned integers");
    }
  }

  // Returns vec4 whatever the width, with the unused components 0, so key times arrive in x and
  // positions in xyz.
  std::vector<glm::vec4> floats(int wanted, const char* what) const {
    if (components_ != wanted) throw LoadError(std::string(what) + " has the wrong element size");
    std::vector<glm::vec4> out(count(), glm::vec4(0.0f));
    for (std::size_t i = 0; i < count(); ++i)
      for (int c = 0; c < wanted; ++c) out[i][c] = floatAt(i, c);
    return out;
  }

 private:
  const tinygltf::Accessor* accessor_ = nullptr;
  const unsigned char* bytes_ = nullptr;
  std::size_t stride_ = 0;
  int components_ = 0;
  int componentSize_ = 0;
};

// Joins all primitives of a glTF mesh into one Mesh and reports a single material index through
// `material`.
std::shared_ptr<const Mesh> readMesh(const tinygltf::Model& file, const tinygltf::Mesh& source, int& material) {
  std::vector<glm::vec3> vertices, normals;
  std::vector<std::uint32_t> indices;
  // Stays -1 until a primitive names a material, and later primitives do not replace it.
  material = -1;
  for (const tinygltf::Primitive& primitive : source.primitives) {
    // A mode of -1 is one the file did not give, which glTF takes as triangles.
    if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1)
      throw LoadError("mesh " + source.name + " is not made of triangles");
    auto position = primitive.attributes.find("POSITION");
    if (position == primitive.attributes.end()) throw LoadError("mesh " + source.name + " has no positions");
    AccessorReader positions(file, position->second, "positions");
    // Taken before this primitive's vertices are appended, as its indices count from 0. After a
    // first primitive of 24 vertices, index 5 of the second becomes 29.
    auto base = static_cast<std::uint32_t>(vertices.size());
    for (const glm::vec4& p : positions.floats(3, "positions")) vertices.push_back(mirror(glm::vec3(p)));
    auto normal = primitive.attributes.find("NORMAL");
    if (normal != primitive.attributes.end()) {
      AccessorReader reader(file, normal->second, "normals");
      if (reader.count() != positions.count()) throw LoadError("mesh " + source.name + " has too few normals");
      for (const glm::vec4& n : reader.floats(3, "normals")) normals.push_back(mirror(glm::vec3(n)));
    }
    if (primitive.indices >= 0) {
      AccessorReader reader(file, primitive.indices, "indices");
      for (std::size_t i = 0; i < reader.count(); ++i) {
        std::uint32_t index = reader.indexAt(i);
        // Compared with this primitive's own vertex count; once `base` is added, a bad index could
        // land in another primitive's vertices and go unnoticed.
        if (index >= positions.count()) throw LoadError("mesh " + source.name + " has an index out of range");
        indices.push_back(base + index);
      }
    } else {
      // Without indices the vertices are used in file order, three to a triangle.
      for (std::uint32_t i = 0; i < positions.count(); ++i) indices.push_back(base + i);
    }
    // One material per node: the first primitive's.
    if (material < 0) material = primitive.material;
  }
  if (indices.size() % 3 != 0) throw LoadError("mesh " + source.name + " has a triangle with fewer than 3 corners");
  // The mirror turns glTF's counter-clockwise fronts into faces whose cross product points inwards;
  // swapping two corners of each triangle makes cross(b - a, c - a) face outwards again, as ours do.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
  // Normals are kept for all vertices or for none. If a primitive of 24 vertices has them and one
  // of 8 has not, 24 differs from 32 and the list is emptied, since it no longer lines up with the
  // vertices.
  if (normals.size() != vertices.size()) normals.clear();
  auto mesh = std::make_shared<Mesh>(source.name.empty() ? "Mesh" : source.name);
  if (!mesh->set(std::move(vertices), std::move(indices), std::move(normals)))
    throw LoadError("mesh " + source.name + " has broken geometry");
  return mesh;
}

ModelMaterial readMaterial(const tinygltf::Material& source) {
  ModelMaterial material;
  material.name = source.name;
  const auto& factor = source.pbrMetallicRoughness.baseColorFactor;
  // A factor without exactly four numbers leaves the material's default colour.
  if (factor.size() == 4)
    material.colour = {static_cast<float>(factor[0]), static_cast<float>(factor[1]), static_cast<float>(factor[2]),
                       static_cast<float>(factor[3])};
  // Emission is a single strength, so the brightest channel is taken: (0.2, 0.5, 0.1) gives 0.5,
  // and the hue of the glow is dropped.
  for (double e : source.emissiveFactor) material.emission = std::max(material.emission, static_cast<float>(e));
  // The pattern is the engine's own addition, carried in glTF's free-form extras; anything but a
  // string there is ignored.
  if (source.extras.IsObject() && source.extras.Has("pattern") && source.extras.Get("pattern").IsString())
    material.pattern = source.extras.Get("pattern").Get<std::string>();
  return material;
}

// A node gives either a matrix or separate parts, and the matrix wins. Parts that are absent keep
// the ModelNode defaults.
void readTransform(const tinygltf::Node& source, ModelNode& node) {
  if (source.matrix.size() == 16) {
    glm::mat4 m;
    // glTF and glm both store matrices column by column, so the 16 numbers copy straight across.
    for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(source.matrix[static_cast<std::size_t>(i)]);
    glm::vec3 skew;
    glm::vec4 perspective;
    glm::quat rotation;
    // ModelNode has no place for skew or perspective, so both are dropped.
    glm::decompose(m, node.scale, rotation, node.position, skew, perspective);
    node.position = mirror(node.position);
    node.rotation = mirror(rotation);
    return;
  }
  if (source.translation.size() == 3)
    node.position = mirror(glm::vec3(source.translation[0], source.translation[1], source.translation[2]));
  // glTF orders a quaternion x, y, z, w while glm's constructor takes w first, hence element 3
  // leads. It is normalized because rounded file values may be slightly off unit length.
  if (source.rotation.size() == 4)
    node.rotation = mirror(glm::normalize(glm::quat(static_cast<float>(source.rotation[3]),
                                                    static_cast<float>(source.rotation[0]),
                                                    static_cast<float>(source.rotation[1]),
                                                    static_cast<float>(source.rotation[2]))));
  // Scale is not mirrored: a size along an axis is the same when seen in the mirror.
  if (source.scale.size() == 3) node.scale = glm::vec3(source.scale[0], source.scale[1], source.scale[2]);
}

// `placeOf` maps a file's node index to its place in the model, or -1 for a node the scene does
// not reach.
ModelClip readClip(const tinygltf::Model& file, const tinygltf::Animation& source, const std::vector<int>& placeOf) {
  ModelClip clip;
  clip.name = source.name;
  for (const tinygltf::AnimationChannel& channel : source.channels) {
    // A channel for a node outside the scene has nothing to move, so it is skipped and the rest of
    // the clip still loads.
    if (channel.target_node < 0 || channel.target_node >= static_cast<int>(placeOf.size()) ||
        placeOf[static_cast<std::size_t>(channel.target_node)] < 0)
      continue;
    if (channel.sampler < 0 || channel.sampler >= static_cast<int>(source.samplers.size()))
      throw LoadError("animation " + source.name + " has a channel without a sampler");
    const tinygltf::AnimationSampler& sampler = source.samplers[static_cast<std::size_t>(channel.sampler)];
    ModelTrack track;
    track.node = placeOf[static_cast<std::size_t>(channel.target_node)];
    int width = 3;
    if (channel.target_path == "translation") {
      track.property = ModelTrack::Property::Position;
    } else if (channel.target_path == "rotation") {
      track.property = ModelTrack::Property::Rotation;
      width = 4;
    } else if (channel.target_path == "scale") {
      track.property = ModelTrack::Property::Scale;
    } else {
      continue;  // morph weights: our models have none
    }
    AccessorReader input(file, sampler.input, "key times");
    AccessorReader output(file, sampler.output, "key values");
    for (const glm::vec4& t : input.floats(1, "key times")) track.times.push_back(t.x);
    track.values = output.floats(width, "key values");
    // There must be one value per time. Cubic spline samplers store three (two tangents and the
    // value), so 2 keys come with 6 values and are refused here.
    if (track.times.empty() || track.values.size() != track.times.size())
      throw LoadError("animation " + source.name + " has keys that do not match their times");
    if (!track.keysInOrder()) throw LoadError("animation " + source.name + " has key times out of order");
    for (glm::vec4& v : track.values) {
      // Keys get the same mirror as the rest pose in readTransform(), or a part would jump across
      // when its clip starts. Scale keys stay as they are.
      if (track.property == ModelTrack::Property::Position) v = glm::vec4(mirror(glm::vec3(v)), 0.0f);
      // The same change as mirror() makes to a quaternion, written out because the keys stay in
      // the file's x, y, z, w order.
      if (track.property == ModelTrack::Property::Rotation) v = {v.x, -v.y, -v.z, v.w};
    }
    // Comes after the mirroring, so that prepare() sees the final values.
    track.prepare();
    // The clip lasts as long as its longest track: tracks ending at 0.8 and 1.2 seconds give 1.2.
    clip.length = std::max(clip.length, track.times.back());
    clip.tracks.push_back(std::move(track));
  }
  return clip;
}

// tinygltf calls this for each image; returning false makes the whole load fail. The message is
// appended because `error` may already hold others.
bool decodeImage(tinygltf::Image* image, int index, std::string* error, std::string*, int, int,
                 const unsigned char* bytes, int size, void*) {
  std::string why;
  std::optional<Bitmap> picture = Bitmap::decode({bytes, static_cast<std::size_t>(size)}, &why);
  if (!picture) {
    if (error) *error += "image " + std::to_string(index) + " cannot be decoded (" + why + ")\n";
    return false;
  }
  image->width = picture->width();
  image->height = picture->height();
  // Describes the pixels handed over as four channels of 8 bits each, whatever the source picture
  // had.
  image->component = 4;
  image->bits = 8;
  image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  image->image = std::move(picture->pixels());
  return true;
}

}  // namespace

std::shared_ptr<Model> ModelLoader::load(const std::filesystem::path& path, std::string* error) {
  tinygltf::TinyGLTF reader;
  reader.SetImageLoader(decodeImage, nullptr);
  tinygltf::Model file;
  std::string err, warn;
  // Tested before parsing so that a missing file gets a plain reason of its own.
  if (!std::filesystem::is_regular_file(path)) {
    if (error) *error = "no such file";
    return nullptr;
  }
  // Only the exact extension ".glb" is read as binary; any other name is read as text.
  bool ok = path.extension() == ".glb" ? reader.LoadBinaryFromFile(&file, &err, &warn, path.string())
                                       : reader.LoadASCIIFromFile(&file, &err, &warn, path.string());
  if (!ok) {
    if (error) *error = err.empty() ? "not a glTF file" : err;
    return nullptr;
  }
  try {
    auto model = std::make_shared<Model>();
    // Materials come first because visit() checks each node's material against their number.
    for (const tinygltf::Material& m : file.materials) model->materials.push_back(readMaterial(m));

    // Parents come before their children, in the order the default scene lists them.
    std::vector<int> placeOf(file.nodes.size(), -1);
    // A std::function because the lambda has to call itself for the children.
    std::function<void(int, int)> visit = [&](int index, int parent) {
      if (index < 0 || index >= static_cast<int>(file.nodes.size()))
        throw LoadError("a node refers to node " + std::to_string(index) + ", which does not exist");
      // A node gets its place before its children are visited, so a tree that loops back on itself
      // ends here instead of recursing for ever.
      if (placeOf[static_cast<std::size_t>(index)] >= 0) throw LoadError("a node appears twice in the tree");
      const tinygltf::Node& source = file.nodes[static_cast<std::size_t>(index)];
      ModelNode node;
      node.name = source.name.empty() ? "Node" + std::to_string(index) : source.name;
      node.parent = parent;
      readTransform(source, node);
      if (source.mesh >= 0) {
        if (source.mesh >= static_cast<int>(file.meshes.size())) throw LoadError("a node has a mesh that does not exist");
        node.mesh = readMesh(file, file.meshes[static_cast<std::size_t>(source.mesh)], node.material);
        // A material that does not exist falls back to the default one, while a missing mesh stops
        // the load.
        if (node.material >= static_cast<int>(model->materials.size())) node.material = -1;
      }
      // The node is appended before its children, which keeps every parent index below the
      // child's. Root 4 with the leaves 2 and 7 gives places 0, 1, 2 and parents -1, 0, 0.
      int place = static_cast<int>(model->nodes.size());
      placeOf[static_cast<std::size_t>(index)] = place;
      model->nodes.push_back(std::move(node));
      for (int child : source.children) visit(child, place);
    };
    // Without a default scene the first one is used; a file with no scenes fails the next test, as
    // 0 >= 0.
    int sceneIndex = file.defaultScene >= 0 ? file.defaultScene : 0;
    if (sceneIndex >= static_cast<int>(file.scenes.size())) throw LoadError("the file has no scene");
    for (int root : file.scenes[static_cast<std::size_t>(sceneIndex)].nodes) visit(root, -1);

    bool anyTriangles = false;
    for (const ModelNode& node : model->nodes) anyTriangles = anyTriangles || (node.mesh && !node.mesh->empty());
    if (!anyTriangles) throw LoadError("the file has nothing to draw");
    for (const tinygltf::Animation& a : file.animations) model->clips.push_back(readClip(file, a, placeOf));
    return model;
  } catch (const LoadError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

}  // namespace engine
