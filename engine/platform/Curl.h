#pragma once

#include <curl/curl.h>

#include <string>

#include "engine/platform/FunctionList.h"

namespace engine {

// The libcurl entry points the web requests call, taken from the library when the first request
// system starts rather than linked: most runs (every headless test, a game started offline) make no
// request, and libcurl brings the TLS, Kerberos and LDAP libraries with it, a quarter of the start.
//
// Every function WebRequestSystem calls: (prefix, name) for `prefix##name`.
#define MECHSHIFT_CURL_FUNCTIONS(X) \
  X(curl_, global_init)             \
  X(curl_, multi_init)              \
  X(curl_, multi_cleanup)           \
  X(curl_, multi_add_handle)        \
  X(curl_, multi_remove_handle)     \
  X(curl_, multi_perform)           \
  X(curl_, multi_info_read)         \
  X(curl_, multi_strerror)          \
  X(curl_, easy_init)               \
  X(curl_, easy_cleanup)            \
  X(curl_, easy_setopt)             \
  X(curl_, easy_getinfo)            \
  X(curl_, easy_strerror)           \
  X(curl_, url)                     \
  X(curl_, url_cleanup)             \
  X(curl_, url_set)                 \
  X(curl_, url_get)                 \
  X(curl_, free)

struct Curl {
  // The shared object of libcurl's ABI 4.
  static constexpr const char* kLibrary = "libcurl.so.4";

  // The table, loaded (and the library initialised) on the first call; null, with the loader's reason,
  // when the library or one of its functions is missing, and then on every later call too.
  static const Curl* load(std::string* reason = nullptr);

  MECHSHIFT_CURL_FUNCTIONS(MECHSHIFT_FUNCTION_MEMBER)
};

}  // namespace engine
