#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Sequence.h"

namespace engine {

class Component;

// Owns every running sequence and resumes each when its wait is over.
class SequenceRunner {
 public:
  enum class Phase { AfterUpdate, EndOfFrame, AfterPhysicsStep };

  ~SequenceRunner();

  SequenceId start(Component& owner, Sequence sequence);
  void stop(SequenceId id);
  void stopAll(Component& owner);
  void run(Phase phase);
  // Frees the coroutine frames of stopped and finished sequences; called once a frame at a safe point.
  void collect();
  std::size_t runningCount() const;

 private:
  struct State {
    Sequence::Handle coroutine;
    Component* owner;
    std::uint64_t id;
    std::uint64_t parent;  // sequence waiting for this one, 0 if none
    std::uint64_t child;   // sequence this one waits for, 0 if none
    SequenceWait::Kind kind;
    double until;
    long setFrame;
    bool dead;
  };

  // Runs the sequence up to its next wait; returns false once it has finished.
  void resume(std::size_t index);
  std::size_t indexOf(std::uint64_t id) const;
  bool isDue(const State& s, Phase phase, double gameTime, double realTime, long frame) const;
  void finish(std::size_t index);
  // Marks it stopped and takes it off its owner's list.
  void end(State& s);

  std::vector<State> states_;
  std::uint64_t lastId_ = 0;
  int phaseDepth_ = 0;
};

}  // namespace engine
