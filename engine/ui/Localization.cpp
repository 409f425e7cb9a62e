#include "engine/ui/Localization.h"

#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/Paths.h"

namespace engine {

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

struct State {
  std::map<std::string, Table, std::less<>> tables;
  bool loaded = false;
  std::string language = Localization::kFallbackLanguage;
  std::set<std::string> warned;
  StaticEvent changed;
};

State& state() {
  static State s;
  return s;
}

const ProcessState::Registration kReset{[] { Localization::reset(); }};

std::string contentFile() { return (Paths::content() / "translations.json").string(); }

void warnOnce(const std::string& key, const std::string& text) {
  if (state().warned.insert(key).second) Log::warning(text);
}

// Reads {"language": {"term": "text", ...}, ...} straight into the tables: a start reads the whole file,
// and building the document first and copying it out cost twice the parse. Anything else (another type
// anywhere, a parse error) refuses the file. A language given twice keeps its last table, as a document
// would.
class TableReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit TableReader(std::map<std::string, Table, std::less<>>& out) : out_(out) {}

  bool start_object(std::size_t) override {
    if (depth_ == 1) {
      table_ = &out_[key_];
      table_->clear();
    }
    return ++depth_ <= 2;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool key(string_t& name) override {
    key_ = name;
    return true;
  }
  bool string(string_t& text) override {
    if (depth_ != 2) return false;
    (*table_)[key_] = std::move(text);
    return true;
  }
  bool null() override { return false; }
  bool boolean(bool) override { return false; }
  bool number_integer(number_integer_t) override { return false; }
  bool number_unsigned(number_unsigned_t) override { return false; }
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool binary(binary_t&) override { return false; }
  bool start_array(std::size_t) override { return false; }
  bool end_array() override { return false; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  std::map<std::string, Table, std::less<>>& out_;
  Table* table_ = nullptr;
  std::string key_;
  int depth_ = 0;
};

bool readTables(const std::string& path, std::map<std::string, Table, std::less<>>& out) {
  std::ifstream file(path);
  if (!file) return false;
  TableReader reader(out);
  return nlohmann::json::sax_parse(file, &reader);
}

void ensureLoaded() {
  if (state().loaded) return;
  Localization::loadFile(contentFile());
}

const std::string* lookup(std::string_view language, std::string_view term) {
  auto table = state().tables.find(language);
  if (table == state().tables.end()) return nullptr;
  auto text = table->second.find(term);
  return text == table->second.end() ? nullptr : &text->second;
}

}  // namespace

const std::string& Localization::language() { return state().language; }

void Localization::setLanguage(std::string code) {
  if (code == state().language) return;
  state().language = std::move(code);
  ensureLoaded();
  if (!state().tables.count(state().language))
    warnOnce("language:" + state().language, "Localization: unknown language \"" + state().language + "\"");
  state().changed.raise();
}

std::string Localization::translate(std::string_view term) {
  ensureLoaded();
  const std::string& language = state().language;
  if (const std::string* text = lookup(language, term)) return *text;
  if (language != kFallbackLanguage && state().tables.count(language))
    warnOnce(language + ":" + std::string(term),
             "Localization: no \"" + language + "\" text for term \"" + std::string(term) + "\"");
  if (const std::string* text = lookup(kFallbackLanguage, term)) return *text;
  warnOnce(":" + std::string(term), "Localization: missing term \"" + std::string(term) + "\"");
  return std::string(term);
}

bool Localization::hasTerm(std::string_view term) {
  ensureLoaded();
  return lookup(state().language, term) != nullptr;
}

std::vector<std::string> Localization::languages() {
  ensureLoaded();
  std::vector<std::string> codes;
  for (const auto& [code, table] : state().tables) codes.push_back(code);
  return codes;
}

bool Localization::hasLanguage(std::string_view code) {
  ensureLoaded();
  return state().tables.find(code) != state().tables.end();
}

std::string Localization::textIn(std::string_view language, std::string_view term) {
  ensureLoaded();
  const std::string* text = lookup(language, term);
  return text ? *text : std::string();
}

bool Localization::loadFile(const std::string& path) {
  State& s = state();
  s.loaded = true;
  s.warned.clear();
  s.tables.clear();
  std::map<std::string, Table, std::less<>> tables;
  bool ok = readTables(path, tables);
  if (ok)
    s.tables = std::move(tables);
  else
    Log::error("Localization: cannot read translations from " + path);
  s.changed.raise();
  return ok;
}

void Localization::reset() {
  State& s = state();
  s.tables.clear();
  s.loaded = false;
  s.warned.clear();
  s.language = kFallbackLanguage;
  s.changed.raise();
}

StaticEvent& Localization::changed() { return state().changed; }

}  // namespace engine
