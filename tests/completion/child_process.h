#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace skelmar::testing {

struct ChildResult {
  int status = -1;  // exit status; -1 when the program did not exit normally or did not start
  std::string out, err;
};

// Runs the program (argv[0], a path) with exactly the environment `env` ("NAME=value") in the
// working directory, standard input empty, and gives what it printed and its exit status. A
// program still running after 60 seconds is killed (status -1).
ChildResult runChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::filesystem::path& workingDirectory);

// The full path of the program found in the directories of PATH, or empty.
std::filesystem::path findProgram(const std::string& name);

}  // namespace skelmar::testing
