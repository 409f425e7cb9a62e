#include "app/session/StopSignal.h"

#include <signal.h>

#include <csignal>

namespace mechshift::app {

namespace {
volatile std::sig_atomic_t stopRequested = 0;
extern "C" void onStopSignal(int) { stopRequested = 1; }
}  // namespace

void StopSignal::install() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a call blocked on a FIFO, a device or the network returns EINTR, so the run gets
  // back to the frame loop and ends instead of waiting on for ever.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool StopSignal::requested() { return stopRequested != 0; }

}  // namespace mechshift::app
