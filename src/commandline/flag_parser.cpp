#include "commandline/flag_parser.h"

#include <cstddef>
#include <string_view>

#include "support/quote.h"
#include "support/utf8.h"

namespace skelmar::commandline {
namespace {

// The words still to read; a flag that takes a value may take the next one.
class WordStream {
 public:
  explicit WordStream(const std::vector<std::string>& words) : words_(words) {}
  bool empty() const { return next_ == words_.size(); }
  const std::string& take() { return words_[next_++]; }

 private:
  const std::vector<std::string>& words_;
  std::size_t next_ = 0;
};

// A letter as error messages quote it: the byte read as the code point of the same number, so a
// byte above 0x7F shows as the Latin-1 character of that value.
std::string quotedLetter(char letter) {
  std::string text;
  utf8::append(text, static_cast<unsigned char>(letter));
  return quoteChar(text);
}

// "--name", "--name=value" or "--name value".
Status parseLong(Command& command, const std::string& word, WordStream& rest) {
  std::string_view name = std::string_view(word).substr(2);
  if (name.empty() || name[0] == '-' || name[0] == '=') return Error("bad flag syntax: " + word);
  const std::size_t equals = name.find('=');
  Flag* flag = command.findFlag(name.substr(0, equals));
  if (flag == nullptr) return Error("unknown flag: --" + std::string(name.substr(0, equals)));
  if (equals != std::string_view::npos) return assignFlagValue(*flag, name.substr(equals + 1));
  if (flag->type == FlagType::Switch) return assignFlagValue(*flag, "true");
  if (rest.empty()) return Error("flag needs an argument: " + word);
  return assignFlagValue(*flag, rest.take());
}

// "-x", "-x=value", "-xvalue", "-x value" and groups such as "-hv": one letter at a time.
Status parseShort(Command& command, const std::string& word, WordStream& rest) {
  std::string_view letters = std::string_view(word).substr(1);
  while (!letters.empty()) {
    const char letter = letters[0];
    Flag* flag = command.findShorthand(letter);
    if (flag == nullptr) {
      return Error("unknown shorthand flag: " + quotedLetter(letter) + " in -" +
                   std::string(letters));
    }
    Status assigned;
    if (letters.size() > 2 && letters[1] == '=') {
      assigned = assignFlagValue(*flag, letters.substr(2));
      letters = {};
    } else if (flag->type == FlagType::Switch) {
      assigned = assignFlagValue(*flag, "true");
      letters.remove_prefix(1);
    } else if (letters.size() > 1) {
      assigned = assignFlagValue(*flag, letters.substr(1));
      letters = {};
    } else if (!rest.empty()) {
      assigned = assignFlagValue(*flag, rest.take());
      letters = {};
    } else {
      return Error("flag needs an argument: " + quotedLetter(letter) + " in -" +
                   std::string(letters));
    }
    if (!assigned) return assigned;
  }
  return Status::success();
}

}  // namespace

Result<std::vector<std::string>> parseFlags(Command& command,
                                            const std::vector<std::string>& words) {
  std::vector<std::string> positional;
  WordStream rest(words);
  while (!rest.empty()) {
    const std::string& word = rest.take();
    if (word.size() < 2 || word[0] != '-') {
      positional.push_back(word);
      continue;
    }
    if (word == "--") {
      while (!rest.empty())
        positional.push_back(rest.take());
      break;
    }
    Status parsed =
        word[1] == '-' ? parseLong(command, word, rest) : parseShort(command, word, rest);
    if (!parsed) return parsed.error();
  }
  return positional;
}

}  // namespace skelmar::commandline
