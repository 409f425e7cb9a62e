/*
 * Holds one process-wide atomic flag that begin() raises and begun() reads; nothing here lowers it
 * again.
 */
#include "app/session/ProcessEnd.h"

#include <atomic>

namespace mechshift::app {

namespace {

std::atomic<bool> ending{false};

}  // namespace

void ProcessEnd::begin() { ending.store(true, std::memory_order_relaxed); }

bool ProcessEnd::begun() { return ending.load(std::memory_order_relaxed); }

}  // namespace mechshift::app
