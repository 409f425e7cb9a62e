/*
 * Flattens a Model into a byte payload and rebuilds it, under a key made from the contents of its
 * source files. store() hands payloadOf() to CacheFile; load() reads the bytes back and sends them
 * through deserialize() to readPayload(), which refuses a payload that is cut short or malformed.
 * payloadOf() and readPayload() must name the same fields in the same order and widths, since
 * nothing in the bytes says what they are. A failed load() returns null, and the caller then
 * parses the source file.
 */
#include "engine/render/ModelCache.h"

#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/CacheFile.h"
#include "engine/platform/nrbf/SaveFile.h"

namespace engine {

namespace {

// Built on the first call and shared by every wrap, unwrap, read and write here, so a file is
// looked for under the same description it was written with.
const CacheFile::Kind& kind() {
  static const CacheFile::Kind k{{'M', 'S', 'M', 'O', 'D', 'E', 'L', '1'},
                                 1,
                                 CacheFile::programStamp(),
                                 "model-",
                                 ".cache",
                                 ModelCache::kKeptFiles,
                                 ModelCache::kMaxFileBytes};
  return k;
}

// Lays the two values side by side as 16 bytes and checksums those; keyFor() folds each further
// file into the running key this way.
std::uint64_t combine(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t parts[2] = {a, b};
  return CacheFile::checksum({reinterpret_cast<const std::uint8_t*>(parts), sizeof parts});
}

// The values of every "uri" member, found in the text without parsing it (that is the work the cache
// saves). A name written with escapes is taken as it stands, names no file, and so keeps the model out of
// the cache rather than leaving a file it depends on out of the key.
std::vector<std::string> uris(std::string_view json) {
  std::vector<std::string> out;
  // Each search resumes 5 characters on, just past the quoted word. In `"uri" : "a.bin"` the word
  // is at 0, the colon at 6 and the opening quote at 8, which gives a.bin.
  for (std::size_t at = json.find("\"uri\""); at != std::string_view::npos; at = json.find("\"uri\"", at + 5)) {
    std::size_t open = json.find_first_not_of(" \t\r\n", at + 5);
    // Without a colon after it the word is a value and not a member name, as in `"name": "uri"`,
    // so the search goes on.
    if (open == std::string_view::npos || json[open] != ':') continue;
    open = json.find_first_not_of(" \t\r\n", open + 1);
    if (open == std::string_view::npos || json[open] != '"') continue;
    const std::size_t close = json.find('"', open + 1);
    // The text ends inside a string, so no complete member can follow.
    if (close == std::string_view::npos) break;
    out.emplace_back(json.substr(open + 1, close - open - 1));
  }
  return out;
}

}  // namespace

std::optional<std::uint64_t> ModelCache::keyFor(const std::filesystem::path& gltf) {
  auto text = nrbf::readFileBytes(gltf, nullptr, kMaxFileBytes);
  if (!text) return std::nullopt;
  // The text's own checksum starts the key; the files it names are added in the order they appear
  // in it.
  std::uint64_t key = CacheFile::checksum(*text);
  const std::string_view json(reinterpret_cast<const char*>(text->data()), text->size());
  for (const std::string& uri : uris(json)) {
    if (uri.starts_with("data:")) continue;  // inside the text, so already in the key
    // A backslash (JSON escape) or a percent sign (URI escape) would have to be decoded before the
    // name matches a file: "my%20mesh.bin" means "my mesh.bin". Such a model gets no key and is
    // parsed each time.
    if (uri.find('\\') != std::string::npos || uri.find('%') != std::string::npos) return std::nullopt;
    auto bytes = nrbf::readFileBytes(gltf.parent_path() / uri, nullptr, kMaxFileBytes);
    if (!bytes) return std::nullopt;
    key = combine(key, CacheFile::checksum(*bytes));
  }
  return key;
}

namespace {

// Writes each list as its count and then its elements. The model's name is not written:
// ModelLibrary::get() sets it after loading, whichever way the model came.
std::vector<std::uint8_t> payloadOf(const Model& model) {
  CacheFile::Writer out;
  out.put(static_cast<std::uint32_t>(model.materials.size()));
  for (const ModelMaterial& m : model.materials) {
    out.putString(m.name);
    out.put(m.colour);
    out.put(m.emission);
    out.putString(m.pattern);
  }
  out.put(static_cast<std::uint32_t>(model.nodes.size()));
  for (const ModelNode& n : model.nodes) {
    out.putString(n.name);
    out.put(n.parent);
    out.put(n.position);
    out.put(n.rotation);
    out.put(n.scale);
    out.put(n.material);
    // This byte tells readPayload() whether mesh fields follow; a node without a mesh ends here.
    out.put(static_cast<std::uint8_t>(n.mesh != nullptr));
    if (!n.mesh) continue;
    out.putString(n.mesh->name());
    out.putVector(n.mesh->vertices());
    out.putVector(n.mesh->normals());
    out.putVector(n.mesh->uvs());
    out.putVector(n.mesh->indices());
  }
  out.put(static_cast<std::uint32_t>(model.clips.size()));
  for (const ModelClip& c : model.clips) {
    out.putString(c.name);
    out.put(c.length);
    out.put(static_cast<std::uint32_t>(c.tracks.size()));
    for (const ModelTrack& t : c.tracks) {
      out.put(t.node);
      out.put(static_cast<std::uint8_t>(t.property));
      out.putVector(t.times);
      out.putVector(t.values);
    }
  }
  return std::move(out.bytes());
}

}  // namespace

std::vector<std::uint8_t> ModelCache::serialize(std::uint64_t key, const Model& model) {
  return CacheFile::wrap(kind(), key, payloadOf(model));
}

std::shared_ptr<Model> ModelCache::deserialize(std::span<const std::uint8_t> file, std::uint64_t key,
                                               const char** problem) {
  const auto payload = CacheFile::unwrap(kind(), key, file, problem);
  return payload ? readPayload(*payload, problem) : nullptr;
}

std::shared_ptr<Model> ModelCache::readPayload(std::span<const std::uint8_t> bytes, const char** problem) {
  // The problem text is always a string literal, so the caller may keep the pointer after the
  // payload is gone. The half-built model is dropped on return.
  auto refuse = [&](const char* why) {
    if (problem) *problem = why;
    return std::shared_ptr<Model>();
  };
  CacheFile::Reader in(bytes);
  auto model = std::make_shared<Model>();
  // Counts are checked against what is left (each element takes at least its fixed fields) before anything
  // is made of them.
  constexpr std::size_t kMaterialBytes = 28, kNodeBytes = 53, kClipBytes = 12, kTrackBytes = 13;
  std::uint32_t count = 0;
  // Dividing what is left, instead of multiplying the count, cannot overflow. With 280 bytes left
  // at most 10 materials pass, so a damaged count cannot make resize() ask for far more than the
  // file could fill.
  if (!in.get(count) || count > in.left() / kMaterialBytes) return refuse("truncated");
  model->materials.resize(count);
  for (ModelMaterial& m : model->materials)
    if (!in.getString(m.name) || !in.get(m.colour) || !in.get(m.emission) || !in.getString(m.pattern))
      return refuse("truncated");
  // The 53 bytes of a node are 4 for the length of its name, 4 parent, 12 position, 16 rotation,
  // 12 scale, 4 material and 1 mesh flag. A field added to payloadOf() changes this sum too.
  if (!in.get(count) || count > in.left() / kNodeBytes) return refuse("truncated");
  model->nodes.resize(count);
  // ModelInstance::build() indexes the objects made so far by `parent`, testing only for
  // negatives, so a parent must have a smaller index than its child: node 3 may name 0 to 2, or -1
  // for the root.
  for (std::size_t i = 0; i < model->nodes.size(); ++i) {
    ModelNode& n = model->nodes[i];
    std::uint8_t hasMesh = 0;
    if (!in.getString(n.name) || !in.get(n.parent) || !in.get(n.position) || !in.get(n.rotation) || !in.get(n.scale) ||
        !in.get(n.material) || !in.get(hasMesh))
      return refuse("truncated");
    // Parents come before their children, as the loader lays them out.
    if (n.parent < -1 || n.parent >= static_cast<int>(i) || n.material < -1 ||
        n.material >= static_cast<int>(model->materials.size()) || hasMesh > 1)
      return refuse("a node is malformed");
    if (!hasMesh) continue;
    std::string name;
    std::vector<glm::vec3> vertices, normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
    if (!in.getString(name) || !in.getVector(vertices) || !in.getVector(normals) || !in.getVector(uvs) ||
        !in.getVector(indices))
      return refuse("truncated");
    auto mesh = std::make_shared<Mesh>(std::move(name));
    // set() may refuse the arrays, and then the whole model is refused rather than drawn with a
    // part missing.
    if (!mesh->set(std::move(vertices), std::move(indices), std::move(normals), std::move(uvs)))
      return refuse("a mesh is malformed");
    n.mesh = std::move(mesh);
  }
  if (!in.get(count) || count > in.left() / kClipBytes) return refuse("truncated");
  model->clips.resize(count);
  for (ModelClip& c : model->clips) {
    // `count` can be reused for the tracks because the clip list already has its size and the loop
    // runs over that.
    if (!in.getString(c.name) || !in.get(c.length) || !in.get(count) || count > in.left() / kTrackBytes)
      return refuse("truncated");
    c.tracks.resize(count);
    for (ModelTrack& t : c.tracks) {
      std::uint8_t property = 0;
      if (!in.get(t.node) || !in.get(property) || !in.getVector(t.times) || !in.getVector(t.values))
        return refuse("truncated");
      // The byte is compared before the cast, so no value above Scale becomes a property. A track
      // also needs at least one key and one value for each time.
      if (property > static_cast<std::uint8_t>(ModelTrack::Property::Scale) || t.times.empty() ||
          t.values.size() != t.times.size() || !t.keysInOrder())
        return refuse("a clip is malformed");
      t.property = static_cast<ModelTrack::Property>(property);
      // The payload holds only the keys, so prepare() runs again here, once property, times and
      // values are in place, as it does in ModelLoader.
      t.prepare();
    }
  }
  // Bytes left over mean that the payload was laid out differently from what was just read, so the
  // model is not used even though each field passed.
  if (!in.atEnd()) return refuse("trailing bytes");
  return model;
}

std::shared_ptr<Model> ModelCache::load(std::uint64_t key) const {
  const std::string name = CacheFile::fileFor(directory_, kind(), key).filename().string();
  std::string problem;
  auto bytes = CacheFile::read(directory_, kind(), key, &problem);
  if (!bytes) {
    // An empty problem means there was simply no file to read, as on a first start, and is not
    // worth a warning.
    if (!problem.empty()) Log::warning("Models: cached model " + name + " " + problem + "; reading its file");
    return nullptr;
  }
  const char* why = "";
  std::shared_ptr<Model> model = deserialize(*bytes, key, &why);
  if (model)
    Log::debug("Models: cached model " + name + " loaded");
  else
    Log::warning("Models: cached model " + name + " is " + why + "; reading its file");
  return model;
}

// A failed write costs only the parse on the next start; the model in memory is unaffected.
bool ModelCache::store(std::uint64_t key, const Model& model) const {
  std::string error;
  if (!CacheFile::write(directory_, kind(), key, payloadOf(model), &error)) {
    Log::warning("Models: cannot keep a parsed model for the next start (" + error + ")");
    return false;
  }
  return true;
}

}  // namespace engine
