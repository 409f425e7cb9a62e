#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/ui/TranslationsReader.h"

namespace mechshift::testing {

// What a JSON document of a translations file gives: its tables when it parses and has the file's shape,
// else nothing. The reference the game's own reader is held to.
inline std::optional<engine::TranslationTables> translationsAsDocument(const std::string& text) {
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  engine::TranslationTables tables;
  for (const auto& [language, terms] : doc.items()) {
    if (!terms.is_object()) return std::nullopt;
    auto& table = tables[language];
    for (const auto& [term, value] : terms.items()) {
      if (!value.is_string()) return std::nullopt;
      table[term] = value.get<std::string>();
    }
  }
  return tables;
}

}  // namespace mechshift::testing
