/*
 * Serves the shells' completion scripts: the handler passes the words it was given to
 * completeCommandLine, starting at the root, and prints the result in the line format that the
 * scripts take apart.
 */
#include "commandline/completion_request.h"

#include <algorithm>
#include <utility>

namespace skelmar::commandline {
namespace {

// Keeps a description within its candidate's line: "List\tall\nMore" becomes "List all". Without a
// line break the whole text is taken.
std::string oneLine(std::string_view text) {
  std::string line(text.substr(0, text.find_first_of("\r\n")));
  std::replace(line.begin(), line.end(), '\t', ' ');
  return line;
}

}  // namespace

std::unique_ptr<Command> makeCompletionRequestCommand() {
  auto request = std::make_unique<Command>(std::string(kCompletionRequest) + " [command-line]");
  request->aliases.emplace_back(kCompletionRequestNoDesc);
  request->shortText =
      Text::constant("Request shell completion choices for the specified command-line");
  request->hidden = true;
  request->automatic = true;
  // Has execute skip flag parsing, so a half-typed "--lim" arrives here as a word.
  request->rawWords = true;
  request->onlyAsFirstWord = true;
  request->handler = [](Invocation& invocation) {
    const bool withDescriptions = invocation.calledAs != kCompletionRequestNoDesc;
    Completion completion = completeCommandLine(invocation.command.root(), invocation.args);
    invocation.out.write(formatCompletion(completion, withDescriptions));
    return 0;
  };
  return request;
}

std::string formatCompletion(const Completion& completion, bool withDescriptions) {
  std::string text;
  for (const Candidate& candidate : completion.candidates) {
    text += candidate.value;
    const std::string description = withDescriptions ? oneLine(candidate.description) : "";
    if (!description.empty()) text += "\t" + description;
    text += "\n";
  }
  // Written even without candidates, because the scripts take the last line as the instruction.
  text += completion.filesAllowed ? ":0\n" : ":1\n";
  return text;
}

}  // namespace skelmar::commandline
