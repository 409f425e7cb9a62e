#include "engine/audio/SndFile.h"

#include "engine/platform/SharedLibrary.h"

namespace engine {

const SndFile* SndFile::load(std::string* reason) {
  static const FunctionTable<SndFile> table(kLibrary, [](const SharedLibrary& library, SndFile& sf, std::string* why) {
    bool ok = true;
#define MECHSHIFT_SNDFILE_BIND(prefix, name) ok = ok && library.bind(sf.name, #prefix #name, why);
    MECHSHIFT_SNDFILE_FUNCTIONS(MECHSHIFT_SNDFILE_BIND)
#undef MECHSHIFT_SNDFILE_BIND
    return ok;
  });
  return table.get(reason);
}

}  // namespace engine
