/*
 * Converts a save file to one line of JSON and back. runSaveTool settles the command line first,
 * then calls show, which goes from bytes to record to JSON, or write, which goes the other way. A
 * failing stage puts its reason on `err` and ends the run, so `out` carries only JSON or the
 * requested help.
 */
#include "tools/save/SaveTool.h"

#include <istream>
#include <ostream>

#include "engine/platform/nrbf/SaveFile.h"
#include "engine/platform/nrbf/SaveFormat.h"
#include "tools/save/SaveJson.h"

namespace mechshift::save {

namespace {

constexpr const char* kUsage =
    "usage: mechshift-save show FILE     print a save file (LevelData.dat, player.dat) as JSON\n"
    "       mechshift-save write FILE    write a save file from the JSON object on standard input\n";

int show(const std::string& file, std::ostream& out, std::ostream& err) {
  std::string error;
  const auto bytes = engine::nrbf::readFileBytes(file, &error);
  if (!bytes) {
    err << "mechshift-save: " << error << "\n";
    return 1;
  }
  const auto record = engine::nrbf::readSaveRecord(*bytes, &error);
  if (!record) {
    err << "mechshift-save: " << file << " is not a readable save: " << error << "\n";
    return 1;
  }
  out << toJson(*record).dump() << "\n";
  return 0;
}

int write(const std::string& file, std::istream& in, std::ostream& err) {
  // With exceptions off, bad input comes back as a discarded value instead of a throw; text after
  // the first value counts as bad input too.
  const auto input = nlohmann::json::parse(in, nullptr, false);
  if (input.is_discarded()) {
    err << "mechshift-save: standard input is not one JSON value\n";
    return 1;
  }
  std::string error;
  const auto record = fromJson(input, &error);
  if (!record) {
    err << "mechshift-save: not a save record: " << error << "\n";
    return 1;
  }
  // Reached only once the input has parsed and passed fromJson, so rejected input leaves an
  // existing save untouched.
  if (!engine::nrbf::writeFileAtomically(file, engine::nrbf::writeSaveRecord(*record), &error)) {
    err << "mechshift-save: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int runSaveTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return 0;
  }
  if (args.size() != 2 || (args[0] != "show" && args[0] != "write")) {
    err << kUsage;
    return 2;
  }
  return args[0] == "show" ? show(args[1], out, err) : write(args[1], in, err);
}

}  // namespace mechshift::save
