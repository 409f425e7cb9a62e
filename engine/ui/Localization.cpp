/*
 * Keeps the tables, the current language, the logged misses and the change event in one state
 * object that all the static functions share. Lookups load the content file on first use, then
 * search the current language and, in translate, English after it. Loading, resetting and
 * switching language each end by raising the change event, so listeners can fetch their texts
 * again.
 */
#include "engine/ui/Localization.h"

#include <map>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/Paths.h"
#include "engine/platform/nrbf/SaveFile.h"
#include "engine/ui/TranslationsReader.h"

namespace engine {

namespace {

struct State {
  TranslationTables tables;
  bool loaded = false;
  std::string language = Localization::kFallbackLanguage;
  // Keys of the warnings already logged. Loading and resetting empty it, so new tables can warn
  // afresh.
  std::set<std::string> warned;
  StaticEvent changed;
};

// Built on the first call, so static initialisers elsewhere can use it whatever order they run in.
State& state() {
  static State s;
  return s;
}

const ProcessState::Registration kReset{[] { Localization::reset(); }};

std::string contentFile() { return (Paths::content() / "translations.json").string(); }

// The key's shape tells the kinds of miss apart: "language:de" for an unknown language, "de:term"
// for a term that language lacks and ":term" for one English lacks too.
void warnOnce(const std::string& key, const std::string& text) {
  if (state().warned.insert(key).second) Log::warning(text);
}

bool readTables(const std::string& path, TranslationTables& out) {
  // Far more than any table of texts, so that a wrong path to something huge is not read whole.
  constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
  const auto bytes = nrbf::readFileBytes(path, nullptr, kMaxBytes);
  if (!bytes) return false;
  auto tables = readTranslations({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
  if (!tables) return false;
  // Written only on success, so a failed read leaves the caller's tables as they were.
  out = std::move(*tables);
  return true;
}

// A failed load also counts as loaded, so an unreadable file is tried once and not again at every
// lookup.
void ensureLoaded() {
  if (state().loaded) return;
  Localization::loadFile(contentFile());
}

// The pointer leads into the tables themselves and is good only until they are replaced or
// cleared.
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
  // Stored before ensureLoaded, because a first load raises the change event itself and its
  // listeners should already see the new language.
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
  // A language without any table is left to the single warning in setLanguage, and a miss in
  // English to the warning further down.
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
  // Set before the event is raised below: a listener that translates would otherwise enter
  // loadFile again without end.
  s.loaded = true;
  s.warned.clear();
  s.tables.clear();
  TranslationTables tables;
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
  // The tables count as unloaded by now, so a listener that translates here makes the content file
  // load again at once.
  s.changed.raise();
}

StaticEvent& Localization::changed() { return state().changed; }

}  // namespace engine
