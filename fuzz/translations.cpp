// Feeds arbitrary text to the translation table loader as its file, then looks terms up in several
// languages: a refused file leaves no table behind, so every term then shows as itself. The reader must
// also accept and refuse what a JSON document of the same shape would, with the same tables.
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Localization.h"
#include "engine/ui/TranslationsReader.h"
#include "fuzz/FuzzInput.h"
#include "tests/support/TranslationsAsDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using engine::Localization;
  static const int quiet = engine::Log::addSink([](const engine::LogEntry&) {});
  (void)quiet;
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (engine::readTranslations(input) != mechshift::testing::translationsAsDocument(input))
    mechshift::fuzz::broken("translations", "read otherwise than as a JSON document");
  const mechshift::fuzz::MemoryFile file({data, size});
  const bool loaded = Localization::loadFile(file.path());
  for (const char* language : {"en", "de", ""}) {
    Localization::setLanguage(language);
    for (const char* term : {"Play", "", "Level"}) {
      const std::string text = Localization::translate(term);
      if (!loaded && (Localization::hasTerm(term) || text != term))
        mechshift::fuzz::broken("translations", "a refused file left terms behind");
    }
  }
  Localization::reset();
  return 0;
}
