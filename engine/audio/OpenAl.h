#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <string>

#include "engine/platform/FunctionList.h"

namespace engine {

// The OpenAL entry points the game calls, taken from the sound library when the first device opens
// rather than linked: a game that never plays sound (the headless game without a capture) never maps
// the sound library and the audio servers it pulls in, which made up a good part of its start.
//
// The list is every function AlDevice and AlMixer call: (prefix, name) for `prefix##name`.
#define MECHSHIFT_OPENAL_FUNCTIONS(X) \
  X(alc, OpenDevice)                  \
  X(alc, CloseDevice)                 \
  X(alc, CreateContext)               \
  X(alc, DestroyContext)              \
  X(alc, MakeContextCurrent)          \
  X(alc, GetIntegerv)                 \
  X(alc, GetProcAddress)              \
  X(al, DopplerFactor)                \
  X(al, DistanceModel)                \
  X(al, IsExtensionPresent)           \
  X(al, GetInteger)                   \
  X(al, GenSources)                   \
  X(al, DeleteSources)                \
  X(al, GenBuffers)                   \
  X(al, DeleteBuffers)                \
  X(al, BufferData)                   \
  X(al, Sourcei)                      \
  X(al, Sourcef)                      \
  X(al, Source3f)                     \
  X(al, GetSourcei)                   \
  X(al, SourcePlay)                   \
  X(al, SourcePause)                  \
  X(al, SourceStop)                   \
  X(al, SourceQueueBuffers)           \
  X(al, SourceUnqueueBuffers)         \
  X(al, Listener3f)                   \
  X(al, Listenerfv)

struct OpenAl {
  // The shared object of the OpenAL 1.1 ABI.
  static constexpr const char* kLibrary = "libopenal.so.1";

  // The table, loaded on the first call; null (with the loader's reason) when the library or one of
  // its functions is missing, and then on every later call too.
  static const OpenAl* load(std::string* reason = nullptr);
  // The table once load() has succeeded (a device is open); std::logic_error before.
  static const OpenAl& loaded();

  MECHSHIFT_OPENAL_FUNCTIONS(MECHSHIFT_FUNCTION_MEMBER)
};

}  // namespace engine
