#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using TranslationTable = std::map<std::string, std::string, std::less<>>;
using TranslationTables = std::map<std::string, TranslationTable, std::less<>>;

// Reads the translations file, {"language": {"term": "text", ...}, ...}: strict JSON of exactly that
// shape (UTF-8, optionally after a byte order mark). Anything else, another type anywhere or a syntax
// error, refuses the whole file. A language or a term given twice keeps its last entry, as a JSON
// document would. Written for this one shape: a start reads the whole file, and a general JSON parser
// spent most of its time on bookkeeping for values this file never holds.
std::optional<TranslationTables> readTranslations(std::string_view json);

}  // namespace engine
