#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace mechshift::testing {

// The outcome of one run of a game binary.
struct GameRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Lines of a process's output (each ends in a newline).
inline int lineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Runs `binary` with `args` and no shell, catching stdout and stderr in files of `scratch`; waits for
// it to end. The environment is this process's, changed by `environment`: "NAME=VALUE" sets a
// variable, a bare "NAME" removes it. A binary killed by a signal reports 128 + the signal number, as a
// shell would.
inline GameRun runBinary(const std::string& binary, const std::vector<std::string>& args,
                         const std::filesystem::path& scratch, const std::vector<std::string>& environment = {}) {
  std::filesystem::path outFile = scratch / "stdout.txt", errFile = scratch / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all{binary};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) {
    bool changed = false;
    for (const auto& change : environment) changed = changed || nameOf(change) == nameOf(*e);
    if (!changed) entries.emplace_back(*e);
  }
  for (const auto& change : environment)
    if (change.find('=') != std::string::npos) entries.push_back(change);
  std::vector<char*> env;
  for (auto& entry : entries) env.push_back(entry.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  GameRun result;
  if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), env.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = readFile(outFile);
  result.err = readFile(errFile);
  return result;
}

}  // namespace mechshift::testing
