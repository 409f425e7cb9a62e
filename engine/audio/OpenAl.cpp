#include "engine/audio/OpenAl.h"

#include <stdexcept>

#include "engine/platform/SharedLibrary.h"

namespace engine {

const OpenAl* OpenAl::load(std::string* reason) {
  static const FunctionTable<OpenAl> table(kLibrary, [](const SharedLibrary& library, OpenAl& al, std::string* why) {
    bool ok = true;
#define MECHSHIFT_OPENAL_BIND(prefix, name) ok = ok && library.bind(al.name, #prefix #name, why);
    MECHSHIFT_OPENAL_FUNCTIONS(MECHSHIFT_OPENAL_BIND)
#undef MECHSHIFT_OPENAL_BIND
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
