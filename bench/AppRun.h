#pragma once
// Running the built application (zarn, the device shell) from a benchmark: a returning user's
// home, the program spawned with its output read, and the shell's "memory" lines read back.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// A returning user's home: past the tutorial and the sign-in offer, the home screen comes first.
void makeReturningUsersHome(const std::filesystem::path& home);

struct Run {
  int status = -1;
  std::string output;
  double cpuMilliseconds = 0;  // the process's own CPU, user and system
};

// Runs `program` with `arguments`, its output read through a pipe; the status it ended with.
Run runProgram(const std::string& program, const std::vector<std::string>& arguments);

// The resident size the shell's `mark`-th "memory" line gave, in KB.
std::optional<long long> residentAfter(const std::string& output, int mark);

// The end of a run's output, for an error line.
std::string tailOf(const std::string& output);

}  // namespace bench
