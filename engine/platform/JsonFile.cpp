/*
 * Parses JSON files and keeps each result under its path string, stamped with the file's size and
 * time. A read compares the stamp first and parses again only when either part differs. Text that
 * fails to parse is kept too, so its error is not worked out again for every reader.
 */
#include "engine/platform/JsonFile.h"

#include <fstream>
#include <map>
#include <system_error>

#include "engine/core/ProcessState.h"

namespace engine {

namespace {

struct Kept {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type time;
  std::shared_ptr<const JsonFile> file;
};

std::map<std::string, Kept>& kept() {
  static std::map<std::string, Kept> files;
  return files;
}

const ProcessState::Registration kReset{[] { kept().clear(); }};

std::shared_ptr<const JsonFile> parse(const std::filesystem::path& path) {
  auto file = std::make_shared<JsonFile>();
  std::ifstream in(path);
  file->opened = static_cast<bool>(in);
  if (!file->opened) {
    file->value = nlohmann::json(nlohmann::json::value_t::discarded);
    return file;
  }
  try {
    file->value = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    // Not only syntax: a number too large for a double is refused as out of range.
    file->value = nlohmann::json(nlohmann::json::value_t::discarded);
    file->error = e.what();
  }
  return file;
}

}  // namespace

std::shared_ptr<const JsonFile> JsonFile::read(const std::filesystem::path& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // A missing file or a folder ends here and is not kept.
  if (ec) return parse(path);
  const std::filesystem::file_time_type time = std::filesystem::last_write_time(path, ec);
  if (ec) return parse(path);
  Kept& entry = kept()[path.string()];
  // The stamp is taken before the parse, so a write in between shows up as a difference on the
  // next read. Earlier readers still own the value they hold.
  if (!entry.file || entry.size != size || entry.time != time) entry = {size, time, parse(path)};
  return entry.file;
}

}  // namespace engine
