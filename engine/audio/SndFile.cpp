/*
 * Fills the libsndfile function table on the first load() and keeps it in a function-local static,
 * so repeated calls, such as one per stream read, do not bind the functions again.
 */
#include "engine/audio/SndFile.h"

#include "engine/platform/SharedLibrary.h"

namespace engine {

const SndFile* SndFile::load(std::string* reason) {
  static const FunctionTable<SndFile> table(kLibrary,
                                            [](const SharedLibrary& library, SndFile& into, std::string* why) {
                                              bool ok = true;
                                              MECHSHIFT_SNDFILE_FUNCTIONS(MECHSHIFT_FUNCTION_BIND)
                                              return ok;
                                            });
  return table.get(reason);
}

}  // namespace engine
