#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Events.h"

namespace engine {

// Translation tables of the game: one table of term -> text per language code, read from
// translations.json in the content folder ({"en": {"term": "text"}, "de": {...}}) the first time a
// term is looked up. A term missing from the current language shows its English text, and a term
// missing from English too shows the term itself; each miss is logged once as a warning.
class Localization {
 public:
  static const std::string& language();
  // Unknown codes are kept (and warned about once); their lookups fall back to English.
  static void setLanguage(std::string code);
  static std::string translate(std::string_view term);
  static bool hasTerm(std::string_view term);
  // The codes of every table, in code order.
  static std::vector<std::string> languages();
  static bool hasLanguage(std::string_view code);
  // The term's text in that language's own table, or empty (no fallback, no warning).
  static std::string textIn(std::string_view language, std::string_view term);

  // Replaces the tables with the ones in `path`; false (tables emptied, error logged) if the file
  // cannot be read or is not a table of tables of strings.
  static bool loadFile(const std::string& path);
  // Forgets the tables so the next lookup reads the content file again (tests, language packs).
  static void reset();

  // Raised after the language changes or the tables are replaced; Localize components listen.
  static StaticEvent& changed();

  static constexpr const char* kFallbackLanguage = "en";
};

}  // namespace engine
