/*
 * Spawns a program with its standard output piped back and its standard error discarded, then
 * collects its exit status and its user plus system CPU time. Also writes a returning user's
 * preferences file, and reads resident sizes back from the shell's "memory: N KB resident" lines.
 */
#include "bench/AppRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>

extern char** environ;

namespace bench {

void makeReturningUsersHome(const std::filesystem::path& home) {
  const auto preferences = home / "Library" / "Preferences";
  std::filesystem::create_directories(preferences);
  std::ofstream(preferences / "com.zarn.client.plist")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
         "\t<key>country_code</key>\n\t<string>US</string>\n"
         "\t<key>has_ever_logged_in_before</key>\n\t<true/>\n"
         "\t<key>version_number</key>\n\t<string>4.2.0</string>\n</dict>\n</plist>\n";
}

Run runProgram(const std::string& program, const std::vector<std::string>& arguments) {
  Run run;
  int pipeEnds[2];
  // If the pipe or the spawn fails, status stays -1 and the output stays empty.
  if (::pipe(pipeEnds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (spawned == 0) {
    char buffer[65536];
    // The output is drained before waiting, so a child that fills the pipe is not left blocked.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, n);
    int status = 0;
    rusage usage{};
    // A child killed by a signal leaves status at -1.
    if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    // 1 s and 250000 µs gives 1250 ms.
    const auto milliseconds = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    run.cpuMilliseconds = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
  }
  ::close(pipeEnds[0]);
  return run;
}

std::optional<long long> residentAfter(const std::string& output, int mark) {
  static const std::regex line("memory: ([0-9]+) KB resident");
  int seen = 0;
  for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it) {
    // Marks count from 1, so mark 2 returns the second match. With fewer matches the result is
    // empty.
    if (++seen == mark) return std::stoll((*it)[1]);
  }
  return std::nullopt;
}

// Keeps the last 2000 characters, or the whole output if it is shorter.
std::string tailOf(const std::string& output) { return output.substr(output.size() > 2000 ? output.size() - 2000 : 0); }

}  // namespace bench
