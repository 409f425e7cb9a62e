/*
 * Fills the OpenAL function table once, in a function-local static, so the first load() does the
 * work and later calls, including those through loaded(), share its result.
 */
#include "engine/audio/OpenAl.h"

#include <stdexcept>

#include "engine/platform/SharedLibrary.h"

namespace engine {

const OpenAl* OpenAl::load(std::string* reason) {
  static const FunctionTable<OpenAl> table(kLibrary, [](const SharedLibrary& library, OpenAl& into, std::string* why) {
    bool ok = true;
    MECHSHIFT_OPENAL_FUNCTIONS(MECHSHIFT_FUNCTION_BIND)
    return ok;
  });
  return table.get(reason);
}

const OpenAl& OpenAl::loaded() {
  const OpenAl* table = load();
  if (!table) throw std::logic_error("OpenAL used before a sound device opened");
  return *table;
}

}  // namespace engine
