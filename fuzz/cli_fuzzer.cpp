// Runs the command-line framework on argument vectors made from the input (words split at NUL
// bytes, at most 16) and checks what must hold for any command line: no crash or hang, exit
// status 0 or 1, a handler's status passed on unchanged, the framework's own output on the right
// stream in its fixed forms, and the same result when the same words are run again: the one tree
// the fuzzer builds keeps nothing of a run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commandline/automatic_commands.h"
#include "commandline/execute.h"
#include "commands/command_tree.h"
#include "platform/output.h"

using namespace skelmar;

namespace {

constexpr std::size_t kMaxWords = 16;

void check(bool condition) {
  if (!condition) std::abort();
}

struct Recorded {
  int calls = 0;
  int status = 0;
};

// Every handler of the tree becomes a recorder whose status depends on the arguments it gets.
void replaceHandlers(commandline::Command& command, Recorded& recorded) {
  if (command.handler) {
    command.handler = [&recorded](commandline::Invocation& invocation) {
      ++recorded.calls;
      recorded.status = static_cast<int>(invocation.args.size() % 2);
      return recorded.status;
    };
  }
  for (const auto& child : command.children())
    replaceHandlers(*child, recorded);
}

std::vector<std::string> wordsOf(std::string_view input) {
  std::vector<std::string> words;
  while (words.size() < kMaxWords) {
    const std::size_t end = input.find('\0');
    words.emplace_back(input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return words;
}

struct Outcome {
  int status;
  std::string out, err;
  int calls;
};

// The program's tree, every handler a recorder: nothing is saved or sent.
const commandline::Command& recordedTree(Recorded& recorded) {
  static const std::unique_ptr<commandline::Command> root = [&recorded] {
    std::unique_ptr<commandline::Command> tree = commands::buildProgramCommands();
    replaceHandlers(*tree, recorded);  // the program's handlers only, not the framework's
    commandline::attachAutomaticCommands(*tree);
    return tree;
  }();
  return *root;
}

Outcome runOnce(Recorded& recorded, const std::vector<std::string>& words) {
  const commandline::Command& root = recordedTree(recorded);
  recorded = Recorded{};
  platform::StringOutput out;
  platform::StringOutput err;
  const int status = commandline::execute(root, words, out, err);
  return {status, out.text(), err.text(), recorded.calls};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Recorded recorded;

  const std::vector<std::string> words =
      wordsOf(std::string_view(reinterpret_cast<const char*>(data), size));
  const Outcome first = runOnce(recorded, words);
  check(first.status == 0 || first.status == 1);
  check(first.calls <= 1);
  if (first.calls == 1) {
    // The recorders print nothing, and the framework adds nothing around a handler.
    check(first.status == recorded.status);
    check(first.out.empty() && first.err.empty());
  } else if (first.status == 1) {
    check(first.out.empty());
    check(first.err.starts_with("Error: ") && first.err.ends_with("\n"));
  } else if (first.err.empty()) {
    check(!first.out.empty() && first.out.ends_with("\n"));
  } else {
    check(first.out.empty() && first.err.starts_with("Unknown help topic ["));
  }

  const Outcome again = runOnce(recorded, words);
  check(again.status == first.status && again.out == first.out && again.err == first.err &&
        again.calls == first.calls);
  return 0;
}
