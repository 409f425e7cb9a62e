#pragma once

// Runs the real game binary with faults: a kill -9 at a chosen moment, a file size limit standing in for
// a full disk, and inspects the data directory it leaves.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/nrbf/SaveFile.h"
#include "engine/platform/nrbf/SaveFormat.h"
#include "tests/support/GameProcess.h"

namespace mechshift::testing {

struct Launch {
  Launch(std::vector<std::string> arguments = {}) : args(std::move(arguments)) {}

  std::vector<std::string> args;
  // Sends SIGKILL this long after the start (when the game is still running).
  std::optional<std::chrono::microseconds> killAfter;
  // Sends SIGTERM this long after the start.
  std::optional<std::chrono::milliseconds> termAfter;
  // RLIMIT_FSIZE for the game: writes past it fail with EFBIG, as on a full disk.
  std::optional<rlim_t> fileSizeLimit;
  // Runs the game as this user (root's permission bits bind nothing, another user's do).
  std::optional<uid_t> runAs;
  // Something to do while the game runs (remount read-only, ...), once `when` says so (polled).
  std::function<bool()> when;
  std::function<void()> action;
};

struct Ended {
  int exitCode = -1;
  bool killed = false;
  std::chrono::milliseconds took{0};
  std::string err;
};

// stderr comes back through a pipe, so a file size limit on the game does not cut it short.
inline Ended launchGame(const Launch& launch) {
  std::vector<std::string> all{MECHSHIFT_BIN};
  all.insert(all.end(), launch.args.begin(), launch.args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = ::open("/dev/null", O_WRONLY);
    dup2(out, 1);
    dup2(pipeEnds[1], 2);
    if (launch.runAs && (::setgroups(0, nullptr) != 0 || ::setgid(*launch.runAs) != 0 || ::setuid(*launch.runAs) != 0))
      _exit(126);
    if (launch.fileSizeLimit) {
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{*launch.fileSizeLimit, *launch.fileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  ::close(pipeEnds[1]);
  Ended ended;
  std::thread reader([&] {
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) ended.err.append(buffer, got);
  });
  int status = 0;
  auto waitUntil = [&](std::chrono::steady_clock::time_point when) {
    while (std::chrono::steady_clock::now() < when) {
      if (waitpid(pid, &status, WNOHANG) == pid) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
  };
  bool done = false;
  if (launch.action && launch.when) {
    const auto deadline = started + std::chrono::seconds(10);
    while (!done && !launch.when() && std::chrono::steady_clock::now() < deadline)
      done = waitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
    launch.action();
  }
  if (!done && launch.killAfter) {
    done = waitUntil(started + *launch.killAfter);
    if (!done) {
      kill(pid, SIGKILL);
      ended.killed = true;
    }
  }
  if (!done && launch.termAfter) {
    done = waitUntil(started + *launch.termAfter);
    if (!done) kill(pid, SIGTERM);
  }
  if (!done) waitpid(pid, &status, 0);
  ended.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  ended.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  reader.join();
  ::close(pipeEnds[0]);
  return ended;
}

// The files of a data directory that a killed run left and a start must clear away.
inline std::vector<std::string> strayFiles(const std::filesystem::path& dir) {
  std::vector<std::string> stray;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (engine::nrbf::isTemporaryFileName(name) || name.starts_with(".write-test-")) stray.push_back(name);
  }
  return stray;
}

inline int damagedCopies(const std::filesystem::path& dir) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    n += entry.path().filename().string().find(".damaged-") != std::string::npos;
  return n;
}

// A private tmpfs, when this process may mount one (root in a namespace that allows it).
class SmallDisk {
 public:
  SmallDisk(const std::filesystem::path& where, std::size_t bytes) : where_(where) {
    std::filesystem::create_directories(where);
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  bool setReadOnly(bool readOnly) const {
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return ::mount("tmpfs", where_.c_str(), "tmpfs", flags, nullptr) == 0;
  }

 private:
  std::filesystem::path where_;
  bool mounted_ = false;
};

}  // namespace mechshift::testing
