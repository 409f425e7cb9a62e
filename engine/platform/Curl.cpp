/*
 * Fills one process-wide table of libcurl pointers and starts the library before handing the table
 * out.
 */
#include "engine/platform/Curl.h"

#include "engine/platform/SharedLibrary.h"

namespace engine {

const Curl* Curl::load(std::string* reason) {
  static const FunctionTable<Curl> table(kLibrary, [](const SharedLibrary& library, Curl& into, std::string* why) {
    bool ok = true;
    // After one failed binding the rest are skipped, global_init included.
    MECHSHIFT_CURL_FUNCTIONS(MECHSHIFT_FUNCTION_BIND)
    if (ok && into.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      if (why) *why = "libcurl did not start";
      return false;
    }
    return ok;
  });
  return table.get(reason);
}

}  // namespace engine
