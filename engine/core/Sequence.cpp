/*
 * Logs exceptions that escape a sequence and turns timed waits into deadlines. A wait stores the
 * clock's time at suspension plus its length, so 0.5 seconds begun at 12.0 ends at 12.5.
 */
#include "engine/core/Sequence.h"

#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void Sequence::promise_type::unhandled_exception() {
  // A failing sequence ends; the game goes on.
  try {
    // Rethrowing is how the exception's type is recovered, so that its message can be logged when
    // it has one.
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::error(std::string("Sequence stopped by an error: ") + e.what());
  } catch (...) {
    Log::error("Sequence stopped by an error");
  }
}

void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
  h.promise().wait = SequenceWait{SequenceWait::Kind::GameSeconds, Engine::current().clock().time + seconds, {}, 0};
}

void WaitRealSeconds::await_suspend(Sequence::Handle h) const noexcept {
  h.promise().wait =
      SequenceWait{SequenceWait::Kind::RealSeconds, Engine::current().clock().unscaledTime + seconds, {}, 0};
}

}  // namespace engine
