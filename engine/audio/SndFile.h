#pragma once

#include <sndfile.h>

#include <string>

#include "engine/platform/FunctionList.h"

namespace engine {

// The libsndfile entry points the sound files call, taken from the library the first time a file needs
// it rather than linked: the game's own sounds are 16-bit PCM WAV files, read without it (WavFile.h),
// and libsndfile brings the FLAC, Vorbis, Opus and MPEG codec libraries with it, a tenth of a start.
//
// Every function SoundFile calls: (prefix, name) for `prefix##name`.
#define MECHSHIFT_SNDFILE_FUNCTIONS(X) \
  X(sf_, open)                         \
  X(sf_, close)                        \
  X(sf_, strerror)                     \
  X(sf_, readf_short)                  \
  X(sf_, writef_short)                 \
  X(sf_, seek)

struct SndFile {
  // The shared object of libsndfile's ABI 1.
  static constexpr const char* kLibrary = "libsndfile.so.1";

  // The table, loaded on the first call; null, with the loader's reason, when the library or one of its
  // functions is missing, and then on every later call too.
  static const SndFile* load(std::string* reason = nullptr);

  MECHSHIFT_SNDFILE_FUNCTIONS(MECHSHIFT_FUNCTION_MEMBER)
};

}  // namespace engine
