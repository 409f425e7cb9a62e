#include "engine/platform/Curl.h"

#include "engine/platform/SharedLibrary.h"

namespace engine {

const Curl* Curl::load(std::string* reason) {
  static const FunctionTable<Curl> table(kLibrary, [](const SharedLibrary& library, Curl& curl, std::string* why) {
    bool ok = true;
#define MECHSHIFT_CURL_BIND(prefix, name) ok = ok && library.bind(curl.name, #prefix #name, why);
    MECHSHIFT_CURL_FUNCTIONS(MECHSHIFT_CURL_BIND)
#undef MECHSHIFT_CURL_BIND
    if (ok && curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      if (why) *why = "libcurl did not start";
      return false;
    }
    return ok;
  });
  return table.get(reason);
}

}  // namespace engine
